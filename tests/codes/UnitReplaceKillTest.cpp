#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "codes/UnitReplace.h"
#include "common/AccountSetFixture.h"
#include "platform/FileMoves.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"
#include "support/ChildTask.h"

using namespace zcgl;

namespace {

// Gives the own unit 110000 the code 120000 in the account set of the lines: the data
// folder, the data file, the account set; signed in to May 2007, the file's open month.
const test::ChildTask ownUnitReplace("own-unit-replace", [](const QString& argument) {
    const QStringList a = argument.split(u'\n');
    DataFolder = a[0];
    OpenDataConnection(a[1]);
    CurCopyId = a[2];
    CurYear = QStringLiteral("2007");
    CurMonth = QStringLiteral("05");
    return ReplaceUnits({{"110000", "", "120000", "天津市"}}).ok ? 0 : 1;
});

class UnitReplaceKilled : public test::AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        CurCopyId = "001";
        DataFolder = folder();
        exec("INSERT INTO UnitInfo (UnitCode, Unitname, UnitLevel, IfTraUnit, IfOther) VALUES "
             "('110000001', '机关工会', 0, 0, 0)");
    }
    // The own unit's code, then the pictures under each code.
    QString state() const
    {
        QStringList found{scalar("SELECT UnitCode FROM UnitInfo WHERE IfSelf <> 0").toString()};
        for (const char* code : {"110000", "120000"})
            found << QDir(OwnPictureFolder(code)).entryList(QDir::Files, QDir::Name).join(u' ');
        return found.join(u'|');
    }
    void reset() const
    {
        exec("UPDATE UnitInfo SET UnitCode = '110000' || substr(UnitCode, 7) WHERE substr(UnitCode, 1, 6) = '120000'");
        for (const char* code : {"110000", "120000"})
            RemoveTree(OwnPictureFolder(code));
        ASSERT_TRUE(QDir().mkpath(OwnPictureFolder("110000")));
        for (const char* name : {"a.jpg", "b.jpg"}) {
            QFile f(OwnPictureFolder("110000") + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
};

}  // namespace

// Killed at any step of the replacement, the own unit and its pictures are, once the next
// start has seen to it, both under the old code or both under the new one, and a further
// replacement is not refused.
TEST_F(UnitReplaceKilled, TheOwnUnitKeepsItsPicturesWhereverTheReplacementStops)
{
    const QString argument = QStringList{folder(), DataConn->path(), CurCopyId}.join(u'\n');
    int wholeBefore = 0, wholeAfter = 0;
    const int killed = test::ChildTask::KillAtEachFileStep(
        "own-unit-replace", argument, [&] { reset(); },
        [&](bool) {
            ASSERT_TRUE(FinishUnitReplace());
            const QString found = state();
            if (found == "110000|a.jpg b.jpg|")
                ++wholeBefore;
            else if (found == "120000||a.jpg b.jpg")
                ++wholeAfter;
            else
                FAIL() << found.toStdString();
            EXPECT_FALSE(QFileInfo::exists(folder() + "/001/.unit-replace.txt"));
        });
    EXPECT_GE(killed, 3);
    EXPECT_GT(wholeBefore, 0);
    EXPECT_GT(wholeAfter, 2);

    // A replacement back is not refused.
    EXPECT_EQ(ReplaceUnits({{"120000", "", "110000", "北京市"}}).message, QString());
    EXPECT_EQ(state(), "110000|a.jpg b.jpg|");
}
