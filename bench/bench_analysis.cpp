// The situation analysis (every kind) and the rate analysis over a province of 200 units (1
// province, 19 cities, 180 counties; own and summary rows of two years), loaded for the
// province and for each city, beside plain SQLite running the same grouped statements (each
// kind's two years in one pass, as the program reads them).
#include <QCoreApplication>

#include "BenchSupport.h"
#include "StatsHierarchy.h"
#include "PlainSql.h"
#include "common/CodeLevels.h"
#include "shell/LoginState.h"
#include "stats/StatAnalysis.h"
#include "stats/StatTables.h"

using namespace zcgl;
using namespace zcgl::bench;
using namespace zcgl::stats;

namespace {

// The statements in Plain and the rows in Fill spell out 2006 and 2007 as literals, so a change
// here has to be made there too.
const QString Year = QStringLiteral("2007");

// Gives each unit eight rows, one for each mix of two years, two kinds and own or summary: 1 600
// rows for 200 units.
void Fill(const QStringList& units)
{
    DataConn->BeginTrans();
    const QStringList fields = ZcQkTable().fields();
    // Column names and placeholders both come from the field list, so they stay equal in number:
    // six fixed ones, then one for each field.
    PreparedStatement ins = DataConn->Prepare(
        QStringLiteral("insert into TjZcQk (TjYear,UnitCode,UnitName,JyLx,IfSum,UnitLevel,%1) values (?,?,?,?,?,?%2)")
            .arg(fields.join(u','), QStringLiteral(",?").repeated(fields.size())));
    int n = 0;
    for (const QString& unit : units)
        for (const char* year : {"2006", "2007"})
            for (const char* kind : {"0", "1"})
                for (const char* ifSum : {"0", "1"}) {
                    // These six values must keep the order of the fixed columns above; the figures
                    // are appended behind them.
                    Params p{QString::fromLatin1(year), unit, unit, QString::fromLatin1(kind),
                             QString::fromLatin1(ifSum), RegionLevel(unit)};
                    // The counter runs on across rows and units, so figures differ between
                    // neighbours yet repeat on every run. They stay within 1 to 97, never zero or
                    // NULL: the first is 2, the 97th is 1.
                    for (int i = 0; i < fields.size(); ++i)
                        p << double((++n) % 97 + 1);
                    ins.execute(p);
                }
    DataConn->CommitTrans();
}

// Keeps the units that have a level below them; counties, at level 3, are left out as they have
// nothing to list.
QStringList Regions(const QStringList& units)
{
    QStringList regions;
    for (const QString& u : units)
        if (RegionLevel(u) < 3)
            regions << u;
    return regions;
}

int Ours(const QStringList& regions)
{
    int rows = 0;
    for (const QString& region : regions) {
        // A kind with an empty stem has no figure columns to name and is loaded through the title
        // rows instead.
        for (const FxbKind& kind : FxbKinds())
            rows += int((kind.stem.isEmpty() ? LoadFxbTitleRows(Year, region) : LoadFxbRows(kind, Year, region)).size());
        // LoadTjlFxbRows is passed only the year, so the region is set through this global. It
        // still holds the last region after the loop.
        OwnUnitCode = region;
        rows += int(LoadTjlFxbRows(Year).size());
    }
    return rows;
}

// The same questions as literal grouped statements, every value read as the text a grid shows.
int Plain(const QStringList& regions, bool check = false)
{
    int rows = 0;
    const auto count = [&](const QString& sql) {
        const QByteArray text = sql.toUtf8();
        // Preparing the statement separately turns an SQL mistake into a failed run with its text.
        // It is asked for once, before the timing, so timed runs don't pay for it.
        if (check) {
            sqlite3_stmt* stmt = nullptr;
            Require(sqlite3_prepare_v2(PlainDb(), text.constData(), -1, &stmt, nullptr) == SQLITE_OK,
                    "analysis_load", QStringLiteral("plain statement fails: ") + sql);
            sqlite3_finalize(stmt);
        }
        PlainRows(text.constData(), [&](sqlite3_stmt* stmt) {
            QStringList cells;
            // A sum without matching rows is NULL, for which SQLite returns a null pointer;
            // fromUtf8 makes an empty cell of it.
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            rows += int(cells.size() > 0);
        });
    };
    // A region with 19 units directly below yields 304 rows: two for each unit from each of the
    // six grouped statements, four from the last.
    for (const QString& region : regions) {
        const int level = RegionLevel(region);
        // Picks the units one level below that share the region's code prefix: for 210000 at level
        // 1, the first two digits must be 21 and UnitLevel 2.
        const QString where = QStringLiteral("substr(UnitCode,1,%1)='%2' and UnitLevel=%3")
                                  .arg(2 * level).arg(region.left(2 * level)).arg(level + 1);
        // The column digit is the region's level plus two, so a city at level 2 reads the columns
        // ending in 4.
        const QString d = QString::number(level == 0 ? 2 : level == 1 ? 3 : 4);
        for (const QString& stem : {"ZcZe", "KvEl", "ZyTd", "FwJz", "ZcLs"}) {
            // For a city the columns ending in 5 are added in, giving ZcZe4+ZcZe5; higher regions
            // use a single column.
            const QString e = stem + d + (level == 2 ? QStringLiteral("+") + stem + QStringLiteral("5") : QString());
            // This year's kinds and last year's total in one grouped pass over both years.
            count(QStringLiteral("select UnitCode,IfSum,max(case when TjYear='2007' then UnitName end),sum(case when "
                                 "TjYear='2007' and JyLx='0' then %1 end),sum(case when TjYear='2007' and JyLx='1' then "
                                 "%1 end),sum(case when TjYear='2006' then %1 end),count(case when TjYear='2007' then 1 "
                                 "end) from TjZcQk where TjYear in ('2007','2006') and %2 group by UnitCode,IfSum "
                                 "order by UnitCode,IfSum")
                      .arg(e, where));
        }
        count(QStringLiteral("select UnitCode,IfSum,max(UnitName),sum(case when JyLx='0' then SyCq%1 end),sum(case when "
                             "JyLx='0' then YcqDj%1 end),sum(case when JyLx='1' then SyCq%1 end),sum(case when "
                             "JyLx='1' then YcqDj%1 end) from TjZcQk where %2 and TjYear='2007' group by UnitCode,IfSum "
                             "order by UnitCode,IfSum")
                  .arg(d, where));
        // Not grouped: each kind stays a row of its own, and the columns 2 to 5 are read whatever
        // the region's level.
        count(QStringLiteral("select UnitCode,IfSum,JyLx,UnitName,Sydws2,Sydws3,Sydws4,Sydws5,Tjdws2,Tjdws3,Tjdws4,"
                             "Tjdws5 from TjZcQk where %1 and TjYear='2007' order by JyLx,UnitCode,IfSum")
                  .arg(where));
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    BenchAccountSet set;
    const QStringList units = ProvinceUnits();
    Fill(units);
    const QStringList regions = Regions(units);
    int oursRows = 0;
    // An untimed pass that checks every statement before the measured runs start.
    Plain(regions, true);
    int plainRows = 0;
    const PairedTimes times =
        PairedMs(5, [&](int) { oursRows = Ours(regions); }, [&](int) { plainRows = Plain(regions); });
    // Guards against timing empty results. The two counts come from the last run of each side and
    // aren't compared with each other.
    Require(oursRows > 0 && plainRows > 0, "analysis_load",
            QStringLiteral("rows: ours %1, plain %2").arg(oursRows).arg(plainRows));
    Report("analysis_load", int(units.size()), times);
    return 0;
}
