/*
 * Drives the scrap bill window through its commands, cells and fields, then reads the outcome from
 * the database, the dialogs and the print template. Detail lines start at grid row 2, and a saved
 * line keeps its grid row as BillNo. Prepare has to run before a bill is touched, and bills a test
 * wants to step through are stored before it. A dialog's answer is queued ahead of the step that
 * opens the dialog, so the order of answers follows the order of boxes.
 */
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <functional>
#include <gtest/gtest.h>

#include "approval/ApprovalFixture.h"
#include "approval/ApprovalPrint.h"
#include "approval/FrmBBpBfBs.h"
#include "common/BillNumbers.h"
#include "common/ChineseMoney.h"
#include "common/Periods.h"
#include "platform/CellWorkbook.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/SystemPrinter.h"
#include "shell/LoginState.h"
#include "support/BillValues.h"

using namespace zcgl;

namespace {

class FrmBBpBfBsTest : public test::ApprovalFixture {
protected:
    // Finds the date box by object name, so block 4 gives TxtDate4, the asset department's date.
    // An unknown block gives a null pointer, which the callers here use without a test.
    static DateW* date(FrmBBpBfBs& w, int block) { return w.findChild<DateW*>(QStringLiteral("TxtDate%1").arg(block)); }
    static QLineEdit* box(FrmBBpBfBs& w, const char* name) { return w.findChild<QLineEdit*>(name); }

    // A line put straight into the grid: class 02, name, quantity, price and amount.
    static void putLine(FrmBBpBfBs& w, int row, const QString& name, const QString& qty, const QString& price,
                        const QString& amount)
    {
        // The array index is the grid column: 0 class, 1 name, 3 unit, 4 quantity, 5 price, 6
        // amount. The amount is passed in rather than worked out, so a test can make it disagree
        // with quantity and price. Columns from 7 on, such as the note in 9, are left as they
        // were.
        const QString cells[] = {"02", name, "", "台", qty, price, amount};
        for (int col = 0; col < 7; ++col)
            w.VfgSJ->setTextMatrix(row, col, cells[col]);
    }

