#pragma once

#include <QString>
#include <QVariant>

namespace zcgl {

// BASIC's Format for numbers, dates and texts holding either. Values the
// pattern does not fit come back as their plain text.
QString VbFormat(const QVariant& value, const QString& pattern);

} // namespace zcgl
