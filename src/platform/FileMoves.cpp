/*
 * Moves and removes files and folders, and builds on that a replacement of several files that an
 * interruption cannot leave half known. The calls run begin, stage for each file, record, the
 * caller's own commit, place and end; finish picks the work up at the next start. What place and
 * unplace go by stands on disk, in the two lists and in which files "new/" and "old/" hold, so
 * they work in a process that staged nothing itself. RecordedMove does the same for a single move
 * with a record file of two lines.
 */
#include "platform/FileMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "platform/AnsiText.h"

namespace zcgl {

namespace fs = std::filesystem;

namespace {

fs::path pathOf(const QString& path)
{
    // With a "/" at the end, a link to a folder would be taken as the folder behind it, and the
    // staging folder's path ends so. A path of "/" alone stays.
    QString plain = path;
    while (plain.size() > 1 && plain.endsWith(u'/'))
        plain.chop(1);
    return fs::path(plain.toStdU16String());
}

// Whether anything stands at the path, a dangling link included.
bool stands(const QString& path)
{
    std::error_code failed;
    return fs::exists(fs::symlink_status(pathOf(path), failed));
}

std::function<void()>& stepHook()
{
    static std::function<void()> hook;
    return hook;
}

const QString NewFiles = QStringLiteral("new/");
const QString OldFiles = QStringLiteral("old/");
const QString StagedList = QStringLiteral("files.txt");
const QString DroppedList = QStringLiteral("dropped.txt");

bool makeParent(const QString& path) { return QDir().mkpath(QFileInfo(path).path()); }

// The parent is made first because a rename creates no folders: staging "a/b.txt" needs "new/a".
bool moveStep(const QString& from, const QString& to)
{
    const bool moved = makeParent(to) && MoveTree(from, to);
    FileStepDone();
    return moved;
}

}  // namespace

bool RemoveTree(const QString& path)
{
    std::error_code failed;
    fs::remove_all(pathOf(path), failed);
    return !failed && !stands(path);
}

bool MoveTree(const QString& from, const QString& to)
{
    const fs::path source = pathOf(from), target = pathOf(to);
    std::error_code failed;
    fs::rename(source, target, failed);
    if (!failed)
        return true;
    // Any other failure is final and leaves the source where it was.
    if (failed != std::errc::cross_device_link)
        return false;
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, failed);
    if (failed) {
        // Half a copy must not pass for the moved file; the source is still whole here.
        RemoveTree(to);
        return false;
    }
    return RemoveTree(from);
}

void SetFileStepHook(std::function<void()> hook) { stepHook() = std::move(hook); }

void FileStepDone()
{
    if (stepHook())
        stepHook()();
}

bool StagedFiles::exists() const { return QFileInfo(staging_).isDir(); }

bool StagedFiles::begin()
{
    return RemoveTree(staging_) && QDir().mkpath(staging_ + NewFiles);
}

// The name is noted after the move succeeded, so the list names just what reached "new/".
bool StagedFiles::stage(const QString& from, const QString& name)
{
    if (!moveStep(from, staging_ + NewFiles + name))
        return false;
    staged_ << name;
    return true;
}

bool StagedFiles::record() const
{
    // No dropped list when nothing goes: read back, a missing one is empty, and each list
    // written costs a sync to the disk.
    const bool written = WriteAnsiLines(staging_ + StagedList, staged_) &&
                         (dropped_.isEmpty() || WriteAnsiLines(staging_ + DroppedList, dropped_));
    FileStepDone();
    return written;
}

QString StagedFiles::place() const
{
    // A name needs no move when nothing stands at its target, or when "old/" already holds it from
    // an interrupted run; what stands at the target may then be the new file, which must not
    // replace the old one kept.
    const auto setAside = [&](const QString& name) {
        const QString target = folder_ + name;
        return !stands(target) || stands(staging_ + OldFiles + name) || moveStep(target, staging_ + OldFiles + name);
    };
    for (const QString& name : ReadAnsiLines(staging_ + DroppedList))
        if (!setAside(name))
            return name;
    for (const QString& name : ReadAnsiLines(staging_ + StagedList)) {
        const QString fresh = staging_ + NewFiles + name;
        // A staged file no longer in "new/" was placed by an earlier run and is skipped.
        if (stands(fresh) && (!setAside(name) || !moveStep(fresh, folder_ + name)))
            return name;
    }
    return QString();
}

void StagedFiles::unplace() const
{
    const QStringList staged = ReadAnsiLines(staging_ + StagedList);
    for (const QString& name : staged + ReadAnsiLines(staging_ + DroppedList)) {
        const QString fresh = staging_ + NewFiles + name, kept = staging_ + OldFiles + name, target = folder_ + name;
        // A placed file goes back to the staging folder, so that doing this again after an
        // interruption finds each file where it stopped.
        if (staged.contains(name) && !stands(fresh) && stands(target))
            moveStep(target, fresh);
        // This comes after the placed file has left the target, which must be free for the old
        // one.
        if (stands(kept))
            moveStep(kept, target);
    }
}

bool StagedFiles::end() const
{
    FileStepDone();
    return RemoveTree(staging_);
}

bool StagedFiles::finish(const std::function<bool()>& committed) const
{
    if (!exists())
        return true;
    if (committed()) {
        if (!place().isEmpty())
            return false;
    } else {
        unplace();
    }
    return end();
}

bool RecordedMove::record(const QString& from, const QString& to) const
{
    const bool written = WriteAnsiLines(record_, {from, to});
    FileStepDone();
    return written;
}

bool RecordedMove::pending() const { return QFileInfo::exists(record_); }

QString RecordedMove::target() const { return ReadAnsiLines(record_).value(1); }

bool RecordedMove::finish(bool committed) const
{
    FileStepDone();
    const QStringList move = ReadAnsiLines(record_);
    // A source that is gone means the move was made before the interruption, so just the record is
    // left to remove.
    if (committed && move.size() == 2 && stands(move[0])) {
        // rmdir takes an empty folder and refuses one with contents.
        QDir().rmdir(move[1]);
        if (!moveStep(move[0], move[1]))
            return false;
    }
    const bool forgotten = QFile::remove(record_) || !pending();
    FileStepDone();
    return forgotten;
}

}  // namespace zcgl