    // A new bill that passes every check: unit 一分厂, today's asset date, one line.
    static void validBill(FrmBBpBfBs& w)
    {
        // Prepare comes first because it opens the new bill, with its own unit and date, that the
        // next lines then overwrite. The date is a fixed day in May 2007, so the result does not
        // depend on the clock.
        w.Prepare(false, QString(), {});
        w.CboDw->setCurrentIndex(w.CboDw->findText("一分厂"));
        date(w, 4)->setDateText("2007-05-20");
        putLine(w, 2, "车床", "1", "100", "100");
    }
};

TEST_F(FrmBBpBfBsTest, OpensOnANewBillNumberedAcrossYears)
{
    // The new bill takes its asset date from BizDate, so it is set before the window is prepared.
    BizDate = QDate(2007, 5, 18);
    {
        FrmBBpBfBs w;
        w.Prepare(false, QString(), {});
        EXPECT_EQ(w.TxtYno->text(), "BFBp200700001");
        EXPECT_TRUE(w.IsNewBill);
        EXPECT_FALSE(w.BillChanged);
        EXPECT_FALSE(w.TxtYno->isReadOnly());
        EXPECT_EQ(date(w, 4)->dateText(), "2007-05-18") << "a date of the open period";
        EXPECT_EQ(w.VfgSJ->Rows(), 8);
        EXPECT_EQ(w.CboDw->currentText(), "演示单位");
        QStringList units;
        for (int i = 0; i < w.CboDw->count(); ++i)
            units << w.CboDw->itemText(i);
        EXPECT_EQ(units, (QStringList{"演示单位", "一分厂", "二分厂"})) << "no summarising, outside or lower unit";
        EXPECT_TRUE(w.Command("numSend")->isVisible());
        EXPECT_FALSE(w.Command("numRevice")->isVisible());
        typeText(w.TxtYno, "'\"");
        EXPECT_EQ(w.TxtYno->text(), "BFBp200700001") << "quotes never reach the number";
        w.Unload();
    }
    // Number 41 is stored for 2007 and the year becomes 2008. The counter runs on while the year
    // part changes, so the proposal is 2008 followed by 00042, not 00001.
    exec("INSERT INTO BBpBfBs (BpUnit, BillCode) VALUES ('110100', 'BFBp200700041')");
    CurYear = "2008";
    // OwnIsTraUnit decides which of the two number commands shows: numSend when it is off,
    // numRevice when it is on.
    OwnIsTraUnit = true;
    FrmBBpBfBs w;
    w.Prepare(false, QString(), {});
    EXPECT_EQ(w.TxtYno->text(), "BFBp200800042");
    EXPECT_FALSE(w.Command("numSend")->isVisible());
    EXPECT_TRUE(w.Command("numRevice")->isVisible());
    w.Unload();
}

TEST_F(FrmBBpBfBsTest, ABillTypedAsAUserWouldIsSavedWithItsGridRows)
{
    FrmBBpBfBs w;
    w.Prepare(false, QString(), {});
    // typeCell returns the text the cell holds after typing, so a comparison with what was typed
    // shows whether the input was accepted, cut or refused.
    EXPECT_EQ(typeCell(w.VfgSJ, 2, 0, "02"), "02");
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 3), "台") << "the class brings its unit";
    typeCell(w.VfgSJ, 2, 1, "车床");
    typeCell(w.VfgSJ, 2, 4, "2");
    typeCell(w.VfgSJ, 2, 5, "3.5");
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 6), "7");
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("￥ 7.00"));
    // The thirteenth digit is dropped. The amount becomes 2 × 123456789012 = 246913578024, still
    // within the total's range, so no box opens here. Typing 3.5 again brings the amount back to 7
    // for the check of the stored rows.
    EXPECT_EQ(typeCell(w.VfgSJ, 2, 5, "1234567890123"), "123456789012") << "12 integer digits at most";
    typeCell(w.VfgSJ, 2, 5, "3.5");
    // A gap in the grid: the third data row stays empty.
    putLine(w, 4, "铣床", "1", "50", "50");
    // Row 4 is filled and row 5 is empty, so row 6 may not be opened. The gap at row 3 was made by
    // writing the cells directly, which bypasses this rule of the editor.
    EXPECT_EQ(typeCell(w.VfgSJ, 6, 1, "刨床"), "<no editor>") << "no line below an empty one";
    typeText(box(w, "TxtPrincipal4"), "赵六");
    date(w, 4)->setDateText("2007-05-20");
    ASSERT_TRUE(w.BillChanged);
    w.m_save_Click();
    // In SQL a single Null turns the whole concatenation into Null, hence the ifnull around the
    // date that was never entered. 110000 is the code of the unit chosen when the bill opened.
    EXPECT_EQ(scalar("SELECT BpUnit || ',' || Date4 || ',' || Principal4 || ',' || ifnull(Date1, 'Null') FROM BBpBfBs")
                  .toString(),
              "110000,2007-05-20,赵六,Null");
    // BillNo is 2 and 4, the grid rows themselves. The empty row between them is neither stored
    // nor closed up, so the bill comes back with the same gap.
    EXPECT_EQ(scalar("SELECT group_concat(BillNo || AssetName || AsseM, ' ') FROM BBpBfBsInfo").toString(),
              "2车床7.0 4铣床50.0");
    EXPECT_FALSE(w.IsNewBill);
    EXPECT_TRUE(w.TxtYno->isReadOnly());
    EXPECT_EQ(w.CurBillCode, "BFBp200700001");
    // A first save also puts the new bill into the list the step commands walk through, under the
    // unit it was saved for.
    ASSERT_NE(w.List.current(), nullptr);
    EXPECT_EQ(w.List.current()->units, QStringList{"110000"});
    w.Unload();
}

