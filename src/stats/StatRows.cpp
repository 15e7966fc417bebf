/*
 * Reads, checks and writes the figures behind the statistics windows, with the StatTable
 * description supplying table name, key column, stems and lines. LoadEntry turns database rows
 * into one Figures per line, CheckEntry tests such a list, and SaveEntry turns it back into rows.
 * StatTable::lineOf links both directions, so a change to the lines affects loading, checking and
 * saving alike. SaveEntry does not call CheckEntry; a caller that wants the rules applied runs it
 * first.
 */
#include "stats/StatRows.h"

#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/SqlText.h"
#include "platform/Money.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"
#include "shell/LoginState.h"

namespace zcgl::stats {

const QString AllItem = QStringLiteral("全部");

QStringList RegionItems(const StatTable& table, int unitLevel, const QString& prefix)
{
    QStringList items;
    const auto rows = DataConn->ColumnTexts(
        QStringLiteral("select distinct UnitCode, UnitName from %1 where UnitLevel=? and IfSum='0' "
                       "and substr(UnitCode,1,?)=? order by UnitCode")
            .arg(table.name),
        {0, 1}, {unitLevel, int(prefix.size()), prefix});
    // The code comes first, followed by a blank, because ChosenRegion gets it back from the item
    // text through CodeOfItem.
    for (const QStringList& r : rows)
        items << r[0].trimmed() + u' ' + StripStarMark(r[1].trimmed());
    return items;
}

QString ChosenRegion(const QString& provinceItem, const QString& cityItem)
{
    if (!cityItem.isEmpty() && cityItem != AllItem)
        return CodeOfItem(cityItem);
    if (!provinceItem.isEmpty() && provinceItem != AllItem)
        return CodeOfItem(provinceItem);
    return OwnUnitCode;
}

RegionRows NextLevelRows(const QString& regionCode)
{
    const int level = RegionLevel(regionCode);
    // Each level takes two characters of the code: at level 1 the prefix is the first two
    // characters and the level bound below is 2.
    const QString prefix = regionCode.left(2 * level);
    RegionRows r;
    r.condition = IsMunicipality(regionCode) ? QStringLiteral("substr(UnitCode,1,?)=? and UnitLevel>=?")
                                             : QStringLiteral("substr(UnitCode,1,?)=? and UnitLevel=?");
    // The order follows the question marks in the condition: prefix length, prefix, level. A
    // caller that adds conditions of its own has to keep its values in step.
    r.params = {int(prefix.size()), prefix, level + 1};
    return r;
}

QList<UnitLine> LoadUnitLines(const StatTable& table)
{
    QList<UnitLine> lines;
    bool ownListed = false;
    // A unit that does not summarise skips the table, so ownListed stays false and its line comes
    // from UnitInfo below.
    if (OwnIsTraUnit) {
        const auto rows = DataConn->ColumnTexts(
            QStringLiteral("select distinct UnitCode, UnitName, IfSum from %1 where substr(UnitCode,1,?)=? "
                           "order by UnitCode, IfSum")
                .arg(table.name),
            {0, 1, 2}, {int(OwnUnitCode.size()), OwnUnitCode});
        for (const QStringList& r : rows) {
            lines.push_back({r[0], StripStarMark(r[1]), r[2]});
            ownListed = ownListed || (r[0] == OwnUnitCode && r[2] == u"0");
        }
    }
    if (!ownListed) {
        const auto self = DataConn->ColumnTexts(QStringLiteral("select UnitCode, Unitname from UnitInfo where IfSelf=1"),
                                                {0, 1});
        // Walking backwards while pushing to the front keeps the query's order and puts the own
        // line ahead of the table's units.
        for (auto it = self.rbegin(); it != self.rend(); ++it)
            lines.push_front({(*it)[0].trimmed(), StripStarMark((*it)[1].trimmed()), QStringLiteral("0")});
    }
    return lines;
}

QString AddUnitPickerSql(const StatTable& table)
{
    // The subselect has no year or IfSum condition, so one row of any year or kind takes a unit
    // off the list.
    return QStringLiteral("select * from UnitInfo where UnitCode like %1 and UnitCode <> %2 and UnitLevel=0 "
                          "and UnitCode not in (select distinct UnitCode from %3)")
        .arg(SqlQuote(OwnUnitCode.left(6) + u'%'), SqlQuote(OwnUnitCode), table.name);
}

EntrySheet LoadEntry(const StatTable& table, const QString& year, const QString& code, const QString& ifSum)
{
    EntrySheet sheet;
    // Every line gets zero figures and false marks first, so callers can index the sheet even when
    // the code is empty or no row matches.
    for (int i = 0; i < table.lines.size(); ++i) {
        sheet.values.push_back(Figures{});
        sheet.present.push_back({});
    }
    if (code.isEmpty())
        return sheet;
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("select * from %1 where UnitCode=? and IfSum=? and TjYear=? order by %2")
                      .arg(table.name, table.keyColumn),
                  {code, ifSum, year});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString key = rs[table.keyColumn].toString();
        for (const QString& stem : table.stems) {
            const int line = table.lineOf(key, stem);
            // The first row read for a line wins; a later row with the same key and stem is passed
            // over. Stems without a line for this key are skipped too.
            if (line < 0 || sheet.present[line][0])
                continue;
            for (int d = 1; d <= kDigits; ++d) {
                sheet.values[line][d - 1] = Money::fromDouble(rs[stem + QString::number(d)].value().toDouble());
                sheet.present[line][d - 1] = true;
            }
        }
    }
    return sheet;
}

