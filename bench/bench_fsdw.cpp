// The affiliated-unit table over a province of 200 units (1 province, 19 cities, 180
// counties), each with two affiliated units of two types: the own rows' build and the
// summing at every unit, each beside plain SQLite's grouped statements in one transaction.
#include <QCoreApplication>
#include <map>

#include "BenchSupport.h"
#include "StatsHierarchy.h"
#include "common/CodeLevels.h"
#include "shell/LoginState.h"
#include "stats/FsDwData.h"
#include "stats/StatSum.h"

using namespace zcgl;
using namespace zcgl::bench;
using namespace zcgl::stats;

namespace {

const QString Year = QStringLiteral("2007");

// The region units, the province first; each has the affiliated units code + "001" (type
// 1) and code + "002" (type 2) with own situation rows of both kinds in its level digit.
QStringList FsDwHierarchy()
{
    const QStringList units = ProvinceUnits();
    const QStringList fields = ZcQkTable().fields();
    DataConn->BeginTrans();
    PreparedStatement row = DataConn->Prepare(
        QStringLiteral("insert into TjZcQk (TjYear,UnitCode,UnitName,JyLx,IfSum,UnitLevel,%1) values (?,?,?,?,'0',?%2)")
            .arg(fields.join(u','), QStringLiteral(",?").repeated(fields.size())));
    PreparedStatement reg = DataConn->Prepare(QStringLiteral("insert into UnitInfo (UnitCode, Unitname, UnitXz) values (?,?,?)"));
    int n = 0;
    for (const QString& unit : units) {
        const int level = RegionLevel(unit);
        reg.execute({unit, unit, 0});
        for (int t = 1; t <= 2; ++t) {
            const QString code = unit + QStringLiteral("00") + QString::number(t);
            reg.execute({code, code, t});
            for (const QString& k : ZcQkTable().keys) {
                Params p{Year, code, code, k, level};
                for (int i = 0; i < fields.size(); ++i)
                    p << double((++n) % 97);
                row.execute(p);
            }
        }
    }
    DataConn->CommitTrans();
    return units;
}

void AsOwn(const QString& unit)
{
    OwnUnitCode = unit;
    OwnUnitName = unit;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = 5;
    BenchAccountSet set;
    const QStringList units = FsDwHierarchy();
    OwnIsTraUnit = true;

    const double buildOurs = MedianMs(runs, [&](int) {
        DataConn->BeginTrans();
        for (const QString& unit : units) {
            AsOwn(unit);
            BuildFsDwData(Year);
        }
        DataConn->CommitTrans();
    });
    const double buildPlain = MedianMs(runs, [&](int) {
        DataConn->BeginTrans();
        PreparedStatement del = DataConn->Prepare(QStringLiteral("delete from TjFsDw where UnitCode=? and IfSum='0' and TjYear=?"));
        std::map<int, PreparedStatement> ins;
        for (const QString& unit : units) {
            const int level = RegionLevel(unit);
            if (!ins.count(level)) {
                const QString d = QString::number(level + 1);
                QStringList sums;
                for (const char* kind : {"0", "1"})
                    for (const QString& s : FsDwStems())
                        sums << QStringLiteral("total(case when q.JyLx='%1' then q.%2%3 end)").arg(QLatin1String(kind), s, d);
                ins.emplace(level, DataConn->Prepare(
                                      QStringLiteral("insert into TjFsDw (TjYear,UnitCode,Unitname,UnitType,IfSum,UnitLevel,%1) "
                                                     "select ?1,?2,?2,u.UnitXz,'0',?3,%2 from TjZcQk q join UnitInfo u on "
                                                     "u.UnitCode=q.UnitCode join TjUnitType t on t.UnitType=u.UnitXz "
                                                     "where q.TjYear=?1 and q.IfSum='0' and substr(q.UnitCode,1,6)=?2 "
                                                     "and q.UnitCode<>?2 group by u.UnitXz")
                                          .arg(FsDwTable().fields().join(u','), sums.join(u','))));
            }
            del.execute({unit, Year});
            ins.at(level).execute({Year, unit, level});
        }
        DataConn->CommitTrans();
    });
    Report("fsdw_build", int(units.size()), buildOurs, buildPlain);

    const QStringList order = BottomUp(units);
    const double sumOurs = MedianMs(runs, [&](int) {
        DataConn->BeginTrans();
        for (const QString& unit : order) {
            AsOwn(unit);
            SumUnitTree(FsDwTable(), Year, [] { return true; });
        }
        DataConn->CommitTrans();
    });
    const double sumPlain = MedianMs(runs, [&](int) {
        QStringList sums;
        for (const QString& f : FsDwTable().fields())
            sums << QStringLiteral("total(%1)").arg(f);
        DataConn->BeginTrans();
        PreparedStatement del = DataConn->Prepare(QStringLiteral("delete from TjFsDw where UnitCode=? and IfSum='1' and TjYear=?"));
        PreparedStatement ins = DataConn->Prepare(
            QStringLiteral("insert into TjFsDw (TjYear,UnitCode,Unitname,UnitType,IfSum,UnitLevel,%1) select ?1,?2,?2,UnitType,"
                           "'1',?3,%2 from TjFsDw where TjYear=?1 and ((substr(UnitCode,1,?4)=?5 and UnitLevel=?3+1 and "
                           "IfSum='1') or (substr(UnitCode,1,6)=?2 and IfSum='0')) group by UnitType")
                .arg(FsDwTable().fields().join(u','), sums.join(u',')));
        for (const QString& unit : order) {
            const int level = RegionLevel(unit);
            del.execute({unit, Year});
            ins.execute({Year, unit, level, 2 * level, unit.left(2 * level)});
        }
        DataConn->CommitTrans();
    });
    Report("fsdw_sum", int(units.size()), sumOurs, sumPlain);
    return 0;
}
