#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileMoves.h"
#include "platform/WorkFolder.h"
#include "support/ChildTask.h"

using namespace zcgl;

namespace {

class WorkFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = WorkRoot();
        SetWorkRoot(dir_.filePath("work"));
    }
    void TearDown() override { SetWorkRoot(previous_); }
    QStringList left() const { return QDir(WorkRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir dir_;
    QString previous_;
};

}  // namespace

// A folder lives under the root as long as its owner; one whose process ended without
// removing it (killed) is cleared by the next start, one still in use is not.
TEST_F(WorkFolderTest, FoldersGoWithTheirOwnerOrAtTheNextStart)
{
    QString mine;
    {
        const WorkFolder w;
        ASSERT_TRUE(w.isValid());
        mine = w.path();
        EXPECT_TRUE(mine.startsWith(WorkRoot() + u'/'));
        QFile f(w.filePath("a.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_EQ(left(), QStringList());

    // A process that ends without its folder's removal, as a killed one does.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* w = new WorkFolder;
        QFile f(w->filePath("left.txt"));
        f.open(QIODevice::WriteOnly);
        f.write("left");
        f.close();
        const char done = w->isValid() ? 1 : 0;
        (void)!write(pipeFds[1], &done, 1);
        _exit(0);
    }
    char done = 0;
    ASSERT_EQ(read(pipeFds[0], &done, 1), 1);
    ASSERT_EQ(done, 1);
    waitpid(child, nullptr, 0);
    close(pipeFds[0]);
    close(pipeFds[1]);
    ASSERT_EQ(left().size(), 2);   // the folder and its lock

    const WorkFolder alive;
    EXPECT_EQ(ClearLeftWorkFolders(), 1);
    EXPECT_EQ(left(), (QStringList{QFileInfo(alive.path()).fileName(), QFileInfo(alive.path()).fileName() + ".lock"}));
    EXPECT_TRUE(QFileInfo::exists(alive.path()));
}

namespace {

// Makes a work folder under the root it is given, writes into it and ends.
const test::ChildTask madeAndLeft("work-folder", [](const QString& root) {
    SetWorkRoot(root);
    const WorkFolder w;
    QFile f(w.filePath("a.txt"));
    return w.isValid() && f.open(QIODevice::WriteOnly) && f.write("x") == 1 ? 0 : 1;
});

}  // namespace

// Killed at any moment of making its folder, even with its lock file made and nothing taken
// or written yet, a process leaves nothing that the next start does not clear; the folder of
// one still at work stays.
// A lock taken from under it at each try (by a clearer of another program) leaves no
// folder made: one made without its lock would be cleared mid-work.
TEST_F(WorkFolderTest, NoFolderIsMadeWithoutItsLock)
{
    SetFileStepHook([] {
        const QDir root(WorkRoot());
        for (const QString& name : root.entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden))
            QFile::remove(root.filePath(name));
    });
    const WorkFolder w;
    SetFileStepHook({});
    EXPECT_TRUE(w.path().isEmpty());
    EXPECT_EQ(left(), QStringList());
}

TEST_F(WorkFolderTest, AFolderLeftByAKillAtAnyMomentIsClearedAtTheNextStart)
{
    const WorkFolder alive;
    const QStringList aliveEntries{QFileInfo(alive.path()).fileName(), QFileInfo(alive.path()).fileName() + ".lock"};
    QStringList leftByKill;
    const int killed = test::ChildTask::KillAtEachFileStep("work-folder", WorkRoot(), [] {}, [&](bool wasKilled) {
        if (wasKilled)
            leftByKill << QString::number(left().size() - aliveEntries.size());
        ClearLeftWorkFolders();
        EXPECT_EQ(left(), aliveEntries);
    });
    EXPECT_EQ(killed, 2);
    EXPECT_EQ(leftByKill, (QStringList{"1", "2"}));   // the bare lock file, then the folder with it
    EXPECT_TRUE(QFileInfo::exists(alive.path()));
}

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Permissions as the owner sees them: the Qt "user" bits follow whoever runs the test.
QFile::Permissions modeOf(const QString& path)
{
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

void writeFile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
}

}  // namespace

// A link planted under the root, or inside a left folder, goes as a link: what it points to
// stays whole.
TEST_F(WorkFolderTest, LeftLinksAreRemovedAsLinksNeverWhatTheyPointTo)
{
    const QString target = dir_.filePath("precious");
    ASSERT_TRUE(QDir().mkpath(target + "/inner"));
    writeFile(target + "/a.txt");
    writeFile(target + "/inner/b.txt");
    { const WorkFolder made; }   // makes the root
    ASSERT_TRUE(QFile::link(target, WorkRoot() + "/planted"));
    ASSERT_TRUE(QFile::link(target + "/a.txt", WorkRoot() + "/file-link"));
    ASSERT_TRUE(QDir().mkpath(WorkRoot() + "/left"));
    ASSERT_TRUE(QFile::link(target, WorkRoot() + "/left/inside"));

    EXPECT_EQ(ClearLeftWorkFolders(), 3);
    EXPECT_EQ(left(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(target + "/a.txt"));
    EXPECT_TRUE(QFileInfo::exists(target + "/inner/b.txt"));

    // A folder whose owner links something into it goes the same way.
    QString mine;
    {
        const WorkFolder w;
        mine = w.path();
        ASSERT_TRUE(QFile::link(target, w.filePath("unpacked")));
    }
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(target + "/inner/b.txt"));
}

