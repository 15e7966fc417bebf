/*
 * Drives the making of asset cards from bill lines, end to end against the fixture's database.
 * Each test stores bills, lists their open lines as rows of text cells, fills in what a user
 * would, and passes the rows to the check or straight to the run. The run writes cards, change
 * records and link rows, and the link rows are what take a line off the next listing. Tests then
 * count table rows and read the message boxes, whose answers are queued before the call that opens
 * them.
 */
#include "cardgen/BillCards.h"

#include <gtest/gtest.h>

#include "CardGenFixture.h"
#include "common/CardNumbers.h"
#include "shell/LoginState.h"

namespace zcgl::test {

// Bills are dated in May 2007, the fixture's open month, so listed lines pass the date checks
// unless a test spoils them.
class BillCardsTest : public CardGenFixture {
protected:
    // An increase bill of 2007-05-08 with lines of the given quantities and prices.
    void addBill(const QString& bill, const std::vector<std::pair<double, double>>& lines, double amount = 0)
    {
        // The bill's one date is listed as both the entry date and the start date of its lines.
        exec("INSERT INTO BAddB (BillCode, ADDate) VALUES (?, '2007-05-08')", {bill});
        // Lines are numbered from 1 in the order given, and the same amount goes into each of
        // them.
        int no = 0;
        for (const auto& [numb, price] : lines)
            exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, AsseSpec, AsseUnit, Numb, Price, "
                 "AsseMoney, AsseSource) VALUES (?,?,'01001','楼','A1','栋',?,?,?,'购入')",
                 {bill, ++no, numb, price, amount});
    }
    // The listed lines with department and card date filled in, as a user completes them.
    static BillRows completed(BillRows rows)
    {
        // Works on its own copy, so the caller's listing stays as it was. Group rows, which carry
        // a bill code but no line number, are left alone.
        for (QStringList& r : rows)
            if (!r[BillCol::LineNo].isEmpty()) {
                // A code and its name in one cell, parted by a space, the form the listing gives
                // classes too; the card keeps only the code 01.
                r[BillCol::Dept] = QStringLiteral("01 办公室");
                r[BillCol::CardDate] = QStringLiteral("2007-05-18");
            }
        return rows;
    }
    // Only its day reaches the listing: the 18th in the open month gives the default card date
    // 2007-05-18, though the year here is 2026.
    static const QDate Today;
};

const QDate BillCardsTest::Today(2026, 1, 18);

// A line's figures are listed in plain digits however large: a cell read back is what it shows.
TEST_F(BillCardsTest, ALinesFiguresAreListedWithoutAnExponent)
{
    // In exponent form these figures could read 2e+15 and 4e+05, and such text would then be taken
    // back as the cell's value.
    addBill("ZJ009", {{2e15, 0}}, 400000);
    const BillListing listed = ListBillLines(BillKind::Add, true, Today);
    ASSERT_EQ(listed.rows.size(), 2u);
    EXPECT_EQ(listed.rows[1][13], "2000000000000000");
    EXPECT_EQ(listed.rows[1][15], "400000");
}

