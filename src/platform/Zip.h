#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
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
};

struct ZipResult {
    ZipStatus status = ZipStatus::Ok;
    QString detail;  // the file or entry concerned
    bool ok() const { return status == ZipStatus::Ok; }
};

struct ZipEntry {
    QString name;  // as stored, "/" between folders; a folder's name ends in "/"
    qint64 size = 0;
    qint64 compressedSize = 0;
    bool encrypted = false;
    bool isFolder = false;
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

// The archive's entries in stored order.
ZipResult ZipList(const QString& archive, std::vector<ZipEntry>& entries);

// Unpacks every entry into `destination` (made when missing). Every name is checked before
// anything is written; on a failure the files this call wrote are removed again.
// `written` receives the paths of the files written.
ZipResult ZipUnpack(const QString& archive, const QString& destination, const QString& password,
                    const ZipProgress& progress = {}, QStringList* written = nullptr);

// Unpacks the one entry `entryName` into the file `target`.
ZipResult ZipUnpackEntry(const QString& archive, const QString& entryName, const QString& target,
                         const QString& password);

}  // namespace zcgl
