#include "stats/StatSum.h"

#include "common/CodeLevels.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"
#include "shell/LoginState.h"

namespace zcgl::stats {

const QString OverwriteQuestion = QStringLiteral("汇总数据已存在，重新汇总将覆盖原数据，是否继续？");

SumSources SummarySources(const QString& ownCode)
{
    const int level = RegionLevel(ownCode);
    const bool municipality = IsMunicipality(ownCode) && level == 1;
    const QString prefix = municipality ? ownCode.left(2) : ownCode.left(2 * level);
    SumSources s;
    s.condition = QStringLiteral("((substr(UnitCode,1,?)=? and UnitLevel=? and IfSum='1') "
                                 "or (substr(UnitCode,1,?)=? and IfSum='0'))");
    s.params = {int(prefix.size()), prefix, municipality ? 3 : level + 1, int(ownCode.size()), ownCode};
    return s;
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
    const SumSources src = SummarySources(code);
    const int level = RegionLevel(code);
    const QString name = table.summaryNameMarked ? SummaryName(OwnUnitName) : OwnUnitName;
    const QString head = QStringLiteral("insert into %1 (TjYear, UnitCode, UnitName, %2, IfSum, UnitLevel, %3) ")
                             .arg(table.name, table.keyColumn, fields.join(u','));
    InDataTransaction([&] {
        DataConn->Execute(QStringLiteral("delete from %1 where UnitCode=? and IfSum='1' and TjYear=?").arg(table.name),
                          {code, year});
        Params p{year, code, name, level, year};
        p += src.params;
        DataConn->Execute(head + QStringLiteral("select ?, ?, ?, %1, '1', ?, %2 from %3 where TjYear=? and %4 group by %1")
                                     .arg(table.keyColumn, sums.join(u','), table.name, src.condition),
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
