/*
 * Checks how the fixed-asset settings are created at the first sign-in and loaded into globals at
 * each one. InitFixCopy writes the single fix_copys row when there is none, then fills the code
 * structures and the start date from the data file. LoadCardNoSettings and SetNumFormats load the
 * card numbering and the number formats separately. The tests give the globals values that a load
 * must replace, or must leave alone, and compare them afterwards.
 */
#include <gtest/gtest.h>

#include "AccountSetFixture.h"
#include "common/AssetSettings.h"
#include "common/CodeLevels.h"

using namespace zcgl;

namespace {

class AssetSettings : public test::AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // Neither class starts with the method 不计提折旧, so a count of 2 after creation proves that
        // both rows were changed.
        exec("INSERT INTO fix_code (code, name, dec_method) VALUES ('101', '房屋', '平均年限法'), "
             "('102', '车辆', '工作量法')");
        // These globals survive from test to test; emptied, they show that InitFixCopy itself
        // filled them.
        ClassCodeLens = {};
        GbCodeLens = {};
        UnitCodeLens = {};
    }
};

TEST_F(AssetSettings, FirstSignInCreatesTheDefaultSettingsRow)
{
    CurMonth = "06";   // the current period moved on before the asset books were set up
    InitFixCopy();

    Recordset rs;
    DataOpenRsVar(rs, "SELECT * FROM fix_copys");
    ASSERT_EQ(rs.RecordCount(), 1);
    // The two months come from StartMonth, 05, although the session is in 06, while start_date is
    // the first day of period 06.
    const std::pair<const char*, QVariant> expected[] = {
        {"ifdec", 0},      {"Index", 6},       {"index1", 3},       {"Index2", 2},          {"Index3", 2},
        {"Index4", 2},     {"index5", 2},      {"index6", 2},       {"nolen", 10},          {"IfAuto", 0},
        {"auto_type", 0},  {"dec_month", 0},   {"Start_Flag", 0},   {"Iffinish", 0},        {"start_month", "05"},
        {"cur_month", "05"}, {"start_date", "2007-06-01"}, {"end_date", "2007-12-31"},
    };
    for (const auto& [column, value] : expected) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(rs[column].isNull());
        // Compared as text, so numbers and strings can share one table.
        EXPECT_EQ(rs[column].toString(), value.toString());
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_code WHERE dec_method = '不计提折旧'").toInt(), 2);

    // The first number counts the levels and the rest are their lengths: Index 6, then index1 to
    // index6 as 3, 2, 2, 2, 2, 2.
    EXPECT_EQ(ClassCodeLens, (CodeLens<6>{6, 3, 2, 2, 2, 2, 2}));
    EXPECT_EQ(GbCodeLens, (CodeLens<4>{4, 2, 1, 1, 2}));
    EXPECT_EQ(UnitCodeLens, (CodeLens<4>{2, 6, 3, 0, 0}));
    EXPECT_EQ(FixStartDate, "2007-06-01");
    EXPECT_FALSE(SharedRs->isOpen());
}

TEST_F(AssetSettings, SecondSignInChangesNothing)
{
    InitFixCopy();
    // A second creation would set the methods to 不计提折旧 again, so putting back another one makes it
    // visible.
    exec("UPDATE fix_code SET dec_method = '平均年限法'");
    exec("UPDATE fix_copys SET index1 = 4, Index2 = 3, nolen = 6");
    // ifnull is needed because || with a NULL gives NULL, which group_concat skips, and the row
    // would drop out of the comparison.
    const QVariant before = scalar("SELECT group_concat(ifnull(start_date, '') || nolen || cur_month) FROM fix_copys");

    InitFixCopy();
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_copys").toInt(), 1);
    EXPECT_EQ(scalar("SELECT group_concat(ifnull(start_date, '') || nolen || cur_month) FROM fix_copys"), before);
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_code WHERE dec_method = '平均年限法'").toInt(), 2);
    // The existing row is left alone but still loaded: the new lengths 4 and 3 arrive.
    EXPECT_EQ(ClassCodeLens, (CodeLens<6>{6, 4, 3, 2, 2, 2, 2}));
}

