/*
 * Keeps the year's rows of UpUnitZcqkb and turns them into the two unit lists of the window and
 * the lines of the unit list file. Rows come in singly through AddZcqkbUnitRow or in bulk through
 * MergeZcqkbUnitList. The merge and the test whether it has happened, ZcqkbUnitListMerged, share
 * the filter MergeableUnitLines, so both judge a list by the same lines. The summaries in the own
 * list have no rows here; they are found by their files.
 */
#include "unitreports/ZcqkbUnits.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "common/CodeLevels.h"
#include "common/SqlText.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"
#include "shell/LoginState.h"
#include "unitreports/ZcqkbBook.h"

namespace zcgl {

namespace {

QList<ZcqkbUnitRow> rowsOf(const QString& sql, const Params& params)
{
    Recordset rs;
    DataOpenRsVar(rs, sql, params);
    QList<ZcqkbUnitRow> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs["UnitCode"].toString(), name = rs["UnitName"].toString();
        rows.push_back({rs["UnitLevel"].toInt(), code + u' ' + name, name, code});
    }
    return rows;
}

bool rowExists(const QString& year, const QString& code)
{
    Recordset rs;
    // A count yields one row even when nothing matches, so n can be read without an Eof test.
    DataOpenRsVar(rs, QStringLiteral("select count(*) as n from UpUnitZcqkb where UnitYear=? and UnitCode=?"),
                  {year, code});
    return rs["n"].toInt() > 0;
}

}  // namespace

void EnsureOwnZcqkbUnit(const QString& year) { AddZcqkbUnitRow(year, OwnUnitCode, OwnUnitName); }

bool AddZcqkbUnitRow(const QString& year, const QString& code, const QString& name)
{
    if (rowExists(year, code))
        return false;
    // The level is worked out from the code, unlike in a merge, which takes the level the line
    // states.
    DataExecute(QStringLiteral("insert into UpUnitZcqkb (UnitYear, UnitCode, UnitName, UnitLevel) values (?, ?, ?, ?)"),
                {year, code, name, RegionLevel(code)});
    return true;
}

QList<ZcqkbUnitRow> ZcqkbOwnRows(const QString& year)
{
    // Matches by prefix: the own unit itself and the units whose code begins with the own code.
    QList<ZcqkbUnitRow> rows =
        rowsOf(QStringLiteral("select * from UpUnitZcqkb where UnitYear=? and substr(UnitCode, 1, ?)=? order by UnitCode"),
               {year, int(OwnUnitCode.size()), OwnUnitCode});
    const int level = RegionLevel(OwnUnitCode);
    const auto indexOf = [&](const QString& key) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].key == key)
                return i;
        return -1;
    };
    const auto summary = [&](const QString& tag, const QString& mark, int below) {
        // Inserts behind row `below`. When the own unit has no row, indexOf gives -1 and the
        // summary goes to the top.
        if (QFileInfo::exists(ZcqkbBookPath(year, OwnUnitCode + tag)))
            rows.insert(below + 1, {level, OwnUnitCode + u' ' + OwnUnitName + mark, OwnUnitName, OwnUnitCode + tag});
    };
    summary(OwnSummaryTag, QStringLiteral("(本级汇总)"), indexOf(OwnUnitCode));
    // The full summary follows the own-level one if that is listed, else the own unit: rows 0, 1,
    // 2 with both files, 0 and 1 with the full summary alone.
    const int own = indexOf(OwnUnitCode + OwnSummaryTag);
    summary(FullSummaryTag, QStringLiteral("(汇总)"), own >= 0 ? own : indexOf(OwnUnitCode));
    return rows;
}

QList<ZcqkbUnitRow> ZcqkbSubordinateRows(const QString& year)
{
    return rowsOf(QStringLiteral("select * from UpUnitZcqkb where UnitYear=? and UnitCode<>? and length(UnitCode)<=7 "
                                 "order by UnitCode"),
                  {year, OwnUnitCode});
}

QString ZcqkbAddableUnitsSql(const QString& year)
{
    // The values are quoted into the text because the query is handed on as a string without
    // parameters.
    return QStringLiteral("select * from UnitInfo where UnitCode like %1 and UnitCode <> %2 and UnitLevel=0 and "
                          "UnitCode not in (select distinct UnitCode from UpUnitZcqkb where UnitYear=%3)")
        .arg(SqlQuote(OwnUnitCode.left(6) + u'%'), SqlQuote(OwnUnitCode), SqlQuote(year));
}

bool DeleteZcqkbUnit(const QString& year, const QString& key)
{
    DataExecute(QStringLiteral("delete from UpUnitZcqkb where UnitCode=? and UnitYear=?"), {key, year});
    const QString path = ZcqkbBookPath(year, key);
    // A workbook that was not there counts as removed. The row is gone by now even if the file
    // stays.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

QStringList ZcqkbUnitListLines(const QString& year)
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from UpUnitZcqkb where UnitYear=?"), {year});
    QStringList lines;
    for (; !rs.Eof(); rs.MoveNext())
        lines << QStringList{rs["UnitYear"].toString(), rs["UnitCode"].toString(), rs["UnitName"].toString(),
                             rs["UnitLevel"].toString()}
                     .join(u',');
    return lines;
}

bool ParseUnitListLine(const QString& line, UnitListLine* out)
{
    const QStringList f = line.split(u',');
    if (f.size() < 4 || f[1].trimmed().isEmpty())
        return false;
    out->year = f[0];
    out->code = f[1].trimmed();
    // "2024,110101,A,B,1" gives five fields; the two from index 2 are joined again to the name
    // "A,B", and the last gives level 1.
    out->name = f.mid(2, f.size() - 3).join(u',');
    out->level = f.last().trimmed().toInt();
    return true;
}

std::vector<UnitListLine> MergeableUnitLines(const QString& year, const QStringList& lines, const QString& senderCode)
{
    std::vector<UnitListLine> out;
    for (const QString& line : lines) {
        UnitListLine u;
        if (!ParseUnitListLine(line, &u))
            continue;
        // Another year's row would be added to that year's list again at every receive.
        if (u.year.trimmed() != year || (u.code.size() > 6 && senderCode.size() <= 6))
            continue;
        out.push_back(u);
    }
    return out;
}

int MergeZcqkbUnitList(const QString& year, const QStringList& lines, const QString& senderCode)
{
    int count = 0;
    InDataTransaction([&] {
        PreparedStatement insert = DataConn->Prepare(QStringLiteral(
            "insert or ignore into UpUnitZcqkb (UnitYear, UnitCode, UnitName, UnitLevel) values (?, ?, ?, ?)"));
        for (const UnitListLine& u : MergeableUnitLines(year, lines, senderCode))
            count += insert.execute({year, u.code, u.name, u.level});
    });
    return count;
}

bool ZcqkbUnitListMerged(const QString& year, const QStringList& lines, const QString& senderCode)
{
    QSet<QString> listed;
    for (const QStringList& row :
         DataConn->ColumnTexts(QStringLiteral("select UnitCode from UpUnitZcqkb where UnitYear=?"), {0}, {year}))
        listed.insert(row[0]);
    // Compares codes alone, since the merge leaves the name and level of an existing row as they
    // are. A list with nothing to merge counts as merged.
    for (const UnitListLine& u : MergeableUnitLines(year, lines, senderCode))
        if (!listed.contains(u.code))
            return false;
    return true;
}

}  // namespace zcgl
