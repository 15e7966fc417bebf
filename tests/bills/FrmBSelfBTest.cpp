/*
 * Drives the FrmBSelfB window through its boxes, lists, commands and record steps, then compares
 * what it shows and asks with what lands in BSelfAssetIn. Each window is given its content by
 * Prepare before anything else and is ended by Unload. Answers to message boxes are queued in
 * dialogs_ ahead of the action expected to raise them, and rows or changes from elsewhere are put
 * in at the moment the window has to notice them. The cases go from figures recomputed while
 * typing, through locks set by closed months and by cards, to codes and the year changing under an
 * open window.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/FrmBSelfB.h"
#include "platform/CellWorkbook.h"
#include "platform/DateW.h"

using namespace zcgl;

namespace {

class FrmBSelfBTest : public test::BillFixture {
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        // Set after the base set-up, so this is the value in force when a test builds its window.
        CurFunId = QStringLiteral("bd04");
    }
    // The name must be that of an existing child of this type: findChild gives null otherwise, and
    // the callers use the pointer at once.
    static QLineEdit* box(FrmBSelfB& w, const char* name) { return w.findChild<QLineEdit*>(name); }
    static DateW* date(FrmBSelfB& w, const char* name) { return w.findChild<DateW*>(name); }
    // A report that passes every check, dated in May 2007.
    static void fillReport(FrmBSelfB& w)
    {
        // Department and class stay as the window preselected them, and planned figures and costs
        // stay empty, which the save accepts. The date passes as long as May 2007 is open.
        box(w, "Text1")->setText("锅炉");
        retype(box(w, "Text9"), "2");
        retype(box(w, "Text10"), "50");
        date(w, "TxtDate3")->setDateText("2007-05-20");
    }
    static void storeReport(const QString& code, const QString& jjDate)
    {
        // Inserted straight into the table, past the window's checks, so a report can be dated in
        // a month that is closed. Quantity 1 and price 100 are what the boxes later show; jjDate
        // decides whether the report loads locked.
        exec("INSERT INTO BSelfAssetIn (BillCode, dept_id, AssetName, AssetType, FactNum, FactPrice, JjDate) "
             "VALUES (?, '02', '锅炉', '02', 1, 100, ?)",
             {code, jjDate});
    }
};

TEST_F(FrmBSelfBTest, NewReportFiguresAndSave)
{
    FrmBSelfB w;
    // An empty code opens a new report, and false leaves it open for editing.
    w.Prepare(false, QString());
    EXPECT_EQ(w.TxtYno->text(), "ZZRk200700001");
    EXPECT_EQ(w.CboDept->currentText(), "01 办公室");
    EXPECT_EQ(w.Combo1->currentText(), "0101 办公楼");
    EXPECT_EQ(box(w, "Text3")->text(), "栋");
    EXPECT_EQ(box(w, "Text8")->text(), "栋");
    EXPECT_TRUE(box(w, "Text5")->isReadOnly());
    // The proposed number and the preselected lists do not count as a change, otherwise closing an
    // untouched window would ask about saving.
    EXPECT_FALSE(w.IsChanged());

    // 12.5 × 3 gives 37.50 at once in Text5, while Text2 is put into two decimals when FieldLeft
    // runs for it. Formatting during typing would move the text under the cursor.
    retype(box(w, "Text2"), "12.5");
    retype(box(w, "Text4"), "3");
    EXPECT_EQ(box(w, "Text5")->text(), "37.50") << "the amount follows the typing";
    EXPECT_EQ(box(w, "Text2")->text(), "12.5") << "the price typed stays as typed while typed";
    w.FieldLeft("Text2");
    EXPECT_EQ(box(w, "Text2")->text(), "12.50");
    // A zero factor empties the amount rather than showing 0.00, as SelfProduct does for the same
    // figures.
    retype(box(w, "Text4"), "0");
    EXPECT_EQ(box(w, "Text5")->text(), "");
    retype(box(w, "Text12"), "100");
    retype(box(w, "Text13"), "20.5");
    w.FieldLeft("Text12");
    EXPECT_EQ(box(w, "Text15")->text(), "120.50");
    EXPECT_EQ(box(w, "Text12")->text(), "100.00");
    // FieldLeft formats a box that has been typed in. Text14 is untouched here and stays empty;
    // after a 1 is typed and removed it is empty again but counts as typed, so the same call turns
    // it into 0.00.
    w.FieldLeft("Text14");
    EXPECT_EQ(box(w, "Text14")->text(), "") << "a box left untyped keeps its text";
    retype(box(w, "Text14"), "1");
    QTest::keyClick(box(w, "Text14"), Qt::Key_Backspace);
    w.FieldLeft("Text14");
    EXPECT_EQ(box(w, "Text14")->text(), "0.00");

    box(w, "Text1")->setText("锅炉");
    retype(box(w, "Text9"), "2");
    retype(box(w, "Text10"), "50");
    w.Text16->setPlainText("余料入库");
    // The date is the one required entry still open, so the first save stops there and the report
    // stays changed; the second save differs by the date alone.
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveBill());
    EXPECT_EQ(dialogs_.last().text, "基建部门日期不能为空！");
    date(w, "TxtDate3")->setDateText("2007-05-20");
    EXPECT_TRUE(w.IsChanged());
    EXPECT_TRUE(w.SaveBill());
    // Department 01 and class 0101 run together as 010101. FactM is 2 × 50 and comes out as 100.0
    // because a stored real keeps its decimal point when turned into text; TotalM is 100 + 20.5 +
    // 0.
    EXPECT_EQ(scalar("SELECT dept_id || AssetType || AssetName || FactM || '/' || TotalM || Notes FROM BSelfAssetIn "
                     "WHERE BillCode='ZZRk200700001'")
                  .toString(),
              "010101锅炉100.0/120.5余料入库");
    EXPECT_TRUE(scalar("SELECT planDate FROM BSelfAssetIn").isNull());
    EXPECT_FALSE(w.IsNew());
    EXPECT_TRUE(w.TxtYno->isReadOnly());
    EXPECT_FALSE(w.SaveBill()) << "an unchanged report is not saved again";

    // Add leaves both lists unselected and both unit fields empty.
    w.m_add_Click();
    // Number 00001 is stored by now, so the next one is proposed.
    EXPECT_EQ(w.TxtYno->text(), "ZZRk200700002");
    EXPECT_EQ(w.CboDept->currentIndex(), -1);
    EXPECT_EQ(box(w, "Text3")->text(), "");
    EXPECT_TRUE(date(w, "TxtDate3")->isEmpty());
    w.Unload();
}

TEST_F(FrmBSelfBTest, StoredReportsLoadLockAndDelete)
{
    storeReport("ZZRk200700001", "2007-03-05");
    storeReport("ZZRk200700002", "2007-05-05");
    // Name, figures and date are Null here, and neither code 99 nor its name is in the department
    // list.
    exec("INSERT INTO BSelfAssetIn (BillCode, dept_id, AssetType) VALUES ('ZZRk200700003', '99', '77')");
    // The first report, dated 2007-03-05, now lies in a closed month, while the second, dated
    // 2007-05-05, stays open.
    closeMonth("03");
    FrmBSelfB w;
    w.Prepare(false, QString());
    w.Step(StepFirst);
    EXPECT_EQ(box(w, "Text1")->text(), "锅炉");
    EXPECT_EQ(box(w, "Text10")->text(), "100.00");
    EXPECT_EQ(w.CboDept->currentText(), "02 车间");
    EXPECT_TRUE(box(w, "Text1")->isReadOnly()) << "the construction date lies in a closed month";
    // Both ways of changing the stored row are off, the menu's save and the toolbar's delete,
    // while adding another report remains possible.
    EXPECT_FALSE(w.Command("m_save")->isEnabled());
    EXPECT_FALSE(w.Command("Toolbar1.delete")->isEnabled());
    EXPECT_TRUE(w.Command("m_add")->isEnabled());

    w.Step(StepNext);
    EXPECT_FALSE(box(w, "Text1")->isReadOnly());
    EXPECT_TRUE(w.Command("m_save")->isEnabled());
    EXPECT_TRUE(box(w, "Text5")->isReadOnly()) << "computed boxes stay read-only when unlocked";

    w.Step(StepNext);   // a row the window never writes still shows, open for correction
    // With no name to go with it, the department shows as the bare code, and a Null quantity shows
    // as an empty box rather than 0.
    EXPECT_EQ(w.CboDept->currentText(), "99");
    EXPECT_EQ(box(w, "Text9")->text(), "");
    EXPECT_FALSE(box(w, "Text1")->isReadOnly());

    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(dialogs_.last().icon, 0);
    // The third of three rows was on show, so two remain and no later report exists to move to.
    EXPECT_EQ(scalar("SELECT count(*) FROM BSelfAssetIn").toInt(), 2);
    EXPECT_TRUE(w.IsNew()) << "the last report deleted: a new report";
    w.Unload();
}

TEST_F(FrmBSelfBTest, CardedReportNoLongerChanges)
{
    storeReport("ZZRk200700001", "2007-05-05");
    storeReport("ZZRk200700002", "2007-05-06");
    // A row in BSelfCard ties the report to a card. It is there before the step, so the report
    // loads locked although its date is in an open month.
    exec("INSERT INTO BSelfCard (BillCode, card) VALUES ('ZZRk200700001', '00001')");
    FrmBSelfB w;
    w.Prepare(false, QString());
    w.Step(StepFirst);
    EXPECT_TRUE(box(w, "Text10")->isReadOnly());
    EXPECT_FALSE(w.Command("m_save")->isEnabled());
    EXPECT_FALSE(w.Command("m_delete")->isEnabled());
    dialogs_.answer(vbOK);
    // Typing into the locked box brings up the reason and leaves the text alone.
    typeText(box(w, "Text10"), "5");
    EXPECT_EQ(dialogs_.last().text, CardedLineText);
    EXPECT_EQ(box(w, "Text10")->text(), "100.00");

    // Cards made from the report while it is open: the save is refused all the same.
    w.Step(StepNext);
    EXPECT_FALSE(box(w, "Text10")->isReadOnly());
    box(w, "Text10")->setText("555");
    // The report was loaded unlocked, so its boxes cannot give the card away; the save itself has
    // to look again. The stored price must stay 100 although 555 is in the box.
    exec("INSERT INTO BSelfCard (BillCode, card) VALUES ('ZZRk200700002', '00002')");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveBill());
    EXPECT_EQ(dialogs_.last().text, CardedLineText);
    EXPECT_TRUE(w.IsChanged()) << "what was typed stays";
    EXPECT_EQ(scalar("SELECT FactPrice FROM BSelfAssetIn WHERE BillCode='ZZRk200700002'").toDouble(), 100.0);
    w.Unload();
}

TEST_F(FrmBSelfBTest, NextOnAChangedNewReportAsksOnce)
{
    FrmBSelfB w;
    w.Prepare(false, QString());
    box(w, "Text1")->setText("锅炉");
    // No drops the typed name. No report is stored, so the step ends on a fresh new report, and a
    // single recorded box shows that the question was not repeated on the way.
    dialogs_.answer(vbNo);
    w.Step(StepNext);
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(w.IsNew());
    EXPECT_FALSE(w.IsChanged());
    EXPECT_EQ(box(w, "Text1")->text(), "");
    w.Unload();
}

TEST_F(FrmBSelfBTest, EscClosesAsTheFrameDoesAskingAboutChanges)
{
    FrmBSelfB w;
    w.Prepare(false, QString());
    w.show();
    w.activateWindow();
    // Keyboard focus takes effect in an active window, so the wait has to come before setFocus.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    box(w, "Text1")->setFocus();
    typeText(box(w, "Text1"), "锅炉");
    dialogs_.answer(vbCancel);
    QTest::keyClick(box(w, "Text1"), Qt::Key_Escape);
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(w.isVisible()) << "Cancel stays";
    // No lets the window close without saving, which the empty table confirms.
    dialogs_.answer(vbNo);
    QTest::keyClick(box(w, "Text1"), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(scalar("SELECT count(*) FROM BSelfAssetIn").toInt(), 0);
    w.Unload();
}

TEST_F(FrmBSelfBTest, AmountBoxesStopAtThirteenDigitsButStillEdit)
{
    FrmBSelfB w;
    w.Prepare(false, QString());
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    QLineEdit* price = box(w, "Text2");
    price->setFocus();
    // Thirteen digits fit and the fourteenth is ignored, yet Backspace must still work at the
    // limit. A letter is refused even with room left. The box is looser than CheckSelfBill, which
    // turns down a planM of 1000000000000.
    typeText(price, "1234567890123");
    EXPECT_EQ(price->text(), "1234567890123");
    typeText(price, "4");
    EXPECT_EQ(price->text(), "1234567890123");
    QTest::keyClick(price, Qt::Key_Backspace);
    EXPECT_EQ(price->text(), "123456789012");
    typeText(price, "a");
    EXPECT_EQ(price->text(), "123456789012");
    w.Unload();
}

TEST_F(FrmBSelfBTest, ReadOnlyViewKeepsPrintingOnly)
{
    storeReport("ZZRk200700001", "2007-05-05");
    FrmBSelfB w;
    // True opens the stored report for viewing: boxes and dates are locked and save is hidden,
    // while print preview stays.
    w.Prepare(true, "ZZRk200700001");
    EXPECT_TRUE(box(w, "Text1")->isReadOnly());
    EXPECT_FALSE(date(w, "TxtDate3")->isEnabled());
    EXPECT_FALSE(w.Command("Toolbar1.save")->isVisible());
    EXPECT_TRUE(w.Command("Toolbar1.prnview")->isVisible());
    // The template is filled before it is read, and the assertion stops the test before a null one
    // is used.
    w.FillPrintTemplate();
    ASSERT_NE(w.Template(), nullptr);
    EXPECT_EQ(w.Template()->GetCellString(1, 3, 0), "资产名称：锅炉");
    w.Unload();
}

// The department or class the report was opened with, deleted at another workstation before
// the save: the save names it and writes nothing; chosen anew, the report saves.
TEST_F(FrmBSelfBTest, ADepartmentOrClassDeletedElsewhereIsNamedAndAnotherSaves)
{
    // A second class, so that another can be chosen once 0101 is gone.
    exec("INSERT INTO fix_code (code, name, unit, sub_id_flag) VALUES ('0102', '仓库', '间', 0)");
    const struct {
        const char* deleted;
        QString told;
        std::function<void(FrmBSelfB&)> chooseAnew;
    } cases[] = {
        {"DELETE FROM dept_info WHERE dept_id='01'", "制造部门“01”已不存在，请重新选择！",
         [](FrmBSelfB& w) { w.CboDept->setCurrentIndex(1); }},
        {"DELETE FROM fix_code WHERE code='0101'", "资产类别“0101”已不存在，请重新选择！",
         [](FrmBSelfB& w) { w.Combo1->setCurrentIndex(w.Combo1->findText("0102 仓库")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        exec("DELETE FROM BSelfAssetIn");
        FrmBSelfB w;
        w.Prepare(false, QString());
        // The case depends on these preselected entries, because they are the ones deleted below.
        ASSERT_EQ(w.CboDept->currentText(), "01 办公室");
        ASSERT_EQ(w.Combo1->currentText(), "0101 办公楼");
        fillReport(w);
        // Deleted after Prepare, so the window's lists still offer the code and the save is what
        // finds it gone.
        asOtherUser([&] { exec(c.deleted); });
        dialogs_.clear();
        dialogs_.answer(vbOK);
        EXPECT_FALSE(w.SaveBill());
        EXPECT_EQ(dialogs_.last().text, c.told);
        EXPECT_TRUE(w.IsChanged());
        EXPECT_EQ(scalar("SELECT count(*) FROM BSelfAssetIn").toInt(), 0);
        c.chooseAnew(w);
        EXPECT_TRUE(w.SaveBill());
        // The one box is the earlier refusal; the save after the new choice raises none.
        EXPECT_EQ(dialogs_.boxes().size(), 1u);
        w.Unload();
        // Both rows are put back whichever was deleted, OR IGNORE passing over the one still
        // there, so the next case preselects the same entries.
        exec("INSERT OR IGNORE INTO dept_info (dept_id, dept_name) VALUES ('01', '办公室')");
        exec("INSERT OR IGNORE INTO fix_code (code, name, unit, sub_id_flag) VALUES ('0101', '办公楼', '栋', 0)");
    }
}

// The window left open in December while another workstation closes into the new year: the
// number it proposed is proposed again for the new year, so the save is refused for the
// date alone; a number the user typed is judged as typed.
TEST_F(FrmBSelfBTest, TheNumberTheWindowProposedFollowsTheFileIntoANewYear)
{
    const NewYearNumber cases[] = {
        {"", "基建部门日期必须控制在未结帐的会计期内！", "ZZRk200800001"},
        {"ZZRk200700007", "编号从第5位必须是2008(当前年)！", "ZZRk200700007"},
    };
    for (const NewYearNumber& c : cases) {
        SCOPED_TRACE(c.typed);
        exec("DELETE FROM BSelfAssetIn");
        backToDecember();
        FrmBSelfB w;
        w.Prepare(false, QString());
        ASSERT_EQ(w.TxtYno->text(), "ZZRk200700001");
        fillReport(w);
        // An empty text leaves the proposed number in place; otherwise the number counts as the
        // user's own.
        if (*c.typed)
            w.TxtYno->setText(c.typed);
        // The year changes before this save. The proposed ZZRk200700001 becomes ZZRk200800001,
        // leaving the 2007 date as the fault. The typed ZZRk200700007 is kept, and its year, which
        // starts at the fifth character, is refused.
        saveAcrossNewYear(c.told, [&] { w.SaveBill(); });
        EXPECT_EQ(w.TxtYno->text(), c.shown);
        date(w, "TxtDate3")->setDateText("2008-01-05");
        dialogs_.clear();
        if (*c.typed)
            dialogs_.answer(vbOK);
        // With a date in 2008 the proposed number saves. The typed one is refused again, so the
        // table stays empty and the query gives "-".
        EXPECT_EQ(w.SaveBill(), !*c.typed);
        EXPECT_EQ(scalar("SELECT ifnull(max(BillCode), '-') FROM BSelfAssetIn").toString(), *c.typed ? "-" : c.shown);
        w.Unload();
    }
}

}  // namespace