TEST_F(FrmBBpBfBsTest, ChecksStopTheSaveInTheirOrderWithTheFieldAtFault)
{
    // With June closed, 2007-06-03 falls in a closed month while validBill's date in May stays
    // acceptable.
    closeMonth("06");
    struct Case {
        const char* name;
        std::function<void(FrmBBpBfBs&)> spoil;
        QString message;
        int row, col;   // the current cell, -1 when not checked
    };
    // Each entry spoils a bill that would otherwise pass. Where two things are wrong at once, the
    // expected message shows which check runs first: the unit before the dates, and the dates
    // before the lines.
    const Case cases[] = {
        {"closed month before a bad line", [](FrmBBpBfBs& w) { date(w, 4)->setDateText("2007-06-03");
                                                             w.VfgSJ->setTextMatrix(2, 4, ""); },
         "资产部门意见日期必须控制在未结帐的会计期内！", -1, -1},
        {"date outside every month", [](FrmBBpBfBs& w) { date(w, 4)->setDateText("2009-01-03"); },
         "资产部门意见日期必须控制在未结帐的会计期内！", -1, -1},
        {"no asset date", [](FrmBBpBfBs& w) { date(w, 4)->setDateText(DateW::EmptyMask); }, "请录入资产部门意见日期", -1, -1},
        {"bad optional date", [](FrmBBpBfBs& w) { date(w, 2)->setDateText("2007-13-40"); }, "单位意见日期格式错误", -1, -1},
        {"no unit before the dates", [](FrmBBpBfBs& w) { w.CboDw->setCurrentIndex(-1);
                                                          date(w, 4)->setDateText(DateW::EmptyMask); },
         "请选择单位", -1, -1},
        {"quantity 0 on the second line", [](FrmBBpBfBs& w) { putLine(w, 3, "铣床", "", "5", "5"); }, "请录入数量", 3, 4},
        {"no amount", [](FrmBBpBfBs& w) { putLine(w, 3, "铣床", "1", "", "0"); }, "请录入金额", 3, 6},
        // The total past the limit is told as the cell is left, and refuses the save first.
        {"an amount beyond a double is too large, not missing",
         [this](FrmBBpBfBs& w) {
             // This case meets two boxes: one when the amount cell is set and the totals overflow,
             // one from the save. The first answer is queued here, the second in the loop. A
             // number of 2000 nines is far beyond the range of a double, yet the cell must not
             // count as empty.
             dialogs_.answer(vbOK);
             putLine(w, 3, "铣床", "1", "", QString(2000, u'9'));
         },
         "您的输入数据太大!。", -1, -1},
        {"no lines", [](FrmBBpBfBs& w) { for (int c = 0; c < 7; ++c) w.VfgSJ->setTextMatrix(2, c, ""); },
         "请录入明细数据！", 3, 0},
    };
    for (const Case& c : cases) {
        FrmBBpBfBs w;
        validBill(w);
        c.spoil(w);
        // Queued after the bill is spoiled, so that this answer is left for the box the save
        // opens.
        dialogs_.answer(vbOK);
        EXPECT_FALSE(w.SaveBpBill()) << c.name;
        EXPECT_EQ(dialogs_.last().text, c.message) << c.name;
        EXPECT_EQ(dialogs_.last().title, c.message == "您的输入数据太大!。" ? "提示信息" : "错误提示") << c.name;
        if (c.row >= 0)
            EXPECT_EQ(std::make_pair(w.VfgSJ->Row(), w.VfgSJ->Col()), std::make_pair(c.row, c.col)) << c.name;
        // A refused save leaves the bill marked as changed, so the user's edits still count as
        // unsaved.
        EXPECT_TRUE(w.BillChanged) << c.name;
        w.Unload();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpBfBs").toInt(), 0);
}

// Another workstation closes or reopens the month while this one types a bill of it: the
// save says that the month moved, not what the stale month's date checks would. The
// approval windows share the save.
TEST_F(FrmBBpBfBsTest, AfterAnotherWorkstationMovesTheMonthTheSaveSaysSoAndNothingElse)
{
    // 06 stands for the month moving on from May, 04 for it being reopened backwards. Each pass
    // returns to May first, because the pass before has moved the period.
    for (const QString month : {"06", "04"}) {
        SCOPED_TRACE(month.toStdString());
        backToMay();
        FrmBBpBfBs w;
        validBill(w);
        w.BillChanged = true;
        moveMonthElsewhere("2007", month);
        // Earlier boxes are cleared so that the count of one covers this save alone. A second box
        // would mean the ordinary date checks had also spoken.
        dialogs_.clear();
        dialogs_.answer(vbOK);
        EXPECT_FALSE(w.SaveBpBill());
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.last().text, PeriodMovedText.arg(QStringLiteral("2007"), month));
        w.Unload();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpBfBs").toInt(), 0);
}

// The bill left open in December while another workstation closes into the new year: the
// number the window proposed is proposed again for the new year, so the save is refused for
// the date alone; a number the user typed is judged as typed.
TEST_F(FrmBBpBfBsTest, TheNumberTheWindowProposedFollowsTheFileIntoANewYear)
{
    // An empty first text leaves the proposed number alone, and 200700001 turns into 200800001.
    // The second case types its own number, which is kept as typed and refused, because the year
    // begins at position 5, right after the four letters BFBp.
    const NewYearNumber cases[] = {
        {"", "资产部门意见日期必须控制在未结帐的会计期内！", "BFBp200800001"},
        {"BFBp200700007", "编号从第5位必须是2008(当前年)！", "BFBp200700007"},
    };
    for (const NewYearNumber& c : cases) {
        SCOPED_TRACE(c.typed);
        backToDecember();
        FrmBBpBfBs w;
        validBill(w);
        ASSERT_EQ(w.TxtYno->text(), "BFBp200700001");
        if (*c.typed)
            w.TxtYno->setText(c.typed);
        w.BillChanged = true;
        // The bill is dated May 2007 and the save runs once the file is in 2008, so a proposed
        // number that has followed the year leaves only the date to complain about.
        saveAcrossNewYear(c.told, [&] { w.SaveBpBill(); });
        EXPECT_EQ(w.TxtYno->text(), c.shown);
        w.Unload();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpBfBs").toInt(), 0);
}

TEST_F(FrmBBpBfBsTest, TotalsStayBelowTwelveDigitsAndPadTheWords)
{
    FrmBBpBfBs w;
    validBill(w);
    putLine(w, 2, "车床", "1", "2345.1", "2345.1");
    const QString words = MoneyToChinese(Money::fromDouble(2345.1));
    // The words are padded with blanks to 40 characters: 10 for this amount plus 30, then three
    // more before the currency sign. The length is asserted first because the literal 30 below
    // depends on it.
    ASSERT_EQ(words.size(), 10);
    EXPECT_EQ(w.VfgSum->TextMatrix(0, 1), words + QString(30, ' ') + "   ￥ 2,345.10");

    // 999,999,999,999.99 is the largest total accepted. One more in row 3 makes
    // 1,000,000,000,000.99, with thirteen integer digits, so the box opens as the cell is set and
    // the previous total text stays on show.
    putLine(w, 2, "车床", "1", "999999999999.99", "999999999999.99");
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("999,999,999,999.99"));
    const QString before = w.VfgSum->TextMatrix(0, 1);
    dialogs_.answer(vbOK);
    w.VfgSJ->setTextMatrix(3, 6, "1");
    EXPECT_EQ(dialogs_.last().text, "您的输入数据超出范围。");
    EXPECT_EQ(w.VfgSum->TextMatrix(0, 1), before) << "the totals keep their text";
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveBpBill());
    EXPECT_EQ(dialogs_.last().text, "您的输入数据太大!。");
    // One cell past the range is refused before the database sees it.
    w.VfgSJ->setTextMatrix(3, 6, "");
    // The amount of 1 brings the total back into range, so the check on the total lets the bill
    // through. The thirteen-digit price is then what the save refuses, with a message of its own.
    w.VfgSJ->setTextMatrix(2, 6, "1");
    w.VfgSJ->setTextMatrix(2, 5, "1000000000000");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveBpBill());
    EXPECT_EQ(dialogs_.last().text, "数据转换错误！请仔细检查是否有过大的数据。");
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpBfBs").toInt(), 0);
    w.Unload();
}

