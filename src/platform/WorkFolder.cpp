#include "platform/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

#include "platform/FileMoves.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
        QString name = QStringLiteral("zcgl-work");
#ifdef Q_OS_UNIX
        // The temporary folder is shared by every user here.
        name += u'-' + QString::number(geteuid());
#endif
        return QDir::temp().filePath(name);
    }();
    return folder;
}

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool ownedByUser(const QFileInfo& info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == geteuid();
#else
    return true;
#endif
}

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

std::unique_ptr<QLockFile> lockOf(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(lockPath(folder));
    // Only an ended owner makes a lock stale, never its age: a receive may run for long.
    lock->setStaleLockTime(0);
    return lock;
}

}  // namespace

QString WorkRoot() { return root(); }

void SetWorkRoot(const QString& folder) { root() = folder; }

WorkFolder::WorkFolder()
{
    if (!privateRoot())
        return;
    const QString folder = QDir(root()).filePath(QUuid::createUuid().toString(QUuid::Id128));
    // The lock comes first: a folder found without one was left between the two steps.
    auto lock = lockOf(folder);
    if (!lock->tryLock(0))
        return;
    if (!QDir().mkdir(folder, OwnerOnly)) {
        lock->unlock();
        return;
    }
    lock_ = std::move(lock);
    path_ = folder;
}

WorkFolder::~WorkFolder()
{
    if (path_.isEmpty())
        return;
    RemoveTree(path_);
    lock_->unlock();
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
        auto lock = lockOf(f.filePath());
        if (!lock->tryLock(0))
            continue;   // its owner is still at work
        removed += RemoveTree(f.filePath()) ? 1 : 0;
        lock->unlock();
    }
    // Locks whose folder is gone.
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden)) {
        const QString folder = f.filePath().chopped(5);
        if (QFileInfo::exists(folder))
            continue;
        auto lock = lockOf(folder);
        if (lock->tryLock(0))
            lock->unlock();
    }
    return removed;
}

}  // namespace zcgl
