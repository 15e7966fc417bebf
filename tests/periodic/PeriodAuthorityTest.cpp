/*
 * Tests what happens when a session writes to the books after another connection has closed or
 * reopened a month. Each test moves the month elsewhere, leaves this session's CurYear and
 * CurMonth stale, attempts a write, and compares text snapshots of the tables before and after. A
 * refused write must leave the snapshots equal, tell the user the file's month and move the
 * session's globals to it, so a second attempt runs in the right month. Where a closing then
 * succeeds, the opening balances are recomputed from the cards and compared. The order matters:
 * the month is moved before the snapshot, and dialog answers are queued before the call that shows
 * the box.
 */
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "bills/DecBillData.h"
#include "card/CardCopy.h"
#include "card/CardStore.h"
#include "cardgen/BillCards.h"
#include "cardgen/CensusCards.h"
#include "cardgen/CensusStaging.h"
#include "common/BooksWrite.h"
#include "common/Periods.h"
#include "common/StartBalances.h"
#include "periodic/DeprRun.h"
#include "periodic/MonthEnd.h"
#include "periodic/OtherChanges.h"
#include "periodic/Workload.h"
#include "periodic/frmMJZ.h"

namespace zcgl::test {

// Two workstations on one account set: this session (B) and another one (A), each with its
// own connection and the month it signed in to. Cards C1 (01, 1000) and C2 (02, 2000) are in
// service; C3 (02, 500) was decreased on 2007-12-05; November is open in the data file.
class PeriodAuthority : public PeriodicFixture {
protected:
    void SetUp() override
    {
        // The base class must run first: it inserts the fix_copys row that the next statement
        // updates.
        PeriodicFixture::SetUp();
        exec("UPDATE fix_copys SET ifdec = 0, Start_Flag = 1, cur_month = '11'");
        // Months are compared as text, which works because they are two digits: '01' to '10' sort
        // before '11', so January to October count as closed.
        exec("UPDATE acc_periods SET fix_flag = 1 WHERE copyyear = '2007' AND copy_month < '11'");
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '财务科'), ('02', '设备科'), ('05', '后勤科')");
        exec("INSERT INTO fix_code (code, name, unit, dec_method, salvage_ratio, sub_id_flag) "
             "VALUES ('01001', '房屋', '栋', '平均年限法', 5, 0)");
        exec("INSERT INTO fix_used (code, used_type) VALUES ('1', '在用')");
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1', '购入', 'a'), ('2', '报废', 'd')");
        addCard({.card = "C1", .value0 = 1000, .dept = "01"});
        addCard({.card = "C2", .value0 = 2000, .dept = "02"});
        addCard({.card = "C3", .value0 = 500, .dept = "02", .decDate = QString("2007-12-05")});
        addChange("C3", "d", "报废", "2007-12-05", "500", {}, "02");
        // Department 02 opens November with 2500, C2's 2000 plus C3's 500, because C3 leaves
        // service only on 5 December.
        exec("INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value) VALUES "
             "('2007', '11', '01', '01001', 1000), ('2007', '11', '02', '01001', 2500)");
        StartMonth = "05";
        openMonth("2007", "11");
    }

    // Everything a writer of the books may touch.
    static QString books()
    {
        // Tables are joined as ordered text, so a single changed, added or lost row makes two
        // snapshots differ. A table left out here would let a stray write to it go unnoticed.
        return periodTables() + "\n--\n" + dump("fix_work", "card") + "\n--\n" + dump("acc_periods", "copyyear, copy_month")
               + "\n--\n" + dump("copys", "copy_id", "cur_year, cur_month") + "\n--\n" + dump("fix_copys", "cur_month")
               + "\n--\n" + dump("BDelB", "BillCode") + "\n--\n" + dump("BAddBCard", "card");
    }

    // The opening balances of a month against the cards in service on its first day, by
    // department and class.
    static void expectBalanced(const QString& year, const QString& month)
    {
        // A subquery rather than a date: it is pasted into the card filter twice, so both bounds
        // use the month's own start_date.
        const QString first =
            QStringLiteral("(SELECT start_date FROM acc_periods WHERE copyyear = '%1' AND copy_month = '%2')").arg(year, month);
        // Zero balances are filtered out because the card side has no group for a department
        // without cards. A card decreased on or after the first day still counts: C3, decreased
        // 2007-12-05, is in December's opening (02: 2500) but not in January's (02: 2000). GROUP
        // BY travels inside the where argument because dump adds ORDER BY after it.
        EXPECT_EQ(dump("fix_month", "dept_id, fix_code", "dept_id, fix_code, fix_value",
                       QStringLiteral("CopyYear = '%1' AND copy_month = '%2' AND fix_value <> 0").arg(year, month)),
                  dump("fix_card", "Dept_Id, code", "Dept_Id, code, total(value)",
                       QStringLiteral("add_date < %1 AND (ifnull(dec_date, '') = '' OR dec_date >= %1) "
                                      "GROUP BY Dept_Id, code").arg(first)))
            << year.toStdString() << "-" << month.toStdString();
    }

