#include "LedgerFixture.h"
#include "ledgers/GeneralLedger.h"

namespace zcgl {
namespace {

using Ledger = test::LedgerFixture;

TEST(FormatAmount, ZeroAloneHasNoDecimals)
{
    EXPECT_EQ(FormatAmount(0), "0");
    EXPECT_EQ(FormatAmount(1234.5), "1234.50");
    EXPECT_EQ(FormatAmount(-0.125), "-0.13");
    // Exact amounts round their own decimals: 1.005 is not the double just below it.
    EXPECT_EQ(FormatAmount(Money()), "0");
    EXPECT_EQ(FormatAmount(Money::fromUnits(10050)), "1.01");
    EXPECT_EQ(FormatAmount(Money::fromUnits(-10050)), "-1.01");
    EXPECT_EQ(FormatAmount(Money::fromUnits(12345)), "1.23");
}

// Balances of 0.1 and 0.2 against depreciation of 0.3 leave a net value of exactly zero:
// "0", as print leaves it blank, not "0.00" or a binary residue.
TEST_F(Ledger, GeneralLedgerNetValueComesBackToExactlyZero)
{
    setPeriods(2007, "04", "2007", "05");
    month({.year = "2007", .month = "04", .dept = "01", .code = "101", .value = 0.1, .decTotal = 0.3});
    month({.year = "2007", .month = "04", .dept = "02", .code = "101", .value = 0.2});
    const auto rows = LoadGeneralLedger({});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], test::Row({"期初值", "", "0.30", "", "0.30", "", "0.30", "0.30", "0"}));
    for (size_t r = 1; r < rows.size(); ++r)
        EXPECT_EQ(rows[r][8], "0") << r;
}

// The first month is also the open one: opening row, the month from the change rows
// (upper-case flags too; a value change other than "原值调增" is a credit), and totals
// whose debit less credit is the closing balance.
TEST_F(Ledger, GeneralLedgerOfASetInItsFirstMonth)
{
    month({.year = "2007", .month = "05", .dept = "01", .code = "101", .value = 1000, .decTotal = 100});
    card("A1", "101", "01", "2007-05-02");
    card("A2", "101", "01", "2007-01-02");
    change({.card = "A1", .date = "2007-05-02", .flag = "a", .type = "购入", .a = "500", .decTotal = 50, .place = "01"});
    change({.card = "A2", .date = "2007-05-31", .flag = "G", .type = "计提折旧", .a = "20", .place = "01"});
    change({.card = "A2", .date = "2007-05-10", .flag = "e", .type = "原值调减", .a = "30", .place = "01"});
    change({.card = "A2", .date = "2007-05-11", .flag = "E", .type = "", .a = "10", .place = "01"});
    change({.card = "A2", .date = "2007-05-20", .flag = "D", .type = "报废", .a = "200", .decTotal = 40, .place = "01"});
    change({.card = "GONE", .date = "2007-05-20", .flag = "a", .type = "购入", .a = "999", .place = "01"});   // no such card

    const auto rows = LoadGeneralLedger({});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], test::Row({"期初值", "", "1000.00", "", "1000.00", "", "100.00", "100.00", "900"}));
    EXPECT_EQ(rows[1], test::Row({"2007", "05", "500.00", "240.00", "1260.00", "40.00", "70.00", "130.00", "1130.00"}));
    EXPECT_EQ(rows[2], test::Row({"合 计", "", "1500.00", "240.00", "1260.00", "40.00", "170.00", "130.00", "1130.00"}));
    EXPECT_DOUBLE_EQ(rows[2][2].toDouble() - rows[2][3].toDouble(), rows[2][4].toDouble());
    EXPECT_DOUBLE_EQ(rows[2][6].toDouble() - rows[2][5].toDouble(), rows[2][7].toDouble());
}