// Follows one line through its whole life: listed, checked, carded, hidden, and listed again once
// its links are gone.
TEST_F(BillCardsTest, AQuantityOfThreeAtAHundredMakesThreeLinkedCardsAndTheLineLeavesTheList)
{
    addBill("ZJ001", {{3, 100}});
    BillListing listed = ListBillLines(BillKind::Add, true, Today);
    // The count covers lines alone; the rows also hold one group row for each bill, so one line
    // makes two rows.
    ASSERT_EQ(listed.lineCount, 1);
    ASSERT_EQ(listed.rows.size(), 2u);
    EXPECT_EQ(listed.rows[0],
              (QStringList{"True", "ZJ001", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
    // The line row leaves the bill code blank, so it belongs to the nearest group row above it.
    // The amount 300 is 3 × 100, although the stored amount is 0, and the department is left for
    // the user.
    EXPECT_EQ(listed.rows[1], (QStringList{"True", "", "1", "01001 办公楼", "楼", "2007-05-08", "2007-05-08", "2007-05-18",
                                           "A1", "栋", "使用中", "购入", "", "3", "100", "300"}));

    const BillRows rows = completed(listed.rows);
    // The check answers with the failing cell, so an empty answer means that the rows may go to
    // the run.
    EXPECT_FALSE(CheckBillCardInput(rows));
    ASSERT_TRUE(CreateCardsFromBills(BillKind::Add, rows));

    const auto cards = DataConn->ColumnTexts(
        "SELECT card, CardCode, value, Value0, fix_dj, numb, fix_state, year_total, sal_ratio, dec_method, Dept_Id, "
        "dec_flag FROM fix_card ORDER BY card",
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    ASSERT_EQ(cards.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // A quantity of 3 becomes three cards of quantity 1 and value 100, not one card of 300.
        // The depreciation method and the ratio 5 come from class 01001.
        EXPECT_EQ(cards[i], (QStringList{QStringLiteral("0000%1").arg(i + 1), QStringLiteral("NO.KPZ07-0000%1").arg(i + 1),
                                         "100", "100", "100", "1", "1", "60", "5", "平均年限法", "01", "-1"}));
    }
    // One addition record goes with each card, dated by the card date of the 18th and not by the
    // bill's date of the 8th.
    EXPECT_EQ(count("SELECT count(*) FROM fix_change WHERE add_flag='a' AND a_chan_info='100' AND chan_date='2007-05-18' "
                    "AND copyyear='2007' AND copy_month='05' AND chan_type='购入' AND a_e_place='01'"),
              3);
    EXPECT_EQ(count("SELECT count(*) FROM BAddBCard WHERE BillCode='ZJ001' AND BillNo=1"), 3);
    // The fixture has periods 4, 5 and 6, all unmarked; a card dated in May marks 5 and 6 and
    // leaves April.
    EXPECT_EQ(count("SELECT count(*) FROM fix_deprlist WHERE ifdec=1"), 2) << "from May on";
    EXPECT_EQ(ListBillLines(BillKind::Add, true, Today).lineCount, 0);

    // The card editor's delete takes the link rows with the cards.
    exec("DELETE FROM BAddBCard WHERE card IN ('00001','00002')");
    // One remaining link hides the whole line. Were it listed again, its full quantity of 3 would
    // be offered although one card still stands.
    EXPECT_EQ(ListBillLines(BillKind::Add, true, Today).lineCount, 0) << "one card of the line is left";
    exec("DELETE FROM BAddBCard");
    // Only the links were deleted and the cards are still in fix_card, so the listing goes by the
    // links.
    listed = ListBillLines(BillKind::Add, true, Today);
    ASSERT_EQ(listed.lineCount, 1);
    EXPECT_EQ(listed.rows[1][BillCol::Quantity], "3");
}

TEST_F(BillCardsTest, QuantitiesRoundHalfToEvenAndAPriceOfNothingTakesTheAmountShare)
{
    // Expected card counts are 2, 4 and 0: 2.5 and 3.5 both go to the even neighbour, and 0.4
    // rounds to nothing. Rounding halves up would give 3 for the first.
    addBill("ZJ001", {{2.5, 10}, {3.5, 10}, {0.4, 10}});
    // With a price of 0 each card takes its share of the amount: 1000 / 3, kept to four decimals,
    // is 333.3333.
    addBill("ZJ002", {{3, 0}}, 1000);
    const BillListing listed = ListBillLines(BillKind::Add, true, Today);
    ASSERT_EQ(listed.lineCount, 4);
    EXPECT_EQ(listed.rows.back()[BillCol::Amount], "1000");
    ASSERT_TRUE(CreateCardsFromBills(BillKind::Add, completed(listed.rows)));
    EXPECT_EQ(count("SELECT count(*) FROM BAddBCard WHERE BillCode='ZJ001' AND BillNo=1"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM BAddBCard WHERE BillCode='ZJ001' AND BillNo=2"), 4);
    EXPECT_EQ(count("SELECT count(*) FROM BAddBCard WHERE BillCode='ZJ001' AND BillNo=3"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM fix_card f JOIN BAddBCard k ON k.card=f.card WHERE k.BillCode='ZJ002' "
                    "AND f.value=333.3333 AND f.Value0=333.3333 AND f.fix_dj=333.3333"),
              3);
    // The 0.4 line got no card and therefore no link, so it stays open while the other three lines
    // are gone.
    const BillListing left = ListBillLines(BillKind::Add, true, Today);
    ASSERT_EQ(left.lineCount, 1);
    EXPECT_EQ(left.rows[1][BillCol::Quantity], "0.4");
}

// Spoils one cell at a time and expects the check to name exactly that cell, then spoils two to
// show which check comes first.
TEST_F(BillCardsTest, ChecksStopAtTheFirstFailingCellInTheirOrder)
{
    QStringList good{"True", "", "1", "01001 办公楼", "楼", "2007-05-08", "2007-05-08", "2007-05-18",
                     "", "栋", "使用中", "购入", "01 办公室", "1", "100", "100"};
    // The value 2007-5-18 is a day in May but is still refused with the range message, so months
    // need their two digits. Class 01 is refused because the fixture marks it as a parent.
    const struct {
        int col;
        const char* value;
        const char* message;
    } cases[] = {
        {BillCol::AccDate, "2007-02-30", "入账日期错误！"},
        {BillCol::StartDate, "abc", "启用日期错误！"},
        {BillCol::CardDate, "", "建卡日期不能为空！"},
        {BillCol::CardDate, "2007-13-01", "建卡日期错误！"},
        {BillCol::CardDate, "2007-5-18", "建卡日期应在2007-05-01和2007-05-31之间！"},
        {BillCol::CardDate, "2007-06-01", "建卡日期应在2007-05-01和2007-05-31之间！"},
        {BillCol::Source, "", "资产来源不能为空！"},
        {BillCol::Class, "", "资产类别不能为空！"},
        {BillCol::Class, "01 房屋", "资产分类代码应为明细代码！"},
        {BillCol::Dept, "", "请选择使用部门！"},
        {BillCol::Used, "", "请选择使用情况！"},
    };
    // The check takes the bill code for its message from this group row, as line rows do not carry
    // it.
    const QStringList bill{"True", "ZJ001", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QStringList bad = good;
        bad[BillCol::LineNo] = "3";
        bad[c.col] = QString::fromUtf8(c.value);
        // An unticked bad row and a group row are passed over; the ticked one fails.
        QStringList unticked = bad;
        unticked[BillCol::Tick] = "False";
        // The failing row is index 3: the group row, the unticked copy and the good row come
        // before it.
        const BillRows rows{bill, unticked, good, bad};
        dialogs_.answer(vbOK);
        const auto failed = CheckBillCardInput(rows);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->row, 3);
        EXPECT_EQ(failed->col, c.col);
        // The message says which line of which bill, as the list shows them.
        EXPECT_EQ(dialogs_.last().text, "单据ZJ001第3行：" + QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs_.last().title, "提示信息");
    }
    // Several faults at once: the earliest check wins.
    QStringList many = good;
    // The source alone would fail too, but the entry date is checked before it.
    many[BillCol::Source] = "";
    many[BillCol::AccDate] = "x";
    dialogs_.answer(vbOK);
    EXPECT_EQ(CheckBillCardInput({many})->col, BillCol::AccDate);
    EXPECT_FALSE(CheckBillCardInput({good}));

    // Closes May in the database. The card date still lies within the month's bounds, so this is a
    // separate check made after them.
    exec("UPDATE acc_periods SET fix_flag=-1 WHERE copyyear='2007' AND copy_month='05'");
    dialogs_.answer(vbOK);
    EXPECT_EQ(CheckBillCardInput({bill, good})->col, BillCol::CardDate);
    EXPECT_EQ(dialogs_.last().text, "单据ZJ001第1行：建卡日期必须控制在未结帐的会计期内！");
}

// The run is all or nothing: a failure in the middle of a line must undo the cards already written
// for it.
TEST_F(BillCardsTest, ADuplicateAtTheFifthOfTenCardsLeavesNoneOfThem)
{
    addBill("ZJ001", {{10, 50}});
    // Another workstation takes the fifth number meanwhile.
    exec("CREATE TRIGGER fourth AFTER INSERT ON fix_card WHEN NEW.card='00004' BEGIN "
         "INSERT INTO fix_card (card) VALUES ('00005'); END");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(CreateCardsFromBills(BillKind::Add, completed(ListBillLines(BillKind::Add, true, Today).rows)));
    EXPECT_EQ(dialogs_.last().text, "该资产编号已存在，请修改资产编号后再保存！");
    EXPECT_EQ(dialogs_.last().title, "");
    // Zero also covers the row the trigger put in: it was written inside the run's transaction and
    // is rolled back with it.
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM fix_change"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM BAddBCard"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM fix_deprlist WHERE ifdec=1"), 0);
}

// Checked when the lines were listed, gone when the cards are made: another workstation
// deleted the department, or gave the class sub-classes, meanwhile.
TEST_F(BillCardsTest, ADepartmentOrClassGoneSinceTheListingMakesNoCard)
{
    // Each case changes the data after the listing, expects a refusal, then undoes the change so
    // that the next case fails for its own reason alone.
    const struct {
        const char* meanwhile;
        const char* undo;
        const char* text;
    } cases[] = {
        {"DELETE FROM dept_info WHERE dept_id = '01'", "INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '办公室')",
         "使用部门01已不存在，请重新选择！"},
        {"UPDATE fix_code SET sub_id_flag = 1 WHERE code = '01001'", "UPDATE fix_code SET sub_id_flag = 0",
         "资产类别01001：资产分类代码应为明细代码！"},
    };
    addBill("ZJ001", {{2, 50}});
    // Listed once and used for every case. The last run succeeds with these same rows, so the
    // refusals left nothing behind that blocks the line.
    const BillRows rows = completed(ListBillLines(BillKind::Add, true, Today).rows);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        exec(c.meanwhile);
        dialogs_.answer(vbOK);
        EXPECT_FALSE(CreateCardsFromBills(BillKind::Add, rows));
        EXPECT_TRUE(dialogs_.last().text.contains(c.text)) << dialogs_.last().text.toStdString();
        EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM BAddBCard"), 0);
        exec(c.undo);
    }
    ASSERT_TRUE(CreateCardsFromBills(BillKind::Add, rows));
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 2);
}

// The run finds a line's class and department as the data file finds codes, whatever the
// listing and its checks found.
TEST_F(BillCardsTest, ClassesAndDepartmentsAreFoundAsTheDataFileFindsThem)
{
    addLetterCodes();
    // Every case gets a bill code of its own, because links left by an earlier case would make the
    // run skip a line with the same code and number.
    int bill = 0;
    for (const LetterCase& c : letterCases()) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("ZJ%1").arg(++bill);
        // The rows are written by hand and go straight to the run, so neither the listing nor the
        // check can correct a code first. The group row sits at index 0, which makes the size
        // before each push the line's number, starting at 1.
        BillRows rows{{"True", code, "", "", "", "", "", "", "", "", "", "", "", "", "", ""}};
        for (const auto& [cls, dept] : c.lines)
            rows.push_back({"True", "", QString::number(rows.size()), cls, "楼", "2007-05-08", "2007-05-08", "2007-05-18",
                            "", "栋", "使用中", "购入", dept, "1", "100", "100"});
        dialogs_.clear();
        if (!c.refused.isEmpty())
            dialogs_.answer(vbOK);
        // A refusal must come with exactly one box and a success with none.
        EXPECT_EQ(CreateCardsFromBills(BillKind::Add, rows), c.refused.isEmpty());
        EXPECT_EQ(letterCards(c), c.cards);
        EXPECT_EQ(dialogs_.boxes().size(), c.refused.isEmpty() ? 0u : 1u);
        if (!c.refused.isEmpty())
            EXPECT_TRUE(dialogs_.last().text.contains(c.refused)) << dialogs_.last().text.toStdString();
    }
}

// Two digits leave only 98 and 99 above 97, too few for three cards; 9X is a taken number that is
// not a plain serial.
TEST_F(BillCardsTest, TheSerialRunningOutStopsTheRunWithOnlyTheNumberingMessage)
{
    CardNoLen = 2;
    exec("INSERT INTO fix_card (card) VALUES ('97'), ('9X')");
    addBill("ZJ001", {{3, 50}});
    dialogs_.answer(vbOK);
    EXPECT_FALSE(CreateCardsFromBills(BillKind::Add, completed(ListBillLines(BillKind::Add, true, Today).rows)));
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.last().text, "卡片编号设置的位数不够，请重新设置后再导入。");
    // These are the two rows put in above; no card of the run remains.
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 2);
}

