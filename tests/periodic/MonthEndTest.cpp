/*
 * Tests the closing and reopening of a month in the fixed-asset books, with scripted answers to
 * the message boxes. A test enters cards, change rows and balances, marks the month depreciated or
 * runs the depreciation, then closes and compares the tables as text. Closing totals the month's
 * changes by department and class into that month's fix_month row and opens the next month with
 * the result; reopening takes this back. A month with balances needs its depreciation before the
 * close, and an answer is queued before the call that shows its box. Further tests cover start
 * balances and exact cents.
 */
#include "periodic/MonthEnd.h"

#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "common/BooksWrite.h"
#include "common/MoneySql.h"
#include "common/StartBalances.h"
#include "periodic/DeprRun.h"
#include "shell/Rights.h"
#include "support/ErrorOf.h"
#include "support/ScriptedDialogs.h"

namespace zcgl::test {

// Closing and reopening move the globals CurYear and CurMonth along with the tables, so a query
// that depends on the current month reads another month after close() or reopen().
class MonthEndTest : public PeriodicFixture {
protected:
    // Rows are sorted by their four keys, so the expected text does not depend on insertion order.
    // After the keys stand the opening value and its movements (added, removed, raised, lowered,
    // transferred in, transferred out), then the opening accumulated depreciation and its
    // movements (with added cards, with removed cards, the month's charge, transferred in,
    // transferred out). The default condition 1 selects the whole table.
    static QString balances(const QString& where = QStringLiteral("1"))
    {
        return dump("fix_month", "CopyYear, copy_month, dept_id, fix_code", "*", where);
    }
    // Columns left out here read back as 0 in balances(), so the row starts without movements.
    // Year and class are fixed, which is why a test that needs others inserts its own rows.
    static void opening(const QString& month, const QString& dept, double value, double dec)
    {
        exec("INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value, dec_total) "
             "VALUES ('2007', ?, ?, '01001', ?, ?)",
             {month, dept, value, dec});
    }
    // An ifdec of 0 says that the month's depreciation is done, 1 that it is due again. No card
    // gains depreciation through this and no g row is written, unlike after RunDepreciation().
    static void depreciated(int month) {
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ddate, ifdec) VALUES (2007, ?, '', 0)", {month});
    }
    // The success box is answered here for Done alone. A caller that expects another outcome
    // queues its own answer first, otherwise the refusal or error box would find none.
    void close(MonthEndOutcome expected = MonthEndOutcome::Done)
    {
        if (expected == MonthEndOutcome::Done)
            dialogs_.answer(vbOK);
        EXPECT_EQ(CloseMonth("qm01"), expected);
    }
    // A reopening that succeeds shows two boxes: the question, answered with yes, and then the
    // success message.
    void reopen()
    {
        dialogs_.answer(vbYes).answer(vbOK);
        EXPECT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Done);
    }
    // A month of every kind of movement in department 01, one card each.
    void movingMonth()
    {
        // In department 01's May row these cards give 1000 added with 100 of depreciation, 500
        // removed with 20 + 30 = 50, 200 raised, 50 lowered and 95 charged for the month.
        opening("05", "01", 5000, 500);
        addCard({.card = "C1", .added = "2007-05-10", .dec0 = 100});
        addChange("C1", "a", "购入", "2007-05-10", "1000");
        addCard({.card = "C2", .dec0 = 20, .dec = 30});
        addChange("C2", "d", "报废", "2007-05-12", "500");
        addCard({.card = "C3"});
        addChange("C3", "e", "原值调增", "2007-05-15", "200");
        addChange("C3", "E", "原值调减", "2007-05-16", "50");
        addCard({.card = "C4"});
        addChange("C4", "g", "计提折旧", "2007-05-31", "95.00");
        addCard({.card = "C5", .dept = "02"});
        // C5 already belongs to department 02, while its row tells that 300 of value and 40 of
        // depreciation left 01. The closing enters these two figures as going out of 01 and coming
        // into 02.
        addChange("C5", "b", "部门转移", "2007-05-31", "02", "01", "01", 300, 40);   // on the last day
        // Booked to May but dated in June: June's movement.
        exec("INSERT INTO fix_change (card, add_flag, chan_date, a_chan_info, a_e_place, copyyear, copy_month) "
             "VALUES ('C4', 'a', '2007-06-01', '777', '01', '2007', '05')");
    }
};

