#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/BillTemplates.h"
#include "bills/FrmBAddB.h"
#include "bills/FrmBConsB.h"
#include "bills/FrmBDecB.h"
#include "platform/CellWorkbook.h"
#include "platform/DateW.h"
#include "platform/FlexGrid.h"

using namespace zcgl;

namespace {

class FrmBConsBTest : public test::BillFixture {
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        CurFunId = QStringLiteral("bd03");
    }

    // A new bill of department 01 dated in May, ready to take lines.
    static void header(FrmBConsB& w)
    {
        // Without a department, or with TxtDate[2] empty, the save is refused, as the header test
        // below shows.
        w.CboDept->setCurrentIndex(0);
        w.TxtDate[2]->setDateText("2007-05-20");
    }

    // The funds fill the columns from 5 rightwards, so an empty string keeps a place: {"", "20"}
    // puts 20 in column 6 and leaves column 5 empty.
    static void line(FrmBConsB& w, int row, const QString& name, const QStringList& funds)
    {
        w.VfgSJ->setTextMatrix(row, 1, "02 设备");
        w.VfgSJ->setTextMatrix(row, 2, name);
        for (int i = 0; i < funds.size(); ++i)
            w.VfgSJ->setTextMatrix(row, 5 + i, funds[i]);
    }

    // Joins number and name of the stored lines, as in "1甲,2乙". Lines of all bills are mixed and
    // sorted by number alone; the inner select sorts them before they are joined.
    static QString stored()
    {
        return scalar("SELECT group_concat(BillNo || AssetName, ',') FROM (SELECT * FROM BConStruInfo ORDER BY BillNo)")
            .toString();
    }
};

TEST_F(FrmBConsBTest, TheGridHasTwoHeadingRowsWithTheFundsUnderOneHeading)
{
    FrmBConsB w;
    w.Prepare(false, QString());
    EXPECT_EQ(w.TxtYno->text(), "JJRk200700001");
    EXPECT_EQ(w.VfgSJ->FixedRows(), 2);
    // Two heading rows and six empty rows for lines.
    EXPECT_EQ(w.VfgSJ->Rows(), 8);
    EXPECT_TRUE(w.VfgSJ->ColHidden(0));
    EXPECT_EQ(w.VfgSJ->columnSpan(0, 5), 4);
    EXPECT_EQ(w.VfgSJ->TextMatrix(0, 5), "资金来源");
    EXPECT_EQ(w.VfgSJ->TextMatrix(1, 8), "其他经费");
    EXPECT_EQ(w.VfgSJ->rowSpan(0, 2), 2) << "a heading alone spans both rows";
    EXPECT_EQ(w.VfgSJ->rowSpan(0, 6), 1);
    w.Unload();
}

