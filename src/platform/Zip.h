#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <vector>

namespace zcgl {

// Password zips as other units' zip tools read them: the zip format's classic encryption
// (an empty password writes and reads plain entries), deflate at a chosen level, entry
// names in UTF-8. Unpacking never writes outside its destination.

enum class ZipStatus {
    Ok,
    CannotRead,     // a source file or the archive cannot be opened
    CannotWrite,    // the archive or an unpacked file cannot be written (disk full, no right)
    NotAnArchive,   // the file is no zip archive, or its directory is damaged
    WrongPassword,  // an encrypted entry did not open with the password given
    Damaged,        // an entry's data or checksum is wrong
    UnsafeEntry,    // an entry would land outside the destination (absolute, "..", drive)
    NoSuchEntry,    // ZipUnpackEntry: the archive holds no entry of that name
    TooLarge,       // the entries pass a limit of ZipLimits (which one: ZipResult::passed)
    NoRoom,         // the destination's disk has not room for what the entries say they hold
    NotAFile,       // an entry is a link, device or other member that is no plain file or folder
};

// How much an archive from outside may unpack to. Every limit is checked against the sizes
// the archive's directory states before anything is written, and an entry that inflates past
// its stated size is refused as damaged while it is being written.
struct ZipLimits {
    static constexpr qint64 None = std::numeric_limits<qint64>::max();
    qint64 entryBytes = None;   // one entry
    QList<QPair<QString, qint64>> named;   // entries of these names (any case) in place of entryBytes
    qint64 totalBytes = None;   // the entries together
    qint64 entries = None;      // their number, folders included
    // An entry of ratioFrom bytes or more may state at most maxRatio times its packed size
    // (deflate packs real files far less); 0: any ratio.
    int maxRatio = 0;
    static constexpr qint64 ratioFrom = 4 * 1024 * 1024;

    qint64 entryBytesOf(const QString& name) const;
};

enum class ZipLimit { EntryBytes, TotalBytes, Entries, Ratio };

struct ZipResult {
    ZipStatus status = ZipStatus::Ok;
    QString detail;  // the file or entry concerned
    // TooLarge: the limit passed, what the archive states and what was allowed.
    ZipLimit passed = ZipLimit::EntryBytes;
    qint64 found = 0, allowed = 0;
    bool ok() const { return status == ZipStatus::Ok; }
};

// What was too large in a TooLarge result, for a refusal: "“a.ini”解压后有 1.0 GB，超过允许的 64 MB".
QString ZipLimitText(const ZipResult& result);

struct ZipEntry {
    QString name;  // as stored, "/" between folders; a folder's name ends in "/"
    qint64 size = 0;
    qint64 compressedSize = 0;
    bool encrypted = false;
    bool isFolder = false;
    bool special = false;   // a link or other member that is no plain file or folder
    QDateTime modified;
};

struct ZipSource {
    QString file;       // path of the file on disk
    QString entryName;  // its name in the archive, "/" between folders
};

// Bytes handled so far and the total, called after each block.
using ZipProgress = std::function<void(qint64 done, qint64 total)>;

// Writes `archive` anew from `files`. level 0 stores, 1..9 deflate. On failure no
// archive is left behind.
ZipResult ZipPack(const QString& archive, const std::vector<ZipSource>& files,
                  const QString& password, int level = 6, const ZipProgress& progress = {});

// Packs every file under `folder` (sub-folders too) with names relative to it.
ZipResult ZipPackFolder(const QString& archive, const QString& folder, const QString& password,
                        int level = 6, const ZipProgress& progress = {});

// The archive's entries in stored order. An archive stating a size past what a signed 64-bit
// count holds is damaged (NotAnArchive).
ZipResult ZipList(const QString& archive, std::vector<ZipEntry>& entries);

// Unpacks every entry into `destination` (made when missing). Every name, every entry's kind
// and the limits are checked before anything is written; on a failure the files this call wrote are removed
// again. `written` receives the paths of the files written.
ZipResult ZipUnpack(const QString& archive, const QString& destination, const QString& password,
                    const ZipLimits& limits, const ZipProgress& progress = {}, QStringList* written = nullptr);

// Unpacks the one entry `entryName` into the file `target`, within the limits.
ZipResult ZipUnpackEntry(const QString& archive, const QString& entryName, const QString& target,
                         const QString& password, const ZipLimits& limits);

}  // namespace zcgl