TEST_F(MonthEndTest, ClosingBooksEveryMovementAndRollsTheBalancesForward)
{
    movingMonth();
    depreciated(5);
    close();
    // June opens with May's opening plus its movements: 5000 + 1000 - 500 + 200 - 50 - 300 = 5350,
    // and for depreciation 500 + 100 - 50 + 95 - 40 = 605. Department 02 had no May row, so the
    // closing makes one with zero openings to hold the 300 and 40 moved in. The 777 dated in June
    // appears in neither month.
    EXPECT_EQ(balances(),
              "2007|05|01|01001|5000|1000|500|200|50|0|300|500|100|50|95|0|40\n"
              "2007|05|02|01001|0|0|0|0|0|300|0|0|0|0|0|40|0\n"
              "2007|06|01|01001|5350|0|0|0|0|0|0|605|0|0|0|0|0\n"
              "2007|06|02|01001|300|0|0|0|0|0|0|40|0|0|0|0|0");
    EXPECT_EQ(dump("acc_periods", "copy_month", "copy_month", "fix_flag <> 0"), "01\n02\n03\n04\n05");
    // The current month is kept in copys as 6, in fix_copys as 06 and in the globals. The closing
    // has to move them together, or the next start of the program and this session would disagree.
    EXPECT_EQ(dump("copys", "copy_id", "cur_year, cur_month"), "2007|6");
    EXPECT_EQ(dump("fix_copys", "cur_month", "cur_month, start_flag, start_month, start_date"), "06|1|05|2007-05-01");
    EXPECT_EQ(CurYear, "2007");
    EXPECT_EQ(CurMonth, "06");
    EXPECT_EQ(dialogs_.last().text, "固定资产结帐成功！");
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    EXPECT_EQ(dialogs_.last().icon, vbInformation) << "a success is no warning";
    Recordset log;
    SysOpenRsVar(log, "SELECT * FROM syslogs WHERE fun_id = 'gd04'");
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.value("copy_year").toString(), "2007");
    EXPECT_FALSE(log.value("out_date").isNull());
}

// Departments and classes are one where the data file finds them one: ASCII letters fold,
// full-width letters do not.
TEST_F(MonthEndTest, ClosingKeepsApartTheCodesTheDataFileKeepsApart)
{
    const struct {
        const char* card;
        const char* dept;
        const char* code;
        const char* value;
    } cards[] = {
        {"K1", "Ａ1", "01001", "1000"}, {"K2", "ａ1", "01001", "2000"},   // full-width departments
        {"K3", "01", "ＡＢ", "400"},    {"K4", "01", "ａｂ", "800"},      // full-width classes
        {"K5", "B2", "01001", "100"},   {"K6", "b2", "01001", "200"},    // one department
    };
    // K5 and K6 differ in the case of an ASCII letter and share one row, 100 + 200 = 300, spelled
    // B2. Folding case by Unicode rules would also merge K1 with K2 and K3 with K4, and their
    // balances would be lost in one another.
    for (const auto& c : cards) {
        addCard({.card = c.card, .added = "2007-05-10", .dept = c.dept, .code = c.code});
        addChange(c.card, "a", "购入", "2007-05-10", c.value, {}, c.dept);
    }
    depreciated(5);
    close();
    const QString columns = "dept_id, fix_code, fix_value, fix_add";
    EXPECT_EQ(dump("fix_month", "dept_id, fix_code", columns, "copy_month = '05'"),
              "01|ＡＢ|0|400\n01|ａｂ|0|800\nB2|01001|0|300\nＡ1|01001|0|1000\nａ1|01001|0|2000");
    EXPECT_EQ(dump("fix_month", "dept_id, fix_code", columns, "copy_month = '06'"),
              "01|ＡＢ|400|0\n01|ａｂ|800|0\nB2|01001|300|0\nＡ1|01001|1000|0\nａ1|01001|2000|0");
}

