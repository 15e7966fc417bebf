/*
 * Checks how add bills are written, read back, numbered and validated, and how their total line is
 * built. Bills are put together in memory by line() and bill(), written by WriteAddBill inside
 * WriteBooks and read again by ReadAddBill, whose result carries the line numbers and the stamp
 * that a later save depends on. The check functions only judge a bill and return the first fault
 * with its message and grid position. The totals test needs no database and stands outside the
 * fixture.
 */
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/AddBillData.h"
#include "common/ChineseMoney.h"
#include "common/BooksWrite.h"

using namespace zcgl;

namespace {

// Builds a line that passes the checks, 1 piece at 10 making 10, so that a test changes only what
// it is about. billNo is left unset, which makes it a new line.
AddBillLine line(int gridRow, const QString& name, const QString& numb = "1", const QString& price = "10",
                 const QString& money = "10")
{
    AddBillLine l;
    l.gridRow = gridRow;
    l.assetType = "02";
    l.assetName = name;
    l.numb = numb;
    l.price = price;
    l.money = money;
    l.source = "购入";
    return l;
}

class AddBillStore : public test::BillFixture {
protected:
    // Leaves the stamp unset, so the bill is saved as a new one; an update has to start from
    // ReadAddBill.
    static AddBill bill(const QString& code, QList<AddBillLine> lines)
    {
        AddBill b;
        b.code = code;
        b.date = "2007-05-10";
        b.attis = "2";
        b.unitPer = "张三";
        b.lines = std::move(lines);
        return b;
    }
    // Sorted by number, so the result shows which numbers exist but not the order of the lines in
    // the grid.
    static QList<int> storedNumbers(const QString& code)
    {
        QList<int> out;
        Recordset rs;
        DataOpenRsVar(rs, "SELECT BillNo FROM BAddBInfo WHERE BillCode=? ORDER BY BillNo", {code});
        for (; !rs.Eof(); rs.MoveNext())
            out << rs["BillNo"].toInt();
        return out;
    }
};

TEST_F(AddBillStore, LineNumbersFollowTheGridAndStayForGood)
{
    // A new bill with lines in grid rows 1 and 3.
    WriteBooks([&] { WriteAddBill(bill("RK200700001", {line(1, "电脑"), line(3, "打印机")})); });
    EXPECT_EQ(storedNumbers("RK200700001"), (QList<int>{1, 3}));

    std::optional<AddBill> read = ReadAddBill("RK200700001");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->lines.size(), 2);
    EXPECT_EQ(read->lines[1].assetName, "打印机");
    // Loading closes the gap: the line saved from row 3 now stands in row 2 but keeps number 3.
    // From here on gridRow and billNo differ.
    EXPECT_EQ(read->lines[1].gridRow, 2);
    EXPECT_EQ(read->lines[1].billNo, 3);
    EXPECT_EQ(read->attis, "2");
    EXPECT_EQ(read->unitPer, "张三");

    // Delete line 1, insert a new line above line 3: line 3 keeps its number, the new line
    // takes the one above the highest.
    AddBill changed = *read;
    changed.lines.removeFirst();
    AddBillLine added = line(1, "扫描仪");
    changed.lines.prepend(added);
    changed.lines[1].gridRow = 2;
    QList<int> given;
    WriteBooks([&] { given = WriteAddBill(changed); });
    // The numbers come back in the order of the lines handed in. The new line gets 3 + 1 = 4
    // although it stands first, and number 1 is not given out again.
    EXPECT_EQ(given, (QList<int>{4, 3}));
    EXPECT_EQ(storedNumbers("RK200700001"), (QList<int>{3, 4}));
    EXPECT_EQ(scalar("SELECT AssetName FROM BAddBInfo WHERE BillCode='RK200700001' AND BillNo=3").toString(), "打印机");
}

// A stored number handed in twice keeps one line: the first keeps it, the other is a new line.
TEST_F(AddBillStore, ANumberShownTwiceKeepsOneLine)
{
    WriteBooks([&] { WriteAddBill(bill("RK200700001", {line(1, "电脑"), line(3, "打印机")})); });
    AddBill twice = *ReadAddBill("RK200700001");
    AddBillLine copy = twice.lines[0];
    copy.gridRow = 2;
    copy.assetName = "副本";
    twice.lines = {twice.lines[0], copy};
    QList<int> given;
    WriteBooks([&] { given = WriteAddBill(twice); });
    EXPECT_EQ(given, (QList<int>{1, 4}));
    // The inner select sorts the rows before group_concat joins them.
    EXPECT_EQ(scalar("SELECT group_concat(BillNo || AssetName) FROM (SELECT * FROM BAddBInfo ORDER BY BillNo)").toString(),
              "1电脑,4副本");
}

