#include "LedgerFixture.h"
#include <QApplication>

#include "ledgers/DetailLedger.h"
#include "ledgers/frmMxz1.h"
#include "platform/DataTable.h"
#include "support/ScanSteps.h"

namespace zcgl {
namespace {

using Ledger = test::LedgerFixture;

TEST_F(Ledger, DetailLedgerWithoutDataHasTheOpeningAndTheTotalRow)
{
    DetailLedgerChoice choice{QString(), QString(), 2007, 2007, QStringLiteral("05"), QStringLiteral("05")};
    auto rows = LoadDetailLedger(choice);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<QStringList>{test::Row({"", "", "启用数值", "", "", "0", "0", "0", "0", "0", "0", "0"}),
                                               test::Row({"", "", "本期合计", "", "", "", "", "0", "", "", "0", "0"})}));

    month({.year = "2007", .month = "05", .dept = "01", .code = "101", .value = 1000, .decTotal = 100});
    choice.deptId = QStringLiteral("01");
    rows = LoadDetailLedger(choice);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<QStringList>{test::Row({"", "", "启用数值", "", "", "0", "0", "1000", "0", "0", "100", "900"}),
                                               test::Row({"", "", "本期合计", "", "", "", "", "1000", "", "", "100", "900"})}));

    choice.firstYear = 2005;   // no such month in the calendar
    EXPECT_FALSE(LoadDetailLedger(choice));
}

// November 2006 to February 2007 for one department: opening quantity as the department
// held them on the first day, transfers ±1, an upper-case decrease, a value change that
// moves cost only, one depreciation row per month whose depreciation is more than 0 (the
// last just above the totals), a row of another state left out.
class DetailLedgerYearEnd : public test::LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        setPeriods(2006, "10", "2007", "02");
        addCalendarYear(2006);
        month({.year = "2006", .month = "11", .dept = "01", .code = "101", .value = 10000, .decTotal = 1000});
        card("C1", "101", "01", "2006-01-05");
        card("C2", "101", "02", "2006-02-01");   // in 01 on the first day, moved out later
        card("C3", "101", "01", "2006-03-01");   // moved in later
        card("C4", "101", "01", "2006-12-01");
        card("C5", "101", "01", "2006-04-01", "2006-10-15");
        card("C6", "101", "01", "2006-05-01");
        card("C7", "101", "01", "2006-01-01");   // moved in before the first day
        change({.card = "C7", .date = "2006-06-01", .flag = "b", .type = "部门转移", .a = "01", .b = "02", .valueM = 70});
        change({.card = "C1", .date = "2006-11-30", .flag = "g", .type = "计提折旧", .a = "10", .place = "01"});
        change({.card = "C6", .date = "2006-11-30", .flag = "g", .type = "计提折旧", .a = "15", .place = "01"});
        change({.card = "C4", .date = "2006-12-01", .flag = "a", .type = "购入", .a = "500", .place = "01", .reason = "新购"});
        change({.card = "C2", .date = "2006-12-05", .flag = "b", .type = "部门转移", .a = "02", .b = "01", .valueM = 2000, .decM = 200});
        change({.card = "C1", .date = "2006-12-31", .flag = "g", .type = "计提折旧", .a = "0", .place = "01"});
        change({.card = "C3", .date = "2007-01-10", .flag = "B", .type = "部门转移", .a = "01", .b = "02", .valueM = 3000, .decM = 300});
        change({.card = "C1", .date = "2007-01-20", .flag = "D", .type = "报废", .a = "4000", .decTotal = 400, .place = "01"});
        change({.card = "C1", .date = "2007-01-25", .flag = "e", .type = "原值调增", .a = "9", .place = "01", .state = 0});
        change({.card = "C6", .date = "2007-02-03", .flag = "e", .type = "原值调增", .a = "100", .place = "01"});
        change({.card = "C1", .date = "2007-02-28", .flag = "g", .type = "计提折旧", .a = "5", .place = "01"});
        change({.card = "C1", .date = "2007-03-31", .flag = "g", .type = "计提折旧", .a = "7", .place = "01"});
    }
    DetailLedgerChoice choice{QStringLiteral("01"), QString(), 2006, 2007, QStringLiteral("11"), QStringLiteral("02")};
};

