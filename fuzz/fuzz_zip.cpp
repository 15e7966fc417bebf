#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/Zip.h"
#include "support/ZipCraft.h"

using namespace zcgl;

namespace {

const ZipLimits entryAndTotal{.entryBytes = 64 * 1024, .named = {}, .totalBytes = 256 * 1024, .entries = 64, .maxRatio = 200};
const ZipLimits entriesOnly{.named = {}, .entries = 64};

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fuzz::fail("cannot write the input file");
}

}  // namespace

// Byte 0 even: the rest is an archive as it came. Odd: the rest is packed as an entry (twice
// over when bit 1 is set), and bytes 1-4 then give the unpacked size its headers state: as
// they are, or with bit 3 set as 2^63 plus bytes 1-4 read as a signed number, in the 64-bit
// form, for the first entry and with bit 4 set for the second too. With bit 5 set only the
// number of entries is limited, so the sizes meet the disk-room check alone. Either way no
// entry states a negative size, the archive unpacks within the limits or is refused, and
// nothing lands outside the destination or stays behind after a refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    static QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("in.zip"));
    const QByteArray rest(reinterpret_cast<const char*>(data) + 5, qsizetype(size - 5));
    if (data[0] % 2 == 0) {
        write(archive, QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));
    } else {
        const QString entry = dir.filePath(QStringLiteral("entry"));
        write(entry, (data[0] & 2) ? rest + rest : rest);
        if (!ZipPack(archive, {{entry, QStringLiteral("a/e.txt")}, {entry, QStringLiteral("f.txt")}},
                     (data[0] & 4) ? QStringLiteral("karsiwe") : QString())
                 .ok())
            fuzz::fail("cannot pack the input");
        QFile f(archive);
        f.open(QIODevice::ReadOnly);
        const QByteArray packed = f.readAll();
        f.close();
        const quint32 stated = quint32(data[1]) | quint32(data[2]) << 8 | quint32(data[3]) << 16 | quint32(data[4]) << 24;
        if (data[0] & 8) {
            const quint64 near = (quint64(1) << 63) + quint64(qint64(qint32(stated)));
            write(archive, test::WithStatedSizes64(packed, (data[0] & 16) ? std::vector{near, near} : std::vector{near}));
        } else {
            write(archive, test::WithStatedSize(packed, stated));
        }
    }
    std::vector<ZipEntry> listed;
    if (ZipList(archive, listed).ok())
        for (const ZipEntry& e : listed)
            if (e.size < 0 || e.compressedSize < 0)
                fuzz::fail("an entry states a negative size:", e.name.toUtf8());
    const ZipLimits& limits = (data[0] & 32) ? entriesOnly : entryAndTotal;
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir(out).removeRecursively();
    const ZipResult r = ZipUnpack(archive, out, QStringLiteral("karsiwe"), limits);
    qint64 total = 0;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        if (!f.filePath().startsWith(out + u'/'))
            continue;
        if (!r.ok())
            fuzz::fail("a refused archive left a file:", f.filePath().toUtf8());
        if (f.size() > limits.entryBytes)
            fuzz::fail("an unpacked file passes the entry limit:", f.filePath().toUtf8());
        total += f.size();
    }
    if (total > limits.totalBytes)
        fuzz::fail("the unpacked files pass the total limit");
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : left)
        if (name != u"in.zip" && name != u"entry" && name != u"out")
            fuzz::fail("an entry landed outside the destination:", name.toUtf8());
    return 0;
}