TEST_F(FrmBBpBfBsTest, AShownBillLocksByItsAssetDateAndMarksNothingChanged)
{
    closeMonth("05");
    // The three bills cover the cases of the lock: no asset date, a date in closed May and a date
    // in open June.
    storeScrap("110100", "BFBp200700001", "", {{"车床", 100}});
    storeScrap("110100", "BFBp200700002", "2007-05-10", {{"铣床", 200}, {"刨床", 0}});
    storeScrap("110100", "BFBp200700003", "2007-06-10", {{"钻床", 0.5}});
    FrmBBpBfBs w;
    w.Prepare(false, QString(), {});
    // A bill without an asset date is announced as it is shown. It stays open for editing so that
    // the date can be filled in, but it cannot be deleted.
    dialogs_.answer(vbOK);
    w.Command("m_first")->trigger();
    EXPECT_EQ(dialogs_.last().text, "资产部门意见日期不能为空！");
    EXPECT_FALSE(w.Locked());
    EXPECT_FALSE(w.Command("m_delete")->isEnabled());
    EXPECT_EQ(w.CboDw->currentText(), "一分厂");
    EXPECT_FALSE(w.BillChanged) << "filling the bill marks nothing";

    w.Command("m_next")->trigger();
    EXPECT_EQ(w.TxtYno->text(), "BFBp200700002");
    EXPECT_TRUE(w.Locked()) << "May is closed";
    EXPECT_TRUE(box(w, "TxtPrincipal4")->isReadOnly());
    EXPECT_FALSE(w.VfgSJ->Editable());
    EXPECT_FALSE(w.Command("m_insert")->isEnabled());
    EXPECT_EQ(w.VfgSJ->TextMatrix(3, 6), "") << "an amount of 0 shows empty";
    EXPECT_FALSE(w.BillChanged);

    w.Command("m_next")->trigger();
    EXPECT_FALSE(w.Locked());
    EXPECT_TRUE(w.VfgSJ->Editable());
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 6), "0.5");
    EXPECT_FALSE(w.BillChanged);

    // A database failure while stepping is told and the window stays.
    exec("DROP TABLE BBpBfBsInfo");
    dialogs_.answer(vbOK);
    w.Command("m_previous")->trigger();
    EXPECT_TRUE(dialogs_.last().text.contains("BBpBfBsInfo")) << dialogs_.last().text.toStdString();
    EXPECT_EQ(w.TxtYno->text(), "BFBp200700003");
    w.Unload();
}