TEST_F(DetailLedgerYearEnd, OneDepartment)
{
    const auto rows = LoadDetailLedger(choice);
    ASSERT_TRUE(rows);
    const std::vector<QStringList> expected{
        test::Row({"", "", "期初余额", "", "4", "0", "0", "10000", "0", "0", "1000", "9000"}),
        test::Row({"2006-11-30", "", "计提折旧", "", "", "0", "0", "10000", "0", "25", "1025", "8975"}),
        test::Row({"2006-12-01", "C4", "新购", "资产", "1", "500", "0", "10500", "0", "0", "1025", "9475"}),
        test::Row({"2006-12-05", "C2", "", "资产", "-1", "0", "2000", "8500", "200", "0", "825", "7675"}),
        test::Row({"2007-01-10", "C3", "", "资产", "1", "3000", "0", "11500", "0", "300", "1125", "10375"}),
        test::Row({"2007-01-20", "C1", "", "资产", "-1", "0", "4000", "7500", "400", "0", "725", "6775"}),
        test::Row({"2007-02-03", "C6", "", "资产", "", "100", "0", "7600", "0", "0", "725", "6875"}),
        test::Row({"2007-02-28", "", "计提折旧", "", "", "0", "0", "7600", "0", "5", "730", "6870"}),
        test::Row({"", "", "本期合计", "", "4", "3600", "6000", "7600", "600", "330", "730", "6870"}),
    };
    EXPECT_EQ(*rows, expected);
}

// A change booked in a later period than its date still takes its place by date, and the
// month it is booked in closes no depreciation before its turn.
TEST_F(DetailLedgerYearEnd, ChangeBookedOutOfItsDatesTurnKeepsTheDateOrder)
{
    change({.card = "C6", .date = "2006-11-15", .flag = "e", .type = "原值调增", .a = "100", .place = "01"});
    exec("UPDATE fix_change SET copy_month = '12' WHERE chan_date = '2006-11-15'");
    const auto rows = LoadDetailLedger(choice);
    ASSERT_TRUE(rows);
    const std::vector<QStringList> expected{
        test::Row({"", "", "期初余额", "", "4", "0", "0", "10000", "0", "0", "1000", "9000"}),
        test::Row({"2006-11-15", "C6", "", "资产", "", "100", "0", "10100", "0", "0", "1000", "9100"}),
        test::Row({"2006-11-30", "", "计提折旧", "", "", "0", "0", "10100", "0", "25", "1025", "9075"}),
        test::Row({"2006-12-01", "C4", "新购", "资产", "1", "500", "0", "10600", "0", "0", "1025", "9575"}),
        test::Row({"2006-12-05", "C2", "", "资产", "-1", "0", "2000", "8600", "200", "0", "825", "7775"}),
        test::Row({"2007-01-10", "C3", "", "资产", "1", "3000", "0", "11600", "0", "300", "1125", "10475"}),
        test::Row({"2007-01-20", "C1", "", "资产", "-1", "0", "4000", "7600", "400", "0", "725", "6875"}),
        test::Row({"2007-02-03", "C6", "", "资产", "", "100", "0", "7700", "0", "0", "725", "6975"}),
        test::Row({"2007-02-28", "", "计提折旧", "", "", "0", "0", "7700", "0", "5", "730", "6970"}),
        test::Row({"", "", "本期合计", "", "4", "3700", "6000", "7700", "600", "330", "730", "6970"}),
    };
    EXPECT_EQ(*rows, expected);
}

// A change booked in December but dated on the day of November's depreciation, between two
// cards' depreciation rows in date order: November's depreciation is shown in two rows, one
// before the change and one after, as the rows come by date.
TEST_F(DetailLedgerYearEnd, ChangeOnTheDayOfTheMonthBeforesDepreciation)
{
    change({.card = "C5", .date = "2006-11-30", .flag = "e", .type = "原值调增", .a = "100", .place = "01"});
    exec("UPDATE fix_change SET copy_month = '12' WHERE card = 'C5'");
    const auto rows = LoadDetailLedger(choice);
    ASSERT_TRUE(rows);
    ASSERT_GE(rows->size(), 5u);
    EXPECT_EQ((*rows)[1], test::Row({"2006-11-30", "", "计提折旧", "", "", "0", "0", "10000", "0", "10", "1010", "8990"}));
    EXPECT_EQ((*rows)[2], test::Row({"2006-11-30", "C5", "", "资产", "", "100", "0", "10100", "0", "0", "1010", "9090"}));
    EXPECT_EQ((*rows)[3], test::Row({"2006-11-30", "", "计提折旧", "", "", "0", "0", "10100", "0", "15", "1025", "9075"}));
    EXPECT_EQ((*rows)[4][1], "C4");
}

