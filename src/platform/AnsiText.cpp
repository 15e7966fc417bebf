#include "platform/AnsiText.h"

#include <QStringEncoder>

namespace zcgl {

QByteArray AnsiLinesBytes(const QStringList& lines)
{
    QStringEncoder gb("GB18030");
    QByteArray out;
    for (const QString& line : lines) {
        out += gb.encode(line);
        out += "\r\n";
    }
    return out;
}

}  // namespace zcgl
