/*
 * Builds, reads and lays out the affiliated units' figures in two blocks, non-business and
 * business. BuildFsDwData sums the situation table into TjFsDw and LoadFsDwColumns reads those
 * rows back, while LoadFsDwSheetColumns goes straight to the situation table and gives units slots
 * of their own. Both loaders return columns that FsDwColumnTexts turns into row texts and
 * FsDwTotalTexts adds up. FsDwRow and FsDwShareRow hold the row layout that these text methods
 * share.
 */
#include "stats/FsDwData.h"

#include <QHash>

#include "common/CodeLevels.h"
#include "common/MoneySum.h"
#include "common/Formatting.h"
#include "common/SqlText.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"
#include "shell/LoginState.h"
#include "stats/StatSum.h"

namespace zcgl::stats {

const QStringList& FsDwStems()
{
    static const QStringList s{QStringLiteral("ZcZe"), QStringLiteral("KvEl"), QStringLiteral("FzZe"),
                               QStringLiteral("Jzc"),  QStringLiteral("ZyTd"), QStringLiteral("FwJz")};
    return s;
}

void BuildFsDwData(const QString& year)
{
    const QString code = OwnUnitCode;
    const int level = RegionLevel(code);
    const QString digit = QString::number(level + 1);
    const SqlCondition affiliated = CodeBegins(QStringLiteral("q.UnitCode"), code);
    // Built once for each level and shape of code: every unit of a federation reuses it.
    static QHash<QString, QString> built;
    // The key holds what varies in the SQL text: the digit and the prefix condition. The lookup
    // adds an empty entry the first time, which the test below takes as not yet built. Year, codes
    // and names must stay bound parameters, or a kept statement would carry an earlier call's
    // values.
    QString& insert = built[digit + u'|' + affiliated.text];
    if (insert.isEmpty()) {
        QStringList sums;
        // Six sums for kind '0' come first, then six for '1'. The insert pairs them with
        // FsDwTable().fields() by position, so the two orders must agree.
        for (const char* kind : {"0", "1"})
            for (const QString& stem : FsDwStems())
                sums << MoneySumStoredSql(
                    QStringLiteral("case when q.JyLx='%1' then q.%2%3 end").arg(QLatin1String(kind), stem, digit));
        insert = QStringLiteral("insert into TjFsDw (TjYear, UnitCode, Unitname, UnitType, IfSum, UnitLevel, %1) "
                                "select ?, ?, ?, t.UnitType, '0', ?, %2 "
                                "from TjZcQk q join UnitInfo u on u.UnitCode=q.UnitCode "
                                "join TjUnitType t on t.UnitType=u.UnitXz "
                                "where q.TjYear=? and q.IfSum='0' and %3 and q.UnitCode<>? group by t.UnitType")
                     .arg(FsDwTable().fields().join(u','), sums.join(u','), affiliated.text);
    }
    WithMoneyOverflow([&] {
        InDataTransaction([&] {
            RunKept(QStringLiteral("delete from TjFsDw where UnitCode=? and IfSum='0' and TjYear=?"), {code, year});
            // The parameters follow the question marks: four in the select list, the year, those
            // of the prefix condition, and the own code, which keeps the unit itself out of the
            // sums because its code also begins with the prefix.
            RunKept(insert, Params{year, code, OwnUnitName, level, year} + affiliated.params + Params{code});
        });
    });
}

namespace {

QString figureList(const QString& prefix, const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << prefix + n;
    return out.join(u',');
}

}  // namespace

QList<FsDwColumn> LoadFsDwColumns(const QString& unitCode, const QString& ifSum, const QString& year)
{
    QList<FsDwColumn> columns;
    const QStringList fields = FsDwTable().fields();
    DataConn->ForEachRow(
        QStringLiteral("select t.UnitTypeName, %1 from TjFsDw f join TjUnitType t on t.UnitType=f.UnitType "
                       "where f.UnitCode=? and f.IfSum=? and f.TjYear=? order by f.UnitType")
            .arg(figureList(QStringLiteral("f."), fields)),
        {unitCode, ifSum, year}, [&](const RowReader& r) {
            FsDwColumn c;
            c.head = {r.text(0), r.text(0)};
            // The figures follow the type name at index 0, so block 1, item 2 is read from 1 + 6 +
            // 2 = 9. The type name heads both blocks.
            for (int b = 0; b < 2; ++b)
                for (int i = 0; i < kFsDwItems; ++i)
                    c.figures[b][i] = r.real(1 + b * kFsDwItems + i);
            columns.push_back(c);
        });
    return columns;
}

int FindFsDwColumn(const QList<FsDwColumn>& columns, int block, const QString& unitCode)
{
    // A block's slots fill from the left, so a unit that already has a slot is met before the
    // first free one.
    for (int k = 0; k < columns.size(); ++k)
        if (columns[k].owner[block].isEmpty() || columns[k].owner[block] == unitCode)
            return k;
    return -1;
}

QList<FsDwColumn> LoadFsDwSheetColumns(const QString& year)
{
    QList<FsDwColumn> columns;
    const QString code = OwnUnitCode;
    const QString digit = QString::number(RegionLevel(code) + 1);
    QStringList stems;
    for (const QString& s : FsDwStems())
        stems << s + digit;
    DataConn->ForEachRow(
        QStringLiteral("select UnitCode, UnitName, JyLx, %1 from TjZcQk where substr(UnitCode,1,?)=? and UnitCode<>? "
                       "and IfSum='0' and TjYear=? and JyLx in ('0','1') order by UnitCode")
            .arg(stems.join(u',')),
        {int(code.size()), code, code, year}, [&](const RowReader& r) {
            const int block = r.text(2) == u"1" ? 1 : 0;
            const QString unit = r.text(0);
            int k = FindFsDwColumn(columns, block, unit);
            // The blocks fill independently. If A has only a non-business row and B has both, A
            // and B take slots 0 and 1 of block 0, but B takes slot 0 of block 1. One column can
            // thus carry two units, which is why owner and heading are kept per block.
            if (k < 0) {
                columns.push_back(FsDwColumn{});
                k = int(columns.size()) - 1;
            }
            FsDwColumn& c = columns[k];
            c.owner[block] = unit;
            c.head[block] = StripStarMark(r.text(1));
            for (int i = 0; i < kFsDwItems; ++i)
                c.figures[block][i] = r.real(3 + i);
        });
    return columns;
}

int FsDwRow(int block, int item)
{
    // Items from 2 on step over the share row: in block 1, item 1 is row 10, the share is row 11
    // and item 2 is row 12.
    return block * 8 + 1 + item + (item >= 2 ? 1 : 0);
}

int FsDwShareRow(int block)
{
    return block * 8 + 3;
}

bool FsDwHeadingRow(int row)
{
    return row == 0 || row == 8;
}

QString FsDwShare(double part, double whole)
{
    if (whole == 0)
        return QString();
    return NumText(Format(QVariant(100 * part / whole), QStringLiteral("0.00")));
}

QStringList FsDwColumnTexts(const FsDwColumn& column)
{
    QStringList texts(kFsDwRows);
    for (int b = 0; b < 2; ++b) {
        texts[b * 8] = column.head[b];
        for (int i = 0; i < kFsDwItems; ++i)
            texts[FsDwRow(b, i)] = FigureText(Money::fromDouble(column.figures[b][i]));
        // Item 1 as a share of item 0. The part is read back from the text written by the loop
        // above, so this has to follow it.
        texts[FsDwShareRow(b)] = FsDwShare(CellValue(texts[FsDwRow(b, 1)]).toDouble(), column.figures[b][0]);
    }
    return texts;
}

QStringList FsDwTotalTexts(const QList<QStringList>& columns)
{
    QStringList texts(kFsDwRows);
    texts[0] = texts[8] = QStringLiteral("合计");
    for (int b = 0; b < 2; ++b) {
        for (int i = 0; i < kFsDwItems; ++i) {
            const int row = FsDwRow(b, i);
            Money sum;
            for (const QStringList& c : columns)
                sum += CellValue(c.value(row));
            texts[row] = FigureText(sum);
        }
        // Adding the columns' shares would be wrong: 50 of 100 and 10 of 200 make 60 of 300, which
        // is 20 percent and not 55.
        texts[FsDwShareRow(b)] =
            FsDwShare(CellValue(texts[FsDwRow(b, 1)]).toDouble(), CellValue(texts[FsDwRow(b, 0)]).toDouble());
    }
    return texts;
}

QList<UnitLine> FsDwUnitLines()
{
    QList<UnitLine> lines;
    bool own = false;
    if (OwnIsTraUnit) {
        // No year is bound, so a unit stored under different names in different years gets a line
        // for each name.
        const auto rows = DataConn->ColumnTexts(
            QStringLiteral("select distinct UnitCode, Unitname, IfSum from TjFsDw where UnitCode=? "
                           "order by UnitCode, IfSum, Unitname"),
            {0, 1, 2}, {OwnUnitCode});
        for (const QStringList& r : rows) {
            const bool summary = r[2] == u"1";
            lines.push_back({r[0], StripStarMark(r[1]) + (summary ? QStringLiteral("（汇总）") : QString()), r[2]});
            own = own || r[2] == u"0";
        }
    }
    // Without a stored row of kind '0' the own line is added in front of the summary lines. For a
    // unit that does not summarise it is the only line.
    if (!own)
        lines.push_front({OwnUnitCode, OwnUnitName, QStringLiteral("0")});
    return lines;
}

QString FsDwRegionClause(int unitLevel, const QString& prefix)
{
    QString clause = QStringLiteral("UnitLevel=%1").arg(unitLevel);
    // The prefix is ignored at level 1. Level 2 with prefix 32 gives UnitLevel=2 and UnitCode like
    // '32%'.
    if (unitLevel > 1)
        clause += QStringLiteral(" and UnitCode like ") + SqlQuote(prefix + u'%');
    return clause;
}

}  // namespace zcgl::stats