// The stamp a load takes covers every stored value, also one that loads as the same text.
TEST_F(AddBillStore, ASaveAfterAChangeTheLoadDoesNotShowIsRefused)
{
    // Neither change shows in a loaded bill: the count -1 reads as an empty text, and the unit
    // loses its trailing blank. Comparing loaded fields would miss both.
    for (const char* change : {"UPDATE BAddB SET Attis=-1", "UPDATE BAddBInfo SET AsseUnit='台 ' WHERE BillNo=2"}) {
        SCOPED_TRACE(change);
        AddBill stored = bill("RK200700001", {line(1, "电脑"), line(2, "打印机")});
        stored.attis.clear();
        stored.lines[1].asseUnit = "台";
        ASSERT_TRUE(Written(WriteBooks([&] { WriteAddBill(stored); })));
        const AddBill read = *ReadAddBill("RK200700001");
        // Changes the stored bill between this user's load and save.
        asOtherUser([&] { exec(change); });
        const AddBill again = *ReadAddBill("RK200700001");
        EXPECT_EQ(again.attis, read.attis);
        EXPECT_EQ(again.lines[1].asseUnit, read.lines[1].asseUnit);
        EXPECT_NE(again.stamp, read.stamp);

        dialogs_.answer(vbOK);
        // The bill from the first load still has the old stamp, so the save is refused with
        // Changed. The box this raises takes the answer queued above.
        EXPECT_EQ(WriteBooks([&] { WriteAddBill(read); }), WriteResult::Changed);
        // Clears the tables so that the second round can store the same number as a new bill.
        exec("DELETE FROM BAddBInfo");
        exec("DELETE FROM BAddB");
    }
}

// A line's class and source typed in another case are stored as their lists spell them.
TEST_F(AddBillStore, ALinesCodesAreStoredInTheirListsSpelling)
{
    // These entries differ only in case from what the typed line holds, while the second line
    // already matches its lists and must pass through unaltered.
    exec("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('X1', '汽车', 0)");
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('7', 'Buy', 'a')");
    AddBillLine typed = line(1, "车");
    typed.assetType = "x1";
    typed.source = "bUY";
    AddBillLine listed = line(2, "别的");
    WriteBooks([&] { WriteAddBill(bill("RK200700001", {typed, listed})); });
    EXPECT_EQ(scalar("SELECT group_concat(AssetType || ':' || AsseSource, ' ') FROM (SELECT * FROM BAddBInfo"
                     " ORDER BY BillNo)").toString(),
              "X1:Buy 02:购入");
}

TEST_F(AddBillStore, ADuplicateNumberRollsTheWholeSaveBack)
{
    WriteBooks([&] { WriteAddBill(bill("RK200700001", {line(1, "电脑")})); });
    // The bill has no stamp from a load, so it counts as new and its number collides with the
    // stored one. Neither its changed first line nor its second line may remain.
    EXPECT_THROW(WriteBooks([&] { WriteAddBill(bill("RK200700001", {line(1, "别的"), line(2, "再一个")})); }),
                 DbError);
    EXPECT_EQ(storedNumbers("RK200700001"), QList<int>{1});
    EXPECT_EQ(scalar("SELECT AssetName FROM BAddBInfo WHERE BillCode='RK200700001'").toString(), "电脑");
}

