/*
 * Reads the situation table TjZcQk for the analysis grids and fills two cell templates from it.
 * FxbRegionOf turns a region code into the prefix, level and digit columns that LoadFxbRows and
 * LoadFxbTitleRows query; LoadTjlFxbRows selects by the own unit instead. Figures are added as
 * Money and become text at the end, with shares going through RateText. FillHzbSheet and
 * FillJcTjbSheet open their template, write the figures and recalculate, and HzbGridRows turns a
 * filled summary sheet into grid rows.
 */
#include "stats/StatAnalysis.h"

#include <QHash>
#include <cmath>
#include <vector>

#include "common/CodeLevels.h"
#include "common/Formatting.h"
#include "common/MoneySql.h"
#include "platform/CellWorkbook.h"
#include "platform/FlexGrid.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "print/frmCell.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "stats/StatRows.h"

namespace zcgl::stats {

const QString HzbTemplate = QStringLiteral("资产统计汇总表.cll");
const QString JcTjbTemplate = QStringLiteral("基层工会资产统计表.cll");

namespace {

// Two decimals, an exact half to the even digit; sub-micro noise of the division is
// dropped first so that 0.125 stays a half.
double Round2Even(double v)
{
    // 0.125 becomes 12.5 here and then 12, giving 0.12; 0.375 becomes 37.5 and then 38, giving
    // 0.38. The half goes to the even digit only under the default floating-point rounding mode,
    // which nearbyint follows.
    const double hundredths = std::round(v * 1e8) / 1e6;
    return std::nearbyint(hundredths) / 100;
}

// A number's plain text, at most 15 significant digits and never an exponent.
QString Plain(double v)
{
    return PlainNumberText(v);
}

// A figure as the analysis grids show it: exact, blank for 0.
QString Shown(Money v)
{
    return FigureText(v);
}

// A figure's digit column in whole ten-thousandths, so that the sums stay exact.
QString Digit(const QString& stem, int d)
{
    return QStringLiteral("ifnull(%1, 0)").arg(MoneyUnitsSql(stem + QString::number(d)));
}

// Digits 4 and 5 give one added expression over two columns, each taken as 0 when null so that one
// missing digit does not void the sum. An empty list would give empty SQL, so callers return
// before that.
QString SumOf(const QString& stem, const QList<int>& digits)
{
    QStringList parts;
    for (int d : digits)
        parts << Digit(stem, d);
    return parts.join(u'+');
}

// Both forms take the same four parameters in the order LevelParams supplies them: prefix length,
// prefix, level, year.
QString LevelCondition(const FxbRegion& r)
{
    return r.andBelow ? QStringLiteral("substr(UnitCode,1,?)=? and UnitLevel>=? and TjYear=?")
                      : QStringLiteral("substr(UnitCode,1,?)=? and UnitLevel=? and TjYear=?");
}

Params LevelParams(const FxbRegion& r, const QString& year)
{
    return {int(r.prefix.size()), r.prefix, r.level, year};
}

QString Key(const QString& code, const QString& ifSum)
{
    // The separator keeps a code and its flag from running together into another pair's key.
    return code + u'\x1f' + ifSum;
}

// The rows of the region's units, a kind's figures summed per unit and flag; `exprs` are
// summed for JyLx '0' and for '1', one after the other.
template <typename OnRow>
void ForEachUnit(const FxbRegion& region, const QString& year, const QStringList& exprs, OnRow onRow)
{
    // The callback gets code, flag and name at 0 to 2 and the sums from 3 on. With two
    // expressions, kind '0' is at 3 and 4 and kind '1' at 5 and 6.
    QStringList cols;
    for (const QString& kind : {QStringLiteral("0"), QStringLiteral("1")})
        for (const QString& e : exprs)
            cols << QStringLiteral("sum(case when JyLx='%1' then %2 end)").arg(kind, e);
    DataConn->ForEachRow(QStringLiteral("select UnitCode, IfSum, max(UnitName), %1 from TjZcQk where %2 "
                                        "group by UnitCode, IfSum order by UnitCode, IfSum")
                             .arg(cols.join(u','), LevelCondition(region)),
                         LevelParams(region, year), onRow);
}

}  // namespace

QString RateText(double part, double whole)
{
    if (whole == 0)
        return QString();
    // 1 of 3 gives 33.33. A share that rounds to 0, such as 1 of 100000, is left blank like one
    // with no whole.
    const double rate = Round2Even(100 * part / whole);
    return rate == 0 ? QString() : Plain(rate);
}

const QList<FxbKind>& FxbKinds()
{
    static const QList<FxbKind> kinds = [] {
        QList<FxbKind> k;
        // Each heading is one format string, "|" between the column texts.
        const auto add = [&](const QString& text, const char* stem, const QString& heading) {
            k.push_back({text, QString::fromLatin1(stem), heading.split(u'|')});
        };
        add(QStringLiteral("资产总额"), "ZcZe",
            QStringLiteral("序号|单位|非经营资产|经营资产|资产总数|比上年±%|非经营比重|经营比重"));
        add(QStringLiteral("固定资产"), "KvEl",
            QStringLiteral("序号|单位|非经营固定资产|经营固定资产|固定资产总数|比上年±%|非经营比重|经营比重"));
        add(QStringLiteral("占用土地面积"), "ZyTd",
            QStringLiteral("序号|单位|非经营土地|经营土地|土地总面积|比上年±%|非经营比重|经营比重"));
        add(QStringLiteral("房屋建筑物面积"), "FwJz",
            QStringLiteral("序号|单位|非经营房屋建筑物|经营房屋建筑物|房屋建筑物总面积|比上年±%|非经营比重|经营比重"));
        add(QStringLiteral("资产流失"), "ZcLs",
            QStringLiteral("序号|单位|非经营资产流失|经营资产流失|资产流失总数|比上年±%|非经营比重|经营比重"));
        // This kind has no stem and no headings here, since its rows have a different shape and
        // come from LoadFxbTitleRows.
        k.push_back({QStringLiteral("产权登记"), QString(), {}});
        return k;
    }();
    return kinds;
}

FxbRegion FxbRegionOf(const QString& regionCode)
{
    FxbRegion r;
    const int level = RegionLevel(regionCode);
    const bool city = IsMunicipality(regionCode);
    r.prefix = regionCode.left(2 * level);
    r.level = level + 1;
    r.andBelow = city;
    // The digit columns depend on the region's level. Level 1 reads digit 3 of the units at level
    // 2, but for a municipality digit 4 of those at level 2 and below. Level 2 adds digits 4 and
    // 5, a municipality again only 5. From level 3 on the list stays empty and the loaders return
    // no rows.
    switch (level) {
    case 0: r.digits = {2}; break;
    case 1: r.digits = {city ? 4 : 3}; break;
    case 2: r.digits = city ? QList<int>{5} : QList<int>{4, 5}; break;
    default: break;
    }
    return r;
}

GridRows LoadFxbRows(const FxbKind& kind, const QString& year, const QString& regionCode)
{
    GridRows rows;
    const FxbRegion region = FxbRegionOf(regionCode);
    if (region.digits.isEmpty())
        return rows;
    // this year's kinds and last year's total side by side, one grouped pass over both years
    const QString e = SumOf(kind.stem, region.digits);
    // The numbered parameters let each year be bound once and used in several sums; ?1 is the
    // chosen year and ?2 the year before.
    DataConn->ForEachRow(
        QStringLiteral("select UnitCode, IfSum, max(case when TjYear=?1 then UnitName end), "
                       "sum(case when TjYear=?1 and JyLx='0' then %1 end), sum(case when TjYear=?1 and JyLx='1' then %1 end), "
                       "sum(case when TjYear=?2 then %1 end), count(case when TjYear=?1 then 1 end) "
                       "from TjZcQk where TjYear in (?1, ?2) and substr(UnitCode,1,?3)=?4 and UnitLevel%2?5 "
                       "group by UnitCode, IfSum order by UnitCode, IfSum")
            .arg(e, region.andBelow ? QStringLiteral(">=") : QStringLiteral("=")),
        {year, QString::number(Val(year) - 1), int(region.prefix.size()), region.prefix, region.level},
        [&](const RowReader& r) {
            // A unit with rows only in the year before still forms a group, with a count of 0. It
            // is dropped here, before numbering, so the running numbers have no gaps.
            if (r.real(6) == 0)
                return;
            const Money own = Money::fromUnits(r.integer(3)), business = Money::fromUnits(r.integer(4)),
                        total = own + business, last = Money::fromUnits(r.integer(5));
            QStringList cells{QString::number(rows.size() + 1), StripStarMark(r.text(2)), Shown(own), Shown(business),
                              QString(), QString(), QString(), QString()};
            // The total and both shares stay blank when the total is 0, which also keeps the
            // shares from dividing by it.
            if (!total.isZero()) {
                cells[4] = Shown(total);
                cells[6] = RateText(own.toDouble(), total.toDouble());
                cells[7] = RateText(business.toDouble(), total.toDouble());
            }
            // A total of 120 after 100 gives 20. If this year's total is 0 the cell still shows
            // -100, while a unit without a figure for last year gets a blank.
            if (!last.isZero())
                cells[5] = Plain(Round2Even((total - last).toDouble() / last.toDouble() * 100));
            rows << cells;
        });
    return rows;
}

GridRows LoadFxbTitleRows(const QString& year, const QString& regionCode)
{
    GridRows rows;
    const FxbRegion region = FxbRegionOf(regionCode);
    if (region.digits.isEmpty())
        return rows;
    ForEachUnit(region, year, {SumOf(QStringLiteral("SyCq"), region.digits), SumOf(QStringLiteral("YcqDj"), region.digits)},
                [&](const RowReader& r) {
                    const auto at = [&](int c) { return Money::fromUnits(r.integer(c)); };
                    // Three groups of due, done and rate follow the number and name: non-business,
                    // business and both together. The rate of the last comes from the added
                    // figures, not from the other two rates.
                    const Money due[] = {at(3), at(5), at(3) + at(5)};
                    const Money done[] = {at(4), at(6), at(4) + at(6)};
                    QStringList cells{QString::number(rows.size() + 1), StripStarMark(r.text(2))};
                    for (int p = 0; p < 3; ++p)
                        cells << Shown(due[p]) << Shown(done[p]) << RateText(done[p].toDouble(), due[p].toDouble());
                    rows << cells;
                });
    return rows;
}

int TjlReadLevel(const QString& ownCode)
{
    const int e = RegionLevel(ownCode);
    // Own levels 0, 1 and 2 read levels 1, 2 and 3, except that a municipality at level 1 goes
    // straight to 3. The cap makes a unit at level 3 read its own level.
    return std::min(IsMunicipality(ownCode) && e == 1 ? 3 : e + 1, 3);
}

bool TjlDigitHidden(const QString& ownCode, int digit)
{
    // Own level 1 hides digit 2, level 2 hides digits 2 and 3, and level 0 hides none. The grid
    // layout and the totals in LoadTjlFxbRows both use this test, so a total matches the columns
    // on view.
    return digit <= RegionLevel(ownCode) + 1;
}

GridRows LoadTjlFxbRows(const QString& year)
{
    GridRows rows;
    QHash<QString, int> at;
    const QString prefix = OwnUnitCode.left(2 * RegionLevel(OwnUnitCode));
    DataConn->ForEachRow(
        QStringLiteral("select UnitCode, IfSum, JyLx, UnitName, Sydws2, Sydws3, Sydws4, Sydws5, Tjdws2, Tjdws3, "
                       "Tjdws4, Tjdws5 from TjZcQk where JyLx in ('0','1') and substr(UnitCode,1,?)=? and "
                       "UnitLevel=? and TjYear=? order by JyLx, UnitCode, IfSum"),
        {int(prefix.size()), prefix, TjlReadLevel(OwnUnitCode), year}, [&](const RowReader& r) {
            const QString key = Key(r.text(0), r.text(1));
            auto found = at.constFind(key);
            // Kind '0' rows come first, so a unit's kind '1' row normally finds the line already
            // there; a unit with business figures only gets a new line at the end. The hash keeps
            // row indexes, which stay valid while the list grows.
            if (found == at.cend()) {
                found = at.insert(key, int(rows.size()));
                QStringList cells(21);
                cells[0] = StripStarMark(r.text(3));
                rows << cells;
            }
            QStringList& cells = rows[*found];
            const int shift = r.text(2) == u"1" ? 10 : 0;
            Money existing, counted;
            for (int k = 2; k <= 5; ++k) {
                const Money s = Money::fromDouble(r.real(2 + k)), t = Money::fromDouble(r.real(6 + k));
                // Digit 2 goes to columns 1 and 2, digit 5 to 7 and 8, and the total to 9 and 10;
                // business lies ten further right. Digit 3 of a business row is therefore in
                // columns 13 and 14.
                const int c = 2 * k - 3 + shift;
                cells[c] = Shown(s);
                cells[c + 1] = RateText(t.toDouble(), s.toDouble());
                // Hidden digits are still written to their cells but left out of the total.
                if (!TjlDigitHidden(OwnUnitCode, k)) {
                    existing += s;
                    counted += t;
                }
            }
            cells[9 + shift] = Shown(existing);
            cells[10 + shift] = RateText(counted.toDouble(), existing.toDouble());
        });
    return rows;
}

// Replaces numeric formulas by their values at two decimals. The sheet has to be recalculated
// first, because the values are taken as they stand.
void FreezeFormulas(CellWorkbook& book, int sheet)
{
    for (int row = 1; row < book.GetRows(sheet); ++row)
        for (int col = 1; col < book.GetCols(sheet); ++col) {
            if (!book.IsFormulaCell(col, row, sheet) || book.GetCellType(col, row, sheet) != CellWorkbook::NumberCell)
                continue;
            // The value is read before the formula is cleared. A result of 0 is not written back.
            const double v = book.GetCellDouble(col, row, sheet);
            book.SetFormula(col, row, sheet, QString());
            if (v != 0)
                book.SetCellDouble(col, row, sheet, Val(Format(QVariant(v), QStringLiteral("0.00"))));
        }
}

void MergeFixedCells(FlexGrid* grid)
{
    grid->clearSpans();
    const int rows = grid->Rows(), cols = grid->Cols();
    const auto text = [grid](int r, int c) { return grid->TextMatrix(r, c); };
    // runs of equal texts across each fixed row; elsewhere every cell is its own run
    std::vector<std::vector<int>> width(rows, std::vector<int>(cols, 1));
    // A run's first cell holds its width and the cells it covers hold 0. Ten equal headings from
    // column 1 give width[r][1] = 10 and zeros in columns 2 to 10. Empty texts do not join a run.
    for (int r = 0; r < grid->FixedRows() && r < rows; ++r)
        for (int c = 0; c < cols;) {
            int end = c + 1;
            while (end < cols && !text(r, c).isEmpty() && text(r, end) == text(r, c))
                ++end;
            width[r][c] = end - c;
            for (int k = c + 1; k < end; ++k)
                width[r][k] = 0;
            c = end;
        }
    std::vector<std::vector<bool>> taken(rows, std::vector<bool>(cols, false));
    for (int c = 0; c < cols; ++c) {
        // Fixed columns may merge down the whole grid, other columns only within the fixed rows,
        // so equal data cells stay apart.
        const int last = c < grid->FixedCols() ? rows : std::min(grid->FixedRows(), rows);
        for (int r = 0; r < last; ++r) {
            if (width[r][c] == 0 || taken[r][c])
                continue;
            int end = r + 1;
            // Cells merge downwards only when both text and width agree, which keeps each span a
            // rectangle. The rows joined are marked as taken so that they do not start a span of
            // their own.
            while (end < last && !text(r, c).isEmpty() && text(end, c) == text(r, c) && width[end][c] == width[r][c])
                taken[end++][c] = true;
            if (end - r > 1 || width[r][c] > 1)
                grid->setSpan(r, c, end - r, width[r][c]);
        }
    }
}

namespace {

const QStringList& HzbEntries()
{
    // The position of an entry is its row offset in a block, so the empty ones matter: they hold
    // the place of rows that FillHzbSheet leaves alone, and the split has to keep them. The last
    // is empty too, making 18 rows per block.
    static const QStringList e = QStringLiteral("Sydws,Tjdws,,ZcZe,,KvEl,,GyZc,,FzZe,Jzc,ZyTd,FwJz,ZcLs,,SyCq,YcqDj,").split(u',');
    return e;
}

bool OpenTemplate(CellWorkbook& book, const QString& name)
{
    return book.Open(CellTemplatePath(name)) == 1;
}

}  // namespace

bool FillHzbSheet(CellWorkbook& book, const QString& year)
{
    if (!OpenTemplate(book, HzbTemplate))
        return false;
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("select * from TjZcQk where UnitCode=? and JyLx in ('0','1') and IfSum='1' and "
                                 "TjYear=? order by JyLx"),
                  {OwnUnitCode, year});
    QString done;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString kind = rs["JyLx"].toString();
        // The first row of a kind wins; further rows of it are skipped.
        if (done.contains(kind))
            continue;
        done += kind;
        // The blocks cover rows 5 to 22 and 23 to 40. ZcZe is entry 3, so ZcZe2 goes to column 4
        // of row 8 for kind '0' and of row 26 for kind '1'.
        const int first = kind == u"0" ? 5 : 23;
        for (int i = 0; i < HzbEntries().size(); ++i) {
            if (HzbEntries()[i].isEmpty())
                continue;
            for (int j = 1; j <= 5; ++j)
                book.SetCellDouble(j + 2, first + i, 0, rs[HzbEntries()[i] + QString::number(j)].toDouble());
        }
    }
    // With no stored rows the template is returned as opened and the result is still true; false
    // means only that it could not be opened.
    book.Recalculate();
    return true;
}