namespace {

// Digits run outside and keys inside, so a fault in digit 1 of the last key is reported before one
// in digit 2 of the first. The fault names the line of the figure that is too small. Each key
// needs a line for all the stems used here, since the lookup is not range-checked.
std::optional<CheckFault> CheckZcQk(const StatTable& t, const QList<Figures>& v)
{
    for (int d = 1; d <= kDigits; ++d)
        for (const QString& key : t.keys) {
            auto at = [&](const char* stem) { return v[t.lineOf(key, QString::fromLatin1(stem))][d - 1]; };
            if (at("Sydws") < at("Tjdws"))
                return CheckFault{QStringLiteral("“实有单位数”大于或等于“统计单位数”！"), t.lineOf(key, "Sydws"), d};
            // Equality passes: with KvEl 60 and GyZc 40, a ZcZe of 100 is accepted and 99 is a
            // fault.
            if (at("ZcZe") < at("KvEl") + at("GyZc"))
                return CheckFault{QStringLiteral("“资产总额”大于或等于“固定资产”+“国有资产”的合计！"),
                                  t.lineOf(key, "ZcZe"), d};
            if (at("SyCq") < at("YcqDj"))
                return CheckFault{QStringLiteral("“实有产权登记”大于或等于“已产权登记”！"), t.lineOf(key, "SyCq"), d};
        }
    return std::nullopt;
}

// Works by line position: 0 is the total, 1 the fixed assets, 2 to 7 their parts. The list needs
// at least eight lines, and reordering the table's lines would change what is compared.
std::optional<CheckFault> CheckZcFlQk(const QList<Figures>& v)
{
    for (int d = 1; d <= kDigits; ++d) {
        if (v[0][d - 1] < v[1][d - 1])
            return CheckFault{QStringLiteral("“资产总额”大于或等于“固定资产”！"), 0, d};
        Money s;
        for (int r = 2; r <= 7; ++r)
            s += v[r][d - 1];
        if (v[1][d - 1] < s)
            return CheckFault{QStringLiteral("“固定资产”大于或等于“房屋建筑”+“专用设备”+“一般设备”+“文物陈列品”+“图书”+“其它固定资产”的合计！"),
                              1, d};
    }
    return std::nullopt;
}

}  // namespace

std::optional<CheckFault> CheckEntry(const StatTable& table, const QList<Figures>& values)
{
    return table.cardLines ? CheckZcFlQk(values) : CheckZcQk(table, values);
}

void SaveEntry(const StatTable& table, const QString& year, const UnitLine& unit, const QList<Figures>& values)
{
    const QStringList fields = table.fields();
    QStringList sets;
    for (const QString& f : fields)
        sets << f + QStringLiteral("=excluded.") + f;
    // An existing row is overwritten in place through the conflict clause, which needs a unique
    // index on exactly these four columns. Six fixed placeholders come first, then one per figure
    // field.
    const QString sql =
        QStringLiteral("insert into %1 (TjYear, UnitCode, UnitName, %2, IfSum, UnitLevel, %3) values (?,?,?,?,?,?%4) "
                       "on conflict (TjYear, UnitCode, IfSum, %2) do update set UnitName=excluded.UnitName, "
                       "UnitLevel=excluded.UnitLevel, %5")
            .arg(table.name, table.keyColumn, fields.join(u','), QStringLiteral(",?").repeated(fields.size()),
                 sets.join(u','));
    // The level stored is that of the own unit, also when the row belongs to another unit.
    const int level = RegionLevel(OwnUnitCode);
    InDataTransaction([&] {
        PreparedStatement st = DataConn->Prepare(sql);
        for (const QString& key : table.keys) {
            Params p{year, unit.code, unit.name, key, unit.ifSum, level};
            // Values are bound by position, so stems and then digits have to run in the order of
            // table.fields().
            for (const QString& stem : table.stems) {
                const int line = table.lineOf(key, stem);
                for (int d = 0; d < kDigits; ++d)
                    p << values.value(line)[d].toVariant();
            }
            st.execute(p);
        }
        // This follows the writes, so a row just set to zero throughout is removed as well. The
        // condition names only figures, so it covers all units and years; a row with a null figure
        // stays.
        if (table.dropZeroRows) {
            QStringList zero;
            for (const QString& f : fields)
                zero << f + QStringLiteral("=0");
            DataConn->Execute(QStringLiteral("delete from %1 where ").arg(table.name) + zero.join(QStringLiteral(" and ")));
        }
    });
}

void DeleteUnitRows(const StatTable& table, const QString& year, const QString& code,
                    const std::optional<QString>& ifSum)
{
    InDataTransaction([&] {
        if (ifSum)
            DataConn->Execute(QStringLiteral("delete from %1 where UnitCode=? and IfSum=? and TjYear=?").arg(table.name),
                              {code, *ifSum, year});
        else
            DataConn->Execute(QStringLiteral("delete from %1 where UnitCode=? and TjYear=?").arg(table.name),
                              {code, year});
    });
}

Money CellValue(const QString& text)
{
    // The text goes to Money directly, without a double in between that could round it.
    return Money::fromVariant(text.trimmed());
}

QString FigureText(Money value)
{
    return value.isZero() ? QString() : NumText(QVariant::fromValue(value));
}

}  // namespace zcgl::stats
