/*
 * Drives the stocktake bill window through its grid, its commands and the shared dialog queue,
 * then checks the window's state and the rows in BBpPyPk and BBpPyPkInfo. A test usually calls
 * Prepare first, fills cells or steps to a stored bill, acts, and ends with Unload. Answers for
 * message boxes are queued in dialogs_ before the action that opens them, and the boxes shown are
 * read back afterwards. Grid lines start in row 2 under two header rows, and a saved line takes
 * its row as BillNo. The printing test goes on to the template file on disk, which carries column
 * widths from one window to the next.
 */
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

#include "approval/ApprovalFixture.h"
#include "approval/FrmBBpPyPk.h"
#include "platform/CellWorkbook.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/SystemPrinter.h"
#include "shell/LoginState.h"

using namespace zcgl;

namespace {

class FrmBBpPyPkTest : public test::ApprovalFixture {
protected:
    void SetUp() override
    {
        ApprovalFixture::SetUp();
        setRight("wang", "bp02", -1, -1);
        CurFunId = QStringLiteral("bp02");
    }

    // Gathers the texts of the boxes recorded since the last dialogs_.clear(), in order. Comparing
    // the whole list therefore also proves that no further box was shown.
    QStringList boxTexts() const
    {
        QStringList t;
        for (const auto& b : dialogs_.boxes())
            t << b.text;
        return t;
    }

    // Finds the date field of an opinion block, 1 to 4, by its object name. findChild gives null
    // for a number without a field, and the callers use the result unchecked.
    static DateW* date(FrmBBpPyPk& w, int block) { return w.findChild<DateW*>(QStringLiteral("TxtDate%1").arg(block)); }

    // Cells 0 to 12 of a line put straight into the grid ("" leaves a cell empty).
    static void putLine(FrmBBpPyPk& w, int row, const QStringList& cells)
    {
        // Only as many columns as the list holds are written, so a shorter list leaves the cells
        // to its right as they were. Clearing a line takes a list of empty strings.
        for (int col = 0; col < cells.size(); ++col)
            w.VfgSJ->setTextMatrix(row, col, cells[col]);
    }
    // Columns 4 to 12 are price, book quantity and value, actual quantity and value, surplus pair,
    // deficit pair. Here 5 - 3 = 2 pieces at 10 give a surplus value of 20.
    static QStringList surplusLine(const QString& name)
    {
        return {"02", name, "", "台", "10", "3", "30", "5", "50", "2", "20", "", ""};
    }
    // The mirror case: book 5, actual 3, so the difference 2 and 20 stands in columns 11 and 12.
    // Columns 9 and 10 are given as empty strings so that laying this over a surplus line wipes
    // its figures.
    static QStringList deficitLine(const QString& name)
    {
        return {"02", name, "", "台", "10", "5", "50", "3", "30", "", "", "2", "20"};
    }

    // A new surplus bill that passes every check: unit 一分厂, unit date in May, one line.
    static void validBill(FrmBBpPyPk& w)
    {
        w.Prepare(false, QString(), {});
        w.CboDw->setCurrentIndex(w.CboDw->findText("一分厂"));
        date(w, 3)->setDateText("2007-05-20");
        putLine(w, 2, surplusLine("车床"));
    }

    // Writes the bill straight to the tables, past the window's checks, so that states a save
    // would refuse, such as a Null unit date, can be set up. The lines carry surplus figures
    // whatever the type is.
    static void storeBill(const QString& unit, const QString& code, int type, const QVariant& date3,
                          const QStringList& names)
    {
        exec("INSERT INTO BBpPyPk (BpUnit, BillCode, BillType, Date3, Ledger3) VALUES (?, ?, ?, ?, '钱七')",
             {unit, code, type, date3});
        // Numbering starts at 2 because a save numbers lines by grid row and the first line stands
        // in row 2.
        int no = 2;
        for (const QString& name : names)
            exec("INSERT INTO BBpPyPkInfo (BpUnit, BillCode, BillNo, AssetType, AssetName, price, AccNum, AccM, "
                 "FactNum, FactM, AddNum, AddM) VALUES (?, ?, ?, '02', ?, 10, 3, 30, 5, 50, 2, 20)",
                 {unit, code, no++, name});
    }

