/*
 * Drives the window that gives units new region codes and names, on a test account set. A region
 * picked for a grid row goes into columns 2 and 3, and cmdReplace_Click asks once and then works
 * through the rows from the top. Units below a re-coded unit, the statistics rows and the own
 * unit's picture folder follow the new code. The run succeeds or fails as a whole, which the cases
 * check by comparing a text snapshot of UnitInfo taken before and after. The region picker is one
 * shared instance, so it has to be unloaded between tests.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "codes/FrmXzq.h"
#include "common/PickerResult.h"
#include "codes/frmUReplace.h"
#include "common/AccountSetFixture.h"
#include "platform/DataTable.h"
#include "print/TableTitle.h"
#include "shell/Rights.h"
#include "shell/StartUp.h"
#include "support/QtPrinters.h"

using namespace zcgl;

namespace {

// The own unit 110000 with an affiliated unit 110000001, and two district federations
// each with a unit under it.
class UnitReplacement : public test::AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // The signed-in state is held in globals and set before the window is built; the usage log
        // row, for one, carries CurFunId.
        CurUserId = "wang";
        CurCopyId = "001";
        CurFunId = "co01";
        OwnUnitName = copy_.unitName;
        // A unit's code is that of the federation above it plus a three-digit serial: 110101001 is
        // unit 001 of 110101. The replacement relies on this to find and re-code the units below.
        exec("INSERT INTO UnitInfo (UnitCode, Unitname, UnitLevel, IfTraUnit, IfOther) VALUES "
             "('110000001', '机关工会', 0, 0, 0), ('110101', '东城区总工会', 1, -1, 0), "
             "('110101001', '东城区机关工会', 0, 0, 0), ('110102', '西城区总工会', 1, -1, 0), "
             "('110102001', '西城区机关工会', 0, 0, 0)");
        before = units();
        w = std::make_unique<frmUReplace>();
    }
    void TearDown() override
    {
        // The window goes first, while the fixture is still up, because closing it writes to the
        // usage log. The picker follows, so that no test inherits another's selection.
        w.reset();
        FrmXzq::Unload();
        AccountSetFixture::TearDown();
    }

    // Picks a region for a grid row as the region button leaves it.
    void pick(int row, const QString& code, const QString& name)
    {
        w->dt1->setCellText(row, 2, code);
        // The six spaces are how the name arrives from the picker; the replacement stores it
        // without them.
        w->dt1->setCellText(row, 3, QString(6, ' ') + name);
    }
    // Sorted in the inner query so that group_concat receives the rows in code order. A unit then
    // comes right before those below it, as 110101 before 110101001.
    static QString units()
    {
        return scalar("SELECT group_concat(UnitCode || ' ' || Unitname, ';') FROM (SELECT * FROM UnitInfo ORDER BY UnitCode)")
            .toString();
    }
    QStringList grid(int col) const
    {
        QStringList out;
        for (int r = 0; r < w->dt1->Rows(); ++r) out << w->dt1->CellText(r, col);
        return out;
    }

    std::unique_ptr<frmUReplace> w;
    QString before;
};

TEST_F(UnitReplacement, ListsTheFederationUnitsUnderATwoLevelHeading)
{
    EXPECT_EQ(w->windowTitle(), "单位替换");
    // Three of the six units: the ones whose code ends in a three-digit serial are not offered, as
    // they only follow the unit above.
    EXPECT_EQ(grid(0), QStringList({"110000", "110101", "110102"}));
    EXPECT_EQ(grid(1), QStringList({"演示单位", "东城区总工会", "西城区总工会"}));
    EXPECT_EQ(grid(2), QStringList({"", "", ""}));
    ASSERT_EQ(w->title->count(), 2);
    QString main;
    std::optional<QStringList> subs;
    int from = 0, to = 0;
    // Index 1 is the second heading, which spans columns 2 to 3 and has a sub-heading for each of
    // them.
    ASSERT_TRUE(w->title->GetTitle(1, main, subs, from, to));
    EXPECT_EQ(main, "新单位");
    EXPECT_EQ(subs, QStringList({"单位代码", "单位名称"}));
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);
}

TEST_F(UnitReplacement, TheRegionButtonStandsOnNewCodeCellsAndBringsBackThePickedRegion)
{
    w->show();
    w->dt1->setCurrentIndex(w->dt1->model()->index(1, 1));
    // isHidden asks about the button itself, where isVisible would also depend on the windows
    // around it.
    EXPECT_TRUE(w->cmdXzq->isHidden());
    w->dt1->setCurrentIndex(w->dt1->model()->index(1, 2));
    EXPECT_FALSE(w->cmdXzq->isHidden());

    // The call below does not return until the picker is closed, so the click is queued first and
    // runs from the picker's own event loop.
    QTimer::singleShot(0, [] {
        FrmXzq* picker = FrmXzq::Default();
        picker->SetXzq("110105");
        picker->cmdOK_Click();
    });
    w->cmdXzq_Click();
    EXPECT_EQ(w->dt1->CellText(1, 2), "110105");
    EXPECT_EQ(w->dt1->CellText(1, 3), "      朝阳区");

    // Cancel must leave the cell as it was, here empty.
    QTimer::singleShot(0, [] { FrmXzq::Default()->cmdCancel_Click(); });
    w->dt1->setCurrentIndex(w->dt1->model()->index(2, 2));
    w->cmdXzq_Click();
    EXPECT_EQ(w->dt1->CellText(2, 2), "");
}

TEST_F(UnitReplacement, AnEarlierRowFreesACodeForALaterOneAndUnitsBelowKeepTheirSerial)
{
    pick(1, "110105", "朝阳区");   // 110101 -> 110105
    pick(2, "110101", "东城区");   // 110102 -> 110101, free once the row above has run
    dialogs_.answer(vbYes).answer(vbOK);
    w->cmdReplace_Click();

    EXPECT_EQ(dialogs_.boxes().at(0).text, "确实要替换单位信息吗?");
    EXPECT_EQ(dialogs_.boxes().at(0).buttons, vbYesNo);
    EXPECT_EQ(dialogs_.last().text, "替换单位信息成功！");
    // Step by step: 110101 becomes 110105 and its unit 110101001 becomes 110105001; then 110102
    // becomes 110101 and 110102001 becomes 110101001. The units below change code but keep their
    // names.
    EXPECT_EQ(units(), "110000 演示单位;110000001 机关工会;110101 东城区;110101001 西城区机关工会;110105 朝阳区;"
                       "110105001 东城区机关工会");
    // The grid is loaded again after the run, in the order of the new codes and with the picks
    // cleared.
    EXPECT_EQ(grid(0), QStringList({"110000", "110101", "110105"}));
    EXPECT_EQ(grid(1), QStringList({"演示单位", "东城区", "朝阳区"}));
    EXPECT_EQ(grid(2), QStringList({"", "", ""}));
}

TEST_F(UnitReplacement, ACodeStillInUseRefusesTheWholeRun)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> picks;
        const char* message;
    };
    // Rows 1 and 2 are 110101 and 110102. In the first case row 1 wants 110102 while row 2 still
    // holds it; in the third, row 1 takes 110105 and row 2 finds it in use. In the last case row 0
    // has no clash of its own, so the unchanged snapshot shows that a row already handled is
    // undone too.
    const Case cases[] = {
        {"a later row takes a code an earlier one has not freed", {{1, "110102"}, {2, "110105"}},
         "单位110102已存在不能替换！"},
        {"a unit given its own code", {{2, "110102"}}, "单位110102已存在不能替换！"},
        {"two rows given one code", {{1, "110105"}, {2, "110105"}}, "单位110105已存在不能替换！"},
        {"a unit below would clash", {{0, "120000"}, {1, "110107"}}, "单位110107001已存在不能替换！"},
    };
    // 110107001 exists without a 110107, so the clash appears only when 110101001 is moved below
    // the new code.
    exec("INSERT INTO UnitInfo (UnitCode, Unitname, IfOther) VALUES ('110107001', '外单位', 1)");
    // Taken afresh, because the unit just inserted is not in the snapshot from SetUp.
    const QString start = units();
    for (const Case& c : cases) {
        for (const auto& [row, code] : c.picks) pick(row, code, "新名");
        dialogs_.answer(vbYes).answer(vbOK);
        w->cmdReplace_Click();
        EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(dialogs_.last().title, "提示信息") << c.what;
        EXPECT_EQ(units(), start) << c.what;
        EXPECT_FALSE(grid(2).join("").isEmpty()) << c.what << ": the picks stay";
        // Reloading empties the picks, which a refusal leaves in place, so that they do not run
        // again in the next case.
        w->LoadReplaceUnits();
    }
    // The own unit had a new code picked in the last case, yet the global still holds the old one.
    EXPECT_EQ(OwnUnitCode, "110000");
}

// The units' statistics rows follow them: the re-coded unit takes its new code and name,
// the units below it the new code before their serial; other units' rows stay.
TEST_F(UnitReplacement, StatisticsRowsFollowTheReplacedUnits)
{
    // One unit to be replaced, one below it, and one from another federation whose rows must stay
    // as they are.
    for (const char* unit : {"110101 东城区总工会", "110101001 东城区机关工会", "110102 西城区总工会"}) {
        const QStringList u = QString::fromUtf8(unit).split(' ');
        exec("INSERT INTO TjZcQk (TjYear, UnitCode, UnitName, JyLx, IfSum) VALUES ('2007', ?, ?, '1', '0')",
             {u[0], u[1]});
        exec("INSERT INTO TjZcFlQk (TjYear, UnitCode, Unitname, IfSum, ZcType) VALUES ('2007', ?, ?, '0', '1')",
             {u[0], u[1]});
        exec("INSERT INTO TjFsDw (TjYear, UnitCode, Unitname, UnitType, IfSum) VALUES ('2007', ?, ?, 1, '0')",
             {u[0], u[1]});
    }
    pick(1, "110105", "朝阳区");
    dialogs_.answer(vbYes).answer(vbOK);
    w->cmdReplace_Click();
    ASSERT_EQ(dialogs_.last().text, "替换单位信息成功！");
    for (const char* table : {"TjZcQk", "TjZcFlQk", "TjFsDw"}) {
        SCOPED_TRACE(table);
        // A table name cannot be bound as a parameter, so it is put into the text. One spelling of
        // Unitname serves the three tables because SQLite ignores case in column names.
        EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(UnitCode || ' ' || Unitname, ';') FROM "
                                        "(SELECT * FROM %1 ORDER BY UnitCode)")
                             .arg(table))
                      .toString(),
                  "110102 西城区总工会;110105 朝阳区;110105001 东城区机关工会");
    }
}

// The own unit takes its pictures along: they are filed under its code.
TEST_F(UnitReplacement, ReplacingTheOwnUnitReloadsTheSignedInOwnUnitAndMovesItsPictures)
{
    DataFolder = folder();
    const QDir data(folder());
    // Pictures lie under the account set's id and then the unit's code, here 001/110000.
    ASSERT_TRUE(data.mkpath("001/110000"));
    QFile picture(data.filePath("001/110000/000011.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    // An empty file will do, since the test looks only at where it ends up.
    picture.close();
    pick(0, "120000", "天津市");
    dialogs_.answer(vbYes).answer(vbOK);
    w->cmdReplace_Click();
    EXPECT_EQ(dialogs_.last().text, "替换单位信息成功！");
    EXPECT_EQ(OwnUnitCode, "120000");
    EXPECT_EQ(OwnUnitName, "天津市");
    EXPECT_EQ(scalar("SELECT Unitname FROM UnitInfo WHERE UnitCode = '120000001'").toString(), "机关工会");
    EXPECT_TRUE(QFile::exists(data.filePath("001/120000/000011.jpg")));
    // The folder is moved, not copied: nothing may stay behind under the old code.
    EXPECT_FALSE(QFile::exists(data.filePath("001/110000")));
}

// Pictures already filed under the new code would mix with the own unit's: refused.
TEST_F(UnitReplacement, TheOwnUnitIsNotMovedOntoAnotherUnitsPictures)
{
    DataFolder = folder();
    const QDir data(folder());
    for (const char* path : {"001/110000/000011.jpg", "001/120000/000011.jpg"}) {
        // Opening a file for writing does not create its folder, so the folder part of the path is
        // made first.
        ASSERT_TRUE(data.mkpath(QFileInfo(data.filePath(path)).path()));
        QFile f(data.filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    pick(0, "120000", "天津市");
    dialogs_.answer(vbYes).answer(vbOK);
    w->cmdReplace_Click();
    EXPECT_TRUE(dialogs_.last().text.startsWith("图片文件夹")) << dialogs_.last().text.toStdString();
    // The refusal over the folder also keeps the database as it was, so codes and pictures cannot
    // drift apart.
    EXPECT_EQ(units(), before);
    EXPECT_EQ(OwnUnitCode, "110000");
    EXPECT_TRUE(QFile::exists(data.filePath("001/110000/000011.jpg")));
}

TEST_F(UnitReplacement, NothingPickedChangesNothingAndNoAnswersStops)
{
    // With no row picked, agreeing still ends in the success message, though no unit is written.
    dialogs_.answer(vbYes).answer(vbOK);
    w->cmdReplace_Click();
    EXPECT_EQ(dialogs_.last().text, "替换单位信息成功！");
    EXPECT_EQ(units(), before);

    pick(1, "110105", "朝阳区");
    dialogs_.answer(vbNo);
    w->cmdReplace_Click();
    EXPECT_EQ(units(), before);
    // Answering No keeps the pick in the grid, ready for another try.
    EXPECT_EQ(w->dt1->CellText(1, 2), "110105");
}

TEST_F(UnitReplacement, OneUsageLogRowClosedWhenTheWindowCloses)
{
    w.reset();
    // count(*) counts rows and count(out_date) only those with a leaving time, so "1 1" is a
    // single row that has been closed. The log is in the system database, not in the account
    // set's.
    EXPECT_EQ(SysConn->Scalar("SELECT count(*) || ' ' || count(out_date) || ' ' || fun_id FROM syslogs").toString(),
              "1 1 co01");
}

}  // namespace
