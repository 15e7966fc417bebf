/*
 * Tests of the rules behind entering statistics: which level a unit code has, which cells are open
 * at that level, which figures are refused, and how entries are saved, listed and deleted. The
 * level and check tests work on values in memory, while the entry tests go through the database of
 * the fixture. Figures are held as one entry per table line, with digits 1 to 5 stored at indexes
 * 0 to 4.
 */
#include <gtest/gtest.h>

#include "StatsFixture.h"
#include "common/CodeLevels.h"
#include "common/Formatting.h"
#include "stats/StatRows.h"

using namespace zcgl;
using namespace zcgl::stats;
using namespace zcgl::test;

TEST(StatLevels, RegionLevelAndStarMark)
{
    // The first six digits decide, so 110100001 has the level of 110100. A code that is too short,
    // or empty, falls to the deepest level, 3.
    const struct { const char* code; int level; } cases[] = {
        {"000000", 0}, {"110000", 1}, {"110100", 2}, {"110101", 3}, {"110100001", 2},
        {"000000123", 0}, {"1100", 3}, {"", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(RegionLevel(c.code), c.level) << c.code;
    EXPECT_EQ(StripStarMark("工会（*）分会（*）"), "工会分会");
    EXPECT_EQ(SummaryName("市工会（*）"), "市工会（汇总）");
}

// The digits a unit types into follow its level; the classification sheet keeps the
// card lines of the own figures shut in the own column.
TEST(StatLevels, EditableCellsFollowTheLevel)
{
    // Levels 0 to 2 open the one digit above their number; level 3 opens both 4 and 5.
    const struct { int level; QList<int> open; } cases[] = {{0, {1}}, {1, {2}}, {2, {3}}, {3, {4, 5}}};
    for (const auto& c : cases)
        for (int d = 1; d <= kDigits; ++d) {
            EXPECT_EQ(EntryCellOpen(ZcQkTable(), c.level, 5, d, true), c.open.contains(d)) << c.level << d;
            EXPECT_EQ(EntryCellOpen(ZcFlQkTable(), c.level, 0, d, true), c.open.contains(d)) << c.level << d;
            EXPECT_EQ(EntryCellOpen(ZcFlQkTable(), c.level, 4, d, false), c.open.contains(d)) << c.level << d;
        }
    EXPECT_FALSE(EntryCellOpen(ZcFlQkTable(), 1, 4, 2, true));
    EXPECT_FALSE(EntryCellOpen(ZcFlQkTable(), 3, 4, 4, true));
    EXPECT_TRUE(EntryCellOpen(ZcFlQkTable(), 3, 4, 5, true));
}

namespace {

// Gives a zero figure set for each line, so a test sets just the cells its rule looks at.
QList<Figures> Blank(const StatTable& t)
{
    return QList<Figures>(t.lines.size(), Figures{});
}

}  // namespace

TEST(StatChecks, FirstFailureByDigitThenKindThenRule)
{
    const StatTable& t = ZcQkTable();
    struct Case {
        QString key, stem;
        int digit;
        double value;
        QString message;   // empty: passes
        QString at;        // stem of the cell the fault points to
    };
    // The cells of a group are entered together, and the last one carries the expected outcome.
    // Equality passes: 100 covers 60 + 40, but 99.99 does not. The group with 0.3, 0.1 and 0.2
    // needs exact money arithmetic, because in doubles 0.1 + 0.2 comes out above 0.3.
    const QList<QList<Case>> cases = {
        {{"1", "Sydws", 3, 3, "", ""}, {"1", "Tjdws", 3, 5, "“实有单位数”大于或等于“统计单位数”！", "Sydws"}},
        {{"0", "ZcZe", 2, 100, "", ""}, {"0", "KvEl", 2, 60, "", ""}, {"0", "GyZc", 2, 40, "", ""}},
        {{"0", "ZcZe", 2, 99.99, "", ""}, {"0", "KvEl", 2, 60, "", ""},
         {"0", "GyZc", 2, 40, "“资产总额”大于或等于“固定资产”+“国有资产”的合计！", "ZcZe"}},
        {{"0", "ZcZe", 1, 0.3, "", ""}, {"0", "KvEl", 1, 0.1, "", ""}, {"0", "GyZc", 1, 0.2, "", ""}},
        {{"0", "SyCq", 5, 1, "", ""}, {"0", "YcqDj", 5, 2, "“实有产权登记”大于或等于“已产权登记”！", "SyCq"}},
    };
    for (const auto& group : cases) {
        QList<Figures> v = Blank(t);
        for (const Case& c : group)
            v[t.lineOf(c.key, c.stem)][c.digit - 1] = Money::fromDouble(c.value);
        const auto fault = CheckEntry(t, v);
        const Case& last = group.last();
        if (last.message.isEmpty()) {
            EXPECT_FALSE(fault) << fault->message.toStdString();
            continue;
        }
        ASSERT_TRUE(fault) << last.message.toStdString();
        EXPECT_EQ(fault->message, last.message);
        // The fault points to the cell that should have been the larger one, not to the one typed
        // last.
        EXPECT_EQ(fault->line, t.lineOf(last.key, last.at));
        EXPECT_EQ(fault->digit, last.digit);
    }
}

TEST(StatChecks, ClassificationRules)
{
    const StatTable& t = ZcFlQkTable();
    QList<Figures> v = Blank(t);
    v[0][2] = Money::fromDouble(9);
    v[1][2] = Money::fromDouble(10);
    auto fault = CheckEntry(t, v);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->message, "“资产总额”大于或等于“固定资产”！");
    EXPECT_EQ(fault->line, 0);
    // The fault's line counts from 0 but its digit from 1, so this is the cell v[0][2].
    EXPECT_EQ(fault->digit, 3);
    v = Blank(t);
    v[0][0] = Money::fromDouble(5);   // hidden columns count too
    v[1][0] = Money::fromDouble(5);
    v[2][0] = Money::fromDouble(2.5);
    v[7][0] = Money::fromDouble(2.51);
    fault = CheckEntry(t, v);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->line, 1);
    EXPECT_EQ(fault->digit, 1);
    v[7][0] = Money::fromDouble(2.5);
    EXPECT_FALSE(CheckEntry(t, v));
}