    static QStringList row(FrmBBpPyPk& w, int r, int from, int to)
    {
        QStringList out;
        for (int c = from; c <= to; ++c)
            out << w.VfgSJ->TextMatrix(r, c);
        return out;
    }
};

TEST_F(FrmBBpPyPkTest, OpensOnANewSurplusBillWhoseTypeIsAChange)
{
    // Set before Prepare, because the new bill takes its unit date from the business date.
    BizDate = QDate(2007, 5, 18);
    FrmBBpPyPk w;
    w.Prepare(false, QString(), {});
    EXPECT_EQ(w.CboDjLx->currentText(), "盘盈");
    EXPECT_EQ(w.TxtYno->text(), "YkBp200700001");
    EXPECT_TRUE(w.IsNewBill);
    EXPECT_FALSE(w.BillChanged);
    EXPECT_EQ(date(w, 3)->dateText(), "2007-05-18") << "a date of the open period";
    EXPECT_EQ(w.CboDw->currentText(), "演示单位");
    // Two header rows and six empty lines.
    EXPECT_EQ(w.VfgSJ->Rows(), 8);
    EXPECT_EQ(w.VfgSJ->Cols(), 14);
    // A caption that spans a quantity and a value column is repeated in both cells; the second
    // header row tells the two apart.
    EXPECT_EQ(row(w, 0, 4, 13), (QStringList{"单价", "帐存", "帐存", "实存", "实存", "盘盈", "盘盈", "盘亏", "盘亏", "原因"}));
    EXPECT_EQ(row(w, 1, 5, 12), (QStringList{"数量", "原值", "数量", "原值", "数量", "原值", "数量", "原值"}));
    EXPECT_TRUE(w.Command("numSend")->isVisible());
    EXPECT_FALSE(w.Command("numRevice")->isVisible());
    w.CboDjLx->setCurrentIndex(1);
    EXPECT_TRUE(w.BillChanged) << "a new type alone must not be lost on leaving";
    w.Unload();
}

TEST_F(FrmBBpPyPkTest, QuantitiesTypedGiveTheDifferenceOfTheBillsDirection)
{
    // One run of typing into a fresh bill. The order of the typed cells matters, because the
    // direction is checked when the second quantity arrives.
    struct Case {
        const char* name;
        int type;
        QList<std::pair<int, QString>> typed;   // (column, text) typed into row 2 in order
        QString message;                        // "" when none
        QStringList cells;                      // columns 4 to 12 afterwards
    };
    // A quantity times the price fills its value: 3 at 10 gives 30, 5 gives 50, and the difference
    // 2 gives 20. A quantity against the bill's direction is taken out with its value, and it is
    // the one typed last that goes, be it actual or book. Values typed without quantities are only
    // subtracted, 50 - 80 = -30, and raise no message.
    const Case cases[] = {
        {"surplus", 0, {{4, "10"}, {5, "3"}, {7, "5"}}, "", {"10", "3", "30", "5", "50", "2", "20", "", ""}},
        {"surplus against its direction", 0, {{4, "10"}, {5, "5"}, {7, "3"}}, "盘盈单内实存数量必须大于帐存数量！",
         {"10", "5", "50", "", "", "", "", "", ""}},
        {"surplus with equal book typed last", 0, {{4, "10"}, {7, "4"}, {5, "4"}}, "盘盈单内实存数量必须大于帐存数量！",
         {"10", "", "", "4", "40", "", "", "", ""}},
        {"deficit", 1, {{4, "10"}, {5, "5"}, {7, "3"}}, "", {"10", "5", "50", "3", "30", "", "", "2", "20"}},
        {"deficit with equal quantities", 1, {{4, "10"}, {5, "3"}, {7, "3"}}, "盘亏单内实存数量必须小于帐存数量！",
         {"10", "3", "30", "", "", "", "", "", ""}},
        {"one quantity only", 0, {{4, "10"}, {7, "5"}}, "", {"10", "", "", "5", "50", "", "", "", ""}},
        {"book value typed", 0, {{6, "80"}, {8, "50"}}, "", {"", "", "80", "", "50", "", "-30", "", ""}},
    };
    for (const Case& c : cases) {
        FrmBBpPyPk w;
        w.Prepare(false, QString(), {});
        w.CboDjLx->setCurrentIndex(c.type);
        typeCell(w.VfgSJ, 2, 0, "02");
        dialogs_.clear();
        // Queued before typing, since the box opens while the cell is being committed.
        if (!c.message.isEmpty())
            dialogs_.answer(vbOK);
        for (const auto& [col, text] : c.typed)
            typeCell(w.VfgSJ, 2, col, text);
        EXPECT_EQ(boxTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialogs_.last().title, "系统提示") << c.name;
            EXPECT_EQ(w.VfgSJ->Row(), 2) << c.name;
            // The cursor stays on the refused cell, which is the last one typed.
            EXPECT_EQ(w.VfgSJ->Col(), c.typed.last().first) << c.name;
        }
        EXPECT_EQ(row(w, 2, 4, 12), c.cells) << c.name;
        w.Unload();
    }

