#include <gtest/gtest.h>

#include <QFileInfo>
#include <random>

#include "ZcqkbFixture.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "support/QtPrinters.h"
#include "unitreports/ZcqkbUnits.h"

using namespace zcgl;

namespace {

class ZcqkbSumTest : public test::ZcqkbFixture {
protected:
    void listUnit(const QString& code, const QString& name) { AddZcqkbUnitRow("2006", code, name); }
};

TEST_F(ZcqkbSumTest, OwnLevelSumKeepsTemplateValuesAndFormulasAndNamesSkippedUnits)
{
    EnsureOwnZcqkbUnit("2006");
    listUnit("330100001", "附属一");
    listUnit("330100002", "附属二");
    listUnit("330102", "上城区");   // a subordinate: not in the own-level sum
    saveBook("2006", "330100", 6, 5, 35);
    saveBook("2006", "330100001", 6, 5, 30.5);
    CellWorkbook withFormula;
    ASSERT_EQ(withFormula.Open(ZcqkbBookPath("2006", "330100001")), 1);
    withFormula.SetCellDouble(3, 5, 1, 1000);   // a number where the template has a formula
    withFormula.SetCellDouble(10, 25, 11, 7);   // the last column of the last row
    withFormula.SetCellString(2, 19, 0, "附属的封面");
    withFormula.Save(ZcqkbBookPath("2006", "330100001"));
    CellWorkbook cover;
    ASSERT_EQ(cover.Open(ZcqkbBookPath("2006", "330100")), 1);
    cover.SetCellString(8, 20, 0, "封面末格");
    cover.Save(ZcqkbBookPath("2006", "330100"));

    // The template (after the units' books were made from it) holds a figure of its own in E5 of table 1 and a formula in C5.
    CellWorkbook t;
    ASSERT_EQ(t.Open(ZcqkbTemplatePath()), 1);
    t.SetCellDouble(5, 5, 1, 1.5);
    t.Save(ZcqkbTemplatePath());
    const QList<SumUnit> units = ZcqkbSumCandidates("2006", false);
    ASSERT_EQ(units.size(), 3);
    EXPECT_EQ(units[0].code, "330100");
    int steps = 0;
    const SumResult r = SumZcqkbBooks("2006", units, false, [&] { ++steps; });
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_EQ(r.skipped, QStringList{"330100002 附属二"});
    EXPECT_EQ(steps, 2 * 12);

    CellWorkbook sum;
    ASSERT_EQ(sum.Open(ZcqkbBookPath("2006", "330100(bjhz)")), 1);
    EXPECT_EQ(sum.GetTotalSheets(), 13);
    EXPECT_EQ(sum.GetCellDouble(6, 5, 1), 65.5);
    EXPECT_EQ(sum.GetCellDouble(5, 5, 1), 1.5);
    EXPECT_EQ(sum.GetFormula(3, 5, 1), "SUM(D5:G5)");
    EXPECT_EQ(sum.GetCellDouble(3, 5, 1), 67);
    EXPECT_EQ(sum.GetCellDouble(10, 25, 11), 7);
    EXPECT_EQ(sum.GetCellString(3, 1, 4), "2006");
    EXPECT_EQ(sum.GetCellString(8, 20, 0), "封面末格");   // the cover comes from the own book
    EXPECT_EQ(sum.GetCellString(2, 19, 0), "");
}

// A unit's own formula at a summed place counts with its value; a damaged file is skipped.
TEST_F(ZcqkbSumTest, UnitFormulasCountByValueAndDamagedFilesAreSkipped)
{
    EnsureOwnZcqkbUnit("2006");
    listUnit("330100001", "附属一");
    listUnit("330100002", "附属二");
    saveBook("2006", "330100", 6, 5, 35);
    CellWorkbook book;
    ASSERT_EQ(book.Open(ZcqkbBookPath("2006", "330100")), 1);
    book.SetFormula(6, 6, 2, "F5*2");
    book.Save(ZcqkbBookPath("2006", "330100001"));
    QByteArray damaged = bytesOf(ZcqkbBookPath("2006", "330100"));
    damaged.replace("\"number\":35", "\"number\":35,");
    QFile f(ZcqkbBookPath("2006", "330100002"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
    f.close();

    const SumResult r = SumZcqkbBooks("2006", ZcqkbSumCandidates("2006", false), false);
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_EQ(r.skipped, QStringList{"330100002 附属二"});
    CellWorkbook sum;
    ASSERT_EQ(sum.Open(ZcqkbBookPath("2006", "330100(bjhz)")), 1);
    EXPECT_EQ(sum.GetCellDouble(6, 5, 2), 70);
    EXPECT_EQ(sum.GetCellDouble(6, 6, 2), 70);
    EXPECT_FALSE(sum.IsFormulaCell(6, 6, 2));
}

// Many units through the one set of read buffers: each counts once, none keeps a figure of
// the one read before it, and those without a workbook are named in the units' order.
TEST_F(ZcqkbSumTest, ManyUnitsCountOnceThroughOneSetOfBuffers)
{
    EnsureOwnZcqkbUnit("2006");
    saveBook("2006", "330100", 6, 5, 1);
    double expected = 1;
    for (int i = 1; i <= 40; ++i) {
        const QString code = QStringLiteral("330100%1").arg(i, 3, 10, QChar(u'0'));
        listUnit(code, QStringLiteral("附属%1").arg(i));
        if (i % 13 != 0) {
            saveBook("2006", code, 6, 5, i * 0.25);
            expected += i * 0.25;
        }
    }
    const SumResult r = SumZcqkbBooks("2006", ZcqkbSumCandidates("2006", false), false);
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_EQ(r.skipped, (QStringList{"330100013 附属13", "330100026 附属26", "330100039 附属39"}));
    CellWorkbook sum;
    ASSERT_EQ(sum.Open(ZcqkbBookPath("2006", "330100(bjhz)")), 1);
    EXPECT_DOUBLE_EQ(sum.GetCellDouble(6, 5, 1), expected);
    EXPECT_DOUBLE_EQ(sum.GetCellDouble(6, 5, 11), expected);
}

// Every unit's figure is added in the money type and the summary written once: a
// federation's thousands of units keep every cent. A total no number cell holds to the cent,
// or one past the money type, refuses the summary, naming the cell it would land in (and the
// figure it holds); a unit's own figure past the type names the unit.
TEST_F(ZcqkbSumTest, FiguresAddUpToTheCentOrTheSummaryIsRefused)
{
    // The template's first table alone keeps twenty thousand readings of a unit's file small.
    CellWorkbook book;
    ASSERT_EQ(book.Open(ZcqkbTemplatePath()), 1);
    book.DeleteSheet(2, book.GetTotalSheets() - 2);
    book.Save(ZcqkbTemplatePath());
    const QString summary = ZcqkbBookPath("2006", "330100(bjhz)");
    const struct {
        int units;
        double figure;
        bool written;
        const char* shown;   // the summary's figure, or the refusal
        double held = 0;     // the cell's number where the sheet shows fewer digits than it holds
    } cases[] = {
        {2000, 123456789.07, true, "246913578140.00"},   // doubles gave 246 913 578 140.0104
        {2000, 4999999999.99, true, "9999999999980.00"},   // doubles: …980.361
        {20000, 123456789.07, true, "2469135781400.00"},
        // A sheet shows fifteen digits, the cell holds the cents; each figure read to fifteen
        // digits would give …703.80.
        {3, 12345678901234.56, true, "37037036703703.70", 37037036703703.68},
        {49, 9999999999999.99, false,
         "“表1”的F5格的合计489,999,999,999,999.51超出了能准确保存到分的金额（绝对值须小于70,368,744,177,664.00），"
         "汇总表没有生成。"},
        {93, 9999999999999.99, false, "“表1”的F5格的合计超出了能汇总的金额，汇总表没有生成。"},
        {1, 1e300, false, "单位330100001 附属一的“表1”的F5格超出了能汇总的金额，汇总表没有生成。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        QFile::remove(summary);
        book.SetCellDouble(6, 5, 1, c.figure);
        MakeZcqkbYearFolder("2006");
        book.Save(ZcqkbBookPath("2006", "330100001"));
        const SumResult r = SumZcqkbBooks("2006", QList<SumUnit>(c.units, {"330100001", "附属一", 3}), false);
        EXPECT_EQ(r.written, c.written);
        EXPECT_EQ(QFileInfo::exists(summary), c.written);
        if (!c.written) {
            EXPECT_EQ(r.error, QString::fromUtf8(c.shown));
            continue;
        }
        CellWorkbook sum;
        ASSERT_EQ(sum.Open(summary), 1);
        EXPECT_EQ(sum.GetCellString(6, 5, 1), QString::fromUtf8(c.shown));
        EXPECT_EQ(sum.GetCellDouble(6, 5, 1), c.held ? c.held : QString::fromUtf8(c.shown).toDouble());   // the nearest double
    }
    // A unit whose name is its code is named once.
    book.SetCellDouble(6, 5, 1, 1e300);
    book.Save(ZcqkbBookPath("2006", "330100001"));
    const SumResult r = SumZcqkbBooks("2006", QList<SumUnit>(1, {"330100001", "330100001", 3}), false);
    EXPECT_EQ(r.error, "单位330100001的“表1”的F5格超出了能汇总的金额，汇总表没有生成。");
}

// Figures typed to four places, summed over two thousand units past 10^12: each cell shows the
// exact sum rounded to the cent, and holds the double nearest that, not a double of the exact
// sum that may lie on the other side of a half cent.
TEST_F(ZcqkbSumTest, FourPlaceFiguresSumToTheCentInEveryCell)
{
    CellWorkbook book;
    ASSERT_EQ(book.Open(ZcqkbTemplatePath()), 1);
    book.DeleteSheet(2, book.GetTotalSheets() - 2);
    book.Save(ZcqkbTemplatePath());
    std::vector<std::pair<int, int>> cells;   // (row, column) of the level figures
    for (int r = 4; r < book.GetRows(1); ++r)
        for (int c = 4; c <= 7; ++c)
            if (!book.IsFormulaCell(c, r, 1))
                cells.emplace_back(r, c);
    ASSERT_GT(cells.size(), 50u);
    // Seven units' books, each unit listed a different number of times: 2 000 in all.
    const int times[] = {251, 307, 199, 283, 331, 293, 336};
    std::vector<Money> exact(cells.size());
    QList<SumUnit> units;
    std::mt19937_64 random(2000);
    for (int u = 0; u < 7; ++u) {
        const QString code = QStringLiteral("33010000%1").arg(u + 1);
        for (size_t i = 0; i < cells.size(); ++i) {
            const QString typed = QStringLiteral("%1.%2").arg(1000000000 + random() % 4000000000ULL).arg(random() % 10000, 4, 10, QChar(u'0'));
            const Money figure = *Money::fromText(typed);
            book.SetCellDouble(cells[i].second, cells[i].first, 1, figure.toDouble());
            for (int t = 0; t < times[u]; ++t)
                exact[i] += figure;
        }
        MakeZcqkbYearFolder("2006");
        book.Save(ZcqkbBookPath("2006", code));
        units += QList<SumUnit>(times[u], {code, QStringLiteral("附属%1").arg(u + 1), 3});
    }
    ASSERT_EQ(units.size(), 2000);
    const SumResult r = SumZcqkbBooks("2006", units, false);
    ASSERT_TRUE(r.written) << r.error.toStdString();
    CellWorkbook sum;
    ASSERT_EQ(sum.Open(ZcqkbBookPath("2006", "330100(bjhz)")), 1);
    int acrossHalfCent = 0;   // cells whose exact sum, stored as it is, would show another cent
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto [row, col] = cells[i];
        const Money cents = exact[i].round2();
        SCOPED_TRACE(exact[i].toText(4).toStdString());
        EXPECT_EQ(sum.GetCellString(col, row, 1), cents.toText(2));
        EXPECT_EQ(sum.GetCellDouble(col, row, 1), cents.toDouble());
        acrossHalfCent += Money::fromText(DecimalText(exact[i].toDouble(), 2)) != cents;
    }
    EXPECT_GT(acrossHalfCent, 0);   // the figures reach the half cents a double of the sum misses
}

// Every sum starts from the template: nothing of the one before stays in it, whether that
// one was written (figures where the template has none, the year, the own cover) or refused
// after part of it was filled in.
TEST_F(ZcqkbSumTest, EachSumStartsFromTheTemplateAlone)
{
    EnsureOwnZcqkbUnit("2006");
    const QString summary = ZcqkbBookPath("2006", "330100(bjhz)");
    const QList<SumUnit> missing = {{"330100002", "附属二", 2}};   // no file: nothing summed
    const auto sumOf = [](const QList<SumUnit>& units) { return SumZcqkbBooks("2006", units, false); };
    ASSERT_TRUE(sumOf(missing).written);
    const QByteArray alone = bytesOf(summary);

    saveBook("2006", "330100", 6, 5, 35);
    CellWorkbook own;
    ASSERT_EQ(own.Open(ZcqkbBookPath("2006", "330100")), 1);
    own.SetCellString(2, 19, 0, "本单位的封面");
    own.Save(ZcqkbBookPath("2006", "330100"));
    saveBook("2006", "330100001", 4, 7, 12);
    ASSERT_TRUE(sumOf({{"330100", "杭州市总工会", 2}, {"330100001", "附属一", 2}}).written);
    CellWorkbook written;
    ASSERT_EQ(written.Open(summary), 1);
    EXPECT_EQ(written.GetCellString(2, 19, 0), "本单位的封面");
    EXPECT_EQ(written.GetCellDouble(4, 7, 3), 12);

    // Table 1 is filled in before table 11's total is found too large.
    CellWorkbook big;
    ASSERT_EQ(big.Open(ZcqkbBookPath("2006", "330100001")), 1);
    big.SetCellDouble(6, 5, 11, 9999999999999.99);
    big.Save(ZcqkbBookPath("2006", "330100001"));
    EXPECT_FALSE(sumOf(QList<SumUnit>(49, {"330100001", "附属一", 2})).written);

    QFile::remove(ZcqkbBookPath("2006", "330100"));   // the template's cover again
    ASSERT_TRUE(sumOf(missing).written);
    EXPECT_EQ(bytesOf(summary), alone);
}

TEST_F(ZcqkbSumTest, NothingCheckedKeepsTheOldSummary)
{
    saveBook("2006", "330100(bjhz)", 4, 5, 9, true);
    const QByteArray before = bytesOf(ZcqkbBookPath("2006", "330100(bjhz)"));
    const SumResult r = SumZcqkbBooks("2006", {}, false);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.error, "请选择要汇总的单位！");
    EXPECT_EQ(bytesOf(ZcqkbBookPath("2006", "330100(bjhz)")), before);
}

TEST_F(ZcqkbSumTest, FullSummaryTakesEachUnitOnce)
{
    const struct {
        const char* own;
        const char* unit;
        bool hasFull;
        const char* file;
    } cases[] = {
        {"330000", "330000", true, "330000(bjhz)"},
        {"330000", "330100", true, "330100(hz)"},
        {"330000", "330100", false, "330100(hz)"},      // a city without its full summary is skipped
        {"330100", "330102", false, "330102(bjhz)"},    // a county stands with its own level
        {"330100", "330102", true, "330102(hz)"},
        {"310000", "310100", true, "310100(bjhz)"},     // the municipality's districts come directly
        {"310000", "310101", true, "310101(hz)"},
    };
    for (const auto& c : cases) {
        setOwn(c.own, "本级");
        QFile::remove(ZcqkbBookPath("2006", QString(c.unit) + FullSummaryTag));
        if (c.hasFull)
            saveBook("2006", QString(c.unit) + FullSummaryTag, 4, 4, 1);
        EXPECT_EQ(ZcqkbSumSourceFile("2006", {c.unit, "", 0}, true), ZcqkbBookPath("2006", c.file))
            << c.own << ' ' << c.unit;
    }

    // The municipality lists its own row, its cities and its districts; a province its cities.
    for (const char* code : {"310000", "310100", "310101", "310000001", "320100"})
        listUnit(code, code);
    setOwn("310000", "上海市总工会");
    QStringList codes;
    for (const SumUnit& u : ZcqkbSumCandidates("2006", true))
        codes << u.code;
    EXPECT_EQ(codes, (QStringList{"310000", "310100", "310101"}));
    setOwn("320000", "江苏省总工会");
    listUnit("320000", "江苏");
    listUnit("320101", "玄武区");
    codes.clear();
    for (const SumUnit& u : ZcqkbSumCandidates("2006", true))
        codes << u.code;
    EXPECT_EQ(codes, (QStringList{"320000", "320100"}));
}

TEST_F(ZcqkbSumTest, UnitListsAndTheirMerge)
{
    EnsureOwnZcqkbUnit("2006");
    EnsureOwnZcqkbUnit("2006");
    listUnit("330100001", "附属一");
    listUnit("330102", "上城区");
    EXPECT_EQ(DataOpenRs("select count(*) as n from UpUnitZcqkb where UnitCode='330100'")["n"].toInt(), 1);
    EXPECT_EQ(DataOpenRs("select UnitLevel from UpUnitZcqkb where UnitCode='330100'")["UnitLevel"].toInt(), 2);

    saveBook("2006", "330100(hz)", 4, 4, 1, true);
    QStringList keys;
    for (const ZcqkbUnitRow& r : ZcqkbOwnRows("2006"))
        keys << r.key;
    EXPECT_EQ(keys, (QStringList{"330100", "330100(hz)", "330100001"}));
    saveBook("2006", "330100(bjhz)", 4, 4, 1, true);
    keys.clear();
    QStringList texts;
    for (const ZcqkbUnitRow& r : ZcqkbOwnRows("2006"))
        keys << r.key, texts << r.text;
    EXPECT_EQ(keys, (QStringList{"330100", "330100(bjhz)", "330100(hz)", "330100001"}));
    EXPECT_EQ(texts[1], "330100 杭州市总工会(本级汇总)");
    ASSERT_EQ(ZcqkbSubordinateRows("2006").size(), 1);

    // A regional sender's affiliated units stay out; existing rows keep their names; a name
    // may hold commas, the level is the last field.
    const int added = MergeZcqkbUnitList("2006",
                                         {"2006,330102,改名,3", "2006,330103,下城区,甲,3", "2006,330103001,附属,3", "坏行"},
                                         "330103");
    EXPECT_EQ(added, 1);
    EXPECT_EQ(DataOpenRs("select UnitName from UpUnitZcqkb where UnitCode='330102'")["UnitName"].toString(), "上城区");
    EXPECT_EQ(DataOpenRs("select UnitName, UnitLevel from UpUnitZcqkb where UnitCode='330103'")["UnitName"].toString(),
              "下城区,甲");
    EXPECT_EQ(MergeZcqkbUnitList("2006", {"2006,330100002,附属二,2"}, "330100002"), 1);

    saveBook("2006", "330100001", 4, 4, 1);
    EXPECT_TRUE(DeleteZcqkbUnit("2006", "330100001"));
    EXPECT_FALSE(QFileInfo::exists(ZcqkbBookPath("2006", "330100001")));
    EXPECT_EQ(DataOpenRs("select count(*) as n from UpUnitZcqkb where UnitCode='330100001'")["n"].toInt(), 0);
}

}  // namespace