// March and May have balances, April none for the department: no April row, May goes on
// from March. Transfers count for a chosen department only, in closed and open months.
TEST_F(Ledger, GeneralLedgerTransfersWithAndWithoutADepartment)
{
    setPeriods(2007, "03", "2007", "06");
    month({.year = "2007", .month = "03", .dept = "01", .code = "101", .value = 1000, .add = 100, .deptIn = 50, .dec = 20, .deptOut = 30, .decTotal = 10, .decPlan = 5, .decDeptIn = 2, .decDec = 1, .decDeptOut = 3});
    month({"2007", "04", "02", "101", 80});
    month({.year = "2007", .month = "05", .dept = "01", .code = "101", .value = 1100, .valueAdd = 10, .decTotal = 13});
    card("A1", "101", "02", "2007-01-01");
    change({.card = "A1", .date = "2007-06-03", .flag = "B", .type = "部门转移", .a = "02", .b = "01", .valueM = 300, .decM = 30});
    change({.card = "A1", .date = "2007-06-04", .flag = "b", .type = "部门转移", .a = "01", .b = "02", .valueM = 40, .decM = 4});

    struct Case {
        const char* dept;
        std::vector<QStringList> rows;
    };
    const Case cases[] = {
        {"01",
         {test::Row({"期初值", "", "1000.00", "", "1000.00", "", "10.00", "10.00", "990"}),
          test::Row({"2007", "03", "150.00", "50.00", "1100.00", "4.00", "7.00", "13.00", "1087.00"}),
          test::Row({"2007", "05", "10.00", "0", "1110.00", "0", "0", "13.00", "1097.00"}),
          test::Row({"2007", "06", "40.00", "300.00", "850.00", "30.00", "4.00", "-13.00", "863.00"}),
          test::Row({"合 计", "", "1200.00", "350.00", "850.00", "34.00", "21.00", "-13.00", "863.00"})}},
        {"",
         {test::Row({"期初值", "", "1000.00", "", "1000.00", "", "10.00", "10.00", "990"}),
          test::Row({"2007", "03", "100.00", "20.00", "1080.00", "1.00", "5.00", "14.00", "1066.00"}),
          test::Row({"2007", "04", "0", "0", "1080.00", "0", "0", "14.00", "1066.00"}),
          test::Row({"2007", "05", "10.00", "0", "1090.00", "0", "0", "14.00", "1076.00"}),
          test::Row({"2007", "06", "0", "0", "1090.00", "0", "0", "14.00", "1076.00"}),
          test::Row({"合 计", "", "1110.00", "20.00", "1090.00", "1.00", "15.00", "14.00", "1076.00"})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dept);
        EXPECT_EQ(LoadGeneralLedger({QString(), QString::fromUtf8(c.dept)}), c.rows);
    }
}

// Additions and depreciation of 0.004 a month show as "0" and leave the balances where
// the rows put them: four months of them do not carry the balance a cent beyond their sum.
TEST_F(Ledger, GeneralLedgerMovementsUnderACentDoNotDrift)
{
    setPeriods(2007, "01", "2007", "05");
    for (const char* m : {"01", "02", "03", "04"})
        month({.year = "2007", .month = m, .dept = "01", .code = "101", .value = 100, .add = 0.004, .decTotal = 10, .decPlan = 0.004});
    const auto rows = LoadGeneralLedger({});
    ASSERT_EQ(rows.size(), 7u);
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r][4], "100.00") << r;
        EXPECT_EQ(rows[r][7], "10.00") << r;
        EXPECT_EQ(rows[r][8], "90.00") << r;
    }
}

// The open month counts the card's present category; the closed months the category of
// the balances. A quote in a chosen value is a value, not SQL.
TEST_F(Ledger, GeneralLedgerCategoryAndQuotes)
{
    setPeriods(2007, "04", "2007", "05");
    month({"2007", "04", "01", "101", 500});
    month({"2007", "04", "01", "10201", 700});
    card("A1", "101", "01", "2007-01-01");
    card("B1", "10201", "01", "2007-01-01");
    change({.card = "A1", .date = "2007-05-03", .flag = "a", .type = "购入", .a = "5", .place = "01"});
    change({.card = "B1", .date = "2007-05-03", .flag = "a", .type = "购入", .a = "7", .place = "01"});

    const auto rows = LoadGeneralLedger({QStringLiteral("10201"), QString()});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][2], "700.00");
    EXPECT_EQ(rows[2], test::Row({"2007", "05", "7.00", "0", "707.00", "0", "0", "0", "707.00"}));
    const auto none = LoadGeneralLedger({QStringLiteral("1' OR '1'='1"), QStringLiteral("0'")});
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[1], test::Row({"合 计", "", "0", "0", "0", "0", "0", "0", "0"}));
}

}  // namespace
}  // namespace zcgl
