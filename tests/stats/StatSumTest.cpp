#include <gtest/gtest.h>

#include "StatsFixture.h"
#include "common/CodeLevels.h"
#include "platform/DbError.h"
#include "stats/StatRows.h"
#include "stats/StatSum.h"

using namespace zcgl;
using namespace zcgl::stats;
using namespace zcgl::test;

namespace {

// For each table: the own unit's summary of one figure of the first key, digit by digit.
class StatSumTest : public StatsFixture, public ::testing::WithParamInterface<bool> {
protected:
    const StatTable& t() const { return GetParam() ? ZcFlQkTable() : ZcQkTable(); }
    QString stem() const { return t().stems[t().stems.size() > 1 ? 2 : 0]; }
    QString key() const { return t().keys[0]; }
    void row(const QString& code, const QString& ifSum, int level, int digit, double v,
             const QString& year = "2007")
    {
        put(t(), code, ifSum, key(), level, {{stem() + QString::number(digit), v}}, year);
    }
    double sum(const QString& code, int digit) { return fig(t(), code, "1", key(), stem() + QString::number(digit)); }
    bool run(std::optional<bool> answer = std::nullopt)
    {
        int asked = 0;
        const bool done = SumUnitTree(t(), "2007", [&] {
            ++asked;
            return answer.value_or(true);
        });
        EXPECT_EQ(asked, answer ? 1 : 0);
        return done;
    }
};

}  // namespace

TEST_P(StatSumTest, NationalUnitSumsEveryProvinceSummaryAndItsOwnRows)
{
    own("000000", "全国总工会", true);
    row("000000", "0", 0, 1, 1);
    row("000000001", "0", 0, 1, 2);
    row("110000", "1", 1, 2, 10);
    row("440000", "1", 1, 2, 20);
    row("440000", "0", 1, 2, 500);      // a province's own figures reach the nation only in its summary
    row("440100", "1", 2, 3, 700);      // nor does a city's summary
    row("440000", "1", 1, 2, 900, "2006");
    EXPECT_TRUE(run());
    EXPECT_EQ(sum("000000", 1), 3);
    EXPECT_EQ(sum("000000", 2), 30);
    EXPECT_EQ(sum("000000", 3), 0);
    EXPECT_EQ(scalar("SELECT UnitName FROM " + t().name + " WHERE IfSum='1' AND UnitCode='000000' LIMIT 1").toString(),
              "全国总工会（汇总）");
}

// A federation summed bottom-up, each unit at its turn: every summary holds each own figure
// of its region once, in that unit's digit. A municipality takes its counties' summaries and
// the own figures of the city-level unit between, whose summary holds the same counties.
TEST_P(StatSumTest, EveryOwnFigureCountsOnceAtEachLevelAbove)
{
    // Each unit's own figures by digit.
    const QList<std::pair<QString, QMap<int, double>>> units{
        {"000000", {{1, 1}}},   {"310000", {{2, 2}}},   {"310000001", {{2, 4}}}, {"310100", {{3, 8}}},
        {"310100001", {{3, 4096}}}, {"310101", {{4, 16}}}, {"310102", {{4, 32}, {5, 64}}}, {"440000", {{2, 128}}},
        {"440100", {{3, 256}}}, {"440100001", {{3, 512}}}, {"440101", {{4, 1024}}}, {"440102", {{5, 2048}}},
    };
    for (const auto& [code, figures] : units) {
        QMap<QString, double> m;
        for (auto it = figures.begin(); it != figures.end(); ++it)
            m[stem() + QString::number(it.key())] = it.value();
        put(t(), code, "0", key(), RegionLevel(code), m);
    }
    const QStringList order{"310101", "310102", "440101", "440102", "310100", "440100", "310000", "440000", "000000"};
    for (const QString& code : order) {
        own(code, code, true);
        run();
    }
    for (const QString& code : order) {
        const int level = RegionLevel(code);
        for (int d = 1; d <= 5; ++d) {
            double want = 0;
            for (const auto& [c, figures] : units)
                if (c.startsWith(code) || (RegionLevel(c) > level && c.left(2 * level) == code.left(2 * level)))
                    want += figures.value(d);
            EXPECT_EQ(sum(code, d), want) << qPrintable(code) << " digit " << d;
        }
    }
}