class StatEntryTest : public StatsFixture {};

TEST_F(StatEntryTest, ClassificationSaveWritesElevenRowsAtTheOwnLevel)
{
    own("110100", "市工会", true);
    unit("110100001", "附属（*）");
    QList<Figures> v = Blank(ZcFlQkTable());
    v[0][2] = Money::fromDouble(12.5);
    SaveEntry(ZcFlQkTable(), "2007", {"110100001", "附属", "0"}, v);
    // Although one figure is non-zero, the eleven lines are all stored, at level 2, which the
    // nine-digit code shares with its city.
    EXPECT_EQ(DataConn->ColumnTexts("SELECT ZcType FROM TjZcFlQk WHERE UnitLevel=2 ORDER BY CAST(ZcType AS INTEGER)", {0})
                  .size(),
              11u);
    EXPECT_EQ(fig(ZcFlQkTable(), "110100001", "0", "1", "ZcZe3"), 12.5);
    EXPECT_EQ(fig(ZcFlQkTable(), "110100001", "0", "11", "ZcZe3"), 0);
    const EntrySheet back = LoadEntry(ZcFlQkTable(), "2007", "110100001", "0");
    EXPECT_EQ(back.values[0][2], Money::fromDouble(12.5));
    // The last line reads back as present, which tells a stored zero from a row that does not
    // exist.
    EXPECT_TRUE(back.present[10][0]);
}

TEST_F(StatEntryTest, SituationSaveDropsAllZeroRowsAndKeepsFigures)
{
    // The entry saved below is blank for kind 0, so this earlier row must vanish rather than keep
    // its 4.
    put(ZcQkTable(), "110000", "0", "0", 1, {{"Sydws2", 4}});
    put(ZcQkTable(), "120000", "0", "0", 1, {}, "2006");   // another unit's empty row goes too
    QList<Figures> v = Blank(ZcQkTable());
    v[ZcQkTable().lineOf("1", "ZcZe")][1] = Money::fromDouble(7);
    SaveEntry(ZcQkTable(), "2007", {"110000", "北京工会", "0"}, v);
    EXPECT_EQ(count("TjZcQk"), 1);
    EXPECT_EQ(fig(ZcQkTable(), "110000", "0", "1", "ZcZe2"), 7);
    // The helper returns -1 when there is no row, as opposed to 0 for a stored zero.
    EXPECT_EQ(fig(ZcQkTable(), "110000", "0", "0", "Sydws2"), -1);
}

