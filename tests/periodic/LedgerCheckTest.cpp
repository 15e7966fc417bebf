/*
 * Checks both sides of the comparison between asset cards and ledger. LedgerDetailRows lists a
 * figure per card and returns the sum through its last argument: original value in mode "kvel",
 * accumulated depreciation in the empty mode. LedgerBalance gives an account's balance,
 * LedgerCheckAccount the account set for a mode, and LedgerTotalsAgree compares two totals.
 */
#include "periodic/LedgerCheck.h"

#include <gtest/gtest.h>

#include "PeriodicFixture.h"

namespace zcgl::test {

class LedgerCheckTest : public PeriodicFixture {};

TEST_F(LedgerCheckTest, DetailFiguresComeFromTheCardAndItsChangeRowsUpToTheMonth)
{
    addCard({.card = "I1", .value0 = 1000, .code = "02", .dec0 = 100});   // initial card
    addCard({.card = "N1", .value0 = 500, .code = "01"});                   // added in June
    addCard({.card = "D1", .value0 = 300, .code = "01", .dec0 = 20});                 // decreased in May
    addCard({.card = "Z1", .value0 = 0, .code = "01"});
    // Both amounts are positive and the change type decides the sign: 1000 + 200 - 50 = 1150.
    addChange("I1", "e", "原值调增", "2007-05-10", "200.00");
    addChange("I1", "E", "原值调减", "2007-05-12", "50.00");
    addChange("I1", "g", "计提折旧", "2007-05-31", "10.00");
    addChange("I1", "e", "原值调增", "2008-05-10", "999.00");   // a later year's May
    addChange("N1", "a", "购入", "2007-06-03", "500.00");
    // Set before N1's "g" row exists, so only the "a" row carries the 40; June then shows 40 + 5 =
    // 45.
    exec("UPDATE fix_change SET dec_total = 40 WHERE card = 'N1'");
    addChange("N1", "g", "计提折旧", "2007-06-30", "5.00");
    addChange("D1", "d", "报废", "2007-05-20", "300.00");

    struct Case {
        QString mode, month;
        QStringList rows;
        double total;
    };
    // Class orders the rows, so N1 precedes I1. D1 is gone from the month of its decrease on, and
    // Z1, worth 0, is not listed.
    const Case cases[] = {
        {"kvel", "05", {"02|I1|资产I1|1150.00"}, 1150},
        {"kvel", "06", {"01|N1|资产N1|500.00", "02|I1|资产I1|1150.00"}, 1650},
        {"", "04", {"01|D1|资产D1|20.00", "02|I1|资产I1|100.00"}, 120},
        {"", "05", {"02|I1|资产I1|110.00"}, 110},
        {"", "06", {"01|N1|资产N1|45.00", "02|I1|资产I1|110.00"}, 155},
    };
    for (const Case& c : cases) {
        double total = -1;
        QStringList got;
        for (const QStringList& row : LedgerDetailRows(c.mode, c.month, total))
            got << row.join('|');
        EXPECT_EQ(got, c.rows) << c.mode.toStdString() << c.month.toStdString();
        EXPECT_DOUBLE_EQ(total, c.total);
    }
}

// A card that stores its class in another case than the list shows the list's spelling, as
// every other report does.
TEST_F(LedgerCheckTest, AClassShowsAsItsListSpellsIt)
{
    exec("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('X01', '运输', 0)");
    addCard({.card = "K1", .value0 = 700, .code = "x01"});
    double total = 0;
    const std::vector<QStringList> rows = LedgerDetailRows("kvel", "05", total);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].join('|'), "X01|K1|资产K1|700.00");
}

TEST_F(LedgerCheckTest, TheLedgerSumsSubAccountsTurnsCreditAccountsAndComparesAbsolutely)
{
    exec("INSERT INTO acc_chart (acc_id, acc_comment, if_debit) VALUES ('1501', '固定资产', -1), ('1502', '累计折旧', 0)");
    // Opening plus debit minus credit, summed over account numbers beginning with 1501: 1000 + 300
    // - 100 + 34.5 = 1234.5. For 1502, a credit account, -800 is turned to 800.
    exec("INSERT INTO ledger (acc_id, copy_month, bal_os, this_od, this_oc) VALUES "
         "('1501', '05', 1000, 300, 100), ('150101', '05', 34.5, 0, 0), ('1501', '06', 9, 9, 9), "
         "('15011', '05', 0, 0, 0), ('1502', '05', -800, 0, 0), ('2501', '05', 7, 0, 0)");
    exec("INSERT INTO sys_vouch_seted (item, acc_id) VALUES ('累计折旧对帐科目', '1502')");
    EXPECT_DOUBLE_EQ(LedgerBalance("1501", "05"), 1234.5);
    EXPECT_DOUBLE_EQ(LedgerBalance("1502", "05"), 800);
    EXPECT_DOUBLE_EQ(LedgerBalance("9999", "05"), 0);
    EXPECT_EQ(LedgerCheckAccount(""), "1502");
    EXPECT_EQ(LedgerCheckAccount("kvel"), "");
    EXPECT_TRUE(LedgerTotalsAgree(1234.50, -1234.50));
    // A difference of 0.003 passes; a full cent does not.
    EXPECT_TRUE(LedgerTotalsAgree(100.004, 100.001));
    EXPECT_FALSE(LedgerTotalsAgree(100.00, 100.01));
}

}  // namespace zcgl::test
