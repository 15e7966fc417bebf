#pragma once

#include <QString>
#include <QVariant>

namespace zcgl {

// What a number that is infinite or NaN formats as, with any pattern or none, and what
// a number that its pattern scales past the double range (1e307 under "0%") gives: the
// text a spreadsheet shows for a number it cannot hold.
inline const QString NumberOverflowText = QStringLiteral("#NUM!");

// BASIC's Format for numbers, dates and texts holding either. Values the
// pattern does not fit come back as their plain text.
QString VbFormat(const QVariant& value, const QString& pattern);

} // namespace zcgl