    // The year and month are the file's, not the ones the session held. Checking the globals as
    // well as the message proves that the refusal brought the session up to date.
    void expectRefused(const QString& year, const QString& month)
    {
        ASSERT_FALSE(dialogs_.boxes().empty());
        EXPECT_EQ(dialogs_.last().text, PeriodMovedText.arg(year, month));
        EXPECT_EQ(CurYear, year);
        EXPECT_EQ(CurMonth, month);
    }

    static SaveOutcome increase(const QString& card, const QString& date, const QString& amount)
    {
        // The entry is read from the card at call time, so its before-values include earlier
        // changes made in the same test.
        ChangeEntry e = entryFor(card, date);
        e.amount = amount;
        return SaveValueIncrease(e);
    }
    static SaveOutcome transfer(const QString& card, const QString& date, const QString& to)
    {
        ChangeEntry e = entryFor(card, date);
        e.deptAfter = to;
        return SaveDeptTransfer(e);
    }
    // A decrease as the card editor makes it: the date checked, then stored.
    static bool decrease(const QString& card, const QString& date)
    {
        // A true result means the date was rejected, so nothing is stored.
        if (CheckDecrease(card, date, "报废"))
            return false;
        return SaveDecData(card, date, "报废");
    }
};

// The checks before a write that read the month's flags let December's writes pass once
// November is reopened elsewhere: each writer's own transaction must stop them.
TEST_F(PeriodAuthority, EveryWriterRefusesAfterAMonthIsReopenedElsewhereAndWritesNothing)
{
    // The helper restores this session's globals afterwards, so the session would still be in
    // November; December has to be set by hand.
    closeElsewhere();
    CurMonth = "12";   // signed in to December
    reopenElsewhere();
    // The amounts agree with the card: 1900 before plus 100 gives C2's present 2000.
    exec("INSERT INTO fix_change (card, add_flag, chan_type, chan_date, a_chan_info, b_chan_info, a_e_place, copyyear, "
         "copy_month) VALUES ('C2', 'e', '原值调增', '2007-12-03', '100', '1900', '02', '2007', '12')");
    // Read before C4's change row is added below, since max(sno) must be the number of C2's
    // increase.
    const qint64 raised = scalar("SELECT max(sno) FROM fix_change").toLongLong();
    exec("INSERT INTO BDelB (BillCode, dept_id, DelDate, BillType) VALUES ('JS001', '01', '2007-12-20', '减少单')");
    exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('JS001', 1, 'C1')");
    // C4 is already decreased through bill JS002, which gives the bill restoring case something to
    // undo; JS001 is still unposted and serves the posting case.
    addCard({.card = "C4", .value0 = 300, .dept = "02", .decDate = QString("2007-12-06")});
    addChange("C4", "d", "报废", "2007-12-06", "300", {}, "02");
    exec("INSERT INTO BDelB (BillCode, dept_id, DelDate, BillType, IsDec) VALUES ('JS002', '02', '2007-12-06', '减少单', -1)");
    exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('JS002', 1, 'C4')");
    exec("INSERT INTO BAddB (BillCode, ADDate) VALUES ('ZJ001', '2007-12-08')");
    exec("INSERT INTO fix_work (copyyear, copy_month, card, work_month, work_sum) VALUES ('2007', '12', 'C1', 5, 5)");

    struct Case {
        const char* writer;
        std::function<void()> write;
        std::vector<int> answers = {vbOK};   // the refusal, after any question
    };
    const Case cases[] = {
        {"card save",
         [] {
             CardForm f = newCard("C9", "NO.9");
             f.jkDate = f.rzDate = f.qyDate = "2007-12-10";
             SaveContext ctx;
             ctx.kind = ctx.mode = "A";
             ctx.stateText = "1";
             ctx.classCode = "01001";
             EXPECT_EQ(SaveCardData(f, ctx), SaveResult::Failed);
         }},
        {"decrease", [] { EXPECT_FALSE(SaveDecData("C1", "2007-12-20", "报废")); }},
        {"restore", [] { EXPECT_FALSE(RestoreDecrease("C3", DecreaseStamp("C3"))); }},
        {"value increase", [] { EXPECT_FALSE(increase("C1", "2007-12-20", "500").saved); }},
        {"value decrease",
         [] {
             ChangeEntry e = entryFor("C1", "2007-12-20");
             e.amount = "100";
             EXPECT_FALSE(SaveValueDecrease(e).saved);
         }},
        {"transfer", [] { EXPECT_FALSE(transfer("C1", "2007-12-20", "05").saved); }},
        {"change delete", [&] { EXPECT_FALSE(DeleteLastChange(ChangeKind::ValueIncrease, "C2", raised, "2007-12-03")); }},
        {"bill posting", [] { EXPECT_FALSE(Written(PostDecBill("JS001", "2007-12-20", {{"C1", "报废"}}))); }},
        {"bill restoring",
         [] { EXPECT_FALSE(Written(RestoreDecBill("JS002", ReadDecBillHead("JS002")->decreaseStamp))); }},
        {"cards from bills",
         [] {
             const BillRows rows{
                 {"True", "ZJ001", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
                 {"True", "", "1", "01001 房屋", "楼", "2007-12-08", "2007-12-08", "2007-12-18", "A1", "栋", "在用", "购入",
                  "01 财务科", "1", "100", "100"}};
             EXPECT_FALSE(CreateCardsFromBills(BillKind::Add, rows));
         }},
        {"card copy", [] { EXPECT_FALSE(CopyCards({"A", "C1", "2", "2007-12-10"}).copied); }},
        {"census import",
         [] {
             // One row with a blank cell for every column; the cells the import needs are then
             // filled by column index.
             CensusRows rows(1, QStringList(CensusCol::Count, QString()));
             QStringList& r = rows.front();
             r[CensusCol::Tick] = "True";
             r[CensusCol::Carded] = "0";
             r[CensusCol::Class] = "01001 房屋";
             r[CensusCol::Name] = "楼";
             r[CensusCol::AddDate] = "2007-05-01";
             r[CensusCol::Dept] = "01 财务科";
             r[CensusCol::Quantity] = "1";
             r[CensusCol::Price] = "100";
             r[CensusCol::AssetCode] = "P1";
             EXPECT_FALSE(CreateCensusCards("U1", rows).ok);
         }},
        {"workload", [] { EXPECT_EQ(StoreWorkload("C1", *Money::fromText("9")), WriteResult::PeriodMoved); }},
        {"depreciation run", [] { EXPECT_EQ(RunDepreciation(), DeprRunOutcome::PeriodMoved); }},
        {"closing", [] { EXPECT_EQ(CloseMonth("qm01"), MonthEndOutcome::Refused); }},
        {"reopening", [] { EXPECT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Refused); }},
        {"opening balances",
         [] {
             // StartMonth is set equal to the session's month for this write only, then put back
             // to the fixture's value. The call's result is not examined here, so the loop's
             // snapshot and message checks carry the case.
             StartMonth = "12";
             WriteBooks(InitialCardsWritten);
             StartMonth = "05";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        // The previous refusal moved the session to November. Without this reset the next writer
        // would start in the file's month and no longer be stale. The year stays 2007 throughout.
        CurMonth = "12";
        dialogs_.clear();
        for (int a : c.answers)
            dialogs_.answer(a);
        const QString before = books();
        c.write();
        EXPECT_EQ(books(), before);
        expectRefused("2007", "11");
    }
}

TEST_F(PeriodAuthority, AfterDecemberIsClosedElsewhereItsLateWritesAreRefusedAndTheBooksBalance)
{
    closeElsewhere();
    CurMonth = "12";   // both workstations in December
    // After this second closing the file is in January 2008 while this session keeps 2007-12.
    closeElsewhere();
    struct Case {
        const char* write;
        std::function<bool()> refused;
    };
    const Case cases[] = {
        {"decrease", [] { return !decrease("C1", "2007-12-20"); }},
        {"value increase", [] { return !increase("C1", "2007-12-20", "500").saved; }},
        {"transfer", [] { return !transfer("C2", "2007-12-20", "05").saved; }},
        {"depreciation run", [] { return RunDepreciation() == DeprRunOutcome::PeriodMoved; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        // The year is reset too, because each refusal here moves the session across the year end
        // to 2008-01.
        CurYear = "2007";
        CurMonth = "12";
        dialogs_.clear();
        dialogs_.answer(vbOK);
        const QString before = books();
        try {
            EXPECT_TRUE(c.refused());
        } catch (const PeriodMoved&) {
            // A write may throw instead of returning a refusal. Reporting it here produces the box
            // that expectRefused reads, so both routes meet the same checks.
            ReportPeriodMoved();
        }
        EXPECT_EQ(books(), before);
        expectRefused("2008", "01");
    }
    expectBalanced("2008", "01");

    // The next attempt checks the file's month and, in it, the books move and still balance.
    dialogs_.clear();
    // The session now holds 2008-01, so the December date fails the date check instead of the
    // month check.
    dialogs_.answer(vbOK);
    EXPECT_FALSE(decrease("C1", "2007-12-20"));
    EXPECT_EQ(dialogs_.last().text, "报废日期应在2008-01-01和2008-01-31之间！");
    EXPECT_TRUE(decrease("C1", "2008-01-20"));
    EXPECT_TRUE(increase("C2", "2008-01-20", "500").saved);
    // C2 is raised to 2500 before it moves, and C1 is gone, so February should open with 2500 in
    // department 05 alone.
    EXPECT_TRUE(transfer("C2", "2008-01-21", "05").saved);
    dialogs_.answer(vbOK);
    ASSERT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done);
    expectBalanced("2008", "02");
}

TEST_F(PeriodAuthority, AReopeningFromAStaleSessionIsRefusedAndThenReopensOnlyTheFilesLastClosedMonth)
{
    closeElsewhere();
    CurMonth = "12";
    closeElsewhere();   // November and December closed elsewhere; this session still at November
    CurMonth = "11";
    const QString before = books();
    dialogs_.clear();
    // One answer is enough, as the refusal is the only box; the successful reopening below takes a
    // Yes and then an OK.
    dialogs_.answer(vbOK);
    EXPECT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Refused);
    EXPECT_EQ(books(), before);
    expectRefused("2008", "01");

    dialogs_.answer(vbYes).answer(vbOK);
    ASSERT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Done);
    // Only October and November remain closed, so exactly one month, December, was reopened.
    EXPECT_EQ(dump("acc_periods", "copyyear, copy_month", "copyyear, copy_month",
                   "copy_month >= '10' AND copyyear = '2007' AND fix_flag <> 0"),
              "2007|10\n2007|11");
    EXPECT_EQ(dump("copys", "copy_id", "cur_year, cur_month"), "2007|12");
    EXPECT_EQ(CurMonth, "12");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_month WHERE CopyYear = '2008'").toInt(), 2) << "January's rows stay";
    dialogs_.answer(vbOK);
    // January's kept rows are met again by this closing. A duplicated row or a doubled amount
    // would show in the balance check.
    ASSERT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done);
    expectBalanced("2008", "01");
}

