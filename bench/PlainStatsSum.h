#pragma once
// The plain side of the statistics summing benches: the summaries of every region unit of a
// federation written as one grouped insert per region level, bottom-up, through the bare
// sqlite3 C API. It applies the program's rule (a unit takes the summaries of the level below
// it under its region prefix and the own figures of the codes that begin with its own; a
// municipality takes its counties' summaries and its city-level units' own figures instead of
// their summaries), grouping by the parent's code where the program runs a unit at a time.
// Figures are added as the program adds them, exactly: SQLite's integer sum over whole
// ten-thousandths.
#include <sqlite3.h>

#include <QStringList>
#include <cstdio>

#include "BenchSupport.h"
#include "PlainSql.h"
#include "common/MoneySum.h"
#include "shell/DataAccess.h"

namespace zcgl::bench {

// Runs one statement on the data file, the year bound to ?1 where it has a parameter; the
// first column of the last row it returned (0 without one).
inline long long PlainRun(const QString& sql, const QString& year = {})
{
    sqlite3* db = PlainDb();
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "plain: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    const QByteArray y = year.toUtf8();
    if (sqlite3_bind_parameter_count(st) > 0)
        sqlite3_bind_text(st, 1, y.constData(), int(y.size()), SQLITE_STATIC);
    long long last = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        last = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return last;
}

struct PlainSumTable {
    QString name;         // the statistics table
    QString key;          // its row key column
    QStringList fields;   // its figure columns
    QString nameMark;     // what follows the unit's name in its summary's name
};

// The year's summaries replaced, level by level from the counties up.
inline void PlainSumLevels(const PlainSumTable& t, const QString& year)
{
    const QString municipal = QStringLiteral("substr(UnitCode,1,2) in ('11','12','31','50')");
    const struct {
        int level;
        QString parent;
        QString sources;
    } levels[] = {
        {3, QStringLiteral("substr(UnitCode,1,6)"), QStringLiteral("IfSum='0' and UnitLevel=3")},
        {2, QStringLiteral("substr(UnitCode,1,4)||'00'"),
         QStringLiteral("(IfSum='1' and UnitLevel=3) or (IfSum='0' and UnitLevel=2)")},
        {1, QStringLiteral("substr(UnitCode,1,2)||'0000'"),
         QStringLiteral("(IfSum='0' and UnitLevel=1) or (IfSum='1' and UnitLevel=2 and not %1) or "
                        "(%1 and ((IfSum='1' and UnitLevel=3) or (IfSum='0' and UnitLevel=2)))")
             .arg(municipal)},
        {0, QStringLiteral("'000000'"), QStringLiteral("(IfSum='1' and UnitLevel=1) or (IfSum='0' and UnitLevel=0)")},
    };
    QStringList sums;
    for (const QString& f : t.fields)
        sums << MoneySumStoredSql(f);
    PlainRun(QStringLiteral("delete from %1 where TjYear=?1 and IfSum='1'").arg(t.name), year);
    for (const auto& l : levels)
        PlainRun(QStringLiteral("insert into %1 (TjYear, UnitCode, UnitName, %2, IfSum, UnitLevel, %3) "
                                "select ?1, u, u || '%4', %2, '1', %5, %6 from (select %7 as u, %2, %3 from %1 "
                                "where TjYear=?1 and (%8)) group by u, %2")
                     .arg(t.name, t.key, t.fields.join(u','), t.nameMark, QString::number(l.level), sums.join(u','),
                          l.parent, l.sources),
                 year);
}

// A statistics table's rows of one kind: the units' own figures or their summaries.
enum class StatRows : char { Own = '0', Summary = '1' };

inline QString StatRowsName(StatRows rows) { return rows == StatRows::Own ? QStringLiteral("own") : QStringLiteral("summary"); }

// The rows made last moved aside, so that those made next are compared whole.
inline void KeepRows(const QString& table, StatRows rows = StatRows::Summary)
{
    const QString kept = QStringLiteral("kept_%1_%2").arg(table, StatRowsName(rows));
    const QString where = QStringLiteral("IfSum='%1'").arg(QChar(char(rows)));
    PlainRun(QStringLiteral("drop table if exists temp.%1").arg(kept));
    PlainRun(QStringLiteral("create temp table %1 as select * from %2 where %3").arg(kept, table, where));
    PlainRun(QStringLiteral("delete from %1 where %2").arg(table, where));
}

// Ends the bench unless the rows kept are there and the same as those now in the table.
inline void RequireSameRows(const char* job, const QString& table, StatRows rows = StatRows::Summary)
{
    const QString kept = QStringLiteral("kept_%1_%2").arg(table, StatRowsName(rows));
    const QString now = QStringLiteral("select * from %1 where IfSum='%2'").arg(table, QChar(char(rows)));
    Require(PlainRun(QStringLiteral("select count(*) from temp.%1").arg(kept)) > 0, job,
            QStringLiteral("no %1 rows of %2").arg(StatRowsName(rows), table));
    const long long n =
        PlainRun(QStringLiteral("select count(*) from (select * from temp.%1 except %2)").arg(kept, now)) +
        PlainRun(QStringLiteral("select count(*) from (%1 except select * from temp.%2)").arg(now, kept));
    Require(n == 0, job,
            QStringLiteral("%1 %2 rows of %3 differ from the plain side's").arg(n).arg(StatRowsName(rows), table));
}

}  // namespace zcgl::bench