TEST_F(FrmBConsBTest, LinesGetTheNextNumbersOnlyOnceStored)
{
    FrmBConsB w;
    w.Prepare(false, QString());
    header(w);
    line(w, 2, "甲", {"10"});
    line(w, 3, "乙", {"", "20"});
    line(w, 4, "丙", {"", "", "", "5"});
    w.VfgSJ->setTextMatrix(4, 4, "1000");
    // 10 + 20 + 5 makes 35; with the 1000 in column 4 it would be 1035.
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("   ￥ 35.00")) << "the area stays out of the total";
    ASSERT_TRUE(w.SaveBill());
    EXPECT_EQ(stored(), "1甲,2乙,3丙");
    EXPECT_EQ(w.VfgSJ->TextMatrix(4, 0), "") << "no cell holds a line's number";
    EXPECT_EQ(scalar("SELECT AsseUnit || '|' || SoilNo || '|' || GovtM FROM BConStruInfo WHERE BillNo=2").toString(),
              "||0.0") << "empty cells are stored as '' and 0";

    // A stored 5 (another user's) refuses the save until the bill is shown again; then it
    // makes the next two lines 6 and 7. A failed save hands out no numbers.
    exec("INSERT INTO BConStruInfo (BillCode, BillNo, AssetType, AssetName, GovtM) "
         "VALUES ('JJRk200700001', 5, '02', '戊', 1)");
    line(w, 5, "丁", {"1"});
    line(w, 6, "己", {"-2", "1", "", "-1"});
    // The -2 in column 5 and the -1 in column 8 raise a box each, hence two answers.
    dialogs_.answer(vbOK).answer(vbOK);
    EXPECT_FALSE(w.SaveBill());
    EXPECT_EQ(dialogs_.boxes().at(dialogs_.boxes().size() - 2).text, "政府补助金额不能小于0");
    EXPECT_EQ(dialogs_.last().text, "其他经费金额不能小于0") << "each negative amount is told";
    EXPECT_EQ(w.VfgSJ->TextMatrix(5, 0), "");
    EXPECT_EQ(stored(), "1甲,2乙,3丙,5戊");
    line(w, 6, "己", {"2", "1", "", "1"});
    // The amounts are valid now, so the save gets as far as the foreign line. After Yes the bill
    // is loaded afresh: 戊 takes row 5, where 丁 had been typed.
    dialogs_.answer(vbYes);
    EXPECT_FALSE(w.SaveBill());
    EXPECT_EQ(w.VfgSJ->TextMatrix(5, 2), "戊");
    // The reload dropped the two unsaved lines, so they are typed again below 戊.
    line(w, 6, "丁", {"1"});
    line(w, 7, "己", {"2", "1", "", "1"});
    ASSERT_TRUE(w.SaveBill());
    // Numbering goes on from the highest stored number, 5, and the gap at 4 is not filled.
    EXPECT_EQ(stored(), "1甲,2乙,3丙,5戊,6丁,7己");
    w.Unload();
}

TEST_F(FrmBConsBTest, TheSaveChecksTheHeaderThenEachLine)
{
    // Closes April, so that 2007-04-30 is refused further down while a date in May passes.
    exec("UPDATE acc_periods SET fix_flag=-1 WHERE copy_month='04'");
    FrmBConsB w;
    w.Prepare(false, QString());
    struct Step {
        std::function<void()> change;
        const char* message;
    };
    // The steps build on each other: each starts from the fields the one before left, mends what
    // was refused and so reaches the next check. Their order is therefore the order of the checks.
    // Class 01 is refused because 0101 lies below it. The last step passes the area check with
    // full-width digits, comma and point, and falls back to the missing funds.
    const Step steps[] = {
        {[] {}, "请选择基建部门！"},
        {[&] { w.CboDept->setCurrentIndex(0); w.TxtDate[0]->setText("2007-02-30"); }, "财务部门审核日期格式错误！"},
        {[&] { w.TxtDate[0]->setDateText(""); }, "基建部门日期不能为空！"},
        {[&] { w.TxtDate[2]->setDateText("2007-04-30"); }, "基建部门日期必须控制在未结帐的会计期内！"},
        {[&] { w.TxtDate[2]->setDateText("2007-05-30"); w.VfgSJ->setTextMatrix(2, 2, "甲"); }, "请录入资产类别！"},
        {[&] { w.VfgSJ->setTextMatrix(2, 1, "99 无"); }, "资产类别录入错误！"},
        {[&] { w.VfgSJ->setTextMatrix(2, 1, "01 房屋"); }, "资产类别必须录入最明细！"},
        {[&] { w.VfgSJ->setTextMatrix(2, 1, "0101 办公楼"); }, "请录入至少一个资金来源"},
        // The area is read as every amount is: pasted text that is no number is named.
        {[&] { w.VfgSJ->setTextMatrix(2, 4, "１２０平方"); }, "建筑面积必须为数字。"},
        {[&] { w.VfgSJ->setTextMatrix(2, 4, "１，２００．５"); }, "请录入至少一个资金来源"},
    };
    for (const Step& s : steps) {
        s.change();
        // Set by hand, since the first step alters no field.
        w.MarkChanged();
        dialogs_.answer(vbOK);
        EXPECT_FALSE(w.SaveBill());
        EXPECT_EQ(dialogs_.last().text, s.message);
    }
    // None of the refused saves left a bill header behind.
    EXPECT_EQ(scalar("SELECT count(*) FROM BConStru").toInt(), 0);
    w.VfgSJ->setTextMatrix(2, 5, "100");
    EXPECT_TRUE(w.SaveBill());
    EXPECT_EQ(scalar("SELECT StruArea FROM BConStruInfo").toDouble(), 1200.5);
    w.Unload();
}

