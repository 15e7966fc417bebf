/*
 * Packs files into zip archives, lists them and unpacks them with libzip, while libdeflate does
 * most of the deflating. Packing collects the entries, writes them to a ".part" file when the
 * archive is closed and then renames that file to the target. Unpacking lists the entries first
 * and checks their names, kinds, stated sizes and the room on the disk before it writes anything;
 * if extraction then fails, the files it wrote are removed. Results come back as a ZipResult,
 * whose default value means success, with the name or path concerned as its detail.
 */
#include "platform/Zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/BoundedFile.h"
#include "platform/FaultTexts.h"

namespace zcgl {
namespace {

constexpr qint64 kBlock = 64 * 1024;

ZipResult Fail(ZipStatus status, const QString& detail) { return {status, detail}; }

// Passwords travel as the peers' tools type them: in the ANSI code page.
QByteArray PasswordBytes(const QString& password)
{
    // A password of ASCII characters gives the same bytes here as in UTF-8; only others depend on
    // the choice of encoding.
    QStringEncoder gb("GB18030");
    return gb.encode(password);
}

// The library reports the share of its writing done; the bytes deflated before it began
// are already reported, so its share covers the rest.
struct ProgressState {
    // The library keeps a pointer to this state, so it must live until zip_close has returned.
    const ZipProgress* progress;
    qint64 before, rest, total;
};

void OnProgress(zip_t*, double share, void* state)
{
    // With 60 of 100 bytes deflated beforehand and the library half done, this reports 60 + 0.5 *
    // 40 = 80.
    const auto* s = static_cast<ProgressState*>(state);
    (*s->progress)(s->before + qint64(share * double(s->rest)), s->total);
}

// A name is safe when, read with either separator, it stays below the destination.
bool SafeName(const QString& name)
{
    QString n = name;
    n.replace(u'\\', u'/');
    // The colon rules out drive letters such as "C:x", which would leave the destination on
    // Windows without a leading slash.
    if (n.isEmpty() || n.startsWith(u'/') || n.contains(u':'))
        return false;
    const auto parts = n.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    // Whole parts are compared, so "a..b" passes, while "a/../b" is refused although it would end
    // up below the destination.
    for (const auto& p : parts)
        if (p == u"..")
            return false;
    return true;
}

// Names are written in UTF-8 with its flag; a name that is no UTF-8 comes from a peer's
// tool in its code page.
QString NameOf(zip_t* zip, zip_uint64_t i)
{
    // The raw bytes are needed, since the library would otherwise convert the name by its own
    // guess at the encoding.
    const char* raw = zip_get_name(zip, i, ZIP_FL_ENC_RAW);
    if (!raw)
        return {};
    const QByteArray bytes(raw);
    // The decoder reports an error only after decoding, hence the test afterwards. A code page
    // name whose bytes happen to form valid UTF-8 is read as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString name = utf8.decode(bytes);
    if (!utf8.hasError())
        return name;
    QStringDecoder gb("GB18030");
    return gb.decode(bytes);
}

// Owns a read-only handle for as long as it lives. It is discarded rather than closed, so nothing
// is ever written back to the archive. Callers must ask openResult() before they use zip(), which
// is null when opening failed.
class Reader {
public:
    explicit Reader(const QString& archive) : path_(archive)
    {
        // A missing path or a folder never gets as far as the library, which lets openResult()
        // tell CannotRead from NotAnArchive. ZIP_CHECKCONS makes opening fail when the archive's
        // directory and its entries disagree.
        if (QFileInfo(archive).isFile()) {
            int error = 0;
            zip_ = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        }
    }
    ~Reader()
    {
        if (zip_)
            zip_discard(zip_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // CannotRead or NotAnArchive when the archive did not open.
    ZipResult openResult() const
    {
        if (zip_)
            return {};
        return Fail(QFileInfo(path_).isFile() ? ZipStatus::NotAnArchive : ZipStatus::CannotRead, path_);
    }
    zip_t* zip() const { return zip_; }

private:
    QString path_;
    zip_t* zip_ = nullptr;
};

// Whether the Unix mode an entry carries (when it was packed there) names a link, device,
// pipe or socket: unpacked, such a member would be a file holding the link's target.
bool SpecialMember(zip_t* zip, zip_uint64_t i)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Attributes written by another system have no Unix mode in them, so such an entry is taken as
    // an ordinary one.
    if (zip_file_get_external_attributes(zip, i, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return false;
    constexpr zip_uint32_t typeBits = 0170000, plain = 0100000, folder = 0040000;
    // The mode lies in the upper 16 bits. A link with mode 0120777 leaves 0120000 and is special;
    // a file with 0100644 leaves 0100000 and is not. Zero means that the packer stored no type.
    const zip_uint32_t type = (attributes >> 16) & typeBits;
    return type != 0 && type != plain && type != folder;
}

// A stated size, or nullopt when it is past what a signed 64-bit count holds.
std::optional<qint64> StatedSize(bool valid, zip_uint64_t size)
{
    // A size the archive does not state counts as 0, so ExtractAt reports such an entry as damaged
    // as soon as it yields a byte.
    if (!valid)
        return 0;
    if (size > zip_uint64_t(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(size);
}

// Fills `e` from the archive's directory without reading the entry's data. On false, `e` is not to
// be used, and the callers treat the whole archive as no archive.
bool EntryAt(zip_t* zip, zip_uint64_t i, ZipEntry& e)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, i, ZIP_FL_ENC_RAW, &st) != 0)
        return false;
    const auto size = StatedSize(st.valid & ZIP_STAT_SIZE, st.size);
    const auto compressedSize = StatedSize(st.valid & ZIP_STAT_COMP_SIZE, st.comp_size);
    if (!size || !compressedSize)
        return false;
    e.name = NameOf(zip, i);
    e.size = *size;
    e.compressedSize = *compressedSize;
    e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    // Zip marks a folder only by the separator at the end of its name; some tools write a
    // backslash there.
    e.isFolder = e.name.endsWith(u'/') || e.name.endsWith(u'\\');
    e.special = SpecialMember(zip, i);
    if (st.valid & ZIP_STAT_MTIME)
        e.modified = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
    return true;
}

// The limit and both figures travel with the result so that ZipLimitText can put them into words.
ZipResult Passed(ZipLimit limit, const QString& detail, qint64 found, qint64 allowed)
{
    ZipResult r{ZipStatus::TooLarge, detail};
    r.passed = limit;
    r.found = found;
    r.allowed = allowed;
    return r;
}

// Sizes added up: a sum past what a signed 64-bit count holds stays at its largest value
// rather than wrapping below a limit.
qint64 AddSizes(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

// Judges by the stated sizes alone, before anything is inflated; ExtractAt holds each entry to its
// stated size later. The first limit passed ends the check.
ZipResult WithinLimits(const std::vector<ZipEntry>& entries, const ZipLimits& limits, const QString& archive)
{
    if (qint64(entries.size()) > limits.entries)
        return Passed(ZipLimit::Entries, archive, qint64(entries.size()), limits.entries);
    qint64 total = 0;
    for (const ZipEntry& e : entries) {
        const qint64 allowed = limits.entryBytesOf(e.name);
        if (e.size > allowed)
            return Passed(ZipLimit::EntryBytes, e.name, e.size, allowed);
        // The division drops the fraction, so 100.9 to 1 still meets a limit of 100. A compressed
        // size of 0 counts as 1 to avoid dividing by zero, small entries are exempt, and a
        // maxRatio of 0 or less turns the test off.
        if (limits.maxRatio > 0 && e.size >= ZipLimits::ratioFrom
            && e.size / std::max<qint64>(e.compressedSize, 1) > limits.maxRatio)
            return Passed(ZipLimit::Ratio, e.name, e.size / std::max<qint64>(e.compressedSize, 1), limits.maxRatio);
        total = AddSizes(total, e.size);
        // The figure reported is the sum up to the entry that passed the limit, since adding stops
        // there.
        if (total > limits.totalBytes)
            return Passed(ZipLimit::TotalBytes, archive, total, limits.totalBytes);
    }
    return {};
}

// Room for `bytes` on the disk of `folder` (or of its nearest existing parent).
bool RoomFor(QString folder, qint64 bytes)
{
    // The destination may not exist yet, and a disk can only be asked about through a folder that
    // does. The climb ends when a path is its own parent, as "/" is.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).path();
        if (up == folder)
            break;
        folder = up;
    }
    const QStorageInfo disk(folder);
    // A disk that tells nothing about itself counts as having room; if it is full after all, the
    // writing fails with CannotWrite.
    return !disk.isValid() || disk.bytesAvailable() < 0 || disk.bytesAvailable() >= bytes;
}

// Copies entry i into `target`.
ZipResult ExtractAt(zip_t* zip, zip_uint64_t i, const ZipEntry& entry, const QString& target,
                    const QByteArray& pw, qint64& done, qint64 total, const ZipProgress& progress)
{
    // The traditional zip encryption checks a password by a single byte, so a wrong one can get
    // past opening and show only as data that does not inflate. Any read fault of an encrypted
    // entry is therefore put down to the password, even when the data is damaged.
    const ZipStatus readFault = entry.encrypted ? ZipStatus::WrongPassword : ZipStatus::Damaged;
    if (entry.encrypted && pw.isEmpty())
        return Fail(ZipStatus::WrongPassword, entry.name);
    zip_file_t* in = zip_fopen_index_encrypted(zip, i, 0, entry.encrypted ? pw.constData() : nullptr);
    if (!in)
        return Fail(readFault, entry.name);
    // A file already at the target is overwritten. On failure the file stays behind half written,
    // and both callers remove it.
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        zip_fclose(in);
        return Fail(ZipStatus::CannotWrite, target);
    }
    QByteArray block(kBlock, Qt::Uninitialized);
    char* buf = block.data();
    qint64 inflated = 0;
    for (;;) {
        // The library compares the checksum when it reaches the end of the data, so a negative
        // count can still come after all bytes have been read.
        const zip_int64_t n = zip_fread(in, buf, zip_uint64_t(kBlock));
        if (n < 0) {
            zip_fclose(in);
            return Fail(readFault, entry.name);
        }
        if (n == 0)
            break;
        // The limits were checked against the stated size: an entry holding more is damaged.
        inflated += n;
        // Tested before the block is written, so the file never grows past the stated size that
        // the limits and the room on the disk were checked against.
        if (inflated > entry.size) {
            zip_fclose(in);
            return Fail(ZipStatus::Damaged, entry.name);
        }
        if (out.write(buf, n) != n) {
            zip_fclose(in);
            return Fail(ZipStatus::CannotWrite, target);
        }
        // The count belongs to the caller and runs on from entry to entry, so progress covers the
        // whole archive.
        done += n;
        if (progress)
            progress(done, total);
    }
    if (zip_fclose(in) != 0)
        return Fail(readFault, entry.name);
    // QFile buffers what it writes, so a full disk may show only here.
    if (!out.flush())
        return Fail(ZipStatus::CannotWrite, target);
    return {};
}

// ---- deflating entries ----
//
// Entries are deflated here, whole, and handed to the zip library ready made: the library
// sets up a new compressor for every entry, and a package of a thousand small pictures spent
// most of its time doing that. One compressor serves every entry of an archive.

// Files from this size on are read through a mapping of the cached pages, not copied.
constexpr qint64 kMapFrom = 1024 * 1024;
// The deflated entries wait in memory until the archive is written. Past this much, the
// remaining files go through the library's own streaming compressor.
constexpr qint64 kHeldLimit = 256 * 1024 * 1024;

// Holds one libdeflate compressor, which can work on only one stream at a time. When it could not
// be allocated, deflate() returns false and the file is reported as unreadable.
class Deflater {
public:
    explicit Deflater(int level) : compressor_(libdeflate_alloc_compressor(level)) {}
    ~Deflater()
    {
        if (compressor_)
            libdeflate_free_compressor(compressor_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // `in` as one raw deflate stream.
    bool deflate(QByteArrayView in, QByteArray& out)
    {
        if (!compressor_)
            return false;
        // The bound is the largest size the stream can have, so the compressor cannot run out of
        // room. The buffer is cut to the real length afterwards and its spare memory given back,
        // because the stream may wait in memory until the archive is closed.
        const size_t bound = libdeflate_deflate_compress_bound(compressor_, size_t(in.size()));
        out.resize(qsizetype(bound));
        const size_t n = libdeflate_deflate_compress(compressor_, in.data(), size_t(in.size()), out.data(), bound);
        out.resize(qsizetype(n));
        out.squeeze();
        return n > 0;
    }

private:
    libdeflate_compressor* compressor_;
};

// A deflated entry as a zip source: the library copies the stream as it is and only
// encrypts it.
struct DeflatedEntry {
    // The deflated stream. The size and the checksum below are those of the file before deflating,
    // as the zip format records them, and `at` is how far the library has read.
    QByteArray data;
    qint64 size = 0;
    quint32 crc = 0;
    time_t mtime = 0;
    qsizetype at = 0;
    zip_error_t error;
};

// The callback through which the library drives a DeflatedEntry: it asks for the figures, opens,
// reads until a read gives 0, closes and at last frees.
zip_int64_t DeflatedSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* e = static_cast<DeflatedEntry*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Each opening starts from the beginning, so the stream can be read more than once.
        e->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // At the end of the stream this is 0, which tells the library that there is no more.
        const auto n = std::min<qsizetype>(qsizetype(len), e->data.size() - e->at);
        std::memcpy(data, e->data.constData() + e->at, size_t(n));
        e->at += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &e->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        // Stating the method as deflate keeps the library from compressing the stream again. It
        // never sees the original bytes, so their size and checksum have to come from here.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME
                    | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = zip_uint64_t(e->size);
        st->comp_size = zip_uint64_t(e->data.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = e->crc;
        st->mtime = e->mtime;
        st->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&e->error, data, len);
    // The library calls this once it needs the source no more, also when the archive is discarded;
    // the entry is gone afterwards.
    case ZIP_SOURCE_FREE:
        zip_error_fini(&e->error);
        delete e;
        return 0;
    // Readable stands for the plain set of commands handled above; seeking and writing are not
    // offered.
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        zip_error_set(&e->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The file deflated as a source, or null when it cannot be read or deflated; `held` counts
// the deflated bytes waiting in memory.
zip_source_t* DeflatedFile(zip_t* zip, const QString& path, Deflater& shared, qint64& held)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray copy;
    QByteArrayView bytes;
    // The mapping ends when `file` is destroyed on return, so the checksum and the deflating must
    // both be finished in this function. The entry keeps only the deflated copy.
    if (file.size() >= kMapFrom) {
        const uchar* mapped = file.map(0, file.size());
        if (!mapped)
            return nullptr;
        bytes = QByteArrayView(mapped, file.size());
    } else {
        copy.resize(file.size());
        // A short read, as from a file that shrank since its size was asked, gives no source
        // rather than a cut entry.
        if (file.read(copy.data(), copy.size()) != copy.size())
            return nullptr;
        bytes = copy;
    }
    auto* e = new DeflatedEntry;
    zip_error_init(&e->error);
    e->size = bytes.size();
    e->mtime = time_t(file.fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch());
    e->crc = quint32(libdeflate_crc32(0, bytes.data(), size_t(bytes.size())));
    // Once the source exists it owns `e` and frees it through ZIP_SOURCE_FREE. Until then `e`
    // belongs to this function, which deletes it below if either step failed.
    zip_source_t* source = shared.deflate(bytes, e->data) ? zip_source_function(zip, DeflatedSource, e) : nullptr;
    if (source) {
        held += e->data.size();
    } else {
        zip_error_fini(&e->error);
        delete e;
    }
    return source;
}

}  // namespace

qint64 ZipLimits::entryBytesOf(const QString& name) const
{
    // The first name that matches, whatever its case, decides, and its allowance replaces the
    // general one whether it is larger or smaller.
    for (const auto& [n, bytes] : named)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return bytes;
    return entryBytes;
}

QString ZipLimitText(const ZipResult& r)
{
    // The detail is named for the limits on a single entry, where it is the entry's name; for the
    // two limits on the whole archive it is the archive's path and is left out.
    switch (r.passed) {
    case ZipLimit::EntryBytes:
        return QStringLiteral("“%1”解压后有%2，超过允许的%3").arg(PlainParticular(r.detail), SizeText(r.found), SizeText(r.allowed));
    case ZipLimit::TotalBytes:
        return QStringLiteral("解压后共有%1，超过允许的%2").arg(SizeText(r.found), SizeText(r.allowed));
    case ZipLimit::Entries:
        return QStringLiteral("含有%1个文件，超过允许的%2个").arg(r.found).arg(r.allowed);
    case ZipLimit::Ratio:
        return QStringLiteral("“%1”的压缩比为1:%2，超过允许的1:%3").arg(PlainParticular(r.detail)).arg(r.found).arg(r.allowed);
    }
    return {};
}

ZipResult ZipPack(const QString& archive, const std::vector<ZipSource>& files,
                  const QString& password, int level, const ZipProgress& progress)
{
    // Built beside the target and renamed at the end, so a failure leaves no half archive.
    const QString part = archive + QStringLiteral(".part");
    // A part file may be left from a run that was broken off.
    QFile::remove(part);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return Fail(ZipStatus::CannotWrite, archive);
    const QByteArray pw = PasswordBytes(password);
    qint64 total = 0;
    ZipResult result;
    std::vector<QFileInfo> infos;
    infos.reserve(files.size());
    // The sizes are taken once, before packing, so that progress has a fixed total. A missing file
    // adds 0 here and is refused in the loop below.
    for (const auto& src : files)
        total += infos.emplace_back(src.file).size();
    // A level of 0 or less stores the files as they are. Others are held to 1 to 9, so 12 becomes
    // 9.
    const bool store = level <= 0;
    level = qBound(1, level, 9);
    Deflater deflater(level);
    qint64 deflated = 0, held = 0;
    for (size_t n = 0; n < files.size(); ++n) {
        const ZipSource& src = files[n];
        const QFileInfo& info = infos[n];
        if (!info.isFile() || !info.isReadable()) {
            result = Fail(ZipStatus::CannotRead, src.file);
            break;
        }
        // The file's full size is counted, since its deflated size is not known yet. With 200 MiB
        // held, a 100 MiB file goes to the library (300 > 256), yet a 10 MiB file after it is
        // deflated here again.
        const bool ours = !store && held + info.size() <= kHeldLimit;
        zip_source_t* source = ours ? DeflatedFile(zip, src.file, deflater, held)
                                    : zip_source_file(zip, QFile::encodeName(src.file).constData(), 0, -1);
        // A successful add hands the source over to the archive; after a failed one it must still
        // be freed here. With ZIP_FL_OVERWRITE a later file of the same entry name replaces the
        // earlier one.
        const zip_int64_t i = source ? zip_file_add(zip, src.entryName.toUtf8().constData(), source,
                                                    ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                                     : -1;
        if (i < 0) {
            if (source)
                zip_source_free(source);
            result = Fail(ZipStatus::CannotRead, src.file);
            break;
        }
        if (ours) {
            // Counted by the size before deflating, the same measure as `total`.
            deflated += info.size();
            if (progress)
                progress(deflated, total);
        } else {
            // This only sets the method; the library reads and compresses the file when the
            // archive is closed.
            zip_set_file_compression(zip, zip_uint64_t(i), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     store ? 0 : zip_uint32_t(level));
        }
        if (!pw.isEmpty()
            && zip_file_set_encryption(zip, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, pw.constData()) != 0) {
            result = Fail(ZipStatus::CannotWrite, src.entryName);
            break;
        }
    }
    if (!result.ok()) {
        // Discarding also frees the sources added so far, and with them their deflated data.
        zip_discard(zip);
        QFile::remove(part);
        return result;
    }
    ProgressState state{&progress, deflated, total - deflated, total};
    // Without bytes left to the library, the loop has already reported everything. The step of
    // 0.001 keeps the library to about a thousand reports.
    if (progress && deflated < total)
        zip_register_progress_callback_with_state(zip, 0.001, OnProgress, nullptr, &state);
    // The library writes no file for an archive without entries, so its end record is written by
    // hand: 4 bytes of signature and 18 zeros, 22 in all.
    if (files.empty()) {
        // An archive without entries is still written, as an empty directory.
        zip_discard(zip);
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly)
            || f.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')) != 22)
            return Fail(ZipStatus::CannotWrite, archive);
        f.close();
        if (progress)
            progress(0, 0);
    } else if (zip_close(zip) != 0) {
        // A failed close leaves the handle open, so it has to be discarded as well.
        zip_discard(zip);
        QFile::remove(part);
        return Fail(ZipStatus::CannotWrite, archive);
    }
    if (progress)
        progress(total, total);
    // QFile::rename does not replace an existing file, so the old archive has to go first. It
    // stays untouched until the new one is complete.
    QFile::remove(archive);
    if (!QFile::rename(part, archive)) {
        QFile::remove(part);
        return Fail(ZipStatus::CannotWrite, archive);
    }
    return {};
}

ZipResult ZipPackFolder(const QString& archive, const QString& folder, const QString& password,
                        int level, const ZipProgress& progress)
{
    const QDir base(folder);
    if (!base.exists())
        return Fail(ZipStatus::CannotRead, folder);
    std::vector<ZipSource> files;
    // Only files are gathered, hidden ones too, so an empty folder leaves no trace in the archive.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.push_back({path, base.relativeFilePath(path)});
    }
    // The order in which a folder is read depends on the file system; sorting gives the same
    // folder the same order of entries.
    std::sort(files.begin(), files.end(),
              [](const ZipSource& a, const ZipSource& b) { return a.entryName < b.entryName; });
    return ZipPack(archive, files, password, level, progress);
}

ZipResult ZipList(const QString& archive, std::vector<ZipEntry>& entries)
{
    entries.clear();
    Reader reader(archive);
    if (!reader.openResult().ok())
        return reader.openResult();
    // The entries are listed in the archive's own order without leaving any out, so a position in
    // the vector is also the entry's index. ZipUnpack relies on this.
    const zip_int64_t n = zip_get_num_entries(reader.zip(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        ZipEntry e;
        if (!EntryAt(reader.zip(), zip_uint64_t(i), e)) {
            // One unreadable entry fails the whole archive, and the caller gets no partial list.
            entries.clear();
            return Fail(ZipStatus::NotAnArchive, archive);
        }
        entries.push_back(e);
    }
    return {};
}

ZipResult ZipUnpack(const QString& archive, const QString& destination, const QString& password,
                    const ZipLimits& limits, const ZipProgress& progress, QStringList* written)
{
    std::vector<ZipEntry> entries;
    ZipResult result = ZipList(archive, entries);
    if (!result.ok())
        return result;
    // All names and kinds are checked before the first file is written, so one bad entry keeps the
    // whole archive from being unpacked.
    for (const auto& e : entries) {
        if (!SafeName(e.name))
            return Fail(ZipStatus::UnsafeEntry, e.name);
        if (e.special)
            return Fail(ZipStatus::NotAFile, e.name);
    }
    result = WithinLimits(entries, limits, archive);
    if (!result.ok())
        return result;
    qint64 total = 0;
    for (const auto& e : entries)
        total = AddSizes(total, e.size);
    if (!RoomFor(destination, total))
        return Fail(ZipStatus::NoRoom, destination);
    if (!QDir().mkpath(destination))
        return Fail(ZipStatus::CannotWrite, destination);
    const QString root = QDir(destination).absolutePath();

    // ZipList has closed its own reader by now, so the archive is opened a second time for the
    // data.
    Reader reader(archive);
    if (!reader.openResult().ok())
        return reader.openResult();
    const QByteArray pw = PasswordBytes(password);
    QStringList mine;
    qint64 done = 0;
    // A failure sets `result`, and the loop's condition then ends it, also after a `continue`.
    for (size_t i = 0; i < entries.size() && result.ok(); ++i) {
        const ZipEntry& e = entries[i];
        QString rel = e.name;
        // With the separators made alike, "a\b.txt" becomes b.txt in the folder a rather than one
        // file with a backslash in its name.
        rel.replace(u'\\', u'/');
        const QString target = QDir::cleanPath(root + u'/' + rel);
        if (e.isFolder) {
            if (!QDir().mkpath(target))
                result = Fail(ZipStatus::CannotWrite, target);
            continue;
        }
        // An archive need not list its folders, or may list them after their files, so each file's
        // folder is made here.
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            result = Fail(ZipStatus::CannotWrite, target);
            continue;
        }
        // Noted before extracting, so that a file that fails halfway is removed along with the
        // finished ones.
        mine << target;
        result = ExtractAt(reader.zip(), zip_uint64_t(i), e, target, pw, done, total, progress);
    }
    // Only the files are taken back; folders made on the way stay.
    if (!result.ok()) {
        for (const auto& f : mine)
            QFile::remove(f);
        return result;
    }
    // Filled only on success; after a failure the caller's list is as it was.
    if (written)
        *written = mine;
    return result;
}

// Unpacks the first entry whose name equals `entryName` exactly, case included. The path comes
// from the caller and not from the archive, so the entry's name is not checked, and the target's
// folder must already exist.
ZipResult ZipUnpackEntry(const QString& archive, const QString& entryName, const QString& target,
                         const QString& password, const ZipLimits& limits)
{
    Reader reader(archive);
    if (!reader.openResult().ok())
        return reader.openResult();
    const zip_int64_t n = zip_get_num_entries(reader.zip(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        ZipEntry e;
        if (!EntryAt(reader.zip(), zip_uint64_t(i), e))
            return Fail(ZipStatus::NotAnArchive, archive);
        if (e.name != entryName)
            continue;
        if (e.special)
            return Fail(ZipStatus::NotAFile, e.name);
        // The limits are applied to this entry alone, so a large archive does not keep a small
        // member from being read.
        if (const ZipResult within = WithinLimits({e}, limits, archive); !within.ok())
            return within;
        if (!RoomFor(QFileInfo(target).absolutePath(), e.size))
            return Fail(ZipStatus::NoRoom, QFileInfo(target).absolutePath());
        qint64 done = 0;
        const ZipResult result = ExtractAt(reader.zip(), zip_uint64_t(i), e, target, PasswordBytes(password),
                                           done, e.size, {});
        if (!result.ok())
            QFile::remove(target);
        return result;
    }
    return Fail(ZipStatus::NoSuchEntry, entryName);
}

}  // namespace zcgl