TEST_F(MonthEndTest, ClosingRefusesAClosedPeriodAndADuePeriod)
{
    // This balance is what makes the missing depreciation matter; a month without balances closes
    // without it, as AMonthNumberWithoutBalancesCountsAsDepreciated shows.
    opening("05", "01", 5000, 500);
    const QString before = periodTables();
    struct Case {
        const char* name;
        const char* setup;
        const char* message;
        const char* title;
    };
    // The setups pile up, as nothing is undone between the cases. When the period is marked closed
    // its depreciation is still due, yet the text about the closed period comes, so that check
    // goes first. A month missing from the calendar is treated as closed.
    const Case cases[] = {
        {"no depreciation row", "", "本月尚未计提折旧,请先计提折旧再结帐！", "提示"},
        {"due again", "INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 1)",
         "本月尚未计提折旧,请先计提折旧再结帐！", "提示"},
        {"closed", "UPDATE acc_periods SET fix_flag = 1 WHERE copy_month = '05'", "本期固定资产已结帐！", ""},
        {"not in the calendar", "DELETE FROM acc_periods WHERE copy_month = '05'", "本期固定资产已结帐！", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.setup)
            exec(c.setup);
        const QString state = periodTables();
        dialogs_.answer(vbOK);
        EXPECT_EQ(CloseMonth("qm01"), MonthEndOutcome::Refused);
        EXPECT_EQ(dialogs_.last().text, c.message);
        EXPECT_EQ(dialogs_.last().title, c.title);
        EXPECT_EQ(periodTables(), state);
        EXPECT_EQ(CurMonth, "05");
    }
    // A closed December has no following month in its year, so its refusal has a text of its own
    // that points to setting up the next year's books.
    openMonth("2007", "12");
    exec("UPDATE acc_periods SET fix_flag = 1 WHERE copy_month = '12'");
    dialogs_.answer(vbOK);
    EXPECT_EQ(CloseMonth("qm01"), MonthEndOutcome::Refused);
    EXPECT_EQ(dialogs_.last().text, "本年固定资产已结帐，可到系统管理建下年帐进行固定资产处理！");
}

TEST_F(MonthEndTest, AMonthNumberWithoutBalancesCountsAsDepreciated)
{
    // Neither a balance nor a fix_deprlist row is entered. The closing goes ahead and writes that
    // row itself, done and dated on the last day of the month.
    close();
    EXPECT_EQ(dump("fix_deprlist", "iyear", "iyear, iperiod, ddate, ifdec"), "2007|5|2007-05-31|0");
}

