/*
 * Packs, lists and unpacks zip archives in a temporary folder and checks the result both by status
 * and by what is on disk. The round-trip tests write source files, pack them and compare every
 * byte that comes back, with the unzip program as a second reader where it is installed. The
 * refusal tests start from an archive the packer made, or one made through libzip, and alter its
 * bytes or stated sizes where needed. They then expect a definite status and no output left
 * behind. Sources and archives must be made before the call under test, so those steps mostly use
 * ASSERT.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include "platform/Zip.h"
#include "support/ZipCraft.h"

using namespace zcgl;
using zcgl::test::WithStatedSize;

namespace {

// Missing parent folders are made first, so tests can name nested paths directly. A failed ASSERT
// returns from this helper only: the failure is recorded, but the calling test runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file and an empty one both come back as an empty array, so a test that must tell them
// apart also checks that the file exists.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The packer takes any entry name, so it also writes the names an unpacker must refuse.
void RawArchive(const QString& path, const QString& entryName, const QByteArray& data)
{
    // The source lies beside the archive, evil.zip.src for evil.zip, so the entry name alone
    // decides where unpacking would write.
    const QString src = path + QStringLiteral(".src");
    WriteFile(src, data);
    ASSERT_TRUE(ZipPack(path, {{src, entryName}}, QString()).ok());
}

class ZipTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(ZipTest, RoundTripWithPasswordKeepsNamesBytesAndReportsProgress)
{
    // 50,000 numbers, each with a two-byte line end, make 238,890 digits plus 100,000 bytes, or
    // 338,890 in all.
    QByteArray big;
    for (int i = 0; i < 50000; ++i)
        big += QByteArray::number(i) + "\r\n";
    WriteFile(path("src/a.ini"), "[x]\r\nk=值\r\n");
    WriteFile(path("src/sub/单位.bin"), big);
    qint64 lastDone = -1, lastTotal = -1;
    const ZipResult packed = ZipPackFolder(path("p.zip"), path("src"), "karsiwe", 6,
                                           [&](qint64 d, qint64 t) { lastDone = d, lastTotal = t; });
    ASSERT_TRUE(packed.ok()) << packed.detail.toStdString();
    // The 12 is the size of a.ini in UTF-8: 3 for [x], 2 for its line end, 2 for k=, 3 for the
    // Chinese character and 2 for the last line end. Progress therefore counts source bytes before
    // compression, over all files together.
    EXPECT_EQ(lastTotal, big.size() + 12);
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_FALSE(QFile::exists(path("p.zip.part")));

    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ZipList(path("p.zip"), entries).ok());
    ASSERT_EQ(entries.size(), 2u);
    // Names are relative to the packed folder, without src/, and use forward slashes. The order is
    // checked too, as the entries are read by index.
    EXPECT_EQ(entries[0].name, "a.ini");
    EXPECT_EQ(entries[1].name, "sub/单位.bin");
    EXPECT_TRUE(entries[1].encrypted);
    EXPECT_EQ(entries[1].size, big.size());
    EXPECT_LT(entries[1].compressedSize, big.size() / 2);

    QStringList written;
    // The two empty arguments stand for default limits and no progress callback; the list after
    // them receives one item for each file written.
    const ZipResult unpacked = ZipUnpack(path("p.zip"), path("out"), "karsiwe", {}, {}, &written);
    ASSERT_TRUE(unpacked.ok()) << unpacked.detail.toStdString();
    EXPECT_EQ(written.size(), 2);
    EXPECT_EQ(ReadFile(path("out/a.ini")), "[x]\r\nk=值\r\n");
    EXPECT_EQ(ReadFile(path("out/sub/单位.bin")), big);

    // Another tool reads the classic encryption with the same password.
    const QString unzip = QStandardPaths::findExecutable("unzip");
    // Where unzip is not installed this part is passed over and the test still succeeds. With -p
    // the entry goes to standard output, so its bytes can be compared without another file.
    if (!unzip.isEmpty()) {
        QProcess p;
        p.start(unzip, {"-P", "karsiwe", "-p", path("p.zip"), "a.ini"});
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.readAllStandardOutput(), "[x]\r\nk=值\r\n");
    }

    // The third argument is the file to write and not a folder, so the entry may land under
    // another name.
    ASSERT_TRUE(ZipUnpackEntry(path("p.zip"), "a.ini", path("one.ini"), "karsiwe", {}).ok());
    EXPECT_EQ(ReadFile(path("one.ini")), "[x]\r\nk=值\r\n");
    // The password is right here, so the refusal can only come from the name.
    EXPECT_EQ(ZipUnpackEntry(path("p.zip"), "b.ini", path("two.ini"), "karsiwe", {}).status,
              ZipStatus::NoSuchEntry);
}

// Entries are deflated by the packer itself, one compressor for the archive: a large entry
// (read through a mapping), an empty file and many small ones come back byte for byte, and
// another tool finds every checksum right.
TEST_F(ZipTest, LargeEmptyAndManySmallEntriesRoundTrip)
{
    // The product is unsigned and wraps at 2^32, which gives digits that look random but are the
    // same on each run: i = 2 gives 5308871522 - 4294967296 = 1013904226. The loop stops at the
    // first line that reaches 5 MiB + 777 bytes.
    QByteArray big;
    for (int i = 0; big.size() < 5 * 1024 * 1024 + 777; ++i)
        big += "行" + QByteArray::number(i % 7919) + "," + QByteArray::number(i * 2654435761u) + "\n";
    WriteFile(path("src/list.cll"), big);
    WriteFile(path("src/empty.txt"), QByteArray());
    // File i holds 100 + i copies of letter i % 26. For 49 that is 149 bytes of letter 23, an x,
    // which is what the check after unpacking expects.
    for (int i = 0; i < 50; ++i)
        WriteFile(path("src/pic/%1.jpg").arg(i), QByteArray(100 + i, char('a' + i % 26)));
    qint64 lastDone = -1;
    // Progress may stand still, as it can for the empty file, but must not fall back when a new
    // entry begins. Starting from -1 lets a first report of 0 pass.
    ASSERT_TRUE(ZipPackFolder(path("p.zip"), path("src"), "karsiwe", 6, [&](qint64 d, qint64) {
                    EXPECT_GE(d, lastDone);
                    lastDone = d;
                }).ok());
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ZipList(path("p.zip"), entries).ok());
    // The large list, the empty file and the 50 small ones.
    ASSERT_EQ(entries.size(), 52u);
    EXPECT_LT(QFileInfo(path("p.zip")).size(), big.size() / 2);

    ASSERT_TRUE(ZipUnpack(path("p.zip"), path("out"), "karsiwe", {}).ok());
    EXPECT_EQ(ReadFile(path("out/list.cll")), big);
    // Checked apart from the content, because ReadFile would give the same empty array if the file
    // had not been written at all.
    EXPECT_TRUE(QFile::exists(path("out/empty.txt")));
    EXPECT_EQ(ReadFile(path("out/empty.txt")), QByteArray());
    EXPECT_EQ(ReadFile(path("out/pic/49.jpg")), QByteArray(149, 'x'));

    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (!unzip.isEmpty()) {
        QProcess p;
        // With -t unzip decrypts and inflates each entry in memory and compares its checksum; one
        // mismatch makes the exit code differ from 0.
        p.start(unzip, {"-P", "karsiwe", "-t", path("p.zip")});
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    }
}

TEST_F(ZipTest, WrongOrMissingPasswordIsRefusedAndLeavesNothing)
{
    QByteArray data;
    for (int i = 0; i < 2000; ++i)
        data += "line " + QByteArray::number(i) + "\r\n";
    WriteFile(path("a.txt"), data);
    ASSERT_TRUE(ZipPack(path("p.zip"), {{path("a.txt"), "a.txt"}}, "karsiwe").ok());
    // Several wrong passwords: the classic header check passes one in 256 by chance, the
    // checksum must then catch it.
    for (const char* wrong : {"", "karsiwf", "KARSIWE", "x", "karsiwe1", "k"}) {
        // All tries share one destination. That works because a refused try may leave nothing
        // there, so a file found after any of them is that try's own.
        const ZipResult r = ZipUnpack(path("p.zip"), path("out"), wrong, {});
        EXPECT_EQ(r.status, ZipStatus::WrongPassword) << wrong;
        EXPECT_FALSE(QFile::exists(path("out/a.txt"))) << wrong;
    }
    // An entry another tool encrypted under an empty password is still encrypted: without
    // a password it is refused as such, not opened.
    zip_t* z = zip_open(path("e.zip").toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(z, nullptr);
    // The last 0 of zip_source_buffer leaves the buffer with the caller. libzip reads it only in
    // zip_close, so data must stay alive and unchanged until then.
    const zip_int64_t i = zip_file_add(z, "a.txt", zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0), 0);
    ASSERT_EQ(zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, ""), 0);
    ASSERT_EQ(zip_close(z), 0);
    const ZipResult r = ZipUnpack(path("e.zip"), path("out"), "", {});
    EXPECT_EQ(r.status, ZipStatus::WrongPassword);
    EXPECT_FALSE(QFile::exists(path("out/a.txt")));
}

TEST_F(ZipTest, EntriesOutsideTheDestinationAreRefusedBeforeAnyWrite)
{
    // The names climb out at once, climb out after going down one folder, start at the root, use a
    // backslash, or name a drive with and without a slash. From dest/in, both ../x and a/../../x
    // would land on dest/x, which is why that path is checked below.
    for (const char* name : {"../x", "a/../../x", "/etc/x", "..\\x", "C:/x", "c:x"}) {
        const QString archive = path("evil.zip");
        // Each name gets a newly made archive, so a verdict cannot come from the entry of the
        // round before.
        QFile::remove(archive);
        RawArchive(archive, name, "boom");
        const ZipResult r = ZipUnpack(archive, path("dest/in"), "", {});
        EXPECT_EQ(r.status, ZipStatus::UnsafeEntry) << name;
        // The detail holds the name just as the archive states it, not a cleaned or resolved path.
        EXPECT_EQ(r.detail, QString::fromUtf8(name));
        EXPECT_FALSE(QFile::exists(path("dest/x"))) << name;
        EXPECT_FALSE(QFile::exists(path("x"))) << name;
    }
}

TEST_F(ZipTest, MissingDamagedAndForeignFilesAreErrors)
{
    std::vector<ZipEntry> entries;
    // A file that cannot be opened and one that opens but holds no zip have different statuses, so
    // a caller can tell them apart.
    EXPECT_EQ(ZipList(path("none.zip"), entries).status, ZipStatus::CannotRead);
    WriteFile(path("text.zip"), "this is no archive at all");
    EXPECT_EQ(ZipUnpack(path("text.zip"), path("out"), "pw", {}).status, ZipStatus::NotAnArchive);

    // An archive whose entry data is overwritten: the checksum must not pass.
    QByteArray data;
    // The numbers jump about, so the text of nearly 20 KB stays far longer than 260 bytes when
    // deflated. Bytes 200 to 259 thus lie inside the entry's data, and the headers and the
    // directory stay readable.
    for (int i = 0; i < 4000; ++i)
        data += QByteArray::number(i * 7919 % 10007) + ",";
    WriteFile(path("a.txt"), data);
    ASSERT_TRUE(ZipPack(path("p.zip"), {{path("a.txt"), "a.txt"}}, "", 6).ok());
    QByteArray zip = ReadFile(path("p.zip"));
    // XOR with a value other than zero changes each of the 60 bytes, whatever it held before.
    for (int i = 200; i < 260; ++i)
        zip[i] = char(zip[i] ^ 0x5a);
    WriteFile(path("bad.zip"), zip);
    // The entry is not encrypted, so the failure must be reported as damage and not as a wrong
    // password.
    EXPECT_EQ(ZipUnpack(path("bad.zip"), path("out"), "", {}).status, ZipStatus::Damaged);
    EXPECT_FALSE(QFile::exists(path("out/a.txt")));

    EXPECT_EQ(ZipPack(path("q.zip"), {{path("missing.txt"), "m.txt"}}, "pw").status,
              ZipStatus::CannotRead);
    // A source that cannot be read fails the whole packing: neither the archive nor its .part file
    // may remain.
    EXPECT_FALSE(QFile::exists(path("q.zip")));
    EXPECT_FALSE(QFile::exists(path("q.zip.part")));
}

// Limits are checked against what the archive states before anything is written, and an
// entry that inflates past its stated size is stopped there.
TEST_F(ZipTest, LimitsRefuseAnArchiveBeforeItIsUnpacked)
{
    // Zeros shrink to a tiny part of their size, which takes this entry well past the ratio of 200
    // used below. The four bytes of a.txt serve the limit by name.
    WriteFile(path("zeros"), QByteArray(8 * 1024 * 1024, '\0'));
    WriteFile(path("a.txt"), "text");
    ASSERT_TRUE(ZipPack(path("p.zip"), {{path("zeros"), "sub/zeros.bin"}, {path("a.txt"), "a.txt"}}, "").ok());
    const ZipLimits roomy;
    // Each case sets one limit that the archive breaks, so the limit reported is known in advance.
    // The named limit is written A.TXT and must still catch a.txt, whose 4 bytes pass the allowed
    // 3. The ratio case has no full text, as its figure depends on the compressor.
    const struct {
        const char* name;
        ZipLimits limits;
        ZipLimit passed;
        const char* text;
    } cases[] = {
        {"entry", {.entryBytes = 1024 * 1024, .named = {}}, ZipLimit::EntryBytes,
         "“sub/zeros.bin”解压后有8 MB，超过允许的1 MB"},
        {"named entry", {.named = {{"A.TXT", 3}}}, ZipLimit::EntryBytes, "“a.txt”解压后有4字节，超过允许的3字节"},
        {"total", {.named = {}, .totalBytes = 4 * 1024 * 1024}, ZipLimit::TotalBytes,
         "解压后共有8 MB，超过允许的4 MB"},
        {"entries", {.named = {}, .entries = 1}, ZipLimit::Entries, "含有2个文件，超过允许的1个"},
        {"ratio", {.named = {}, .maxRatio = 200}, ZipLimit::Ratio, nullptr},
    };
    for (const auto& c : cases) {
        const ZipResult r = ZipUnpack(path("p.zip"), path("out"), "", c.limits);
        EXPECT_EQ(r.status, ZipStatus::TooLarge) << c.name;
        EXPECT_EQ(r.passed, c.passed) << c.name;
        if (c.text)
            EXPECT_EQ(ZipLimitText(r), QString::fromUtf8(c.text)) << c.name;
        // Not even the destination folder may be made. This also lets all cases share the same
        // path.
        EXPECT_FALSE(QFileInfo::exists(path("out"))) << c.name;
    }
    // Index 4 is the ratio case and index 0, used next, the entry case; a change in the order of
    // the table must be carried over here.
    EXPECT_TRUE(ZipLimitText(ZipUnpack(path("p.zip"), path("out"), "", cases[4].limits)).startsWith("“sub/zeros.bin”的压缩比为1:"));
    EXPECT_EQ(ZipUnpackEntry(path("p.zip"), "sub/zeros.bin", path("one"), "", cases[0].limits).status, ZipStatus::TooLarge);
    EXPECT_FALSE(QFileInfo::exists(path("one")));
    // Run after the refusals, since it makes the folder they expect to be missing. It also shows
    // that the limits alone, and not the archive, caused them.
    ASSERT_TRUE(ZipUnpack(path("p.zip"), path("out"), "", roomy).ok());

    // An archive that states 100 bytes for its 8 MB entry: unpacking stops past the 100.
    WriteFile(path("lying.zip"), WithStatedSize(ReadFile(path("p.zip")), 100));
    qint64 most = 0;
    // The entry limit of 1000 lies above the stated 100 bytes, so the check made beforehand passes
    // and only the inflating itself can find the surplus.
    const ZipResult lied = ZipUnpack(path("lying.zip"), path("lied"), "", {.entryBytes = 1000, .named = {}},
                                     [&](qint64 done, qint64) { most = std::max(most, done); });
    EXPECT_EQ(lied.status, ZipStatus::Damaged);
    // The bound is 65,736 bytes, less than one percent of the 8,388,608 the entry really holds.
    EXPECT_LE(most, 200 + 64 * 1024);
    EXPECT_FALSE(QFileInfo::exists(path("lied/sub/zeros.bin")));
    EXPECT_FALSE(QFileInfo::exists(path("lied/a.txt")));
}

// Sizes an archive states past a signed 64-bit count, or adding up past it, refuse it
// before anything is written instead of wrapping below the limits.
TEST_F(ZipTest, StatedSizesPastA64BitCountAreRefusedBeforeAnyWrite)
{
    const qint64 mb = 1024 * 1024;
    WriteFile(path("a.bin"), QByteArray(mb, 'a'));
    ASSERT_TRUE(ZipPack(path("p.zip"), {{path("a.bin"), "a.bin"}, {path("a.bin"), "b.bin"}}, "").ok());
    const quint64 top = quint64(std::numeric_limits<qint64>::max());
    // One and a half MiB: each entry of 1 MiB fits alone, but the two together do not.
    const ZipLimits total{.named = {}, .totalBytes = 3 * mb / 2};
    // With top as 2^63 - 1, top + 2 is 2^63 + 1 and no longer fits a qint64, and 2^64 - 1 would
    // read as -1. Twice top is 2^64 - 2, which would wrap to -2 and slip under a limit; the sum
    // must stop at the largest qint64 instead. Without a total limit the same sizes are refused
    // for want of disk space.
    const struct {
        const char* name;
        std::vector<quint64> sizes;
        ZipLimits limits;
        ZipStatus status;
        qint64 found;   // TooLarge: the total the archive states
    } cases[] = {
        {"as packed", {quint64(mb), quint64(mb)}, {}, ZipStatus::Ok, 0},
        {"as packed, total", {quint64(mb), quint64(mb)}, total, ZipStatus::TooLarge, 2 * mb},
        {"2^63 + 1", {top + 2, quint64(mb)}, total, ZipStatus::NotAnArchive, 0},
        {"2^64 - 1", {quint64(mb), ~quint64(0)}, {}, ZipStatus::NotAnArchive, 0},
        {"two of 2^63 - 1, total", {top, top}, total, ZipStatus::TooLarge, std::numeric_limits<qint64>::max()},
        {"two of 2^63 - 1, disk", {top, top}, {}, ZipStatus::NoRoom, 0},
    };
    for (const auto& c : cases) {
        WriteFile(path("crafted.zip"), test::WithStatedSizes64(ReadFile(path("p.zip")), c.sizes));
        // The case that succeeds leaves the folder behind, and the refused ones after it check
        // that there is none.
        QDir(path("out")).removeRecursively();
        qint64 most = 0;
        const ZipResult r = ZipUnpack(path("crafted.zip"), path("out"), "", c.limits,
                                      [&](qint64 done, qint64) { most = std::max(most, done); });
        EXPECT_EQ(r.status, c.status) << c.name;
        if (c.status == ZipStatus::Ok) {
            EXPECT_EQ(ReadFile(path("out/b.bin")).size(), mb) << c.name;
            continue;
        }
        // Progress above 0 would mean that some entry had already been unpacked.
        EXPECT_EQ(most, 0) << c.name;
        EXPECT_FALSE(QFileInfo::exists(path("out"))) << c.name;
        if (c.status == ZipStatus::TooLarge)
            EXPECT_EQ(r.found, c.found) << c.name;
    }
    // Listing refuses the size as well, and must not hand back entries read before it noticed.
    std::vector<ZipEntry> entries;
    WriteFile(path("crafted.zip"), test::WithStatedSizes64(ReadFile(path("p.zip")), {top + 2}));
    EXPECT_EQ(ZipList(path("crafted.zip"), entries).status, ZipStatus::NotAnArchive);
    EXPECT_TRUE(entries.empty());
}

// A link (or device, pipe, socket) packed on Unix would unpack as a file holding its target:
// it is refused by name; plain files and folders are not.
TEST_F(ZipTest, LinksAndOtherSpecialMembersAreRefusedByName)
{
    RawArchive(path("p.zip"), "sub/link", "/etc/passwd");
    // The leading octal digits of a mode give the file type: 012 a link, 002 and 006 devices, 001
    // a pipe, 014 a socket and 010 a plain file. A bare 0644 states no type and is taken as a
    // plain file.
    const struct {
        quint32 mode;
        ZipStatus status;
    } cases[] = {
        {0120777, ZipStatus::NotAFile}, {0020644, ZipStatus::NotAFile}, {0060644, ZipStatus::NotAFile},
        {0010644, ZipStatus::NotAFile}, {0140755, ZipStatus::NotAFile}, {0100644, ZipStatus::Ok}, {0644, ZipStatus::Ok},
    };
    for (const auto& c : cases) {
        WriteFile(path("m.zip"), test::WithUnixMode(ReadFile(path("p.zip")), c.mode));
        QDir(path("out")).removeRecursively();
        const ZipResult r = ZipUnpack(path("m.zip"), path("out"), "", {});
        EXPECT_EQ(r.status, c.status) << std::oct << c.mode;
        // Compared in both directions: the file must be there after Ok and absent after a refusal.
        EXPECT_EQ(QFileInfo::exists(path("out/sub/link")), c.status == ZipStatus::Ok) << std::oct << c.mode;
        // Unpacking a single entry is a separate way in and must come to the same verdict.
        const ZipResult one = ZipUnpackEntry(path("m.zip"), "sub/link", path("one"), "", {});
        EXPECT_EQ(one.status, c.status) << std::oct << c.mode;
        EXPECT_EQ(QFileInfo::exists(path("one")), c.status == ZipStatus::Ok) << std::oct << c.mode;
        // Removed so that the next mode's check does not find this one's file.
        QFile::remove(path("one"));
        if (c.status == ZipStatus::NotAFile)
            EXPECT_EQ(r.detail, "sub/link");
    }
}
