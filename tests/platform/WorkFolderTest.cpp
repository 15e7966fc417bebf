#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/WorkFolder.h"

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
