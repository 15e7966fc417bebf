#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "platform/Money.h"

namespace zcgl {

// What a number that is infinite or NaN formats as, with any pattern or none, and what
// a number that its pattern scales past the double range (1e307 under "0%") gives: the
// text a spreadsheet shows for a number it cannot hold.
inline const QString NumberOverflowText = QStringLiteral("#NUM!");

// BASIC's Format for numbers, dates and texts holding either. Values the
// pattern does not fit come back as their plain text. A decimal text that the money type
// holds without rounding is rounded on its decimal value, half away from zero, as the
// amount itself would be; any other number is read through a double.
QString VbFormat(const QVariant& value, const QString& pattern);
// An amount in the pattern, on its exact value.
QString VbFormat(Money amount, const QString& pattern);
// A number's text (as VbFormat reads a text) in the pattern, or nothing when the text
// holds no number.
std::optional<QString> VbFormatNumberText(const QString& text, const QString& pattern);

} // namespace zcgl