TEST_F(AssetSettings, CreationIsAllOrNothing)
{
    // Creation also updates fix_code, so it fails without the table. A settings row left behind
    // would make the next sign-in skip the creation.
    exec("DROP TABLE fix_code");
    EXPECT_THROW(InitFixCopy(), DbError);
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_copys").toInt(), 0);
    EXPECT_EQ(DataConn->TransLevel(), 0);
}

TEST_F(AssetSettings, StartDateFollowsTheCalendarUntilTheBooksStart)
{
    exec("UPDATE acc_periods SET start_date = '2007-04-26' WHERE copyyear = '2007' AND copy_month = '05'");
    InitFixCopy();
    EXPECT_EQ(FixStartDate, "2007-04-26");

    // Once Start_Flag is set, the stored date wins over the calendar's 2007-04-26.
    exec("UPDATE fix_copys SET Start_Flag = 1, start_date = '2007-03-01'");
    InitFixCopy();
    EXPECT_EQ(FixStartDate, "2007-03-01");

    CurYear = "2009";   // no calendar for it and the books not started
    exec("UPDATE fix_copys SET Start_Flag = 0");
    InitFixCopy();
    // Empty, neither the date of the last load nor the 2007-03-01 written to the row above.
    EXPECT_EQ(FixStartDate, "");
}

TEST_F(AssetSettings, UnitStructureKeptWithoutCopysRow)
{
    // Values unlike the usual 2, 6, 3, so that a load from elsewhere would show.
    UnitCodeLens = {1, 9, 0, 0, 0};
    exec("DELETE FROM copys");
    InitFixCopy();
    EXPECT_EQ(UnitCodeLens, (CodeLens<4>{1, 9, 0, 0, 0}));
}

TEST_F(AssetSettings, CardNumberSettingsApplyAtTheNextLoad)
{
    // Each differs from the default the new row will hold: 0, 0 and 10.
    CardManualNo = true;
    CardNoType = 2;
    CardNoLen = 7;
    LoadCardNoSettings();   // no row yet: unchanged
    EXPECT_TRUE(CardManualNo);
    EXPECT_EQ(CardNoType, 2);
    EXPECT_EQ(CardNoLen, 7);

    InitFixCopy();
    LoadCardNoSettings();
    EXPECT_FALSE(CardManualNo);
    EXPECT_EQ(CardNoType, 0);
    EXPECT_EQ(CardNoLen, 10);

    // IfAuto counts as true when it is -1, and it sets CardManualNo directly, not inverted.
    exec("UPDATE fix_copys SET IfAuto = -1, auto_type = 1, nolen = 4");
    LoadCardNoSettings();
    EXPECT_TRUE(CardManualNo);
    EXPECT_EQ(CardNoType, 1);
    EXPECT_EQ(CardNoLen, 4);
}

TEST_F(AssetSettings, NumberFormatsFromDecimalPlaces)
{
    struct Case {
        const char* rows;   // sys_id, sys_len pairs
        const char* price;
        const char* qty;
    };
    // The length under sys_id 2 sets the price decimals and the one under 3 the quantity decimals;
    // 1 changes neither. Length 0 drops the decimal point too, and missing rows give 2 and 4
    // places.
    const Case cases[] = {
        {"(1, 4), (2, 2), (3, 4)", "#,##0.00", "#,##0.0000"},
        {"(1, 2), (2, 3), (3, 0)", "#,##0.000", "#,##0"},
        {"(3, 1), (1, 0), (2, 5)", "#,##0.00000", "#,##0.0"},   // read in sys_id order
        {"(1, 6)", "#,##0.00", "#,##0.0000"},
        {"", "#,##0.00", "#,##0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        exec("DELETE FROM copysys");
        // An empty list would leave VALUES without a row, which is not valid SQL.
        if (*c.rows)
            exec(QStringLiteral("INSERT INTO copysys (sys_id, sys_len) VALUES ") + c.rows);
        // Cleared so that no format can pass on the value the previous case left.
        PriceFormat = QtyFormat = MoneyFormat = GridMoneyFormat = GridMoneyFormat2 = "";
        SetNumFormats();
        EXPECT_EQ(PriceFormat, c.price);
        EXPECT_EQ(QtyFormat, c.qty);
        EXPECT_EQ(MoneyFormat, "#,##0.00");
        EXPECT_EQ(GridMoneyFormat, "#,##b.00");
        EXPECT_EQ(GridMoneyFormat2, "#,##b.00");
    }
}

}  // namespace