TEST_F(MonthEndTest, DecemberBuildsTheNextYearWithItsClosingDay)
{
    struct Case {
        const char* endday;
        const char* periods;   // January, February, March and December of 2008
    };
    // A period ends on the closing day and the next begins the day after. With 25, January 2008
    // runs from 26 December to 25 January. With 30, February has no such day and ends on its last,
    // the 29th, so March begins on the 1st; January still begins on 31 December. The text in the
    // first case means the end of the month.
    const Case cases[] = {
        {"本月底",
         "01|2008-01-01|2008-01-31\n02|2008-02-01|2008-02-29\n03|2008-03-01|2008-03-31\n12|2008-12-01|2008-12-31"},
        {"25", "01|2007-12-26|2008-01-25\n02|2008-01-26|2008-02-25\n03|2008-02-26|2008-03-25\n12|2008-11-26|2008-12-25"},
        {"30", "01|2007-12-31|2008-01-30\n02|2008-01-31|2008-02-29\n03|2008-03-01|2008-03-30\n12|2008-12-01|2008-12-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endday);
        openMonth("2007", "12");
        // The closing of the round before left its flags and the year 2008 behind. Both are
        // cleared so that each closing day builds its calendar anew.
        exec("UPDATE acc_periods SET fix_flag = 0");
        exec("DELETE FROM acc_periods WHERE copyyear = '2008'");
        // A January left over from before, marked closed and without dates, must not survive: the
        // new year has to end up with twelve open periods and a January with its dates.
        exec("INSERT INTO acc_periods (copyyear, copy_month, fix_flag) VALUES ('2008', '01', 1)");
        SysExecute("UPDATE copyinfo SET endday = ?", {c.endday});
        close();
        EXPECT_EQ(dump("acc_periods", "copy_month", "copy_month, start_date, end_date",
                       "copyyear = '2008' AND copy_month IN ('01', '02', '03', '12')"),
                  c.periods);
        EXPECT_EQ(scalar("SELECT count(*) FROM acc_periods WHERE copyyear = '2008' AND fix_flag = 0").toInt(), 12);
        EXPECT_EQ(CurYear, "2008");
        EXPECT_EQ(CurMonth, "01");
    }
}

// A closing day outside 1 to 31 is refused before the next year's calendar is built on it.
TEST_F(MonthEndTest, AClosingDayOutOfRangeFailsTheClosingWhole)
{
    for (const char* endday : {"0", "32"}) {
        SCOPED_TRACE(endday);
        openMonth("2007", "12");
        exec("UPDATE acc_periods SET fix_flag = 0");
        exec("DELETE FROM acc_periods WHERE copyyear = '2008'");
        SysExecute("UPDATE copyinfo SET endday = ?", {endday});
        const QString before = periodTables();
        // close() queues no answer for Failed, so the error box gets its OK here. The tables must
        // then read as before, which shows that a failure late in the closing leaves none of its
        // earlier writes.
        dialogs_.answer(vbOK);
        close(MonthEndOutcome::Failed);
        EXPECT_EQ(dialogs_.last().text, "结帐时出现错误！");
        EXPECT_EQ(periodTables(), before);
    }
}

TEST_F(MonthEndTest, CloseReopenRunAndCloseAgainGivesTheSameBooks)
{
    movingMonth();
    // The entered charge goes, so that RunDepreciation() supplies the g rows and the card figures
    // that the second round has to reproduce.
    exec("DELETE FROM fix_change WHERE add_flag = 'g'");
    ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    close();
    const QString books = balances();
    const QString cards = dump("fix_card", "card", "card, dec, b_reg_month");
    const QString changes = dump("fix_change", "card, add_flag", "card, add_flag, a_chan_info, a_e_place, chan_date");

    // Without this, boxes().front() would be the first closing's message and not the reopening's
    // question.
    dialogs_.clear();
    reopen();
    EXPECT_EQ(dialogs_.boxes().front().text,
              "本期固定资产未结帐。反结帐后将可以重新录入上期固定资产数据，是否继续？");
    EXPECT_EQ(CurMonth, "05");
    // The reopened May keeps its openings, 5000 and 500, and loses its movements, while June's
    // rows are gone. Department 02's row stays with zeros, and the next closing fills it again.
    EXPECT_EQ(balances(), "2007|05|01|01001|5000|0|0|0|0|0|0|500|0|0|0|0|0\n"
                          "2007|05|02|01001|0|0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_deprlist").toInt(), 0);
    EXPECT_EQ(scalar("SELECT start_flag FROM fix_copys").toInt(), 0) << "the start month was reopened";
    dialogs_.answer(vbOK);
    EXPECT_EQ(CloseMonth("qm01"), MonthEndOutcome::Refused) << "depreciation is due again";

    ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    close();
    EXPECT_EQ(dump("fix_card", "card", "card, dec, b_reg_month"), cards);
    EXPECT_EQ(dump("fix_change", "card, add_flag", "card, add_flag, a_chan_info, a_e_place, chan_date"), changes);
    EXPECT_EQ(balances(), books);
}

TEST_F(MonthEndTest, ReopeningRefusals)
{
    dialogs_.answer(vbOK);
    EXPECT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Refused);
    EXPECT_EQ(dialogs_.last().text, "固定资产还未结帐，无须反结帐！");

    // The start month is now marked as in use and May is both the current and the start month, so
    // going back would lead to April, before the books began.
    exec("UPDATE fix_copys SET Start_Flag = 1");
    dialogs_.answer(vbOK);
    EXPECT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Refused);
    EXPECT_EQ(dialogs_.last().text, "本期为固定资产初始启用月，不可反结帐！");

    openMonth("2007", "06");
    exec("UPDATE acc_periods SET fix_flag = 1 WHERE copy_month <= '05'");
    const QString before = periodTables();
    // The question comes before any write, so No leaves the tables and CurMonth as they were.
    dialogs_.answer(vbNo);
    EXPECT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Refused);
    EXPECT_EQ(periodTables(), before);
    EXPECT_EQ(CurMonth, "06");
}