// The root is a folder of the user's that no one else may enter, and so is every folder under
// it. One that others may enter is made afresh, with nothing planted left in it; a link, a file
// or another user's folder in its place is not used and stays as it is.
TEST_F(WorkFolderTest, OnlyAPrivateRootOfTheUsersIsUsed)
{
    const QString elsewhere = dir_.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    writeFile(elsewhere + "/a.txt");
    const struct {
        const char* what;
        std::function<bool(const QString& root)> make;   // false: the case cannot be made here
        bool used;
    } cases[] = {
        {"missing", [](const QString&) { return true; }, true},
        {"open to others",
         [](const QString& root) {
             QDir().mkpath(root);
             writeFile(root + "/planted");
             return QFile::setPermissions(root, OwnerOnly | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
         },
         true},
        {"a link to a folder", [&](const QString& root) { return QFile::link(elsewhere, root); }, false},
        {"a file",
         [](const QString& root) {
             writeFile(root);
             return true;
         },
         false},
        {"another user's",
         [](const QString& root) {
             QDir().mkdir(root, OwnerOnly);
             return chown(root.toLocal8Bit().constData(), 54321, 54321) == 0;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = dir_.filePath(QString::fromUtf8(c.what));
        SetWorkRoot(root);
        if (!c.make(root))
            continue;   // changing a folder's owner takes the administrator
        const QFileInfo before(root);
        const WorkFolder w;
        EXPECT_EQ(w.isValid(), c.used);
        EXPECT_EQ(ClearLeftWorkFolders(), 0);
        if (c.used) {
            EXPECT_EQ(modeOf(root), OwnerOnly);
            EXPECT_EQ(modeOf(w.path()), OwnerOnly);
            EXPECT_EQ(left().size(), 2);   // only the folder and its lock
        } else {
            EXPECT_EQ(QFileInfo(root).isSymLink(), before.isSymLink());
            EXPECT_EQ(QFileInfo(root).ownerId(), before.ownerId());
        }
    }
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/a.txt"));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"a.txt"});
}

namespace {

// Makes a folder, clears what others left and finds its own folder whole, over and over, the
// making slowed at each file step so that the other process's clearing falls between them. Two of them start
// their rounds together: each waits for the other's mark beside the root.
const test::ChildTask makingAndClearing("making-and-clearing", [](const QString& root) {
    const QDir beside = QFileInfo(root).dir();
    QFile mark(beside.filePath(QStringLiteral("ready-%1").arg(getpid())));
    if (!mark.open(QIODevice::WriteOnly))
        return 3;
    const pid_t parent = getppid();
    while (beside.entryList({QStringLiteral("ready-*")}, QDir::Files).size() < 2) {
        if (getppid() != parent)   // the test is gone: the other never comes
            return 4;
        usleep(1000);
    }
    SetWorkRoot(root);
    static bool making = false;
    SetFileStepHook([] {
        if (making)
            usleep(500);
    });
    for (int i = 0; i < 1000; ++i) {
        making = true;
        const WorkFolder w;
        making = false;
        QFile f(w.filePath("a.txt"));
        if (!w.isValid() || !f.open(QIODevice::WriteOnly) || f.write("x") != 1)
            return 1;
        f.close();
        ClearLeftWorkFolders();
        if (!QFileInfo::exists(f.fileName()))
            return 2;
    }
    return 0;
});

}  // namespace

// Two processes making folders and clearing what was left at once: each makes every folder it
// asks for, and neither clears a folder the other still holds.
TEST_F(WorkFolderTest, TwoProcessesMakingAndClearingAtOnceNeverFailEachOther)
{
    ASSERT_TRUE(WorkFolder().isValid());   // makes the root
    const auto first = test::ChildTask::Start("making-and-clearing", WorkRoot());
    const auto second = test::ChildTask::Start("making-and-clearing", WorkRoot());
    for (QProcess* child : {first.get(), second.get()}) {
        ASSERT_TRUE(child->waitForFinished(-1));
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        // 1: a folder not made, 2: one's folder cleared by the other, 3 and 4: no start together
        EXPECT_EQ(child->exitCode(), 0);
    }
    EXPECT_EQ(left(), QStringList());
}
