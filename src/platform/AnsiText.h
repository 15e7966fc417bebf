#pragma once
#include <QByteArray>
#include <QStringList>

namespace zcgl {

// The bytes of a text file in the form other units' programs read: GB18030, every line
// ended by CR LF.
QByteArray AnsiLinesBytes(const QStringList& lines);

}  // namespace zcgl