TEST_F(FrmBBpBfBsTest, AFailedSaveKeepsTheStoredRowsAndTheEdits)
{
    // Both units own a bill with the same number, which is allowed because unit and number
    // together identify a bill. Moving the first bill to 二分厂 makes the pair collide with the
    // second.
    storeScrap("110100", "BFBp200700001", "2007-05-10", {{"车床", 100}});
    storeScrap("110200", "BFBp200700001", "2007-05-10", {{"铣床", 100}});
    FrmBBpBfBs w;
    w.Prepare(false, QString(), {});
    w.Command("m_first")->trigger();
    w.CboDw->setCurrentIndex(w.CboDw->findText("二分厂"));
    w.VfgSJ->setTextMatrix(2, 1, "新车床");
    dialogs_.answer(vbOK);
    w.Command("m_save")->trigger();
    EXPECT_EQ(dialogs_.last().text, "该单据号已存在！");
    EXPECT_EQ(scalar("SELECT group_concat(BpUnit || AssetName) FROM BBpBfBsInfo ORDER BY BpUnit").toString(),
              "110100车床,110200铣床");
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpBfBs").toInt(), 2);
    EXPECT_TRUE(w.BillChanged);
    // The list entry must go on naming 110100 after the failed save, since later steps and deletes
    // find the stored bill through it.
    EXPECT_EQ(w.List.current()->units, QStringList{"110100"}) << "the list still names the stored bill";
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 1), "新车床");

    // Leaving asks; Cancel stays, No drops the edits.
    dialogs_.answer(vbCancel);
    w.Command("m_next")->trigger();
    EXPECT_EQ(w.List.current()->units, QStringList{"110100"});
    dialogs_.answer(vbNo);
    w.Command("m_next")->trigger();
    EXPECT_EQ(w.List.current()->units, QStringList{"110200"});
    EXPECT_FALSE(w.BillChanged);

    // An edited bill deleted: its lines go with it and nothing is offered for saving.
    w.VfgSJ->setTextMatrix(2, 1, "改过");
    // One answer is enough, for the question about deleting. The edit made just before raises no
    // second question, and after the last bill is gone the list falls back to the one before it.
    dialogs_.answer(vbOK);
    w.Command("m_delete")->trigger();
    EXPECT_EQ(scalar("SELECT group_concat(BpUnit) FROM BBpBfBsInfo").toString(), "110100");
    EXPECT_EQ(w.List.current()->units, QStringList{"110100"});
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 1), "车床");
    EXPECT_FALSE(w.BillChanged);
    w.Unload();
}

