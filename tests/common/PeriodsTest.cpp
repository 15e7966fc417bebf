/*
 * Checks the calendar of accounting periods: which month follows which, what dates a period spans,
 * whether it is closed, and what date a new bill gets. Several tests first rewrite rows of
 * acc_periods, because the functions take spans and flags from there and not from the calendar
 * month. The current period, May 2007 in the fixture, and the business date are shared globals,
 * which some tests set directly before a call.
 */
#include <gtest/gtest.h>

#include "BooksSetUp.h"
#include "AccountSetFixture.h"
#include "common/BooksWrite.h"
#include "common/Periods.h"

using namespace zcgl;

namespace {

using Periods = test::AccountSetFixture;

// NextMonthText pads to two digits and answers 99 after 12, while NextPeriod rolls 2007.12 over to
// 2008.01. A text that is no number counts as month 0, so its next is 01.
TEST(PeriodArithmetic, NextMonthAndPeriod)
{
    const std::pair<const char*, const char*> months[] = {
        {"12", "99"}, {"9", "10"}, {"01", "02"}, {"10", "11"}, {"abc", "01"}, {"5", "06"},
    };
    for (const auto& [month, next] : months)
        EXPECT_EQ(NextMonthText(month), next) << month;

    int year = 0;
    QString month;
    NextPeriod(2007, "12", year, month);
    EXPECT_EQ(year, 2008);
    EXPECT_EQ(month, "01");
    NextPeriod(2007, "05", year, month);
    EXPECT_EQ(year, 2007);
    EXPECT_EQ(month, "06");
    EXPECT_EQ(MonthText(QDate(2007, 3, 9)), "03");
    EXPECT_EQ(MonthText(QDate(2007, 11, 9)), "11");
}

// The month is matched by its value, so "5" finds the row of 05, and a date stored as 2007-4-26
// comes back padded. The outputs start as "x" to show that a period without a row overwrites both
// with empty text.
TEST_F(Periods, PeriodDatesByMonthValue)
{
    exec("UPDATE acc_periods SET start_date = '2007-4-26', end_date = '2007-05-25' WHERE copy_month = '05'");
    const struct {
        const char* year;
        const char* month;
        const char* first;
        const char* last;
    } cases[] = {
        {"2007", "05", "2007-04-26", "2007-05-25"},
        {"2007", "5", "2007-04-26", "2007-05-25"},
        {"2007", "12", "2007-12-01", "2007-12-31"},
        {"2008", "01", "", ""},
        {"2007", "13", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "." + c.month);
        QString first = "x", last = "x";
        GetPeriodDates(c.year, c.month, first, last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

// The month is matched as text here, unlike in GetPeriodDates: "5" finds no row and so reads as
// closed, though 05 is open. An unknown kind reads as closed too. Given a full date, the function
// goes by that date and ignores the year argument: 1999 with 2007-03-31 reads the flag of 2007.03.
// Any letter case of the kind will do, and -1 is as closed as 1.
TEST_F(Periods, ClosedFlagsReadMissingMonthsAsClosed)
{
    exec("UPDATE acc_periods SET fix_flag = 1, post_flag = -1 WHERE copy_month = '03'");
    exec("UPDATE acc_periods SET wage_flag = 1 WHERE copy_month = '04'");
    const struct {
        const char* year;
        const char* monthOrDate;
        const char* kind;
        bool closed;
    } cases[] = {
        {"2007", "03", "F", true},         {"2007", "03", "f", true},  {"2007", "03", "p", true},
        {"2007", "03", "S", false},        {"2007", "04", "s", true},  {"2007", "05", "F", false},
        {"2007", "05", "X", true},         {"2007", "5", "F", true},   {"2008", "05", "F", true},
        {"1999", "2007-03-31", "F", true}, {"1999", "2007-05-03", "F", false},
        {"2007", "2006-12-31", "F", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.monthOrDate) + " " + c.kind);
        EXPECT_EQ(PeriodFlag(c.year, c.monthOrDate, c.kind), c.closed);
    }
    EXPECT_FALSE(SharedRs2->isOpen());
}

TEST_F(Periods, AnyFixClosedCountsMonthsFromTheFirstMonthInAnyYear)
{
    EXPECT_FALSE(AnyFixClosed());
    exec("UPDATE acc_periods SET fix_flag = 1 WHERE copy_month = '03'");
    EXPECT_FALSE(AnyFixClosed()) << "a month before the first month does not count";
    exec("INSERT INTO acc_periods (copyyear, copy_month, start_date, end_date, fix_flag) "
         "VALUES ('2006', '07', '2006-07-01', '2006-07-31', 1)");
    EXPECT_TRUE(AnyFixClosed()) << "a closed 07 of an earlier year counts";
    // Sets the flag on 2007.05 and clears it on every other row, the 2006.07 added above included,
    // so the first month alone decides the answer.
    exec("UPDATE acc_periods SET fix_flag = (copyyear || copy_month = '200705')");
    EXPECT_TRUE(AnyFixClosed()) << "the first month itself counts";
}

// InCurPeriod asks whether a date lies in the current month, both end days included; IsFixClosedAt
// asks for the flag of the month that holds the date, and a date outside all rows counts as
// closed.
TEST_F(Periods, DatesAgainstTheCurrentAndClosedMonths)
{
    exec("UPDATE acc_periods SET fix_flag = 1 WHERE copy_month <= '04'");
    EXPECT_TRUE(InCurPeriod("2007-05-01"));
    EXPECT_TRUE(InCurPeriod("2007-05-31"));
    EXPECT_FALSE(InCurPeriod("2007-06-01")) << "open, but not the current month";
    EXPECT_FALSE(InCurPeriod("2007-04-30"));

    const std::pair<const char*, bool> dates[] = {
        {"2007-04-30", true}, {"2007-05-01", false}, {"2007-12-31", false},
        {"2006-12-31", true},   // before the first row
        {"2008-01-01", true},
    };
    for (const auto& [date, closed] : dates) {
        // IsFixClosedAt writes the date back in its padded form, so it needs a variable of its
        // own; 2007/5/3 below becomes 2007-05-03.
        QString d = date;
        EXPECT_EQ(IsFixClosedAt(d), closed) << date;
    }
    QString loose = "2007/5/3";
    EXPECT_FALSE(IsFixClosedAt(loose));
    EXPECT_EQ(loose, "2007-05-03");
    QString bad = "abc";
    EXPECT_THROW(IsFixClosedAt(bad), DbError);
}

// May is cut short at the 25th and June starts on the 26th, so 2007-05-26 belongs to 06. Two
// failures stay apart: a text that is no date gives an empty text, a date that no period holds
// gives "0".
TEST_F(Periods, MonthOfADate)
{
    exec("UPDATE acc_periods SET end_date = '2007-05-25' WHERE copy_month = '05'");
    exec("UPDATE acc_periods SET start_date = '2007-05-26' WHERE copy_month = '06'");
    const std::pair<const char*, const char*> dates[] = {
        {"abc", ""}, {"2007-05-25", "05"}, {"2007-05-26", "06"}, {"2007-1-1", "01"},
        {"2007-12-31", "12"}, {"2008-01-01", "0"}, {"2006-12-31", "0"},
    };
    for (const auto& [date, month] : dates)
        EXPECT_EQ(GetPeriodOfDate(date), month) << date;
}

// A cycle ends in each month its length divides, and in 12 whatever the length: 5 gives 05, 10 and
// then 12, though 12 is no multiple of 5. A length of zero or below leaves just 12.
TEST_F(Periods, CycleEndMonths)
{
    const struct {
        int cycle;
        const char* endMonths;   // months 1..12 that end a cycle
    } cases[] = {
        {3, "03 06 09 12"},
        {1, "01 02 03 04 05 06 07 08 09 10 11 12"},
        {5, "05 10 12"},
        {0, "12"},
        {-2, "12"},
        {12, "12"},
    };
    for (const auto& c : cases) {
        QStringList ends;
        for (int m = 1; m <= 12; ++m) {
            // IsCycleEndMonth takes the month from this global, not from an argument.
            CurMonth = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            if (IsCycleEndMonth(c.cycle))
                ends << CurMonth;
        }
        EXPECT_EQ(ends.join(' '), c.endMonths) << "cycle " << c.cycle;
    }
}

TEST_F(Periods, MarkDeprDueFromTheCurrentPeriodOn)
{
    {
        const BooksSetUp setUp;
        auto st = DataConn->Prepare("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (?, ?, 0)");
        for (int m = 1; m <= 12; ++m) {
            // 2007.5 gets no row, to show that marking adds none: 11 rows of 2007 and 12 each of
            // 2006 and 2008 make the 35 counted at the end.
            if (m != 5)
                st.execute({2007, m});
            st.execute({2006, m});
            st.execute({2008, m});
        }
    }
    // The exception leaves WriteBooks after the marks are set, and they must be gone with it; a
    // MarkDeprDue that committed by itself would leave them behind.
    EXPECT_THROW(WriteBooks([] {
                     MarkDeprDue();
                     throw std::runtime_error("undone");
                 }),
                 std::runtime_error);
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_deprlist WHERE ifdec <> 0").toInt(), 0) << "joins the caller's write";

    ASSERT_TRUE(Written(WriteBooks(MarkDeprDue)));
    EXPECT_EQ(scalar("SELECT group_concat(iyear || '.' || iperiod, ' ') FROM "
                     "(SELECT * FROM fix_deprlist WHERE ifdec = 1 AND iyear = 2007 ORDER BY iperiod)")
                  .toString(),
              "2007.6 2007.7 2007.8 2007.9 2007.10 2007.11 2007.12");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_deprlist WHERE ifdec = 1 AND iyear = 2008").toInt(), 12);
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_deprlist WHERE ifdec <> 0 AND iyear = 2006").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_deprlist").toInt(), 35) << "no row added for 2007.5";
}

TEST_F(Periods, NewBillsProposeADateOfTheOpenPeriod)
{
    const QDate inside(2007, 5, 18), later(2007, 8, 3), earlier(2006, 12, 30);
    const struct {
        QDate today, bizDate, proposed;
    } cases[] = {
        {inside, later, inside},                     // today, as long as it lies in the period
        {later, QDate(2007, 5, 9), QDate(2007, 5, 9)},   // else the business date
        {later, later, QDate(2007, 5, 31)},          // else the period's nearest day
        {earlier, QDate(), QDate(2007, 5, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        BizDate = c.bizDate;
        EXPECT_EQ(NewBillDate(c.today), c.proposed);
    }
    // The business date is empty after the last case, so the day passed in comes back as it is,
    // with no period to move it into.
    CurYear = "2008";   // a period the calendar lacks changes nothing
    EXPECT_EQ(NewBillDate(later), later);
}

// No warning comes for an empty date or for the last day of the period; one day later the text
// names the date, the period and its span.
TEST_F(Periods, SignInWarnsOfABusinessDateOutsideTheOpenPeriod)
{
    EXPECT_EQ(BizDateWarning(QDate(2007, 5, 31)), "");
    EXPECT_EQ(BizDateWarning(QDate()), "");
    EXPECT_EQ(BizDateWarning(QDate(2007, 6, 1)),
              "业务日期2007-06-01不在当前会计期间2007年05月（2007-05-01至2007-05-31）内，"
              "新单据的日期将取当前会计期间内的日期。");
}

}  // namespace