// A depreciation row of another kind than the monthly one is listed on its own, with no
// amounts, and still adds to its month's depreciation.
TEST_F(DetailLedgerYearEnd, DepreciationOfAnotherKindIsListed)
{
    change({.card = "C6", .date = "2006-11-20", .flag = "g", .type = "补提折旧", .a = "5", .place = "01",
            .reason = "补提"});
    const auto rows = LoadDetailLedger(choice);
    ASSERT_TRUE(rows);
    ASSERT_GE(rows->size(), 3u);
    EXPECT_EQ((*rows)[1], test::Row({"2006-11-20", "C6", "补提", "资产", "", "0", "0", "10000", "0", "0", "1000", "9000"}));
    EXPECT_EQ((*rows)[2], test::Row({"2006-11-30", "", "计提折旧", "", "", "0", "0", "10000", "0", "30", "1030", "8970"}));
}

// Depreciation counts for the cards there are, their numbers compared without case, and
// with a class chosen only for the cards of that class.
TEST_F(DetailLedgerYearEnd, DepreciationOnlyOfCardsThereAreAndOfTheClass)
{
    card("X1", "10201", "01", "2006-01-01");
    change({.card = "ZZ", .date = "2006-12-15", .flag = "g", .type = "计提折旧", .a = "50", .place = "01"});
    change({.card = "X1", .date = "2007-02-10", .flag = "g", .type = "计提折旧", .a = "2", .place = "01"});
    change({.card = "c6", .date = "2007-02-10", .flag = "g", .type = "计提折旧", .a = "1", .place = "01"});
    auto rows = LoadDetailLedger(choice);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 9u);
    EXPECT_EQ((*rows)[7], test::Row({"2007-02-28", "", "计提折旧", "", "", "0", "0", "7600", "0", "8", "733", "6867"}));

    choice.code = QStringLiteral("101");
    rows = LoadDetailLedger(choice);
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[rows->size() - 2][9], "6");
}

// Rows of one date follow their card numbers as the data file orders them, letters without
// case, whichever month they are booked in; read row by row, a depreciation row still
// counts for its card however the change row spells the number.
TEST_F(DetailLedgerYearEnd, RowsOfOneDateFollowTheCardNumbersWithoutCase)
{
    card("D1", "101", "01", "2006-12-01");
    change({.card = "D1", .date = "2006-12-01", .flag = "e", .type = "原值调增", .a = "50", .place = "01"});
    exec("UPDATE fix_change SET copy_month = '11' WHERE card = 'D1'");
    exec("UPDATE fix_change SET card = 'c4' WHERE card = 'C4'");
    change({.card = "c6", .date = "2007-02-28", .flag = "g", .type = "计提折旧", .a = "1", .place = "01"});
    const auto rows = LoadDetailLedger(choice);
    ASSERT_TRUE(rows);
    QStringList cards;
    for (const QStringList& r : *rows)
        if (r[0] == "2006-12-01")
            cards << r[1];
    EXPECT_EQ(cards, (QStringList{"c4", "D1"}));
    EXPECT_EQ(rows->back()[9], "331");
}

// A department's ledger of a span reaches its rows through the indexes: rows of other
// years add no step through the change table.
TEST_F(DetailLedgerYearEnd, ReadsNoChangeRowOutsideItsSpan)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
         " INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, a_e_place, copyyear, copy_month)"
         " SELECT 'C1', '2005-06-30', CASE WHEN i % 2 THEN 'g' ELSE 'e' END, '计提折旧', '1', '01', '2005', '06' FROM n");
    const auto steps = [this] { return test::FullScanSteps([this] { EXPECT_TRUE(LoadDetailLedger(choice)); }); };
    EXPECT_LT(steps(), 100);
    choice.deptId.clear();
    EXPECT_LT(steps(), 100);
}

TEST_F(DetailLedgerYearEnd, AllDepartmentsListNoTransfers)
{
    choice.deptId.clear();
    const auto rows = LoadDetailLedger(choice);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 7u);
    for (const QStringList& row : *rows) EXPECT_FALSE(row[1] == "C2" || row[1] == "C3") << row.join('|').toStdString();
    // Six cards added before the first day, one of them decreased before it.
    EXPECT_EQ(rows->front()[4], "5");
    EXPECT_EQ(rows->back()[4], "5");
}