// A save of a stored bill writes what was typed; every other value, a received price of
// 1000.125, a Null, a name past its cell's limit, stays as stored, also on a line that moved up.
TEST_F(FrmBBpBfBsTest, ASaveWritesWhatWasTypedAndLeavesTheRestAsStored)
{
    const QString longName(150, QChar(u'资'));
    const QStringList tables = {"BBpBfBs", "BBpBfBsInfo"};
    // Stored values are keyed as table/number/line.column for lines and table/number.column for
    // the bill itself. The expected values are written as SQL literals, so texts carry quotes and
    // numbers do not.
    const QString line = "BBpBfBsInfo/BFBp200700001/";
    const struct {
        const char* what;
        std::function<void(FrmBBpBfBs&)> edit;
        QMap<QString, QString> changed;
    } cases[] = {
        {"a person typed",
         [](FrmBBpBfBs& w) {
             box(w, "TxtPrincipal4")->selectAll();
             typeText(box(w, "TxtPrincipal4"), "钱");
         },
         {{"BBpBfBs/BFBp200700001.Principal4", "'钱'"}}},
        {"a line's note typed", [](FrmBBpBfBs& w) { typeCell(w.VfgSJ, 3, 9, "备注"); },
         {{line + "3.AsseNote", "'备注'"}}},
        {"a line's price typed: the amount from it", [](FrmBBpBfBs& w) { typeCell(w.VfgSJ, 3, 5, "12.34"); },
         {{line + "3.price", "12.34"}, {line + "3.AsseM", "24.68"}}},
        {"the price and quantity cells typed as they stand, a person typed",
         [](FrmBBpBfBs& w) {
             // Each cell is opened and closed with Enter without a change. That must not count as
             // typing, or the rounded text on screen could replace the more exact stored value.
             for (const int col : {4, 5})
                 pressEnter(openCell(w.VfgSJ, 3, col));
             box(w, "TxtPrincipal4")->selectAll();
             typeText(box(w, "TxtPrincipal4"), "钱");
         },
         {{"BBpBfBs/BFBp200700001.Principal4", "'钱'"}}},
        {"the line above taken off: the other moves up whole",
         [](FrmBBpBfBs& w) {
             // Removing row 2 moves the line of row 3 up. The empty map of changes marks this case
             // for the separate comparison below.
             w.VfgSJ->setCurrentCell(2, 1);
             w.m_undo_Click();
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines and bills are emptied for each case, so that no case starts from what the one
        // before it saved.
        exec("DELETE FROM BBpBfBsInfo");
        exec("DELETE FROM BBpBfBs");
        storeScrap("110100", "BFBp200700001", "2007-05-10", {{longName, 1000.125}, {"刨床", 10.005}});
        // With quantity 2 the typed price 12.34 gives the amount 24.68. The Null is there to show
        // that a cell displayed as empty is not written back as an empty text.
        exec("UPDATE BBpBfBsInfo SET AsseNum = 2, AsseM = 20.01, AsseSpec = NULL WHERE BillNo = 3");
        const auto before = test::StoredBillValues(tables);
        FrmBBpBfBs w;
        w.Prepare(false, QString(), {});
        w.Command("m_first")->trigger();
        c.edit(w);
        EXPECT_TRUE(w.SaveBpBill());
        w.Unload();
        QMap<QString, QString> after = test::StoredBillValues(tables);
        if (c.changed.isEmpty()) {   // the line stored as 3 is line 2 now
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (it.key().startsWith(line + "3.") && !it.key().endsWith(".BillNo"))
                    EXPECT_EQ(after.take(QString(it.key()).replace(line + "3.", line + "2.")), *it) << it.key().toStdString();
            EXPECT_EQ(after.take(line + "2.BillNo"), "2");
            // Once the moved values are taken out, no old line key may remain: neither the removed
            // line's values nor a second copy under 3. What is left belongs to the bill itself and
            // must equal the values before.
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (it.key().startsWith(line))
                    EXPECT_FALSE(after.contains(it.key())) << it.key().toStdString();
            for (auto it = after.cbegin(); it != after.cend(); ++it)
                EXPECT_EQ(*it, before.value(it.key())) << it.key().toStdString();
            continue;
        }
        EXPECT_EQ(test::ValueChanges(before, after), c.changed);
    }

    // A save compares with what the last one stored: a box emptied again after a save is
    // stored empty, not as the Null it loaded.
    FrmBBpBfBs w;
    w.Prepare(false, QString(), {});
    w.Command("m_first")->trigger();
    // The first pass stores a name and the second clears it with the Delete key, since an empty
    // text has no keys to type. quote() in the query tells an empty text, '', from NULL.
    for (const char* typed : {"钱", ""}) {
        box(w, "TxtLedger1")->selectAll();
        if (*typed)
            typeText(box(w, "TxtLedger1"), typed);
        else
            QTest::keyClick(box(w, "TxtLedger1"), Qt::Key_Delete);
        EXPECT_TRUE(w.SaveBpBill());
        EXPECT_EQ(scalar("SELECT quote(Ledger1) FROM BBpBfBs").toString(), QStringLiteral("'%1'").arg(typed));
    }
    w.Unload();
}

TEST_F(FrmBBpBfBsTest, ASaveOfABillAnotherUserChangedIsRefusedAndOffersToShowItAgain)
{
    storeScrap("110100", "BFBp200700001", "2007-05-10", {{"车床", 100}});
    FrmBBpBfBs w;
    w.Prepare(false, QString(), {});
    w.Command("m_first")->trigger();
    // The other user changes a line while this window edits the bill's head. The save is still
    // refused, so the comparison covers the bill as a whole and not just the fields edited here.
    asOtherUser([] { exec("UPDATE BBpBfBsInfo SET AssetName='铣床'"); });
    const QString question = "已有人修改此记录, 或记录已被删除。\n是否放弃本次修改，重新读取该单据？";
    box(w, "TxtPrincipal4")->setText("钱八");
    ASSERT_TRUE(w.BillChanged);
    dialogs_.answer(vbNo);
    w.Command("m_save")->trigger();
    EXPECT_EQ(dialogs_.last().text, question);
    EXPECT_TRUE(w.BillChanged) << "kept on No";
    EXPECT_EQ(scalar("SELECT Principal4 || AssetName FROM BBpBfBs JOIN BBpBfBsInfo USING (BillCode)").toString(),
              "赵六铣床");

    dialogs_.answer(vbYes);
    w.Command("m_save")->trigger();
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 1), "铣床") << "shown again as stored";
    EXPECT_EQ(box(w, "TxtPrincipal4")->text(), "赵六");
    EXPECT_FALSE(w.BillChanged);

    // Shown again, it saves, and saves once more after that.
    box(w, "TxtPrincipal4")->setText("钱八");
    w.Command("m_save")->trigger();
    typeCell(w.VfgSJ, 2, 1, "刨床");
    w.Command("m_save")->trigger();
    EXPECT_FALSE(w.BillChanged);
    EXPECT_EQ(scalar("SELECT Principal4 || AssetName FROM BBpBfBs JOIN BBpBfBsInfo USING (BillCode)").toString(),
              "钱八刨床");
    w.Unload();
}

