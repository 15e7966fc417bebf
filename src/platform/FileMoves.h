#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace zcgl {

// Removes what stands at the path: a file, a link (never what it points to) or a folder with
// everything in it, the links inside removed as links. True when nothing stands there after.
bool RemoveTree(const QString& path);

// Moves a file or folder to a path where nothing stands; from another disk by copying, links
// as links.
bool MoveTree(const QString& from, const QString& to);

// Called after each step below that changes what stands on disk: a test ends the process
// there to see the next start finish or undo the work.
void SetFileStepHook(std::function<void()> hook);
void FileStepDone();

// Files and folders under one folder replaced as a whole. Each new one is first staged in a
// staging folder on the folder's disk; once the caller's own change commits, each is put in
// place and what it replaces is set aside in the staging folder, so that an interruption is
// finished, or undone, by the next start as the caller's own record tells. The staging folder
// holds "new/" (to put in place), "old/" (set aside), "files.txt" (the names staged) and
// "dropped.txt" (the names that go without a new one).
class StagedFiles {
public:
    // Both with "/" at the end.
    StagedFiles(const QString& staging, const QString& folder) : staging_(staging), folder_(folder) {}
    const QString& path() const { return staging_; }
    const QString& folder() const { return folder_; }
    bool exists() const;

    // A fresh staging folder, an earlier one thrown away.
    bool begin();
    // Moves a file or folder into the staging folder as what is to stand at `name` (a path
    // under the folder).
    bool stage(const QString& from, const QString& name);
    // `name` is to go, with nothing in its place.
    void drop(const QString& name) { dropped_ << name; }
    // Writes down the names staged and dropped, before the caller's own record of the change.
    bool record() const;

    // Sets aside what is replaced or dropped and puts the staged files in place; done again
    // after an interruption it goes on where it stopped. The name it could not put, else empty.
    QString place() const;
    // Puts back what was set aside and takes out what was put in its place.
    void unplace() const;
    // Removes the staging folder.
    bool end() const;
    // What the next start does about a staging folder left behind: finishes the replacement
    // when `committed` tells that the caller's change committed, else undoes it. False when a
    // file could not be put in place; the staging folder then stays for another try.
    bool finish(const std::function<bool()>& committed) const;

private:
    QString staging_, folder_;
    QStringList staged_, dropped_;
};

// Takes the staging folder along on every way out of a receive; one that did not commit puts
// the files back first.
class StagingGuard {
public:
    explicit StagingGuard(const StagedFiles& staged) : staged_(staged) {}
    ~StagingGuard()
    {
        if (!committed)
            staged_.unplace();
        staged_.end();
    }
    StagingGuard(const StagingGuard&) = delete;
    StagingGuard& operator=(const StagingGuard&) = delete;
    bool committed = false;

private:
    const StagedFiles& staged_;
};

// One file or folder to be moved once the caller's change commits. The move is written down
// first, so that an interruption is finished, or forgotten when the change did not commit,
// by the next start.
class RecordedMove {
public:
    explicit RecordedMove(const QString& record) : record_(record) {}
    // Writes down the move before the change.
    bool record(const QString& from, const QString& to) const;
    // Moves what the record names when `committed` (an empty folder at the target makes way),
    // then forgets the record. False when the move could not be made: the record stays.
    bool finish(bool committed) const;
    bool pending() const;
    // The move's target as recorded; empty when none.
    QString target() const;

private:
    QString record_;
};

}  // namespace zcgl
