/*
 * Tests the card query from the typed fields to the result rows. CheckCardQuery names the first
 * faulty field, BuildCardWhere turns the fields into an SQL condition, and AnyCardMatches and
 * LoadCardQuery run such a condition. The CardQueryText tests need no database and compare exact
 * texts. The CardQueryData tests run against the cards of QueryFixture, where the last row of a
 * result holds the totals.
 */
#include "queries/CardQuery.h"

#include <gtest/gtest.h>

#include "QueryFixture.h"
#include "common/Formatting.h"

namespace zcgl::test {

namespace {

// Starts from default fields and lets the lambda change some of them, so a table entry names only
// the fields its case is about and can be written inside an initializer list.
CardQueryFields with(const std::function<void(CardQueryFields&)>& set)
{
    CardQueryFields f;
    set(f);
    return f;
}

}  // namespace

TEST(CardQueryText, ConditionsBecomeTheirClauses)
{
    // The texts are compared exactly, including the mixed "and" and "And". Fields that are empty
    // or hold only blanks add no clause, a class such as "01 房屋" is cut at the blank to its code,
    // and a quote inside a value is doubled so that it stays part of the literal.
    const struct {
        CardQueryFields fields;
        const char* where;
    } cases[] = {
        {{}, ""},
        {with([](auto& f) { f.cardCode1 = "NO.2"; }), " and fix_card.cardcode >='NO.2'"},
        {with([](auto& f) { f.fixType = "01 房屋"; }), " and fix_card.code like '01%'"},
        {with([](auto& f) { f.fixType = " "; f.dept = ""; f.value1 = "   "; }), ""},
        {with([](auto& f) { f.name = "O'Brien' or '1'='1"; }), " And fix_card.E_name='O''Brien'' or ''1''=''1'"},
        {with([](auto& f) { f.value1 = "100"; f.value2 = " 2000.5 "; }),
         " and fix_card.value0 >=100.00 and fix_card.value0 <=2000.50"},
        {with([](auto& f) { f.change = CardQueryFields::Decrease; }), " and not fix_card.dec_type is null"},
        {with([](auto& f) {
             // The change option decides which columns the way and the change dates apply to. For
             // a decrease they are dec_type and dec_date, and the trailing blank of the first date
             // is trimmed.
             f.change = CardQueryFields::Decrease;
             f.way = "报废";
             f.changeDate1 = "2007-03-01 ";
             f.changeDate2 = "2007-03-31";
         }),
         " and not fix_card.dec_type is null and fix_card.dec_type = '报废' COLLATE NOCASE and fix_card.dec_date >= '2007-03-01'"
         " and fix_card.dec_date <= '2007-03-31'"},
        {with([](auto& f) { f.change = CardQueryFields::ValueChange; }), ""},
        {with([](auto& f) {
             // The option alone adds nothing, as the case before shows. A way or a date brings in
             // the exists clause, which keeps a card with several matching changes to one row
             // where a join would repeat it.
             f.change = CardQueryFields::ValueChange;
             f.way = "原值调增";
             f.changeDate2 = "2007-05-31";
         }),
         " and exists (select 1 from fix_change where fix_change.card=fix_card.card and lower(fix_change.add_flag)='e'"
         " and fix_change.chan_type = '原值调增' COLLATE NOCASE and fix_change.chan_date <='2007-05-31')"},
        // every field at once, in the fixed order of the clauses
        {with([](auto& f) {
             // The change option keeps its default here, so the way and the dates go to add_type
             // and add_date. The class is matched as a prefix, '01001%', but the department by its
             // whole code, '01'.
             f.fixType = "01001 办公楼";
             f.dept = "01 办公室";
             f.cardCode1 = "a";
             f.cardCode2 = "b";
             f.card1 = "c";
             f.card2 = "d";
             f.name = "e";
             f.model = "f";
             f.accDate1 = "2007-01-01";
             f.accDate2 = "2007-01-02";
             f.startDate1 = "2007-01-03";
             f.startDate2 = "2007-01-04";
             f.decMethod = "平均年限法";
             f.used = "在用";
             f.unit = "g";
             f.keeper = "h";
             f.place = "i";
             f.manager = "j";
             f.operatorName = "k";
             f.value1 = "1";
             f.value2 = "2";
             f.way = "购入";
             f.changeDate1 = "2007-01-05";
             f.changeDate2 = "2007-01-06";
         }),
         " and fix_card.cardcode >='a' and fix_card.cardcode <='b' and fix_card.card >='c' and fix_card.card <='d'"
         " and fix_card.code like '01001%' And fix_card.dec_method='平均年限法' And fix_card.E_name='e'"
         " And fix_card.E_type='f' And fix_card.E_unit='g' And fix_card.User_Man='h' And fix_card.E_Place='i'"
         " And fix_card.Manager='j' And fix_card.Operator='k' And fix_card.Acc_Date>='2007-01-01'"
         " And fix_card.Acc_Date<='2007-01-02' And fix_card.Start_date>='2007-01-03'"
         " And fix_card.Start_date<='2007-01-04' and fix_card.used_type = '在用' COLLATE NOCASE and fix_card.dept_id = '01'"
         " and fix_card.value0 >=1.00 and fix_card.value0 <=2.00 and fix_card.add_type = '购入' COLLATE NOCASE"
         " and fix_card.add_date >= '2007-01-05' and fix_card.add_date<='2007-01-06'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildCardWhere(c.fields), QString::fromUtf8(c.where));
}

TEST(CardQueryText, FaultsAreFoundInTheirOrder)
{
    // With two faults the one checked first is reported, whatever order the fields were set in: a
    // bad change date comes before a bad accounting date, and that before a bad start date. A
    // half-filled date mask, a lone point and digits split by a blank are faults, while full-width
    // digits and 29 February of a leap year pass.
    const struct {
        CardQueryFields fields;
        const char* control;   // nullptr: no fault
    } cases[] = {
        {{}, nullptr},
        {with([](auto& f) { f.accDate1 = "2007-13-01"; f.changeDate2 = "2007-02-30"; }), "txtdate2"},
        {with([](auto& f) { f.accDate1 = "2007-13-01"; f.startDate2 = "x"; }), "DateW1"},
        {with([](auto& f) { f.startDate2 = "2007-1 -  "; }), "DateW4"},
        {with([](auto& f) { f.value1 = "."; }), "txtYZ1"},
        {with([](auto& f) { f.value2 = "1'"; }), "txtYZ2"},
        {with([](auto& f) { f.value1 = "12.50"; f.accDate2 = "2008-02-29"; }), nullptr},
        {with([](auto& f) { f.value1 = "１，２００．５"; }), nullptr},
        {with([](auto& f) { f.value2 = "4 2"; }), "txtYZ2"},
    };
    for (const auto& c : cases) {
        const auto fault = CheckCardQuery(c.fields);
        // Stops the test on a mismatch before the fault is used; the message names the control
        // expected, or "none".
        ASSERT_EQ(fault.has_value(), c.control != nullptr) << (c.control ? c.control : "none");
        if (fault) {
            EXPECT_EQ(fault->control, QString::fromLatin1(c.control));
            if (fault->control.startsWith(QLatin1String("txtYZ")))
                EXPECT_EQ(fault->message, QStringLiteral("原值必须是数字！"));
            else
                EXPECT_EQ(fault->message, QStringLiteral("日期错误！"));
        }
    }
}

// A bound is the amount the boxes keep, whatever digits it was typed in.
TEST(CardQueryText, AValueBoundIsTheAmountAsKeptInAnyDigits)
{
    // Grouping commas are dropped, full-width digits are read like plain ones, and the amount is
    // rounded to two places with halves going away from zero: 12.345 becomes 12.35 and -0.005
    // becomes -0.01. The last case keeps all thirteen places before the point.
    const struct {
        const char* typed;
        const char* bound;
    } cases[] = {
        {"１，２００．５", "1200.50"}, {"1,200.5", "1200.50"}, {"12.345", "12.35"},
        {"１２.３４５", "12.35"},       {"-0.005", "-0.01"},  {"9999999999999.99", "9999999999999.99"},
    };
    for (const auto& c : cases) {
        CardQueryFields f;
        f.value1 = QString::fromUtf8(c.typed);
        EXPECT_EQ(BuildCardWhere(f), QStringLiteral(" and fix_card.value0 >=") + c.bound) << c.typed;
    }
}

TEST(CardQueryText, AmountsAsThePatternWritesThem)
{
    // AmountText must agree with the general Format for the money pattern. The values lie around
    // the spots where the two could part: below and at the first grouping comma (999.99 and 1000),
    // several commas, negative amounts, and -0.001, which rounds to zero.
    for (const double v : {0.0, 0.5, 5.0, 120.5, 999.99, 1000.0, 12345.6, 1234567.891, 100000000.0, -0.001, -1234.5,
                           -1000000.25})
        EXPECT_EQ(AmountText(v), Format(v, QStringLiteral("##,##0.00"))) << v;
}

TEST(CardQueryText, LifeAndMode)
{
    // The life is given in months and split by twelve: 18 gives 1 year and 6 months. The zero
    // parts are written out too.
    EXPECT_EQ(LifeText(60), QStringLiteral("5年0月"));
    EXPECT_EQ(LifeText(18), QStringLiteral("1年6月"));
    EXPECT_EQ(LifeText(0), QStringLiteral("0年0月"));
    // Column 11 holds the decrease date. An empty one gives mode A, a filled one mode S.
    QStringList row(CardResultColumns);
    EXPECT_EQ(CardModeOfRow(row), QStringLiteral("A"));
    row[11] = QStringLiteral("2007-03-15");
    EXPECT_EQ(CardModeOfRow(row), QStringLiteral("S"));
}

// Gives the tests that need the database a suite of their own on top of QueryFixture.
class CardQueryData : public QueryFixture {};

TEST_F(CardQueryData, CheckNeedsDepartmentClassAndForValueChangesAnERow)
{
    EXPECT_TRUE(AnyCardMatches(QString(), false));
    // K3's department has no row: alone it does not count
    EXPECT_FALSE(AnyCardMatches(QStringLiteral(" and fix_card.card = 'K3'"), false));
    // The second argument asks for value changes: a card then counts only if it has a fix_change
    // row with the flag 'e'.
    EXPECT_TRUE(AnyCardMatches(QString(), true));
    EXPECT_FALSE(AnyCardMatches(QStringLiteral(" and fix_card.card = 'K2'"), true));   // a 'g' row only
    exec("UPDATE fix_change SET add_flag = 'E' WHERE card = 'K1' AND add_flag = 'e'");   // read in either case
    EXPECT_TRUE(AnyCardMatches(QString(), true));
    exec("DELETE FROM fix_change WHERE lower(add_flag) = 'e'");
    EXPECT_FALSE(AnyCardMatches(QString(), true));
    // Without the doubled quotes the condition would end in or '1'='1' and match cards of any
    // name. Escaped, it is just a name that no card has.
    EXPECT_FALSE(AnyCardMatches(BuildCardWhere(with([](auto& f) { f.name = "x' or '1'='1"; })), false));
}

TEST_F(CardQueryData, ResultRowsTotalsAndCount)
{
    const CardQueryResult r = LoadCardQuery(QString());
    ASSERT_EQ(r.count, 3);   // K3 has no department row
    // Three cards and the totals row.
    ASSERT_EQ(r.rows.size(), 4u);
    const QStringList& k1 = r.rows[0];
    ASSERT_EQ(k1.size(), CardResultColumns);
    EXPECT_EQ(k1[0], "K1");
    EXPECT_EQ(k1[3], "2007-05-10");
    EXPECT_EQ(k1[4], "12,345.60");
    EXPECT_EQ(k1[5], "办公室");
    // A zero amount in a card's row is shown as an empty cell, unlike the life in column 14, which
    // shows its zeros.
    EXPECT_EQ(k1[9], "");   // present value 0
    EXPECT_EQ(k1[11], "");
    EXPECT_EQ(k1[14], "0年0月");
    EXPECT_EQ(k1[15], "5.00");
    EXPECT_EQ(k1[16], "120.50");
    EXPECT_EQ(k1[17], "NO.1");
    EXPECT_EQ(r.rows[1][0], "K2");
    EXPECT_EQ(r.rows[1][11], "2007-03-15");
    EXPECT_EQ(r.rows[1][14], "5年0月");
    EXPECT_EQ(r.rows[2][4], "");   // K4's value 0
    const QStringList& totals = r.rows.back();
    EXPECT_EQ(totals[0], "合计");
    // K1's 12,345.60 and K2's 100.00 make the sum; K4 adds 0.
    EXPECT_EQ(totals[4], "12,445.60");
    EXPECT_EQ(totals[9], "100.00");
    EXPECT_EQ(totals[16], "120.50");
    int filled = 0;
    for (const QString& cell : totals)
        filled += cell.isEmpty() ? 0 : 1;
    // The label and the three sums in columns 4, 9 and 16 are the only cells filled; the other
    // cells of the totals row stay empty.
    EXPECT_EQ(filled, 4);
}

TEST_F(CardQueryData, NoMatchStillGivesTheTotalsRow)
{
    const CardQueryResult r = LoadCardQuery(QStringLiteral(" and fix_card.card = 'none'"));
    EXPECT_EQ(r.count, 0);
    ASSERT_EQ(r.rows.size(), 1u);
    // The totals write a zero sum as 0.00, where a card's row would leave the cell empty.
    EXPECT_EQ(r.rows[0][4], "0.00");
    EXPECT_EQ(r.rows[0][9], "0.00");
    EXPECT_EQ(r.rows[0][16], "0.00");
}

// 49 cards of thirteen places: a sum in doubles shows .50 where the books hold .51.
TEST_F(CardQueryData, TheTotalsAreTheExactSumsOfTheStoredAmounts)
{
    // Copying K1 into a temporary table lets whole rows be inserted again without listing the
    // columns; only the card number has to change before each insert.
    exec("CREATE TEMP TABLE big AS SELECT * FROM fix_card WHERE card = 'K1'");
    exec("UPDATE big SET value0 = 9999999999999.99, value = 9999999999999.99, dec = 0.01, dec0 = 0");
    for (int i = 1; i <= 49; ++i) {
        exec("UPDATE big SET card = ?", {QStringLiteral("H%1").arg(i)});
        exec("INSERT INTO fix_card SELECT * FROM big");
    }
    const CardQueryResult r = LoadCardQuery(QStringLiteral(" and fix_card.card like 'H%'"));
    ASSERT_EQ(r.count, 49);
    // 49 times 9,999,999,999,999.99 is 490,000,000,000,000 less 0.49, which ends in .51. A double
    // has too few digits to keep the cents through such a sum.
    EXPECT_EQ(r.rows.back()[4], "489,999,999,999,999.51");
    EXPECT_EQ(r.rows.back()[9], "489,999,999,999,999.51");
    EXPECT_EQ(r.rows.back()[16], "0.49");
}

// A row shows its amounts as the total reads them: 2.675, stored a little below, is 2.68 in
// both, where the stored double written with two decimals showed 2.67.
TEST_F(CardQueryData, TheRowsShowTheAmountsTheTotalsAdd)
{
    // The three amounts all end in a half cent, so each has to be rounded up: 2.68, 1,234,567.90
    // and 0.01.
    exec("UPDATE fix_card SET value0 = 2.675, value = 1234567.895, dec = 0.005, dec0 = 0 WHERE card = 'K1'");
    const CardQueryResult r = LoadCardQuery(QStringLiteral(" and fix_card.card = 'K1'"));
    ASSERT_EQ(r.count, 1);
    // With a single card the total is that card's amount, so each cell must equal the one below it
    // in the totals row.
    for (const int column : {4, 9, 16})
        EXPECT_EQ(r.rows[0][column], r.rows.back()[column]) << column;
    EXPECT_EQ(r.rows[0][4], "2.68");
    EXPECT_EQ(r.rows[0][9], "1,234,567.90");
    EXPECT_EQ(r.rows[0][16], "0.01");
}

TEST_F(CardQueryData, ValueChangeListsACardOnceAndOnlyByItsValueChanges)
{
    const auto increase = with([](auto& f) {
        f.change = CardQueryFields::ValueChange;
        f.way = "原值调增";
    });
    CardQueryResult r = LoadCardQuery(BuildCardWhere(increase));
    ASSERT_EQ(r.count, 1);   // two matching rows, one card
    EXPECT_EQ(r.rows[0][0], "K1");
    // The total also counts the card once; a row for each change would have doubled it.
    EXPECT_EQ(r.rows.back()[4], "12,345.60");
    // K2's depreciation row lies in March, but it is no value change
    const auto march = with([](auto& f) {
        // No way is given here: the two dates alone are enough to ask for a value change in that
        // month.
        f.change = CardQueryFields::ValueChange;
        f.changeDate1 = "2007-03-01";
        f.changeDate2 = "2007-03-31";
    });
    EXPECT_EQ(LoadCardQuery(BuildCardWhere(march)).count, 0);
    const auto decreased = with([](auto& f) { f.change = CardQueryFields::Decrease; });
    r = LoadCardQuery(BuildCardWhere(decreased));
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.rows[0][0], "K2");
    const auto classPrefix = with([](auto& f) { f.fixType = "01 房屋"; });
    // Only one card passes the class prefix '01%'.
    EXPECT_EQ(LoadCardQuery(BuildCardWhere(classPrefix)).count, 1);
}

TEST_F(CardQueryData, ATypedValueNeverTurnsIntoAChangeCondition)
{
    // The name contains the text "fix_change.", just as the exists clause does. If the query
    // looked for that text to tell whether value changes were asked for, K2 would wrongly be left
    // out.
    exec("UPDATE fix_card SET e_name = '见fix_change.说明' WHERE card = 'K2'");   // K2 has no value change
    const auto named = with([](auto& f) { f.name = "见fix_change.说明"; });
    const CardQueryResult r = LoadCardQuery(BuildCardWhere(named));
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.rows[0][0], "K2");
    EXPECT_TRUE(AnyCardMatches(BuildCardWhere(named), false));
}

TEST_F(CardQueryData, WaysOfEachOption)
{
    // The ways offered for an option are those that BuildCardWhere compares with that option's
    // column: add_type, dec_type or the chan_type of fix_change. The order of the list is checked
    // as well.
    EXPECT_EQ(ChangeWays(CardQueryFields::Add), QStringList({"购入", "捐赠"}));
    EXPECT_EQ(ChangeWays(CardQueryFields::Decrease), QStringList({"报废"}));
    EXPECT_EQ(ChangeWays(CardQueryFields::ValueChange), QStringList({"原值调增", "原值调减"}));
}

}  // namespace zcgl::test