TEST_F(FrmBBpBfBsTest, ADeleteOfABillAnotherUserChangedIsRefusedAndShowsItAgain)
{
    storeScrap("110100", "BFBp200700001", "2007-05-10", {{"车床", 100}});
    FrmBBpBfBs w;
    w.Prepare(false, QString(), {});
    w.Command("m_first")->trigger();
    asOtherUser([] { exec("UPDATE BBpBfBsInfo SET AssetName='铣床'"); });
    // The first answer confirms the delete and the second closes the message that the record has
    // changed. The bill is then read again, so the next delete works from current values and needs
    // just the confirmation.
    dialogs_.answer(vbOK).answer(vbOK);
    w.Command("m_delete")->trigger();
    EXPECT_EQ(dialogs_.last().text, "已有人修改此记录, 或记录已被删除。");
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpBfBs JOIN BBpBfBsInfo USING (BillCode)").toInt(), 1) << "nothing deleted";
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 1), "铣床") << "shown as stored";

    dialogs_.answer(vbOK);
    w.Command("m_delete")->trigger();
    EXPECT_EQ(scalar("SELECT (SELECT count(*) FROM BBpBfBs) + (SELECT count(*) FROM BBpBfBsInfo)").toInt(), 0);
    w.Unload();
}

TEST_F(FrmBBpBfBsTest, FieldsAndRowsFollowTheirInputRules)
{
    FrmBBpBfBs w;
    w.Prepare(false, QString(), {});
    QLineEdit* leader = box(w, "TxtLedger1");
    // The limit is 20 bytes, not 20 characters. After 19 letters a Chinese character needs more
    // than the one byte left and is refused whole, while one more letter still fits.
    typeText(leader, "abcdefghijklmnopqrs");
    typeText(leader, "张");
    EXPECT_EQ(leader->text(), "abcdefghijklmnopqrs") << "19 bytes leave no room for a Chinese character";
    typeText(leader, "t");
    EXPECT_EQ(leader->text().size(), 20);

    // A class with sub-classes is no class; the unit typed before goes too.
    typeCell(w.VfgSJ, 2, 3, "只");
    typeCell(w.VfgSJ, 2, 0, "01");
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 0), "");
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 3), "");

    // Row commands: insert below the current line, delete keeps the row count.
    putLine(w, 2, "车床", "1", "10", "10");
    putLine(w, 3, "铣床", "1", "20", "20");
    // Inserting at row 2 puts the empty row at 3, makes it current and pushes 铣床 to row 4, so the
    // grid grows from 8 to 9 rows. Deleting row 4 takes 20 off the total of 30, and the grid stays
    // at 9 rows.
    w.VfgSJ->setCurrentCell(2, 1);
    w.m_insert_Click();
    EXPECT_EQ(w.VfgSJ->Rows(), 9);
    EXPECT_EQ(w.VfgSJ->Row(), 3);
    EXPECT_EQ(w.VfgSJ->TextMatrix(4, 1), "铣床");
    w.VfgSJ->setCurrentCell(4, 1);
    w.m_undo_Click();
    EXPECT_EQ(w.VfgSJ->Rows(), 9);
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("￥ 10.00")) << "the removed amount leaves the total";
    w.VfgSJ->setCurrentCell(1, 1);
    w.m_undo_Click();
    EXPECT_EQ(w.VfgSJ->Rows(), 9) << "a heading row stays";
    w.Unload();
}

TEST_F(FrmBBpBfBsTest, AQueryListOpensTheBillReadOnly)
{
    storeScrap("110100", "BFBp200700001", "2007-05-10", {{"车床", 100}});
    storeScrap("110200", "BFBp200700001", "2007-05-10", {{"铣床", 100}});
    FrmBBpBfBs w;
    // The number alone would fit both stored bills; the unit list 110200 decides which one opens.
    w.Prepare(true, "BFBp200700001", {"110200"});
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 1), "铣床");
    QStringList toolbar;
    for (const char* key : {"print", "prnview", "save", "add", "delete", "查询", "first", "prior", "next", "last",
                            "insert", "undo", "m2", "m3", "m4", "help", "exit"})
        if (w.Command(QStringLiteral("Toolbar1.") + key)->isVisible())
            toolbar << key;
    EXPECT_EQ(toolbar, (QStringList{"print", "prnview", "help", "exit"}));
    EXPECT_FALSE(w.Menu("m_edit")->menuAction()->isVisible());
    EXPECT_FALSE(w.Menu("m_que")->menuAction()->isVisible());
    EXPECT_FALSE(w.VfgSJ->Editable());
    EXPECT_FALSE(w.CboDw->isEnabled());
    EXPECT_TRUE(box(w, "TxtLedger1")->isReadOnly());
    EXPECT_TRUE(w.TxtAtt->isReadOnly());
    EXPECT_TRUE(!date(w, 4)->isEnabled() || date(w, 4)->isReadOnly());
    w.Unload();
}