TEST_F(FrmBConsBTest, LineDeleteAndBillDeleteKeepCardedLinesAndTakeTheLinesAlong)
{
    exec("INSERT INTO BConStru (BillCode, dept_id, JjDate) VALUES ('JJRk200700001', '01', '2007-05-10'), "
         "('JJRk200700002', '01', '2007-05-10')");
    exec("INSERT INTO BConStruInfo (BillCode, BillNo, AssetType, AssetName, GovtM) VALUES "
         "('JJRk200700001', 1, '02', '甲', 10), ('JJRk200700001', 2, '02', '乙', 20), "
         "('JJRk200700002', 1, '02', '丙', 5)");
    exec("INSERT INTO BConsCard (BillCode, BillNo, card) VALUES ('JJRk200700001', 2, 'C1')");
    FrmBConsB w;
    w.Prepare(false, QString());
    w.Step(StepFirst);
    ASSERT_EQ(w.CurrentCode(), "JJRk200700001");
    w.VfgSJ->setCurrentCell(3, 2);
    dialogs_.answer(vbOK);
    w.m_undo_Click();
    EXPECT_EQ(dialogs_.last().text, CardedLineText);
    w.VfgSJ->setCurrentCell(2, 2);
    dialogs_.answer(vbOK);
    w.m_undo_Click();
    EXPECT_EQ(dialogs_.last().text, "确定要删除当前单据明细吗？");
    EXPECT_EQ(stored(), "1丙,2乙") << "deleted at once";
    EXPECT_EQ(w.VfgSJ->Rows(), 8);
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("   ￥ 20.00"));

    // Deleting a bill asks first, so one answer is for the question and one for the refusal.
    dialogs_.answer(vbOK).answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(dialogs_.last().text, CardedBillText);
    w.Step(StepNext);
    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(scalar("SELECT count(*) FROM BConStruInfo WHERE BillCode='JJRk200700002'").toInt(), 0);
    EXPECT_TRUE(w.IsNew()) << "no later bill: a new one";
    w.Unload();
}

// Another workstation makes cards of lines 1 and 2 while the window holds the bill: the
// window's delete of line 1 and its save of a new name for line 2 are refused in words and
// write nothing; line 3, still without a card, takes its edit.
TEST_F(FrmBConsBTest, LinesCardedElsewhereAfterTheLoadAreNeitherDeletedNorEdited)
{
    exec("INSERT INTO BConStru (BillCode, dept_id, JjDate) VALUES ('JJRk200700001', '01', '2007-05-10')");
    exec("INSERT INTO BConStruInfo (BillCode, BillNo, AssetType, AssetName, GovtM) VALUES "
         "('JJRk200700001', 1, '02', '甲', 10), ('JJRk200700001', 2, '02', '乙', 20), "
         "('JJRk200700001', 3, '02', '丙', 30)");
    FrmBConsB w;
    w.Prepare(false, QString());
    w.Step(StepFirst);
    ASSERT_EQ(w.CurrentCode(), "JJRk200700001");
    asOtherUser([] {
        exec("INSERT INTO BConsCard (BillCode, BillNo, card) VALUES ('JJRk200700001', 1, 'C1'), "
             "('JJRk200700001', 2, 'C2')");
    });

    w.VfgSJ->setCurrentCell(2, 2);
    // The window knows of no card yet, so it asks its question first and is refused afterwards. In
    // the test above, where the card was there at loading, one answer is enough.
    dialogs_.answer(vbOK).answer(vbOK);
    w.m_undo_Click();
    EXPECT_EQ(dialogs_.last().text, CardedLineText);
    EXPECT_EQ(stored(), "1甲,2乙,3丙");

    typeCell(w.VfgSJ, 3, 2, "乙二");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveBill());
    EXPECT_EQ(dialogs_.last().text, CardedLineText);
    EXPECT_EQ(stored(), "1甲,2乙,3丙");
    w.Unload();

    FrmBConsB again;
    again.Prepare(false, QString());
    again.Step(StepFirst);
    typeCell(again.VfgSJ, 4, 2, "丙二");
    EXPECT_TRUE(again.SaveBill());
    EXPECT_EQ(stored(), "1甲,2乙,3丙二");
    again.Unload();
}