GridRows HzbGridRows(const CellWorkbook& book)
{
    GridRows rows;
    const int cols = book.GetCols(0) - 1;
    for (int row = 3; row <= 40; ++row) {
        QStringList cells;
        for (int c = 0; c < cols; ++c) {
            // A cell inside a merged range takes its text and type from the range's top left cell,
            // so the text repeats in each cell covered and the grid can merge equal neighbours
            // again.
            const CellWorkbook::Range m = book.GetMergeRange(c + 1, row, 0);
            const int col = m.valid() ? m.col1 : c + 1, at = m.valid() ? m.row1 : row;
            const QString text = book.GetCellString(col, at, 0);
            if (book.GetCellType(col, at, 0) == CellWorkbook::TextCell) {
                cells << StripLaterBlanks(text);
            } else {
                bool ok = false;
                // Commas are removed only for the zero test; the cell keeps the text as the sheet
                // shows it. Zeros and texts that are not numbers become blank.
                const double v = QString(text).remove(u',').trimmed().toDouble(&ok);
                cells << (ok && v != 0 ? text : QString());
            }
        }
        rows << cells;
    }
    return rows;
}

bool FillJcTjbSheet(CellWorkbook& book, const QString& unitCode, const QString& year)
{
    if (!OpenTemplate(book, JcTjbTemplate))
        return false;
    book.SetCellString(1, 1, 0, year + QStringLiteral("年度基层工会资产统计表"));
    // Pairs of sheet row and field. All fields end in digit 5, and the rows left out of the list
    // are not written.
    static const QList<QPair<int, QString>> cells{{5, "Sydws5"}, {6, "Tjdws5"}, {8, "ZcZe5"}, {9, "KvEl5"},
                                                  {11, "GyZc5"}, {13, "FzZe5"}, {14, "Jzc5"}, {15, "ZyTd5"},
                                                  {16, "FwJz5"}, {17, "GyFc5"}, {19, "ZcLs5"}, {20, "YcqDj5"}};
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from TjZcQk where UnitCode=? and IfSum='1' and TjYear=? order by JyLx"),
                  {unitCode, year});
    Money stateOwned;
    const bool any = !rs.Eof();
    for (; !rs.Eof(); rs.MoveNext()) {
        // The query does not restrict the kind, so any row other than '0' goes to column 5. With
        // several such rows the last one stands there, while stateOwned adds up all of them.
        const int col = rs["JyLx"].toString() == u"0" ? 4 : 5;
        for (const auto& [row, field] : cells)
            book.SetCellDouble(col, row, 0, rs[field].toDouble());
        stateOwned += Money::fromDouble(rs["GyZc5"].toDouble());
    }
    if (any) {
        const double business = book.GetCellDouble(5, 8, 0);
        // Row 8 holds the total assets just written: 300 in column 4 and 200 in column 5 give 150.
        // Nothing follows the label when the business figure is 0.
        const QString ratio = business == 0 ? QString() : Plain(Round2Even(100 * book.GetCellDouble(4, 8, 0) / business));
        book.SetCellString(6, 5, 0, QStringLiteral("非经营性资产与经营性资产之比：") + ratio);
        book.SetCellString(6, 11, 0, QStringLiteral("国有资产和其他资产总额：") + NumText(QVariant::fromValue(stateOwned)));
    }
    book.SetCellString(1, 21, 0, QStringLiteral("制表人：") + CurUserName);
    book.Recalculate();
    // This has to come after the recalculation, or old formula results would be fixed in the
    // sheet.
    FreezeFormulas(book, 0);
    return true;
}

}  // namespace zcgl::stats
