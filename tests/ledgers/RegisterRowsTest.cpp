#include "LedgerFixture.h"
#include "ledgers/RegisterRows.h"
#include "support/ScanSteps.h"

namespace zcgl {
namespace {

class Register : public test::LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        setPeriods(2006, "11", "2007", "05");
        month({"2006", "11", "01", "101", 80000});
        month({"2006", "11", "01", "10201", 1000});
        card("R1", "101", "01", "2006-01-01", nullptr, "楼");
        card("R2", "10201", "01", "2006-01-01", nullptr, "车床");
        change({.card = "R1", .date = "2006-11-05", .flag = "b", .type = "部门转移", .a = "02", .b = "01", .valueM = 5000});
        change({.card = "R1", .date = "2007-01-10", .flag = "E", .type = "原值调减", .a = "200", .place = "02"});
        change({.card = "R1", .date = "2006-12-20", .flag = "A", .type = "购入", .a = "1000", .place = "09"});
        change({.card = "R1", .date = "2007-02-01", .flag = "d", .type = "报废", .a = "300", .place = "01", .state = 2});
        change({.card = "R1", .date = "2007-03-01", .flag = "a", .type = "购入", .a = "50", .place = "01"});
        change({.card = "R1", .date = "2006-12-21", .flag = "g", .type = "计提折旧", .a = "8", .place = "01"});
        change({.card = "R2", .date = "2006-12-02", .flag = "a", .type = "购入", .a = "999", .place = "01"});
    }
};

// A transfer shows as two rows and moves neither the balance nor the totals; the span
// runs across the year end in period order; a row of state 2 and rows after the span are
// left out; an unknown department leaves its cell empty.
TEST_F(Register, TransferAcrossAYearEndWithinTheClassRange)
{
    const auto rows = ComputeRegister({"2006", "11", "2007", "02", "", "101"});
    const std::vector<QStringList> expected{
        test::Row({"2006", "11", "0", "期初余额", "", "", "", "", "0", "0", "80000"}),
        test::Row({"2006", "11", "5", "101", "R1", "楼", "办公室", "部门转移——转出", "0", "5000", "75000"}),
        test::Row({"2006", "11", "5", "101", "R1", "楼", "车间", "部门转移——转入", "5000", "0", "80000"}),
        test::Row({"2006", "12", "20", "101", "R1", "楼", "", "购入", "1000", "0", "81000"}),
        test::Row({"2007", "1", "10", "101", "R1", "楼", "车间", "原值调减", "0", "200", "80800"}),
        test::Row({"0", "0", "0", "合计", "", "", "", "", "1000", "200", "80800"}),
    };
    EXPECT_EQ(rows, expected);
}

// Each department shows its own name, found as the data file finds the code.
TEST_F(Register, DepartmentsAreNamedAsTheDataFileFindsThem)
{
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('Ａ1', '甲'), ('ａ1', '乙'), ('K1', '仓库')");
    for (const char* place : {"Ａ1", "ａ1", "k1"})
        change({.card = "R2", .date = "2007-03-02", .flag = "a", .type = "购入", .a = "1", .place = place});
    QStringList names;
    for (const QStringList& r : ComputeRegister({"2007", "03", "2007", "03", "", ""}))
        if (r[4] == "R2")
            names << r[6];
    names.sort();
    EXPECT_EQ(names, (QStringList{"乙", "仓库", "甲"}));
}

TEST_F(Register, EmptySpanAndLowerBoundOnly)
{
    EXPECT_EQ(ComputeRegister({"2007", "04", "2007", "05", "", ""}),
              (std::vector<QStringList>{test::Row({"2007", "04", "0", "期初余额", "", "", "", "", "0", "0", "0"}),
                                        test::Row({"0", "0", "0", "合计", "", "", "", "", "0", "0", "0"})}));
    const auto rows = ComputeRegister({"2006", "11", "2007", "05", "102", ""});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][10], "1000");
    EXPECT_EQ(rows[1][4], "R2");
    EXPECT_EQ(rows[2], test::Row({"0", "0", "0", "合计", "", "", "", "", "999", "0", "1999"}));
}

// The register of a span reaches its rows through the indexes: rows of other years add
// no step through the change table.
TEST_F(Register, ReadsNoChangeRowOutsideItsSpan)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
         " INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, a_e_place, copyyear, copy_month)"
         " SELECT 'R1', '2005-06-30', CASE WHEN i % 2 THEN 'g' ELSE 'e' END, '原值调增', '1', '01', '2005', '06' FROM n");
    EXPECT_LT(test::FullScanSteps([] { EXPECT_EQ(ComputeRegister({"2006", "11", "2007", "02", "", ""}).size(), 7u); }),
              100);
}

}  // namespace
}  // namespace zcgl