TEST_F(FrmBConsBTest, TheTemplateTakesOneDetailRowPerGridRowWithItsHeadsOnEveryPage)
{
    FrmBConsB w;
    w.Prepare(false, QString());
    header(w);
    // A save would refuse the -3, but the fill takes the grid as it stands, unsaved.
    line(w, 2, "甲", {"10", "", "", "-3"});
    w.TxtPrincipal[2]->setText("张三");
    ASSERT_TRUE(w.TemplateOpen());
    w.FillPrintTemplate();
    CellWorkbook& book = *w.Template();
    // 12 bare rows and one for each of the six grid rows, filled or not. Details take rows 6 to
    // 11, so the total stands on row 18 - 6 = 12.
    EXPECT_EQ(book.GetRows(0), 12 + 6);
    EXPECT_EQ(book.GetCellString(2, 6, 0), "甲");
    EXPECT_EQ(book.GetCellDouble(8, 6, 0), -3);
    EXPECT_EQ(book.GetCellString(5, 7, 0), "") << "a zero amount prints empty";
    EXPECT_EQ(book.GetCellString(9, 18 - 4, 0), "负责人：张三");
    EXPECT_EQ(book.GetCellString(1, 18 - 6, 0).left(11), "原值合计金额（大写）:");
    const CellWorkbook::Page page = book.GetPage(0);
    // Packs two numbers into one: 105 means that rows 1 to 5 are repeated at the top.
    EXPECT_EQ(page.topFirst * 100 + page.topLast, 105);
    EXPECT_EQ(page.bottomFirst, 17);
    w.FillPrintTemplate();
    EXPECT_EQ(book.GetRows(0), 18) << "a second fill replaces the first";
    w.Unload();
}

// The bare sheet has 8 rows. One of 6 is left at 6 and not padded, and one of 11 is cut back to 8.
TEST(LinedTemplate, ASheetNeverShrinksBelowItsBareRows)
{
    CellWorkbook book;
    book.SetRows(6, 0);
    ResetLinedTemplate(book, DecBillSheet());
    EXPECT_EQ(book.GetRows(0), 6);
    book.SetRows(8 + 3, 0);
    ResetLinedTemplate(book, DecBillSheet());
    EXPECT_EQ(book.GetRows(0), 8);
}

TEST_F(FrmBConsBTest, EveryBillsSumLineShowsItsWholeLabel)
{
    const auto check = [](BillFrame& w, const char* bill) {
        w.Prepare(false, QString());
        const auto* sum = w.findChild<FlexGrid*>("VfgSum");
        const auto* grid = w.findChild<FlexGrid*>("VfgSJ");
        // A failed ASSERT leaves just this lambda, so the remaining bills are still checked.
        ASSERT_TRUE(sum && grid) << bill;
        EXPECT_GT(sum->columnWidth(0), sum->fontMetrics().horizontalAdvance(sum->TextMatrix(0, 0))) << bill;
        int width = 0;
        for (int col = 0; col < grid->columnCount(); ++col)
            width += grid->ColHidden(col) ? 0 : grid->columnWidth(col);
        // The two columns of the sum line together are as wide as the visible columns of the grid
        // above, hidden ones counting 0.
        EXPECT_EQ(sum->columnWidth(0) + sum->columnWidth(1), width) << bill;
        w.Unload();
    };
    FrmBConsB construction;
    check(construction, "construction");
    FrmBAddB increase;
    check(increase, "increase");
    FrmBDecB decrease;
    check(decrease, "decrease");
}

}  // namespace