TEST_F(StatEntryTest, UnitListTakesTheOwnUnitFromTheRegisterUntilItHasRows)
{
    auto codes = [] {
        QStringList out;
        for (const UnitLine& u : LoadUnitLines(ZcQkTable()))
            out << u.code + "/" + u.ifSum + "/" + u.name;
        return out;
    };
    put(ZcQkTable(), "110000", "1", "0", 1, {{"Sydws2", 1}}, "2007", "北京工会（汇总）");
    put(ZcQkTable(), "110000001", "0", "0", 1, {{"Sydws2", 1}}, "2006", "附属（*）");
    put(ZcQkTable(), "120000", "0", "0", 1, {{"Sydws2", 1}});
    // The first line comes from the register, as the own unit has a summary row but no own figures
    // yet. The affiliated unit is listed from a row of 2006 with its star mark removed, and 120000
    // lies outside the own unit.
    EXPECT_EQ(codes(), QStringList({"110000/0/北京工会", "110000/1/北京工会（汇总）", "110000001/0/附属"}));
    put(ZcQkTable(), "110000", "0", "1", 1, {{"Sydws2", 1}}, "2007", "北京工会");
    // The own unit now has a row of its own, and the list must stay the same, without a second
    // entry for it.
    EXPECT_EQ(codes(), QStringList({"110000/0/北京工会", "110000/1/北京工会（汇总）", "110000001/0/附属"}));
    OwnIsTraUnit = false;
    // A member unit sees neither its summary nor its affiliated units.
    EXPECT_EQ(codes(), QStringList({"110000/0/北京工会"}));
}

TEST_F(StatEntryTest, RegionListsAndChoice)
{
    put(ZcQkTable(), "130000", "0", "0", 1, {{"Sydws2", 1}}, "2007", "河北（*）");
    put(ZcQkTable(), "130100", "0", "0", 2, {{"Sydws3", 1}}, "2006", "石家庄");
    put(ZcQkTable(), "140100", "0", "0", 2, {{"Sydws3", 1}}, "2006", "太原");
    // A summary row inside the asked region, which must not become a choice.
    put(ZcQkTable(), "130200", "1", "0", 2, {{"Sydws3", 1}}, "2006", "唐山（汇总）");
    EXPECT_EQ(RegionItems(ZcQkTable(), 1), QStringList({"130000 河北"}));
    // The prefix keeps 130100 and drops 140100, which has the same level.
    EXPECT_EQ(RegionItems(ZcQkTable(), 2, "13"), QStringList({"130100 石家庄"}));
    // The narrowest choice wins: the second list over the first, and the own unit when both stand
    // at the item for everything.
    EXPECT_EQ(ChosenRegion(AllItem, AllItem), OwnUnitCode);
    EXPECT_EQ(ChosenRegion("130000 河北", AllItem), "130000");
    EXPECT_EQ(ChosenRegion("130000 河北", "130100 石家庄"), "130100");
}

// Page 0 removes one line's kind of figures; page 1 the unit's whole year.
TEST_F(StatEntryTest, DeletesByKindOrWholeYear)
{
    for (const QString ifSum : {"0", "1"})
        for (const QString year : {"2006", "2007"})
            put(ZcFlQkTable(), "130100", ifSum, "1", 2, {{"ZcZe3", 1}}, year);
    DeleteUnitRows(ZcFlQkTable(), "2007", "130100", QString("1"));
    EXPECT_EQ(count("TjZcFlQk", "TjYear='2007'"), 1);
    // Without a flag the deletion covers what is left of that year; the two rows of 2006 survive
    // both calls.
    DeleteUnitRows(ZcFlQkTable(), "2007", "130100", std::nullopt);
    EXPECT_EQ(count("TjZcFlQk", "TjYear='2007'"), 0);
    EXPECT_EQ(count("TjZcFlQk"), 2);
}
