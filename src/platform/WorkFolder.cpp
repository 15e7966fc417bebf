#include "platform/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include "platform/FileMoves.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zcgl {

namespace {

QString& root()
{
    static QString folder = [] {
        // The user's own cache folder lies on a disk, as unpacked packages need, where no other
        // user can plant anything.
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (!cache.isEmpty())
            return QDir(cache).filePath(QStringLiteral("zcgl-work"));
        // The temporary folder is shared by every user here.
        return QDir::temp().filePath(QStringLiteral("zcgl-work-") + QString::number(geteuid()));
    }();
    return folder;
}

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool ownedByUser(const QFileInfo& info) { return info.ownerId() == geteuid(); }

// The root as a folder of the user's that no one else may enter: made when missing, made
// afresh when another may enter it; false when it is not the user's own folder (a link, a
// file, another user's), which is then left alone and not used.
bool privateRoot()
{
    const QString folder = root();
    QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink()) {
        if (!QDir().mkpath(QFileInfo(folder).path()) || !QDir().mkdir(folder, OwnerOnly))
            return false;
        info.refresh();
    }
    if (info.isSymLink() || !info.isDir() || !ownedByUser(info))
        return false;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    if (!(info.permissions() & others))
        return true;
    // Others may have planted anything in it.
    return RemoveTree(folder) && QDir().mkdir(folder, OwnerOnly);
}

// A folder's lock stands beside it: "<name>.lock".
QString lockPath(const QString& folder) { return folder + QStringLiteral(".lock"); }

}  // namespace

// A folder's lock file, taken with flock. The system lets go of it however its owner ends, so a
// lock file that no one holds was left behind, even an empty one of an owner killed as it made
// it, and whoever takes it owns the folder. The file is removed while still held: one who took
// it meanwhile finds it no longer stands at its name and tries again.
class FolderLock {
public:
    explicit FolderLock(const QString& folder) : path_(QFile::encodeName(lockPath(folder)))
    {
        for (int tries = 0; tries < 3 && fd_ < 0; ++tries) {
            const int fd = ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0)
                return;
            FileStepDone();
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                return;   // its owner is still at work
            }
            struct stat taken, named;
            if (::fstat(fd, &taken) == 0 && ::lstat(path_.constData(), &named) == 0 && taken.st_dev == named.st_dev
                && taken.st_ino == named.st_ino)
                fd_ = fd;
            else
                ::close(fd);
        }
    }
    ~FolderLock()
    {
        if (fd_ < 0)
            return;
        ::unlink(path_.constData());
        ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    QByteArray path_;
    int fd_ = -1;
};

QString WorkRoot() { return root(); }

void SetWorkRoot(const QString& folder) { root() = folder; }

WorkFolder::WorkFolder()
{
    if (!privateRoot())
        return;
    const QString folder = QDir(root()).filePath(QUuid::createUuid().toString(QUuid::Id128));
    // The lock comes first: a folder found without one was left between the two steps.
    auto lock = std::make_unique<FolderLock>(folder);
    if (!lock->held() || !QDir().mkdir(folder, OwnerOnly))
        return;
    FileStepDone();
    lock_ = std::move(lock);
    path_ = folder;
}

WorkFolder::~WorkFolder()
{
    if (path_.isEmpty())
        return;
    RemoveTree(path_);
}

int ClearLeftWorkFolders()
{
    if (!privateRoot())
        return 0;
    const QDir dir(root());
    int removed = 0;
    for (const QFileInfo& f : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (f.fileName().endsWith(QStringLiteral(".lock")) && !f.isSymLink())
            continue;
        const FolderLock lock(f.filePath());
        if (lock.held())
            removed += RemoveTree(f.filePath()) ? 1 : 0;
    }
    // Locks whose folder is gone go with their taking.
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden)) {
        const QString folder = f.filePath().chopped(5);
        if (!QFileInfo::exists(folder))
            const FolderLock left(folder);
    }
    return removed;
}

}  // namespace zcgl