// Accumulated depreciation of 0.1 and 0.2 brought forward and booked, all written off by a
// scrapping of 0.6: the balance is exactly zero on that row and in the totals, no residue.
TEST_F(Ledger, DetailLedgerBalancesComeBackToExactlyZero)
{
    month({.year = "2007", .month = "05", .dept = "01", .code = "101", .value = 5, .decTotal = 0.1});
    month({.year = "2007", .month = "05", .dept = "01", .code = "10201", .decTotal = 0.2});
    card("A1", "101", "01", "2007-01-02");
    card("A2", "10201", "01", "2007-01-02");
    change({.card = "A1", .date = "2007-05-28", .flag = "g", .type = "计提折旧", .a = "0.1", .place = "01"});
    change({.card = "A2", .date = "2007-05-28", .flag = "g", .type = "计提折旧", .a = "0.2", .place = "01"});
    change({.card = "A1", .date = "2007-06-02", .flag = "d", .type = "报废", .a = "5", .decTotal = 0.6, .place = "01"});
    const auto rows = LoadDetailLedger({QStringLiteral("01"), QString(), 2007, 2007, QStringLiteral("05"), QStringLiteral("06")});
    ASSERT_TRUE(rows);
    const std::vector<QStringList> expected{
        test::Row({"", "", "启用数值", "", "2", "0", "0", "5", "0", "0", "0.3", "4.7"}),
        test::Row({"2007-05-28", "", "计提折旧", "", "", "0", "0", "5", "0", "0.3", "0.6", "4.4"}),
        test::Row({"2007-06-02", "A1", "", "资产", "-1", "0", "5", "0", "0.6", "0", "0", "0"}),
        test::Row({"", "", "本期合计", "", "1", "0", "5", "0", "0.6", "0.3", "0", "0"}),
    };
    EXPECT_EQ(*rows, expected);
}

TEST_F(DetailLedgerYearEnd, OpeningQuantityUndoesLaterTransfersOfTheClass)
{
    card("X1", "10201", "02", "2006-01-01");
    change({.card = "X1", .date = "2007-02-01", .flag = "b", .type = "部门转移", .a = "02", .b = "01", .valueM = 1});
    struct Case {
        const char* dept;
        const char* code;
        int count;
    };
    for (const Case& c : {Case{"01", "", 5}, Case{"01", "10201", 1}, Case{"02", "10201", 0}, Case{"02", "", 1}}) {
        EXPECT_EQ(OpeningQuantity({QString::fromUtf8(c.dept), QString::fromUtf8(c.code)}, QStringLiteral("2006-11-01")),
                  c.count)
            << c.dept << "/" << c.code;
    }
}

// The opening quantity holds what was in service on the first day: a card decreased on
// that day or later, not one added on it.
TEST_F(DetailLedgerYearEnd, OpeningQuantityCountsACardDecreasedOnTheFirstDay)
{
    card("Y1", "10301", "03", "2006-01-01", "2006-11-01");
    card("Y2", "10301", "03", "2006-01-01", "2006-10-31");
    card("Y3", "10301", "03", "2006-11-01");
    card("Y4", "10301", "03", "2006-10-31");
    for (const char* dept : {"03", ""})
        EXPECT_EQ(OpeningQuantity({QString::fromUtf8(dept), QStringLiteral("10301")}, QStringLiteral("2006-11-01")), 2)
            << dept;
}

// Only the totals row is coloured. ZCGL_LEDGER_SHOT=<file.png> keeps a picture of the
// window for a look.
TEST_F(DetailLedgerYearEnd, WindowColoursTheTotalRowOnly)
{
    frmMxz1* w = frmMxz1::Instance();
    w->StartForm("01", "", "", "办公室", 2006, 2007, "11", "02");
    w->Form_Activate();
    ASSERT_EQ(w->dt1->Rows(), 9);
    EXPECT_EQ(w->lblDname->text(), "使用部门：  办公室");
    for (int r = 0; r < 9; ++r) {
        const QVariant colour = w->dt1->model()->index(r, 0).data(Qt::BackgroundRole);
        EXPECT_EQ(colour.isValid() && colour.value<QColor>() == QColor(255, 255, 240), r == 8) << r;
    }
    if (const QString shot = qEnvironmentVariable("ZCGL_LEDGER_SHOT"); !shot.isEmpty()) {
        w->resize(1100, 500);
        QApplication::processEvents();
        w->grab().save(shot);
    }
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace zcgl