TEST_F(PeriodAuthority, AClosingFromAStaleSessionIsRefusedAndTheWindowShowsTheFilesMonth)
{
    closeElsewhere();
    CurMonth = "12";   // signed in after November was closed
    reopenElsewhere();
    // The change row and the card are altered together, 1000 plus 95 making 1095, so November's
    // movements and the card's value agree when the month is closed.
    addChange("C1", "e", "原值调增", "2007-11-20", "95");
    exec("UPDATE fix_card SET value = 1095 WHERE card = 'C1'");
    const QString before = books();
    // The window is built while the session is stale, so it first shows December.
    frmMJZ window;
    EXPECT_EQ(window.lblMonth->text(), "12");
    dialogs_.clear();
    dialogs_.answer(vbOK);
    window.cmdOk->click();
    EXPECT_EQ(books(), before);
    expectRefused("2007", "11");
    EXPECT_EQ(window.lblYear->text(), "2007");
    EXPECT_EQ(window.lblMonth->text(), "11");

    dialogs_.answer(vbOK);
    // The same window is used again without being rebuilt; this click closes November because the
    // refusal updated the session.
    window.cmdOk->click();
    EXPECT_EQ(dump("fix_month", "dept_id", "dept_id, fix_value_add", "CopyYear = '2007' AND copy_month = '11'"),
              "01|95\n02|0");
    // December must now open with 1095 for department 01, not the 1000 that C1 was worth at the
    // first closing.
    expectBalanced("2007", "12");
}

}  // namespace zcgl::test