TEST_F(MonthEndTest, ReopeningAClosedCurrentMonthTakesBackItsCountedMonth)
{
    openMonth("2007", "07");
    StartMonth = "05";
    exec("UPDATE fix_copys SET Start_Flag = 1, cur_month = '07'");
    // July is closed and still current, so the reopening opens July itself and does not go back to
    // June. The wording of the question tells the two situations apart.
    exec("UPDATE acc_periods SET fix_flag = 1 WHERE copy_month <= '07'");
    opening("07", "01", 5000, 500);
    // Reopening July removes the balances of August 2007. The row of August 2006 has the same
    // month number and must stay, so the year has to be part of the condition.
    exec("INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value) VALUES ('2007', '08', '01', '01001', 1), "
         "('2006', '08', '01', '01001', 2)");
    depreciated(7);
    addCard({.card = "A1"});
    addCard({.card = "A2"});
    exec("UPDATE fix_card SET b_reg_month = 3 WHERE card = 'A1'");
    addChange("A1", "g", "计提折旧", "2007-07-31", "95.00");
    addChange("A2", "g", "计提折旧", "2007-07-31", "95.00");
    reopen();
    EXPECT_EQ(dialogs_.boxes().front().text,
              "本期固定资产已结帐。反结帐后将可以重新录入本期固定资产数据，是否继续？");
    EXPECT_EQ(dialogs_.last().text, "固定资产反结帐成功！");
    EXPECT_EQ(dialogs_.last().icon, vbInformation);
    // The month that the run had counted is taken back: A1 goes from 3 to 2, and A2 comes out at
    // 0, not below it.
    EXPECT_EQ(dump("fix_card", "card", "card, b_reg_month"), "A1|2\nA2|0");
    EXPECT_EQ(balances("copy_month = '08'"), "2006|08|01|01001|2|0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(dump("acc_periods", "copy_month", "copy_month", "fix_flag <> 0"), "01\n02\n03\n04\n05\n06");
    EXPECT_EQ(CurMonth, "07");
    EXPECT_EQ(scalar("SELECT start_flag FROM fix_copys").toInt(), 1);
}

// Two workstations ask to reopen the file's own closed month. The one that answers second,
// after the other has reopened it, is refused: it would reopen the month before, which it was
// never asked about.
TEST_F(MonthEndTest, AReopeningAnotherWorkstationDidWhileAskedIsRefusedNotCarriedAMonthBack)
{
    openMonth("2007", "07");
    StartMonth = "05";
    exec("UPDATE fix_copys SET Start_Flag = 1, cur_month = '07'");
    exec("UPDATE acc_periods SET fix_flag = 1 WHERE copy_month <= '07'");
    depreciated(6);
    depreciated(7);
    // The answers form one queue. The other workstation's whole reopening runs while this question
    // is open, so it uses up the first yes and OK, and its two boxes are recorded ahead of this
    // question.
    ActsWhileAsked dialogs;
    dialogs.meanwhile = [this] {
        atOtherWorkstation([] { EXPECT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Done); });
    };
    dialogs.answer(vbYes).answer(vbOK);   // the other's question and its success
    dialogs.answer(vbYes).answer(vbOK);   // this one's question and its refusal
    EXPECT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Refused);
    ASSERT_EQ(dialogs.boxes().size(), 4u);
    EXPECT_EQ(dialogs.boxes()[1].text, "固定资产反结帐成功！");
    EXPECT_EQ(dialogs.boxes()[2].text, "本期固定资产已结帐。反结帐后将可以重新录入本期固定资产数据，是否继续？");
    EXPECT_EQ(dialogs.last().text, "其他工作站已改变了结帐情况，本次反结帐没有进行。请重新操作。");
    EXPECT_EQ(dump("acc_periods", "copy_month", "copy_month", "fix_flag <> 0"), "01\n02\n03\n04\n05\n06");
    EXPECT_EQ(dump("copys", "copy_id", "cur_year, cur_month"), "2007|7");
    // June's row is still there. Had the second call gone on from the July now open, it would have
    // reopened June and removed this row too.
    EXPECT_EQ(dump("fix_deprlist", "iperiod", "iperiod"), "6");
    EXPECT_EQ(CurMonth, "07");
}

TEST_F(MonthEndTest, AddMonthRecordAddsAZeroRowOnce)
{
    opening("05", "01", 5000, 500);
    ASSERT_TRUE(Written(WriteBooks([] {
        // This row exists, so the call must leave its 5000 and 500 alone; the next call finds none
        // and adds a row of zeros.
        AddMonthRecord("2007", "05", "01", "01001");
        AddMonthRecord("2007", "05", "02", "01001");
    })));
    EXPECT_EQ(balances(), "2007|05|01|01001|5000|0|0|0|0|0|0|500|0|0|0|0|0\n"
                          "2007|05|02|01001|0|0|0|0|0|0|0|0|0|0|0|0|0");
}