TEST_F(FrmBBpBfBsTest, ColumnWidthsTravelAsPixelsHalvesToEven)
{
    const struct {
        int twips;
        double perPixel;
        int pixels;
    } cases[] = {{1807, 15, 120}, {1806, 12, 150}, {1818, 12, 152}, {1830, 12, 152}, {1842, 12, 154}};
    // 1806/12 is 150.5 and goes to 150, while 1818/12 is 151.5 and goes to 152: a half goes to the
    // even neighbour. Going back is not exact, since 1806 twips become 150 pixels and then 1800
    // twips.
    for (const auto& c : cases)
        EXPECT_EQ(TwipsToPixels(c.twips, c.perPixel), c.pixels) << c.twips << "/" << c.perPixel;
    EXPECT_EQ(PixelsToTwips(120, 15), 1800);
    EXPECT_EQ(PixelsToTwips(150, 12), 1800);
}

TEST_F(FrmBBpBfBsTest, PrintingFillsOnlyTheCurrentBillAndTheTemplateIsPutBack)
{
    storeScrap("110100", "BFBp200700001", "2007-05-10", {{"车床", 100}, {"铣床", 0}});
    exec("UPDATE BBpBfBs SET Ledger1='钱七', Attis=3");
    for (int i = 0; i < 7; ++i)
        exec("INSERT INTO BBpBfBsInfo (BillCode, BpUnit, BillNo, AssetName, AsseM) VALUES ('BFBp200700002', "
             "'110100', ?, '零件', 1)", {10 + i});
    exec("INSERT INTO BBpBfBs (BpUnit, BillCode, Date4) VALUES ('110100', 'BFBp200700002', '2007-05-11')");
    // With no printer name the print command stops at its message. The template is available all
    // the same, so the filling steps can be called directly below.
    SystemPrinter().DeviceName.clear();
    FrmBBpBfBs w;
    w.Prepare(false, QString(), {});
    dialogs_.answer(vbOK);
    w.Command("m_print")->trigger();
    EXPECT_EQ(dialogs_.last().text, "未安装打印机！");
    EXPECT_EQ(dialogs_.last().title, "错误");

    ASSERT_NE(w.Template(), nullptr);
    CellWorkbook& book = *w.Template();
    w.Command("m_first")->trigger();
    w.VfgSJ->setColumnWidth(1, 150);
    // The second pass shows that filling replaces the rows instead of adding to them. The grid's 8
    // rows less 2 headings give 6, on top of the template's own 10.
    for (int pass = 0; pass < 2; ++pass) {
        w.BpWidthsToCell();
        w.FillBpCellHead();
        w.FillBpCellRows();
        w.FillBpCellFoot();
        EXPECT_EQ(book.GetRows(0), 10 + 6) << "six grid rows, pass " << pass;
    }
    EXPECT_EQ(book.GetCellString(2, 5, 0), "车床");
    EXPECT_EQ(book.GetCellDouble(7, 5, 0), 100);
    EXPECT_EQ(book.GetCellString(7, 6, 0), "") << "a zero amount prints empty";
    EXPECT_EQ(book.GetCellString(1, 3, 0), "单位：一分厂");
    EXPECT_EQ(book.GetCellString(6, 3, 0), "附件：3 张");
    // The foot moves down with the inserted rows: this label stands in row 7 of the empty template
    // and, six rows further on, in row 13 here.
    EXPECT_EQ(book.GetCellString(1, 13, 0), "主管领导：钱七");
    EXPECT_EQ(book.GetCellString(8, 15, 0), "日  期：2007-05-10");
    EXPECT_EQ(book.GetCellString(1, 15, 0), "日  期：") << "an empty date prints nothing";
    EXPECT_TRUE(book.GetCellString(1, 11, 0).startsWith("合计金额(大写）:壹佰元整"));
    EXPECT_EQ(book.GetColWidth(2, 0), 150);

    w.Command("m_next")->trigger();
    w.FillBpCellRows();
    EXPECT_EQ(book.GetRows(0), 10 + 7) << "the other bill's seven lines, nothing left over";
    EXPECT_EQ(book.GetCellString(2, 5, 0), "零件");

    // Unload writes the template back without bill data: 10 rows again and labels with no values.
    // The column width is meant to last, so the 150 set in the grid is found in the saved file.
    w.Unload();
    CellWorkbook saved;
    ASSERT_EQ(saved.Open(templates_.filePath("固定资产报废、报损报批单.cll")), 1);
    EXPECT_EQ(saved.GetRows(0), 10) << "no detail rows";
    EXPECT_EQ(saved.GetCellString(1, 3, 0), "单位：");
    EXPECT_EQ(saved.GetCellString(1, 7, 0), "主管领导：");
    EXPECT_EQ(saved.GetColWidth(2, 0), 150);
}

}  // namespace
