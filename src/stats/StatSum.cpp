#include "stats/StatSum.h"

#include "common/CodeLevels.h"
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
    if (below.ownFiguresLevel >= 0)
        parts.push_back({QStringLiteral("IfSum='0' and UnitLevel=? and %1 and substr(UnitCode,1,?)<>?").arg(region.text),
                         QVariantList{below.ownFiguresLevel} + region.params + QVariantList{int(ownCode.size()), ownCode}});
    return parts;
}

bool SumUnitTree(const StatTable& table, const QString& year, const std::function<bool()>& confirmOverwrite)
{
    const QString code = OwnUnitCode;
    const bool exists = DataConn
                            ->Scalar(QStringLiteral("select 1 from %1 where UnitCode=? and IfSum='1' and TjYear=? limit 1")
                                         .arg(table.name),
                                     {code, year})
                            .isValid();
    if (exists && !confirmOverwrite())
        return false;

    const QStringList fields = table.fields();
    QStringList sums;
    for (const QString& f : fields)
        sums << QStringLiteral("total(%1)").arg(f);
    const int level = RegionLevel(code);
    const QString name = table.summaryNameMarked ? SummaryName(OwnUnitName) : OwnUnitName;
    const QString head = QStringLiteral("insert into %1 (TjYear, UnitCode, UnitName, %2, IfSum, UnitLevel, %3) ")
                             .arg(table.name, table.keyColumn, fields.join(u','));
    InDataTransaction([&] {
        DataConn->Execute(QStringLiteral("delete from %1 where UnitCode=? and IfSum='1' and TjYear=?").arg(table.name),
                          {code, year});
        Params p{year, code, name, level};
        QStringList rows;
        for (const SqlCondition& part : SummarySources(code)) {
            rows << QStringLiteral("select %1, %2 from %3 where TjYear=? and %4")
                        .arg(table.keyColumn, fields.join(u','), table.name, part.text);
            p << year;
            p += part.params;
        }
        DataConn->Execute(head + QStringLiteral("select ?, ?, ?, %1, '1', ?, %2 from (%3) group by %1")
                                     .arg(table.keyColumn, sums.join(u','), rows.join(QStringLiteral(" union all "))),
                          p);
        if (!table.summaryForEveryKey)
            return;
        PreparedStatement zero = DataConn->Prepare(
            QStringLiteral("insert or ignore into %1 (TjYear, UnitCode, UnitName, %2, IfSum, UnitLevel) "
                           "values (?,?,?,?,'1',?)")
                .arg(table.name, table.keyColumn));
        for (const QString& key : table.keys)
            zero.execute({year, code, name, key, level});
    });
    return true;
}

}  // namespace zcgl::stats