TEST_F(MonthEndTest, TheStartBalancesAreTheInitialCardsWhereTheyStoodAtTheStart)
{
    // The start balances are rebuilt from the cards, so this old row of department 09 has to
    // disappear. Marking the depreciation done lets the test see it become due again.
    opening("05", "09", 1, 1);
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 0)");
    addCard({.card = "I1", .value0 = 1000, .dec0 = 100, .state = "0"});
    addCard({.card = "I2", .value0 = 500, .dec0 = 50, .state = "0"});
    addCard({.card = "I3", .value0 = 300, .dept = "03", .dec0 = 30, .state = "0"});
    // Entered in this order, the second dated before the first: the first as entered tells.
    addChange("I3", "b", "部门转移", "2007-05-06", "02", "01");
    addChange("I3", "b", "部门转移", "2007-05-03", "03", "02");
    addCard({.card = "N1", .value0 = 9999, .state = "1"});
    ASSERT_TRUE(Written(WriteBooks(InitialCardsWritten)));
    EXPECT_EQ(balances(), "2007|05|01|01001|1800|0|0|0|0|0|0|180|0|0|0|0|0");
    EXPECT_EQ(scalar("SELECT ifdec FROM fix_deprlist").toInt(), 1);

    // Eight of 8 750 000 000 000.01 add up to the cent, where doubles added drift to .1016.
    exec("DELETE FROM fix_card");
    for (int i = 0; i < 8; ++i)
        addCard({.card = QStringLiteral("B%1").arg(i), .value0 = 8750000000000.01, .dec0 = 0.01, .state = "0"});
    ASSERT_TRUE(Written(WriteBooks(InitialCardsWritten)));
    EXPECT_EQ(scalar("SELECT fix_value FROM fix_month").toDouble(), 70000000000000.08);
    // A ninth takes the balance past what its column holds to the cent: refused by name.
    addCard({.card = "B8", .value0 = 8750000000000.01, .state = "0"});
    dialogs_.answer(vbOK);
    EXPECT_EQ(WriteBooks(InitialCardsWritten), WriteResult::Refused);
    EXPECT_EQ(dialogs_.last().text, "部门“01”类别“01001”期初的金额78,750,000,000,000.09超出了能准确保存到分的金额"
                                    "（绝对值须小于70,368,744,177,664.00），期初卡片没有保存。");
    EXPECT_EQ(scalar("SELECT fix_value FROM fix_month").toDouble(), 70000000000000.08);
    dialogs_.clear();

    exec("DELETE FROM fix_card");
    openMonth("2007", "06");
    // Outside the start month no balance would hold the cards: a fault of the program, and the
    // write it joined is rolled back.
    EXPECT_EQ(errorOf([] {
                  WriteBooks([] {
                      DataExecute("DELETE FROM fix_month");
                      InitialCardsWritten();
                  });
              }),
              5);
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_month").toInt(), 1) << "outside the start period";
    EXPECT_TRUE(dialogs_.boxes().empty());
    // Only inside a write of the books.
    EXPECT_EQ(errorOf([] { InitialCardsWritten(); }), 5);
}

