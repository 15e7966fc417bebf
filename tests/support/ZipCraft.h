#pragma once
#include <QByteArray>
#include <QtEndian>
#include <utility>
#include <vector>

// Archives as a hostile sender writes them, made by patching a real archive's headers.
namespace zcgl::test {

namespace craft {

inline quint32 Read(const QByteArray& zip, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int b = bytes - 1; b >= 0; --b)
        v = v << 8 | quint8(zip[at + b]);
    return v;
}

inline void Write(QByteArray& zip, qsizetype at, quint64 value, int bytes)
{
    for (int b = 0; b < bytes; ++b)
        zip[at + b] = char((value >> (8 * b)) & 0xff);
}

inline QByteArray Bytes(quint64 value, int bytes)
{
    QByteArray out(bytes, '\0');
    Write(out, 0, value, bytes);
    return out;
}

constexpr qsizetype EndSize = 22, CentralSize = 46, LocalSize = 30;

// Where the end record and the directory lie; false when `zip` has no plain end record.
inline bool Directory(const QByteArray& zip, qsizetype& end, qsizetype& first, int& count)
{
    end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + EndSize > zip.size())
        return false;
    count = int(Read(zip, end + 10, 2));
    first = qsizetype(Read(zip, end + 16, 4));
    return first <= end;
}

}  // namespace craft

// The local header and directory entry of the first entry state `size` unpacked bytes.
inline QByteArray WithStatedSize(QByteArray zip, quint32 size)
{
    for (const auto& [signature, at] : {std::pair{QByteArray("PK\x03\x04"), 22}, std::pair{QByteArray("PK\x01\x02"), 24}}) {
        const qsizetype i = zip.indexOf(signature);
        if (i >= 0 && i + at + 4 <= zip.size())
            craft::Write(zip, i + at, size, 4);
    }
    return zip;
}

// Every entry states its sizes in the 64-bit form (both size fields 0xFFFFFFFF, the sizes in
// an extra field of local header and directory entry), the unpacked size of entry i being
// `sizes[i]` (entries past the list keep theirs). Unchanged when `zip` is not an archive of
// plain records in directory order.
inline QByteArray WithStatedSizes64(const QByteArray& zip, const std::vector<quint64>& sizes)
{
    using namespace craft;
    qsizetype end = 0, at = 0;
    int count = 0;
    if (!Directory(zip, end, at, count))
        return zip;
    QByteArray locals, central;
    for (int i = 0; i < count; ++i) {
        if (at + CentralSize > end || Read(zip, at, 4) != 0x02014b50)
            return zip;
        const qsizetype nameLen = Read(zip, at + 28, 2), extraLen = Read(zip, at + 30, 2),
                        commentLen = Read(zip, at + 32, 2);
        const qsizetype next = at + CentralSize + nameLen + extraLen + commentLen;
        const qsizetype local = Read(zip, at + 42, 4);
        const qsizetype localEnd = i + 1 < count && next + CentralSize <= end ? qsizetype(Read(zip, next + 42, 4))
                                                                                  : Read(zip, end + 16, 4);
        if (next > end || local + LocalSize > localEnd || localEnd > end || Read(zip, local, 4) != 0x04034b50)
            return zip;
        const quint64 size = size_t(i) < sizes.size() ? sizes[size_t(i)] : Read(zip, at + 24, 4);
        const QByteArray extra = Bytes(1, 2) + Bytes(16, 2) + Bytes(size, 8) + Bytes(Read(zip, at + 20, 4), 8);

        QByteArray header = zip.mid(local, LocalSize);
        const qsizetype localName = Read(zip, local + 26, 2), localExtra = Read(zip, local + 28, 2);
        Write(header, 18, 0xffffffffu, 4);
        Write(header, 22, 0xffffffffu, 4);
        Write(header, 28, localExtra + extra.size(), 2);
        QByteArray entry = zip.mid(at, CentralSize);
        Write(entry, 20, 0xffffffffu, 4);
        Write(entry, 24, 0xffffffffu, 4);
        Write(entry, 30, extraLen + extra.size(), 2);
        Write(entry, 42, quint64(locals.size()), 4);
        locals += header + zip.mid(local + LocalSize, localName + localExtra) + extra
                  + zip.mid(local + LocalSize + localName + localExtra, localEnd - (local + LocalSize + localName + localExtra));
        central += entry + zip.mid(at + CentralSize, nameLen + extraLen) + extra + zip.mid(at + CentralSize + nameLen + extraLen, commentLen);
        at = next;
    }
    QByteArray tail = zip.mid(end);
    Write(tail, 12, quint64(central.size()), 4);
    Write(tail, 16, quint64(locals.size()), 4);
    return locals + central + tail;
}

// The first entry is marked as packed on Unix with the file mode `mode` (0120777: a link
// whose data is its target).
inline QByteArray WithUnixMode(QByteArray zip, quint32 mode)
{
    qsizetype end = 0, first = 0;
    int count = 0;
    if (!craft::Directory(zip, end, first, count) || count < 1 || first + craft::CentralSize > end)
        return zip;
    zip[first + 5] = 3;   // made by: Unix
    craft::Write(zip, first + 38, quint64(mode) << 16, 4);
    return zip;
}

}  // namespace zcgl::test