// Construction and self-made bills bring their own department, and each kind links its cards in a
// table of its own.
TEST_F(BillCardsTest, ConstructionAndSelfMadeLinesCarryTheirDepartmentSourceAndLinks)
{
    exec("INSERT INTO BConStru (BillCode, dept_id, CwDate, ZcDate, JjDate) VALUES ('JJ1','02','2007-05-02','2007-05-03',"
         "'2007-05-04')");
    // The price is the sum of the four funds: 0.1 + 0.2 + 1000.3 + 0 = 1000.6. The card's value is
    // compared exactly, so no binary remainder of the addition may stay in it.
    exec("INSERT INTO BConStruInfo (BillCode, BillNo, AssetType, AssetName, AsseUnit, GovtM, UnionM, SelfM, OthM) "
         "VALUES ('JJ1', 1, '01001', '仓库', '栋', 0.1, 0.2, 1000.3, 0)");
    exec("INSERT INTO BSelfAssetIn (BillCode, dept_id, AssetType, AssetName, AsseSpec, FactUnit, FactNum, FactPrice, "
         "CwDate) VALUES ('ZZ1','01','02','机床','M2','台',2,75,'2007-05-06')");
    BillListing cons = ListBillLines(BillKind::Cons, true, Today);
    ASSERT_EQ(cons.rows.size(), 2u);
    EXPECT_EQ(cons.rows[1], (QStringList{"True", "", "1", "01001 办公楼", "仓库", "2007-05-02", "2007-05-03", "2007-05-18",
                                         "", "栋", "使用中", "自制自建", "02 财务科", "1", "1000.6", "1000.6"}));
    // With the second argument false the source is left blank for the user to choose.
    EXPECT_EQ(ListBillLines(BillKind::Cons, false, Today).rows[1][BillCol::Source], "");
    // The rows go in as listed: the bill supplies the department, and the default supplies the
    // card date.
    ASSERT_TRUE(CreateCardsFromBills(BillKind::Cons, cons.rows));
    EXPECT_EQ(count("SELECT count(*) FROM fix_card f JOIN BConsCard k ON k.card=f.card WHERE k.BillCode='JJ1' "
                    "AND k.BillNo=1 AND f.value=1000.6 AND f.Dept_Id='02' AND f.add_type='自制自建'"),
              1);

    BillListing self = ListBillLines(BillKind::Self, true, Today);
    // A self-made bill is a single line, so its one row holds both the bill code and the line
    // number, with no group row above.
    ASSERT_EQ(self.rows.size(), 1u);
    EXPECT_EQ(self.rows[0], (QStringList{"True", "ZZ1", "1", "02 电脑", "机床", "2007-05-06", "", "", "M2", "台", "使用中",
                                         "自制自建", "01 办公室", "2", "75", "150"}));
    // This listing left the card date blank, so it is filled in here before the run.
    self.rows[0][BillCol::CardDate] = "2007-05-20";
    ASSERT_TRUE(CreateCardsFromBills(BillKind::Self, self.rows));
    EXPECT_EQ(count("SELECT count(*) FROM BSelfCard WHERE BillCode='ZZ1'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE code='02' AND dec_method='工作量法' AND sal_ratio=3"), 2);
    EXPECT_EQ(ListBillLines(BillKind::Self, true, Today).lineCount, 0);
}

