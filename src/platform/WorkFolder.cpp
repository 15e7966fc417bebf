#include "platform/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <utility>
#include <vector>

#include "platform/FileMoves.h"

#include <cerrno>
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

namespace {

// The root's own lock keeps making and clearing apart: a maker holds it shared from making its
// folder's lock file until it has taken that lock, a clearer holds it alone while it takes the
// locks of what was left, so a clearer never finds a lock file that its maker has not yet taken.
class RootLock {
public:
    explicit RootLock(int how)
    {
        fd_ = ::open(QFile::encodeName(root()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        while (fd_ >= 0 && ::flock(fd_, how) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
            }
        }
    }
    ~RootLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RootLock(const RootLock&) = delete;
    RootLock& operator=(const RootLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace

QString WorkRoot() { return root(); }

void SetWorkRoot(const QString& folder) { root() = folder; }

WorkFolder::WorkFolder()
{
    if (!privateRoot())
        return;
    const QString folder = QDir(root()).filePath(QUuid::createUuid().toString(QUuid::Id128));
    // The lock comes first: a folder found without one was left between the two steps.
    std::unique_ptr<FolderLock> lock;
    {
        const RootLock making(LOCK_SH);
        if (!making.held())
            return;
        lock = std::make_unique<FolderLock>(folder);
    }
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
    // Taken while no folder is half made, removed afterwards: a large left folder keeps no one
    // from making a new one.
    std::vector<std::pair<QString, std::unique_ptr<FolderLock>>> left;
    {
        const RootLock clearing(LOCK_EX);
        if (!clearing.held())
            return 0;
        for (const QFileInfo& f :
             dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (f.fileName().endsWith(QStringLiteral(".lock")) && !f.isSymLink())
                continue;
            auto lock = std::make_unique<FolderLock>(f.filePath());
            if (lock->held())
                left.emplace_back(f.filePath(), std::move(lock));
        }
        // Locks whose folder is gone go with their taking.
        for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden)) {
            const QString folder = f.filePath().chopped(5);
            if (!QFileInfo::exists(folder))
                const FolderLock gone(folder);
        }
    }
    int removed = 0;
    for (const auto& [folder, lock] : left)
        removed += RemoveTree(folder) ? 1 : 0;
    return removed;
}

}  // namespace zcgl
