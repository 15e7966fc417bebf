#pragma once
#include <QByteArray>
#include <utility>

namespace zcgl::test {

// An archive whose local header and directory state another unpacked size for its first
// entry than it holds, as a hostile sender writes it.
inline QByteArray WithStatedSize(QByteArray zip, quint32 size)
{
    for (const auto& [signature, at] : {std::pair{QByteArray("PK\x03\x04"), 22}, std::pair{QByteArray("PK\x01\x02"), 24}}) {
        const qsizetype i = zip.indexOf(signature);
        for (int b = 0; b < 4; ++b)
            zip[i + at + b] = char((size >> (8 * b)) & 0xff);
    }
    return zip;
}

}  // namespace zcgl::test