    // Only the bill's own difference columns open for typing.
    FrmBBpPyPk w;
    w.Prepare(false, QString(), {});
    // typeCell returns this marker when the cell opens no editor, and otherwise the text the cell
    // ends up with.
    EXPECT_EQ(typeCell(w.VfgSJ, 2, 11, "1"), "<no editor>");
    EXPECT_EQ(typeCell(w.VfgSJ, 2, 9, "1"), "1");
    w.CboDjLx->setCurrentIndex(1);
    EXPECT_EQ(typeCell(w.VfgSJ, 2, 10, "1"), "<no editor>");
    EXPECT_EQ(typeCell(w.VfgSJ, 2, 12, "1"), "1");
    w.Unload();
}

TEST_F(FrmBBpPyPkTest, ChecksStopTheSaveInTheirOrder)
{
    // June is closed while the valid bill is dated in May, so only the case that moves the unit
    // date to June meets the period check.
    closeMonth("06");
    struct Case {
        const char* name;
        // Damages an otherwise valid bill just before the save.
        std::function<void(FrmBBpPyPk&)> spoil;
        QString message;
        QString title;
        int row, col;   // the grid's current cell, -1 when not checked
    };
    const QString err = "错误提示";
    // Cases named "before" carry two faults at once, and the message expected is that of the
    // earlier check. With no unit and month 13 in the first date, for example, only the unit is
    // asked for. Switching the type while surplus figures remain likewise reports those figures
    // before the missing deficit quantity.
    const Case cases[] = {
        {"number prefix", [](FrmBBpPyPk& w) { w.TxtYno->setText("BFBp200700001"); }, "编号必须以YkBp开始！", err, -1, -1},
        {"number taken by another unit",
         [](FrmBBpPyPk&) { exec("INSERT INTO BBpPyPk (BpUnit, BillCode) VALUES ('110200', 'YkBp200700001')"); },
         "该编号已经存在,请改成其他编号！", err, -1, -1},
        {"no unit before a bad date", [](FrmBBpPyPk& w) { w.CboDw->setCurrentIndex(-1);
                                                          date(w, 1)->setDateText("2007-13-01"); },
         "请选择单位", err, -1, -1},
        {"federation date", [](FrmBBpPyPk& w) { date(w, 1)->setDateText("2007-13-01"); }, "澜岳意见日期格式错误", err, -1, -1},
        {"finance date", [](FrmBBpPyPk& w) { date(w, 2)->setDateText("2007-02-30"); }, "财务（审计）部门意见日期格式错误",
         err, -1, -1},
        {"no unit date", [](FrmBBpPyPk& w) { date(w, 3)->setDateText(DateW::EmptyMask); }, "请录入原单位日期", err, -1, -1},
        {"bad unit date", [](FrmBBpPyPk& w) { date(w, 3)->setDateText("2007-04-31"); }, "单位意见日期格式错误", err, -1, -1},
        {"closed month before the using date", [](FrmBBpPyPk& w) { date(w, 3)->setDateText("2007-06-03");
                                                                   date(w, 4)->setDateText("2007-13-01"); },
         "原单位意见日期必须控制在未结帐的会计期内！", "提示信息", -1, -1},
        {"using date", [](FrmBBpPyPk& w) { date(w, 4)->setDateText("2007-13-01"); }, "使用部门意见日期格式错误", err, -1, -1},
        {"no book quantity", [](FrmBBpPyPk& w) { w.VfgSJ->setTextMatrix(2, 5, ""); }, "请录入帐存数量", err, 2, 5},
        {"deficit value on a surplus bill", [](FrmBBpPyPk& w) { w.VfgSJ->setTextMatrix(2, 12, "5"); },
         "盘盈单内不允许录入盘亏资料！", err, 2, 11},
        {"no surplus quantity", [](FrmBBpPyPk& w) { w.VfgSJ->setTextMatrix(2, 9, ""); }, "请录入盘盈数量", err, 2, 9},
        {"surplus quantity on a deficit bill before its own",
         [](FrmBBpPyPk& w) { w.CboDjLx->setCurrentIndex(1); }, "盘亏单内不允许录入盘盈资料！", err, 2, 9},
        {"no deficit quantity", [](FrmBBpPyPk& w) { w.CboDjLx->setCurrentIndex(1);
                                                    putLine(w, 2, deficitLine("车床"));
                                                    // A quantity of 0 counts as not entered here, unlike
                                                    // a book quantity, where 0 is accepted.
                                                    w.VfgSJ->setTextMatrix(2, 11, "0"); },
         "请录入盘亏数量", err, 2, 11},
        {"a reason alone is a line", [](FrmBBpPyPk& w) { w.VfgSJ->setTextMatrix(3, 13, "漏记"); }, "请录入资产类别",
         err, 3, 0},
        {"no lines", [](FrmBBpPyPk& w) { putLine(w, 2, QStringList(13, QString())); }, "请录入明细数据！", err, 3, 0},
    };
    for (const Case& c : cases) {
        // One case stores a rival bill under the first number. Emptying the table lets each new
        // window start again from YkBp200700001.
        exec("DELETE FROM BBpPyPk");
        FrmBBpPyPk w;
        validBill(w);
        c.spoil(w);
        dialogs_.clear();
        dialogs_.answer(vbOK);
        EXPECT_FALSE(w.SaveBpBill()) << c.name;
        // A single box means the save stopped at the first failing check.
        EXPECT_EQ(boxTexts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(dialogs_.last().title, c.title) << c.name;
        if (c.row >= 0)
            EXPECT_EQ(std::make_pair(w.VfgSJ->Row(), w.VfgSJ->Col()), std::make_pair(c.row, c.col)) << c.name;
        // A refused save must leave the bill marked as changed, or the edits could be lost on
        // leaving.
        EXPECT_TRUE(w.BillChanged) << c.name;
        w.Unload();
    }
    // Counted after the whole loop: none of the refused saves left a line behind.
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpPyPkInfo").toInt(), 0);
}

TEST_F(FrmBBpPyPkTest, TheTotalAddsBothDirectionsAndNeverKeepsAStaleFigure)
{
    FrmBBpPyPk w;
    validBill(w);
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("   ￥ 20.00"));
    w.CboDjLx->setCurrentIndex(1);
    putLine(w, 2, deficitLine("车床"));
    // Twelve integer digits and two decimals, the highest total that still saves.
    w.VfgSJ->setTextMatrix(2, 12, "999999999999.99");
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("999,999,999,999.99"));
    EXPECT_TRUE(w.SaveBpBill()) << "the largest total passes";

    dialogs_.clear();
    // Two answers: one for the box raised when the cell is set, one for the box of the refused
    // save.
    dialogs_.answer(vbOK).answer(vbOK);
    // One cent above the largest total.
    w.VfgSJ->setTextMatrix(2, 12, "1000000000000");
    EXPECT_EQ(boxTexts(), QStringList{"您的输入数据超出范围。"});
    EXPECT_EQ(w.VfgSum->TextMatrix(0, 1), "") << "no earlier total to print";
    EXPECT_FALSE(w.SaveBpBill());
    EXPECT_EQ(dialogs_.last().text, "您的输入数据太大!。");
    // The stored line still holds the value of the earlier successful save.
    EXPECT_EQ(scalar("SELECT LoseM FROM BBpPyPkInfo").toDouble(), 999999999999.99);

    // Words too long for the padding still make a total.
    w.VfgSJ->setTextMatrix(2, 12, "987654321098.76");
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("   ￥ 987,654,321,098.76"));
    // Deleting a line takes its value out of the total.
    putLine(w, 3, deficitLine("铣床"));
    // The delete command works on the current line. Row 2 with its huge value goes, and the line
    // of 20 from row 3 is what the total has left.
    w.VfgSJ->setCurrentCell(2, 1);
    w.m_undo_Click();
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("   ￥ 20.00"));
    w.Unload();
}

