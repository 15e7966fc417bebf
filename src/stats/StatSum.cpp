/*
 * Builds the own unit's summary rows for a year out of rows already stored in the same table. The
 * flow is: ask before replacing an existing summary, describe the source rows as SQL conditions,
 * fetch the statement texts for that shape of conditions, then delete and insert in one
 * transaction. The same list of conditions must supply both the statement text and the parameters,
 * because their order ties the two together.
 */
#include "stats/StatSum.h"

#include <QHash>

#include "common/CodeLevels.h"
#include "common/MoneySum.h"
#include "common/SqlText.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"
#include "shell/LoginState.h"

namespace zcgl::stats {

const QString OverwriteQuestion = QStringLiteral("汇总数据已存在，重新汇总将覆盖原数据，是否继续？");

QList<SqlCondition> SummarySources(const QString& ownCode)
{
    const SummedLevels below = SubordinatesSummed(ownCode);
    const SqlCondition region = CodeBegins(QStringLiteral("UnitCode"), below.prefix);
    const SqlCondition own = CodeBegins(QStringLiteral("UnitCode"), ownCode);
    QList<SqlCondition> parts{
        {QStringLiteral("IfSum='1' and UnitLevel=? and ") + region.text, QVariantList{below.summaryLevel} + region.params},
        {QStringLiteral("IfSum='0' and ") + own.text, own.params}};
    // The substr test leaves out rows whose code starts with the own code, since the second part
    // already takes them and they would be added twice. With own code 3301, a row coded 330105 is
    // excluded here, while 330200 may be met.
    if (below.ownFiguresLevel >= 0)
        parts.push_back({QStringLiteral("IfSum='0' and UnitLevel=? and %1 and substr(UnitCode,1,?)<>?").arg(region.text),
                         QVariantList{below.ownFiguresLevel} + region.params + QVariantList{int(ownCode.size()), ownCode}});
    return parts;
}

namespace {

// The statements of one table's summing for one shape of sources, built once: a
// federation's units share a handful of shapes, and the connection keeps them prepared.
struct SummaryStatements {
    QString clear, sum, everyKey;
};

// Statements are cached under the table name and the condition texts; parameter values are not
// part of the key, so units that differ just in codes or levels share an entry. The returned
// reference points into the hash, so finish with it before a call that may insert another shape.
const SummaryStatements& SummaryStatementsOf(const StatTable& table, const QList<SqlCondition>& sources)
{
    static QHash<QString, SummaryStatements> built;
    QString shape = table.name;
    for (const SqlCondition& part : sources)
        shape += u'|' + part.text;
    const auto found = built.constFind(shape);
    if (found != built.constEnd())
        return *found;
    const QStringList fields = table.fields();
    QStringList sums, rows, keys;
    for (const QString& f : fields)
        sums << MoneySumStoredSql(f);
    // Each source becomes a select of its own with the year as its first parameter. They are
    // joined by union all, because a plain union would merge two units with identical figures into
    // one row and lose one of them.
    for (const SqlCondition& part : sources)
        rows << QStringLiteral("select %1, %2 from %3 where TjYear=? and %4")
                    .arg(table.keyColumn, fields.join(u','), table.name, part.text);
    for (const QString& key : table.keys)
        keys << u'(' + SqlQuote(key) + u')';
    SummaryStatements st;
    st.clear = QStringLiteral("delete from %1 where UnitCode=? and IfSum='1' and TjYear=?").arg(table.name);
    st.sum = QStringLiteral("insert into %1 (TjYear, UnitCode, UnitName, %2, IfSum, UnitLevel, %3) "
                            "select ?, ?, ?, %2, '1', ?, %4 from (%5) group by %2")
                 .arg(table.name, table.keyColumn, fields.join(u','), sums.join(u','),
                      rows.join(QStringLiteral(" union all ")));
    // Insert or ignore fills in the keys that have no row yet and leaves summed rows alone; this
    // relies on the table refusing a second row for the same key. The numbered marks match the
    // four values year, code, name and level.
    if (table.summaryForEveryKey)
        st.everyKey = QStringLiteral("insert or ignore into %1 (TjYear, UnitCode, UnitName, %2, IfSum, UnitLevel) "
                                     "select ?1, ?2, ?3, column1, '1', ?4 from (values %3)")
                          .arg(table.name, table.keyColumn, keys.join(u','));
    return *built.insert(shape, st);
}

}  // namespace

void RunKept(const QString& sql, const Params& params)
{
    // A writing statement yields no rows, so the row handler has nothing to do.
    DataConn->ForEachRow(sql, params, [](const RowReader&) {});
}

bool SumUnitTree(const StatTable& table, const QString& year, const std::function<bool()>& confirmOverwrite)
{
    const QString code = OwnUnitCode;
    const bool exists = DataConn
                            ->Scalar(QStringLiteral("select 1 from %1 where UnitCode=? and IfSum='1' and TjYear=? limit 1")
                                         .arg(table.name),
                                     {code, year})
                            .isValid();
    // The question is put just when a summary row exists, and before anything is written.
    if (exists && !confirmOverwrite())
        return false;

    const QList<SqlCondition> sources = SummarySources(code);
    const SummaryStatements& st = SummaryStatementsOf(table, sources);
    const QString name = table.summaryNameMarked ? SummaryName(OwnUnitName) : OwnUnitName;
    const int level = RegionLevel(code);
    // Follows the insert's question marks: the four values of the new rows first, then for each
    // source the year and its own parameters. With two sources the year is therefore bound three
    // times.
    Params p{year, code, name, level};
    for (const SqlCondition& part : sources) {
        p << year;
        p += part.params;
    }
    // The overflow wrapper stands outside the transaction, so an error raised by a sum leaves the
    // transaction before it gets here.
    WithMoneyOverflow([&] {
        InDataTransaction([&] {
            // Deleting must come first: the new rows carry the same unit, year and IfSum mark, so
            // a later delete would remove them too. The fill for missing keys comes last, or its
            // rows would occupy the keys the sums need.
            RunKept(st.clear, {code, year});
            RunKept(st.sum, p);
            if (!st.everyKey.isEmpty())
                RunKept(st.everyKey, {year, code, name, level});
        });
    });
    return true;
}

}  // namespace zcgl::stats
