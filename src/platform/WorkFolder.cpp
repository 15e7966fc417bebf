#include "platform/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace zcgl {

namespace {

QString& root()
{
    static QString folder = [] {
        QString name = QStringLiteral("zcgl-work");
#ifdef Q_OS_UNIX
        // The temporary folder is shared by every user here.
        name += u'-' + QString::number(getuid());
#endif
        return QDir::temp().filePath(name);
    }();
    return folder;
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
    if (!QDir().mkpath(root()))
        return;
    const QString folder = QDir(root()).filePath(QUuid::createUuid().toString(QUuid::Id128));
    // The lock comes first: a folder found without one was left between the two steps.
    auto lock = lockOf(folder);
    if (!lock->tryLock(0))
        return;
    if (!QDir().mkdir(folder)) {
        lock->unlock();
        return;
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    lock_ = std::move(lock);
    path_ = folder;
}

WorkFolder::~WorkFolder()
{
    if (path_.isEmpty())
        return;
    QDir(path_).removeRecursively();
    lock_->unlock();
}

int ClearLeftWorkFolders()
{
    const QDir dir(root());
    int removed = 0;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        auto lock = lockOf(f.filePath());
        if (!lock->tryLock(0))
            continue;   // its owner is still at work
        removed += QDir(f.filePath()).removeRecursively() ? 1 : 0;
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