// Cards of twelve and thirteen places depreciated again and again, closed, depreciated in
// the next month and that run taken back by a reopening: every stored amount is the double
// nearest its exact figure, so every cent stays.
TEST_F(MonthEndTest, RunsClosingsAndReopeningsOfThirteenPlacesKeepEveryCent)
{
    const auto money = [](const QVariant& v) { return *Money::fromText(v.toString()); };
    const auto dec = [](const char* card) { return scalar("SELECT dec FROM fix_card WHERE card = ?", {card}).toDouble(); };
    const auto runAmount = [&](const char* card) {
        return money(scalar("SELECT a_chan_info FROM fix_change WHERE add_flag = 'g' AND card = ? AND copy_month = ?",
                            {card, CurMonth}));
    };
    const Money dec1 = *Money::fromText("8000000000000.01"), dec2 = *Money::fromText("98765432109.87");
    addCard({.card = "T1", .value0 = 9000000000000.01, .life = 7, .dec = dec1.toDouble()});
    addCard({.card = "T2", .value0 = 123456789012.34, .life = 13, .dec = dec2.toDouble()});
    opening("05", "01", 9123456789012.35, (dec1 + dec2).toDouble());
    // Each further run in a month replaces the one before, so after five runs the card holds its
    // old depreciation plus one month's amount, not five.
    for (int run = 0; run < 5; ++run)
        ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    // These are read before the closing because runAmount looks up CurMonth; afterwards it would
    // find June's row.
    const Money may1 = dec1 + runAmount("T1"), may2 = dec2 + runAmount("T2");
    EXPECT_EQ(dec("T1"), may1.toDouble()) << may1.toText().toStdString();
    EXPECT_EQ(dec("T2"), may2.toDouble()) << may2.toText().toStdString();

    close();
    EXPECT_EQ(scalar("SELECT dec_total FROM fix_month WHERE copy_month = '06'").toDouble(), (may1 + may2).toDouble());
    for (int run = 0; run < 3; ++run)
        ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    EXPECT_EQ(dec("T1"), (may1 + runAmount("T1")).toDouble());
    // June is open, so the reopening goes back to May and takes June's charge off the cards. May's
    // own charge stays in them, which is why they return to may1 and may2.
    reopen();
    EXPECT_EQ(dec("T1"), may1.toDouble());
    EXPECT_EQ(dec("T2"), may2.toDouble());
}

// Cards of 9 999 999 999 999.99 added in the month. Up to 7 in a department and class the
// stored balance holds them to the cent; 49 in one row would be stored 489 999 999 999 999.5,
// so the closing refuses it, naming the row and the figure, and stores nothing.
TEST_F(MonthEndTest, ThirteenPlaceBalancesAreStoredToTheCentOrNotAtAll)
{
    const auto addCards = [](int first, int count, const QString& date, int perDept) {
        // The department comes from the division i / perDept: with 49 the first 49 cards share D0,
        // with 7 they fill D0 to D6, and card 49 opens D7.
        for (int i = first; i < first + count; ++i) {
            const QString card = QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0'));
            const QString dept = QStringLiteral("D%1").arg(i / perDept);
            addCard({.card = card, .value0 = 9999999999999.99, .added = date, .dept = dept});
            addChange(card, "a", "购入", date, "9999999999999.99", {}, dept);
        }
    };
    // The sum is taken as a whole number of ten-thousandths, because a sum of doubles of this size
    // could not show a missing cent. Fifty cards make 4 999 999 999 999 995 000, which fits 64
    // bits.
    const auto balanceSum = [](const char* month) {
        return scalar(QStringLiteral("SELECT %1 FROM fix_month WHERE copy_month = ?").arg(SumMoneySql("fix_value")),
                      {QString::fromLatin1(month)})
            .toLongLong();
    };
    constexpr qint64 card = 99999999999999900;   // in ten-thousandths
    depreciated(5);
    addCards(0, 49, "2007-05-10", 49);
    const QString before = periodTables();
    dialogs_.answer(vbOK);
    EXPECT_EQ(CloseMonth("qm01"), MonthEndOutcome::Refused);
    EXPECT_EQ(dialogs_.last().text, "部门“D0”类别“01001”结帐后的金额489,999,999,999,999.51超出了能准确保存到分的金额"
                                    "（绝对值须小于70,368,744,177,664.00），本月没有结帐。");
    EXPECT_EQ(periodTables(), before);
    EXPECT_EQ(CurMonth, "05");

    exec("DELETE FROM fix_card");
    exec("DELETE FROM fix_change");
    // Seven cards make 69 999 999 999 999.93, just under the limit of 70 368 744 177 664.00; an
    // eighth in the same department would pass it.
    addCards(0, 49, "2007-05-10", 7);
    close();
    EXPECT_EQ(dump("fix_month", "dept_id", "fix_value", "copy_month = '06'"),
              QStringList(7, QStringLiteral("69999999999999.93")).join('\n'));
    EXPECT_EQ(balanceSum("06"), 49 * card);
    addCards(49, 1, "2007-06-10", 7);
    depreciated(6);
    close();
    EXPECT_EQ(balanceSum("07"), 50 * card);
    EXPECT_EQ(dump("fix_month", "dept_id", "fix_value", "copy_month = '07' AND dept_id = 'D7'"), "9999999999999.99");
}

}  // namespace zcgl::test
