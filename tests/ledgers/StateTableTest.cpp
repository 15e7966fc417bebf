#include "LedgerFixture.h"
#include "common/CodeLevels.h"
#include "ledgers/StateTable.h"

namespace zcgl {
namespace {

class State : public test::LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        useClassLevels();
        exec("UPDATE fix_code SET unit = '台'");
        // Two cards entered before the start of the books; S2 decreased before the range.
        initial("S1", "10201", "01", 1000);
        initial("S2", "101", "02", 500);
        change({.card = "S2", .date = "2007-02-10", .flag = "d", .a = "500", .place = "02"});
        // Additions on the start date, on the end date and the day after.
        for (const char* c : {"P1", "P2", "P3"}) card(c, "10201", "01", "2007-03-01");
        change({.card = "P1", .date = "2007-03-01", .flag = "a", .a = "200", .place = "01"});
        change({.card = "P2", .date = "2007-03-31", .flag = "A", .a = "300", .place = "01"});
        change({.card = "P3", .date = "2007-04-01", .flag = "a", .a = "400", .place = "01"});
        change({.card = "S1", .date = "2007-03-15", .flag = "e", .type = "原值调增", .a = "50", .place = "01"});
        change({.card = "S1", .date = "2007-03-16", .flag = "e", .type = "原值调减", .a = "20", .place = "01"});
    }
    void initial(const char* no, const char* code, const char* dept, double value)
    {
        card(no, code, dept, "2006-01-01");
        exec("UPDATE fix_card SET fix_state = '0', numb = 1, Value0 = ? WHERE card = ?", {value, QString::fromUtf8(no)});
    }
    static StateChoice march(int unit = 1)
    {
        return {QString(), QString(), QStringLiteral("2007-03-01"), QStringLiteral("2007-03-31"), QString(), unit};
    }
    // Columns 3 to 14 of a row.
    static std::vector<double> figures(const QStringList& row)
    {
        std::vector<double> f;
        for (int c = 3; c <= 14; ++c) f.push_back(row[c].toDouble());
        return f;
    }
};

// The start and end dates count, the day after not; the card decreased before the start
// opens at 0 and its decrease is in 累计减少; a value change moves amounts only. Each class
// takes in its sub-classes, the totals row everything.
TEST_F(State, DateBoundariesAndRollUp)
{
    const auto rows = LoadStateTable(march());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].mid(0, 3), test::Row({"合计", "", ""}));
    EXPECT_EQ(rows[3].mid(0, 3), test::Row({"  机床", "10201", "台"}));
    EXPECT_EQ(rows[0].size(), 16);
    EXPECT_EQ(rows[0][15], "");
    using F = std::vector<double>;
    //          open      period +   period -  累计 +    累计 -    close
    EXPECT_EQ(figures(rows[0]), (F{1, 1000, 2, 550, 0, 20, 2, 550, 1, 520, 3, 1530}));
    EXPECT_EQ(figures(rows[1]), (F{0, 0, 0, 0, 0, 0, 0, 0, 1, 500, 0, 0}));   // 101
    EXPECT_EQ(figures(rows[2]), (F{1, 1000, 2, 550, 0, 20, 2, 550, 0, 20, 3, 1530}));   // 102
    EXPECT_EQ(figures(rows[3]), figures(rows[2]));
}

// Amounts divided by the money unit, quantities not; an upper bound of 102 leaves out
// 10201 and its cards; a lower bound above the upper gives the totals row of zeros.
TEST_F(State, MoneyUnitAndCodeBounds)
{
    exec("UPDATE fix_card SET Value0 = 12345.67 WHERE card = 'S1'");
    exec("DELETE FROM fix_change WHERE card <> 'S2'");
    const auto scaled = LoadStateTable(march(10000));
    EXPECT_EQ(scaled[3][3], "1");
    EXPECT_EQ(scaled[3][4], "1.234567");
    EXPECT_EQ(scaled[3][14], "1.234567");

    StateChoice upTo = march();
    upTo.codeTo = QStringLiteral("102");
    const auto bounded = LoadStateTable(upTo);
    ASSERT_EQ(bounded.size(), 3u);
    EXPECT_EQ(bounded[2][1], "102");
    EXPECT_EQ(figures(bounded[0]), figures(bounded[1]));   // only 101's card is counted

    StateChoice crossed = march();
    crossed.codeFrom = QStringLiteral("2");
    crossed.codeTo = QStringLiteral("1");
    const auto none = LoadStateTable(crossed);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(figures(none[0]), std::vector<double>(12, 0));
}

// For one department an entered card opens where it was before its first transfer, a
// transfer in is an increase, a transfer out a decrease; without one, transfers are
// internal. Empty amounts and quantities count 0.
TEST_F(State, DepartmentAndTransfers)
{
    change({.card = "S1", .date = "2007-03-10", .flag = "b", .a = "02", .b = "01", .valueM = 1000});
    exec("UPDATE fix_card SET dept_id = '02' WHERE card = 'S1'");
    change({.card = "P1", .date = "2007-03-05", .flag = "d", .a = "", .place = "01"});
    exec("UPDATE fix_change SET a_chan_info = NULL WHERE card = 'P1' AND add_flag = 'd'");

    using F = std::vector<double>;
    StateChoice to02 = march();
    to02.deptId = QStringLiteral("02");
    EXPECT_EQ(figures(LoadStateTable(to02)[3]), (F{0, 0, 1, 1000, 0, 0, 1, 1000, 0, 0, 1, 1000}));
    StateChoice from01 = march();
    from01.deptId = QStringLiteral("01");
    EXPECT_EQ(figures(LoadStateTable(from01)[3]), (F{1, 1000, 2, 550, 2, 1020, 2, 550, 2, 1020, 1, 530}));
    EXPECT_EQ(figures(LoadStateTable(march())[3]), (F{1, 1000, 2, 550, 1, 20, 2, 550, 1, 20, 2, 1530}));
}

TEST_F(State, NtocIndentsByLevel)
{
    for (const auto& [code, blanks] : std::vector<std::pair<const char*, int>>{{"", 0}, {"101", 0}, {"10201", 2}, {"1020101", 4}, {"10", 4}})
        EXPECT_EQ(Ntoc(QString::fromLatin1(code)), QString(blanks, QLatin1Char(' '))) << code;
}

}  // namespace
}  // namespace zcgl