// A municipality sums its counties directly; its city-level "市辖区" units sum the same
// counties, so their summaries are left out.
TEST_P(StatSumTest, MunicipalityTakesItsCountiesOnce)
{
    own("110000", "北京工会（*）", true);
    row("110000", "0", 1, 2, 5);
    row("110101", "1", 3, 4, 40);
    row("110102", "1", 3, 5, 7);
    row("110100", "1", 2, 4, 40);      // the 市辖区 summary of the same county
    row("120101", "1", 3, 4, 1000);    // another municipality
    row("110101", "0", 3, 4, 99);      // a county's own figures count only through its summary
    EXPECT_TRUE(run());
    EXPECT_EQ(sum("110000", 2), 5);
    EXPECT_EQ(sum("110000", 4), 40);
    EXPECT_EQ(sum("110000", 5), 7);
    EXPECT_EQ(scalar("SELECT UnitLevel FROM " + t().name + " WHERE IfSum='1' AND UnitCode='110000' LIMIT 1").toInt(), 1);
}

TEST_P(StatSumTest, ProvinceSumsItsCitiesAndACountyItsOwnAndRegisteredUnits)
{
    own("130000", "河北工会", true);
    row("130100", "1", 2, 3, 3);
    row("130101", "1", 3, 4, 50);     // counties reach a province through their city
    row("140100", "1", 2, 3, 100);
    EXPECT_TRUE(run());
    EXPECT_EQ(sum("130000", 3), 3);
    EXPECT_EQ(sum("130000", 4), 0);

    own("130101", "县工会", true);
    row("130101", "0", 3, 4, 2);
    row("130101001", "0", 3, 5, 6);
    EXPECT_TRUE(run(true));
    EXPECT_EQ(sum("130101", 4), 2);    // its old summary of 50 was replaced, not added
    EXPECT_EQ(sum("130101", 5), 6);
}

TEST_P(StatSumTest, NoSourcesRerunsAndDeclining)
{
    own("130100", "市工会", true);
    EXPECT_TRUE(run());
    if (t().summaryForEveryKey)
        EXPECT_EQ(count(t().name, "IfSum='1' AND ZcZe3=0"), t().keys.size());
    else
        EXPECT_EQ(count(t().name), 0);

    row("130102", "1", 3, 4, 8);
    EXPECT_TRUE(run(t().summaryForEveryKey ? std::optional<bool>(true) : std::nullopt));
    EXPECT_EQ(sum("130100", 4), 8);
    const int rows = count(t().name);
    EXPECT_TRUE(run(true));
    EXPECT_EQ(sum("130100", 4), 8);
    EXPECT_EQ(count(t().name), rows);

    exec("UPDATE " + t().name + " SET " + stem() + "4=9 WHERE UnitCode='130102'");
    EXPECT_FALSE(run(false));
    EXPECT_EQ(sum("130100", 4), 8);
    EXPECT_EQ(count(t().name), rows);
}

// Figures are added exactly and shown as added: a unit's figures brought back to zero show
// zero, fifty 13-place figures keep their cents, and a sum the amounts cannot hold is error
// 6 with the old summary left as it was.
TEST_P(StatSumTest, AddsFiguresExactlyAndRefusesASumThatDoesNotFit)
{
    own("130000", "河北工会", true);
    const struct {
        QList<double> figures;
        double summed;
        const char* shown;
    } cases[] = {
        {{0.1, 0.2, -0.3}, 0, ""},
        {QList<double>(50, 9999999999999.99), 499999999999999.5, "499999999999999.5"},
        {{1234567890123.47, 1234567890123.47, 1234567890123.47}, 3703703670370.41, "3703703670370.41"},
    };
    const int line = t().lineOf(key(), stem());
    for (const auto& c : cases) {
        exec("DELETE FROM " + t().name);
        for (int i = 0; i < c.figures.size(); ++i)
            row(QStringLiteral("130000%1").arg(i, 3, 10, QLatin1Char('0')), "0", 1, 2, c.figures[i]);
        run();
        EXPECT_EQ(sum("130000", 2), c.summed) << c.shown;
        const EntrySheet sheet = LoadEntry(t(), "2007", "130000", "1");
        EXPECT_EQ(FigureText(sheet.values[line][1]), QString::fromUtf8(c.shown));
    }

    for (int i = 0; i < 11; ++i)
        row(QStringLiteral("130000%1").arg(100 + i), "0", 1, 2, 9e13);
    try {
        SumUnitTree(t(), "2007", [] { return true; });
        ADD_FAILURE() << "a sum past the money type was written";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(e.description(), "溢出。");
    }
    EXPECT_EQ(sum("130000", 2), 3703703670370.41);
}

INSTANTIATE_TEST_SUITE_P(BothTables, StatSumTest, ::testing::Bool());
