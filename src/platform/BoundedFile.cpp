#include "platform/BoundedFile.h"

#include <QFile>

namespace zcgl {

QString SizeText(qint64 bytes)
{
    const auto scaled = [&](int shift, const char* unit) {
        QString n = QString::number(double(bytes) / double(qint64(1) << shift), 'f', 1);
        if (n.endsWith(QLatin1String(".0")))
            n.chop(2);
        return n + u' ' + QLatin1String(unit);
    };
    if (bytes >= qint64(1) << 30)
        return scaled(30, "GB");
    if (bytes >= qint64(1) << 20)
        return scaled(20, "MB");
    if (bytes >= 1024)
        return scaled(10, "KB");
    return QString::number(bytes) + QStringLiteral("字节");
}

std::optional<QByteArray> ReadAtMost(const QString& path, qint64 maxBytes, qint64* size)
{
    QFile f(path);
    if (size)
        *size = -1;
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 stated = f.size();
    if (size)
        *size = stated;
    if (stated > maxBytes)
        return std::nullopt;
    // Room for what the file holds and a byte more, which tells one that grew; one that grows
    // while it is read is cut past the limit and refused all the same.
    QByteArray bytes = f.read(stated + 1);
    if (bytes.size() > stated)
        bytes += f.read(maxBytes + 1 - bytes.size());
    if (bytes.size() > maxBytes) {
        if (size)
            *size = bytes.size();
        return std::nullopt;
    }
    return bytes;
}

}  // namespace zcgl