TEST_F(AddBillStore, LineChecks)
{
    // col is the grid column of the faulty cell: 1 name, 4 quantity, 5 price, 6 amount. An amount
    // of 0.00 counts as missing, and where price and amount are both too large the price is
    // reported.
    const struct {
        AddBillLine l;
        QString message;
        int col;
    } cases[] = {
        {line(1, "电脑", "2.5"), "数量必须是整数！", 4},
        {line(1, "电脑", "0"), "数量必须大于0！", 4},
        {line(1, "电脑", "-1"), "数量必须大于0！", 4},
        {line(1, "电脑", "40000"), "数量不能大于32767！", 4},
        {line(1, "电脑", ""), "请录入数量", 4},
        {line(1, "", "1"), "请录入资产名称", 1},
        {line(1, "电脑", "1", ""), "请录入单价", 5},
        {line(1, "电脑", "1", "10", "0.00"), "请录入金额", 6},
        {line(1, "电脑", "1", "10", "1000000000000"), "金额不能超过12位整数！", 6},
        {line(1, "电脑", "1", "9999999999999", "10"), "单价不能超过12位整数！", 5},
        // Beyond a double: read as 0 they passed for a missing amount.
        {line(1, "电脑", "1", QString(2000, u'9'), QString(2000, u'9')), "单价不能超过12位整数！", 5},
        {line(1, "电脑", "1", "10", QString(2000, u'9')), "金额不能超过12位整数！", 6},
        {line(1, "电脑", "1", "10", "-1e400"), "金额不能超过12位整数！", 6},
    };
    for (const auto& c : cases) {
        // A good line goes first, so row 2 can only come from the faulty line's own gridRow. The
        // lambda works on a copy because the cases are const.
        const BillCheck fault = CheckAddBillLines({line(1, "好的"), [&] { auto l = c.l; l.gridRow = 2; return l; }()});
        ASSERT_TRUE(fault) << c.message.toStdString();
        EXPECT_EQ(fault->message, c.message);
        EXPECT_EQ(fault->row, 2);
        EXPECT_EQ(fault->col, c.col);
    }
    // line() fills in class and source for each line, so these two faults are made by hand.
    AddBillLine noClass = line(1, "电脑");
    noClass.assetType.clear();
    EXPECT_EQ(CheckAddBillLines({noClass})->message, "请录入类别");
    AddBillLine noSource = line(1, "电脑");
    noSource.source.clear();
    EXPECT_EQ(CheckAddBillLines({noSource})->message, "请录入来源");
    const BillCheck empty = CheckAddBillLines({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->message, "请录入明细数据！");
    // With no line to point at, the fault still names a grid row.
    EXPECT_EQ(empty->row, 2);
    EXPECT_FALSE(CheckAddBillLines({line(1, "电脑", "3", "12.5", "37.5")}));
}

TEST_F(AddBillStore, CardedLinesStayAsStored)
{
    WriteBooks([&] { WriteAddBill(bill("RK200700001", {line(1, "电脑"), line(2, "打印机")})); });
    exec("INSERT INTO BAddBCard (BillCode, BillNo, card) VALUES ('RK200700001', 2, '00001')");
    AddBill shown = *ReadAddBill("RK200700001");
    EXPECT_FALSE(CheckCardedLines(shown));

    AddBill edited = shown;
    edited.lines[0].assetName = "笔记本";   // line 1 carries no card
    EXPECT_FALSE(CheckCardedLines(edited));
    // The amount goes from 10 to 20 on the carded line, and the fault points at its row.
    edited.lines[1].money = "20";
    const BillCheck changed = CheckCardedLines(edited);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->message, CardedLineText);
    EXPECT_EQ(changed->row, 2);

    AddBill removed = shown;
    // Takes out the carded line itself; deleting it is refused with the same text as editing it.
    removed.lines.removeLast();
    ASSERT_TRUE(CheckCardedLines(removed));
    EXPECT_EQ(CheckCardedLines(removed)->message, CardedLineText);
}

TEST(AddBillTotals, CapitalsPaddedToFiftyColumns)
{
    const QString capitals = MoneyToChinese(Money::fromDouble(123.45));
    const QString text = AddBillTotalsText(123.45, "#,##0.00");
    // A Chinese character fills two columns, so the padding is 50 minus twice the length: ten
    // characters would leave 30 blanks before the figure.
    EXPECT_EQ(text, capitals + QString(50 - 2 * capitals.size(), ' ') + "   ￥ 123.45");
    // Zero gives neither capitals nor a figure, only the padding and the currency sign.
    EXPECT_EQ(AddBillTotalsText(0, "#,##0.00"), QString(50, ' ') + "   ￥ ");
    // Capitals of more than 25 characters would need over 50 columns. The figure must still follow
    // them after its usual gap.
    const QString big = AddBillTotalsText(123456789012.34, "#,##0.00");
    EXPECT_TRUE(big.endsWith("   ￥ 123,456,789,012.34"));
    EXPECT_FALSE(big.startsWith(' '));
}

}  // namespace