// A class code missing from the class table does not drop the line from the listing; the bare code
// is shown without a name, and the check refuses it.
TEST_F(BillCardsTest, ALineWhoseClassIsGoneIsRefusedNamingTheClass)
{
    addBill("ZJ001", {{1, 100}});
    addBill("ZJ002", {{2, 100}});
    exec("UPDATE BAddBInfo SET AssetType='01009' WHERE BillCode='ZJ002'");
    BillRows rows = completed(ListBillLines(BillKind::Add, true, Today).rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][BillCol::Class], "01009");
    dialogs_.answer(vbOK);
    const auto failed = CheckBillCardInput(rows);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->row, 3);
    EXPECT_EQ(failed->col, BillCol::Class);
    EXPECT_EQ(dialogs_.last().text, "单据ZJ002第1行：资产类别01009不存在！");

    // Gone between the check and the run: the run stops naming it and keeps nothing.
    rows.pop_back();
    EXPECT_FALSE(CheckBillCardInput(rows));
    exec("DELETE FROM fix_code WHERE code='01001'");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(CreateCardsFromBills(BillKind::Add, rows));
    EXPECT_TRUE(dialogs_.last().text.contains("资产类别01001不存在")) << dialogs_.last().text.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 0);
}

// The run must look for links again itself, since a listing may be out of date by the time it is
// used.
TEST_F(BillCardsTest, TwoUsersWhoListedTheSameLinesNeverMakeTheirCardsTwice)
{
    addBill("ZJ001", {{3, 100}, {2, 50}});
    addBill("ZJ002", {{4, 10}});
    exec("INSERT INTO BSelfAssetIn (BillCode, dept_id, AssetType, AssetName, FactNum, FactPrice, JjDate) "
         "VALUES ('ZZ1','01','02','机床',2,75,'2007-05-06')");
    // Both list the lines; the other user makes cards of line 2 of ZJ001 and of the report first.
    const BillRows mine = completed(ListBillLines(BillKind::Add, true, Today).rows);
    BillRows self = completed(ListBillLines(BillKind::Self, true, Today).rows);
    asOtherUser([&] {
        BillRows theirs = mine;   // a group row, line 1, line 2 of ZJ001, then ZJ002
        for (size_t i = 0; i < theirs.size(); ++i)
            if (i != 2)
                theirs[i][BillCol::Tick] = "False";
        ASSERT_TRUE(CreateCardsFromBills(BillKind::Add, theirs));
        ASSERT_TRUE(CreateCardsFromBills(BillKind::Self, self));
    });
    ASSERT_EQ(count("SELECT count(*) FROM fix_card"), 4);

    dialogs_.answer(vbOK);
    // A line already carded by someone else is skipped and reported, but the run still succeeds
    // with the rest.
    ASSERT_TRUE(CreateCardsFromBills(BillKind::Add, mine));
    EXPECT_EQ(dialogs_.last().text, "ZJ001明细2已由其他用户生成卡片，本次未再生成。");
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 4 + 3 + 4);
    EXPECT_EQ(DataConn->ColumnTexts("SELECT BillCode || '/' || BillNo || '/' || count(*) FROM BAddBCard "
                                    "GROUP BY BillCode, BillNo ORDER BY 1",
                                    {0}),
              (std::vector<QStringList>{{"ZJ001/1/3"}, {"ZJ001/2/2"}, {"ZJ002/1/4"}}));
    EXPECT_EQ(count("SELECT count(*) FROM fix_change"), count("SELECT count(*) FROM fix_card"));

    dialogs_.answer(vbOK);
    // Even when its only line is skipped the run answers true. The message gives the bill code
    // alone, as this kind has no line numbers to tell apart.
    ASSERT_TRUE(CreateCardsFromBills(BillKind::Self, self));
    EXPECT_EQ(dialogs_.last().text, "ZZ1已由其他用户生成卡片，本次未再生成。");
    EXPECT_EQ(count("SELECT count(*) FROM BSelfCard"), 2);
}

