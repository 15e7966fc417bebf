// The affiliated-unit table over federations of 200, 2 000 and 20 000 region units (the
// nation, provinces, cities and counties), each with two affiliated units of two types.
//
// fsdw_build: every unit builds its own rows from its affiliated units' situation figures.
// Plain side: the same rows (checked equal) from one grouped insert over every unit's
// affiliated units at once, through the bare sqlite3 C API, summed exactly as the program
// sums (SQLite's integer sum over whole ten-thousandths).
// fsdw_sum: every unit sums its summary in turn, bottom-up. Plain side: the same summary
// rows (checked equal) from one grouped insert per region level through the bare C API.
// N counts the region units.
#include <QCoreApplication>

#include "BenchSupport.h"
#include "PlainStatsSum.h"
#include "StatsHierarchy.h"
#include "common/CodeLevels.h"
#include "common/MoneySum.h"
#include "shell/LoginState.h"
#include "stats/FsDwData.h"
#include "stats/StatSum.h"

using namespace zcgl;
using namespace zcgl::bench;
using namespace zcgl::stats;

namespace {

const QString Year = QStringLiteral("2007");

// Each region unit has the affiliated units code + "001" (type 1) and code + "002" (type 2)
// with own situation rows of both kinds in its level digit.
void Fill(const QStringList& units)
{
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
}

void AsOwn(const QString& unit)
{
    OwnUnitCode = unit;
    OwnUnitName = unit;
}

// Every unit's own rows at once: the affiliated units' rows grouped by their region unit
// (the code's first six characters) and type, each figure taken from the digit of the
// level its rows carry.
void PlainBuild()
{
    QStringList sums;
    for (const char* kind : {"0", "1"})
        for (const QString& s : FsDwStems()) {
            QStringList digits;
            for (int level = 0; level <= 3; ++level)
                digits << QStringLiteral("when %1 then q.%2%3").arg(level).arg(s).arg(level + 1);
            sums << MoneySumStoredSql(QStringLiteral("case when q.JyLx='%1' then case q.UnitLevel %2 end end")
                                          .arg(QLatin1String(kind), digits.join(u' ')));
        }
    PlainRun(QStringLiteral("BEGIN IMMEDIATE"));
    PlainRun(QStringLiteral("delete from TjFsDw where TjYear=?1 and IfSum='0'"), Year);
    PlainRun(QStringLiteral("insert into TjFsDw (TjYear,UnitCode,Unitname,UnitType,IfSum,UnitLevel,%1) "
                            "select ?1, substr(q.UnitCode,1,6), substr(q.UnitCode,1,6), t.UnitType, '0', q.UnitLevel, %2 "
                            "from TjZcQk q join UnitInfo u on u.UnitCode=q.UnitCode join TjUnitType t on t.UnitType=u.UnitXz "
                            "where q.TjYear=?1 and q.IfSum='0' and length(q.UnitCode)>6 "
                            "group by substr(q.UnitCode,1,6), t.UnitType")
                 .arg(FsDwTable().fields().join(u','), sums.join(u',')),
             Year);
    PlainRun(QStringLiteral("COMMIT"));
}

void Run(int count, int runs)
{
    BenchAccountSet set;
    const QStringList units = FederationUnits(count);
    Fill(units);
    OwnIsTraUnit = true;

    const auto buildOurs = [&](int) {
        DataConn->BeginTrans();
        for (const QString& unit : units) {
            AsOwn(unit);
            BuildFsDwData(Year);
        }
        DataConn->CommitTrans();
    };
    const PairedTimes build = PairedWallMs(runs, buildOurs, [](int) { PlainBuild(); });
    // The runs end with the plain side's rows, kept to be set beside the program's made once more.
    KeepRows(QStringLiteral("TjFsDw"), StatRows::Own);
    buildOurs(0);
    RequireSameRows("fsdw_build", QStringLiteral("TjFsDw"), StatRows::Own);
    Report("fsdw_build", int(units.size()), build);

    const QStringList order = BottomUp(units);
    const auto sumOurs = [&](int) {
        DataConn->BeginTrans();
        for (const QString& unit : order) {
            AsOwn(unit);
            SumUnitTree(FsDwTable(), Year, [] { return true; });
        }
        DataConn->CommitTrans();
    };
    const PairedTimes sum = PairedWallMs(runs, sumOurs, [](int) {
        PlainRun(QStringLiteral("BEGIN IMMEDIATE"));
        PlainSumLevels({QStringLiteral("TjFsDw"), QStringLiteral("UnitType"), FsDwTable().fields(), QString()}, Year);
        PlainRun(QStringLiteral("COMMIT"));
    });
    KeepRows(QStringLiteral("TjFsDw"));
    sumOurs(0);
    RequireSameRows("fsdw_sum", QStringLiteral("TjFsDw"));
    Report("fsdw_sum", int(units.size()), sum);
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 900);
    for (const int count : {200, 2000, 20000})
        Run(count, count > 2000 ? 3 : 5);
    return 0;
}