TEST_F(FrmBBpPyPkTest, LinesAreNumberedByTheirRowsAndAStoredZeroSavesAgain)
{
    {
        FrmBBpPyPk w;
        validBill(w);
        // Row 3 stays empty on purpose, to show that the number follows the row and not the count
        // of lines. The book quantity is a typed 0 with no book value.
        putLine(w, 4, {"0101", "仓库", "", "栋", "100", "0", "", "1", "100", "1", "100"});
        typeText(w.findChild<QLineEdit*>("TxtLedger3"), "钱七");
        w.Command("m_save")->trigger();
        EXPECT_FALSE(w.BillChanged);
        w.Unload();
    }
    EXPECT_EQ(scalar("SELECT group_concat(BillNo || AssetName || AccNum, ' ') FROM BBpPyPkInfo").toString(),
              "2车床3.0 4仓库0.0");
    // The unit 110100 and type 0 run together in the result. Joining a Null with || would make the
    // whole text Null, hence the ifnull around the empty date.
    EXPECT_EQ(scalar("SELECT BpUnit || BillType || Ledger3 || Date3 || ifnull(Date1, '-') FROM BBpPyPk").toString(),
              "1101000钱七2007-05-20-");

    FrmBBpPyPk w;
    // Opens the stored bill by its number and unit, where the other windows here start on a new
    // bill.
    w.Prepare(true, "YkBp200700001", {"110100"});
    EXPECT_EQ(row(w, 3, 1, 1), QStringList{"仓库"}) << "rows close up";
    EXPECT_EQ(row(w, 3, 5, 7), (QStringList{"0", "", "1"})) << "the book quantity 0 stays typed";
    EXPECT_FALSE(w.BillChanged);
    w.Unload();

    FrmBBpPyPk e;
    e.Prepare(false, QString(), {});
    e.Command("m_first")->trigger();
    e.findChild<QLineEdit*>("TxtLedger1")->setText("李四");
    dialogs_.clear();
    EXPECT_TRUE(e.SaveBpBill()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(scalar("SELECT group_concat(BillNo || AssetName, ' ') FROM BBpPyPkInfo").toString(), "2车床 3仓库");

    // Moving the bill onto a key that is taken changes nothing.
    storeBill("110200", "YkBp200700001", 0, "2007-05-21", {"刨床"});
    // Number and unit together form the key. The same number may exist under two units until this
    // bill is moved to the unit that already has it.
    e.CboDw->setCurrentIndex(e.CboDw->findText("二分厂"));
    // Taken before the refused save, to show that the lines of both bills come through it
    // unchanged.
    const QString before = scalar("SELECT group_concat(BpUnit || BillNo || AssetName) FROM BBpPyPkInfo").toString();
    dialogs_.answer(vbOK);
    EXPECT_FALSE(e.SaveBpBill());
    EXPECT_EQ(dialogs_.last().text, "该单据号已存在！");
    EXPECT_EQ(scalar("SELECT group_concat(BpUnit || BillNo || AssetName) FROM BBpPyPkInfo").toString(), before);
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpPyPk").toInt(), 2);
    e.Unload();
}

TEST_F(FrmBBpPyPkTest, SteppingShowsBillsLockedByTheUnitDate)
{
    FrmBBpPyPk w;
    w.Prepare(false, QString(), {});
    // With no stored bills a step leaves the new bill and its number in place.
    w.Command("m_last")->trigger();
    EXPECT_EQ(w.List.rows.size(), 0) << "empty tables";
    EXPECT_TRUE(w.IsNewBill);
    EXPECT_EQ(w.TxtYno->text(), "YkBp200700001");
    w.Unload();

    // Closing May locks the bill dated 2007-05-10 and leaves the one dated 2007-06-10 open.
    closeMonth("05");
    storeBill("110100", "YkBp200700001", 0, QVariant(), {"车床"});
    storeBill("110100", "YkBp200700002", 1, "2007-05-10", {"铣床"});
    storeBill("110100", "YkBp200700003", 0, "2009-01-10", {"刨床"});
    storeBill("110100", "YkBp200700004", 0, "2007-06-10", {"钻床"});
    const struct {
        const char* step;
        QString code;
        QString type;
        bool locked;
        QString message;
    } steps[] = {
        {"m_first", "YkBp200700001", "盘盈", false, "原单位意见日期不能为空！"},
        {"m_next", "YkBp200700002", "盘亏", true, ""},
        {"m_next", "YkBp200700003", "盘盈", true, ""},
        {"m_next", "YkBp200700004", "盘盈", false, ""},
        {"m_next", "YkBp200700004", "盘盈", false, ""},
    };
    FrmBBpPyPk s;
    s.Prepare(false, QString(), {});
    for (const auto& st : steps) {
        dialogs_.clear();
        if (!st.message.isEmpty())
            dialogs_.answer(vbOK);
        s.Command(st.step)->trigger();
        EXPECT_EQ(s.TxtYno->text(), st.code) << st.step;
        EXPECT_EQ(s.CboDjLx->currentText(), st.type) << st.code.toStdString();
        EXPECT_EQ(s.Locked(), st.locked) << st.code.toStdString();
        // Deleting needs both an open period and a unit date, so the bill without a date cannot be
        // deleted although it is not locked.
        EXPECT_EQ(s.Command("m_delete")->isEnabled(), !st.locked && st.message.isEmpty()) << st.code.toStdString();
        EXPECT_EQ(boxTexts(), st.message.isEmpty() ? QStringList() : QStringList{st.message}) << st.code.toStdString();
        // Filling the fields from a stored bill must not count as an edit.
        EXPECT_FALSE(s.BillChanged) << st.code.toStdString();
    }
    s.Unload();
}

TEST_F(FrmBBpPyPkTest, PrintingFillsTheTemplateTheSameEachTimeAndKeepsWidths)
{
    storeBill("110100", "YkBp200700001", 0, "2007-05-10", {"车床"});
    // storeBill leaves these columns empty, and the head and foot of the print need them.
    exec("UPDATE BBpPyPk SET Attis=2, Ledger1='李四', Principal4='赵六'");
    {
        FrmBBpPyPk w;
        w.Prepare(false, QString(), {});
        ASSERT_NE(w.Template(), nullptr);
        CellWorkbook& book = *w.Template();
        EXPECT_EQ(book.GetRows(0), 12);
        w.FillBpCellRows();
        EXPECT_EQ(book.GetRows(0), 12 + 6) << "six empty lines of a new bill";
        w.Command("m_first")->trigger();
        w.VfgSJ->setColumnWidth(1, 150);
        // The second pass proves that filling starts over from the template's 12 rows: the count
        // stays 12 + 6 = 18 and does not grow to 24.
        for (int pass = 0; pass < 2; ++pass) {
            w.BpWidthsToCell();
            w.FillBpCellHead();
            w.FillBpCellRows();
            w.FillBpCellFoot();
            EXPECT_EQ(book.GetRows(0), 18) << "pass " << pass;
        }
        // Cells are addressed by column, row and sheet.
        EXPECT_EQ(book.GetCellString(13, 2, 0), "单据类型：盘盈");
        EXPECT_EQ(book.GetCellString(1, 3, 0), "单位：一分厂");
        EXPECT_EQ(book.GetCellString(6, 3, 0), "附件：2 张");
        EXPECT_EQ(book.GetCellString(13, 3, 0), "编号：YkBp200700001");
        EXPECT_EQ(book.GetCellString(1, 6, 0), "02 设备");
        EXPECT_EQ(book.GetCellDouble(11, 6, 0), 20);
        EXPECT_EQ(book.GetCellString(12, 6, 0), "") << "an empty deficit prints nothing";
        // The lines take rows 6 to 11, so the total stands in row 12. Only its start is compared,
        // because the amount in figures follows.
        EXPECT_TRUE(book.GetCellString(1, 12, 0).startsWith("合计金额(大写）:贰拾元整"));
        EXPECT_EQ(book.GetCellString(1, 14, 0), "主管领导：李四");
        EXPECT_EQ(book.GetCellString(8, 14, 0), "主管领导：钱七");
        // The foot moves down by the six inserted rows: this cell is row 11 in the file and row 17
        // here.
        EXPECT_EQ(book.GetCellString(8, 17, 0), "日  期：2007-05-10");
        EXPECT_EQ(book.GetCellString(12, 14, 0), "负责人：赵六");
        w.Unload();
    }
    // Read from disk after Unload: the file still has its base rows and bare labels, so nothing of
    // the filled bill was saved into it.
    CellWorkbook saved;
    ASSERT_EQ(saved.Open(templates_.filePath("固定资产盘盈盘亏报批（入账）单.cll")), 1);
    EXPECT_EQ(saved.GetRows(0), 12);
    EXPECT_EQ(saved.GetCellString(13, 3, 0), "编号：");
    EXPECT_EQ(saved.GetCellString(8, 11, 0), "日  期：");
    // Drops the template kept in memory, so that the next window has to read the file as a new
    // program run would.
    frmCell::DropDefault();
    FrmBBpPyPk again;
    again.Prepare(false, QString(), {});
    // ColWidth counts fifteen units for each one given to setColumnWidth, so 150 reads back as
    // 2250.
    EXPECT_EQ(again.VfgSJ->ColWidth(1), 150 * 15) << "the width outlives the program";
    again.Unload();

    // A template cut below its base rows is reported and left alone.
    saved.DeleteRow(6, 3, 0);
    saved.Save(templates_.filePath("固定资产盘盈盘亏报批（入账）单.cll"));
    // The bytes are kept to compare the file after the failed print and the Unload, where a width
    // save could have rewritten it.
    const QByteArray file = [&] {
        QFile f(templates_.filePath("固定资产盘盈盘亏报批（入账）单.cll"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    SystemPrinter().DeviceName = QStringLiteral("测试打印机");
    frmCell::DropDefault();
    FrmBBpPyPk cut;
    cut.Prepare(false, QString(), {});
    dialogs_.clear();
    dialogs_.answer(vbOK);
    cut.Command("m_print")->trigger();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().contains("格式不正确"));
    cut.Unload();
    QFile f(templates_.filePath("固定资产盘盈盘亏报批（入账）单.cll"));
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), file);
    // The printer name is not held by the window and outlasts it, so it is reset for the tests
    // that follow.
    SystemPrinter().DeviceName.clear();
}

}  // namespace