// The year and month come from the open period and only the day from the date given. A day the
// month lacks falls back to its last: the 31st gives June 30, and the 30th gives February 28 in
// 2007.
TEST_F(BillCardsTest, TheDefaultCardDateTakesTodaysDayOrThePeriodsLastDay)
{
    CurMonth = "06";
    EXPECT_EQ(DefaultCardDate(QDate(2026, 1, 18)), "2007-06-18");
    EXPECT_EQ(DefaultCardDate(QDate(2026, 1, 31)), "2007-06-30");
    CurMonth = "02";
    EXPECT_EQ(DefaultCardDate(QDate(2026, 3, 30)), "2007-02-28");
}

// Marking depreciation does not depend on any card being made.
TEST_F(BillCardsTest, NoTickedLineStillMarksDepreciationAndSucceeds)
{
    addBill("ZJ001", {{1, 10}});
    BillRows rows = ListBillLines(BillKind::Add, true, Today).rows;
    for (QStringList& r : rows)
        r[BillCol::Tick] = "False";
    // The departments are still blank, but unticked rows are not checked.
    EXPECT_FALSE(CheckBillCardInput(rows));
    EXPECT_TRUE(CreateCardsFromBills(BillKind::Add, rows));
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM fix_deprlist WHERE ifdec=1"), 2);
}

}  // namespace zcgl::test
