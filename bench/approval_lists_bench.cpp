// Times the three approval-bill lists (scrap, transfer, surplus) each filling 50 000 lines
// of bills of ten lines: the rows read and the grid filled, as every new condition does.
//
// Plain side: bare sqlite3 stepping a statement written here for the same rows: each bill's
// head joined to its lines, class and units, the list's columns and the bill keys in the
// list's order, every value taken as text into rows kept in memory. What is left is the
// program's statement, cell formats and grid.
#include <QApplication>
#include <QTemporaryDir>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "platform/DataTable.h"
#include "queries/frmQDbBm.h"
#include "queries/frmQFSBp.h"
#include "queries/frmQPyPkBp.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

QString billCode(const char* prefix, int line)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(line / 10, 9, 10, QLatin1Char('0'));
}

// Writes the same line numbers into all three bill kinds, so each list is timed on an equal count.
// A line repeats its head's code and units exactly, because the plain statements join on all of
// them and a mismatch would drop the line.
void FillBills(int lines)
{
    const BooksSetUp setUp;
    // One transaction spans the 15 000 heads and 150 000 lines written for 50 000 lines a list;
    // without it SQLite would commit after every insert.
    DataConn->BeginTrans();
    // The class and unit codes used in the loop must exist here: the plain statements inner-join
    // both tables, and a line without a match would vanish and fail the count in Time.
    DataConn->Execute(QStringLiteral("INSERT INTO fix_code (code, name) VALUES ('01','房屋'), ('02','设备')"));
    DataConn->Execute(
        QStringLiteral("INSERT INTO UnitInfo (UnitCode, Unitname) VALUES ('210000','一分厂'), ('220000','二分厂')"));
    auto scrapHead = DataConn->Prepare(QStringLiteral("INSERT INTO BBpBfBs (BpUnit, BillCode) VALUES (?, ?)"));
    auto scrapLine = DataConn->Prepare(QStringLiteral(
        "INSERT INTO BBpBfBsInfo (BpUnit, BillCode, BillNo, AssetType, AssetName, AsseSpec, AsseUnit, AsseNum, price,"
        " AsseM, UseTime, Resume, AsseNote) VALUES (?, ?, ?, ?, ?, 'X200', '台', 2, ?, ?, '3年', '报废', NULL)"));
    auto transferHead = DataConn->Prepare(
        QStringLiteral("INSERT INTO BBpDbBm (BillType, OldUnit, ReciUnit, BillCode) VALUES (?, ?, ?, ?)"));
    auto transferLine = DataConn->Prepare(QStringLiteral(
        "INSERT INTO BBpDbBmInfo (BillCode, OldUnit, ReciUnit, BillNo, AssetType, AssetName, AsseSpec, AsseUnit,"
        " AsseNum, UseTime, PriceO, PriceN, MoneyO, MoneyN, Notes) VALUES (?, ?, ?, ?, ?, ?, 'X200', '台', 1, '2年',"
        " ?, ?, ?, ?, NULL)"));
    auto surplusHead = DataConn->Prepare(QStringLiteral("INSERT INTO BBpPyPk (BpUnit, BillCode, BillType) VALUES (?, ?, ?)"));
    auto surplusLine = DataConn->Prepare(QStringLiteral(
        "INSERT INTO BBpPyPkInfo (BpUnit, BillCode, BillNo, AssetType, AssetName, AsseSpec, AsseUnit, price, AccNum,"
        " AccM, FactNum, FactM, AddNum, AddM, LoseNum, LoseM, Resume) VALUES (?, ?, ?, ?, ?, NULL, '台', ?, 3, ?, 5, ?,"
        " 2, ?, NULL, NULL, '多出')"));
    for (int i = 0; i < lines; ++i) {
        const QString unit = i % 20 < 10 ? QStringLiteral("210000") : QStringLiteral("220000");
        const QString cls = i % 2 ? QStringLiteral("01") : QStringLiteral("02");
        const QString name = QStringLiteral("办公设备%1").arg(i % 977);
        const double price = 100.0 + i;
        const int no = i % 10 + 1;
        // Every third sale goes to a receiver that is no unit.
        const QString receiver = (i / 10) % 3 ? QStringLiteral("220000") : QStringLiteral("张 三");
        // The head is written with the first of its ten lines, so each code gets exactly one head
        // and the joins don't multiply lines.
        if (no == 1) {
            scrapHead.execute({unit, billCode("BF", i)});
            // Bill types run 0, 1, 2 by bill. The receiver follows the same remainder, so the type
            // 0 bills carry the one missing from UnitInfo: bill 0 has it, bills 1 and 2 go to
            // 220000.
            transferHead.execute({(i / 10) % 3, QStringLiteral("210000"), receiver, billCode("DB", i)});
            surplusHead.execute({unit, billCode("PY", i), 0});
        }
        scrapLine.execute({unit, billCode("BF", i), no, cls, name, price, 2 * price});
        transferLine.execute({billCode("DB", i), QStringLiteral("210000"), receiver, no, cls, name, price, price / 2,
                              price, price / 2});
        // The amounts follow the fixed counts 3, 5 and 2: at price 100 they are 300 booked, 500
        // found and 200 added.
        surplusLine.execute({unit, billCode("PY", i), no, cls, name, price, 3 * price, 5 * price, 2 * price});
    }
    DataConn->CommitTrans();
}


// The ifnull is needed because joining text to NULL gives NULL in SQLite, which would lose the
// unit code too. The bill keys come last, after the shown columns.
const char* const PlainScrap =
    "SELECT h.BillCode, h.BpUnit || ' ' || ifnull(u.Unitname, ''), c.name, i.AssetName, i.AsseSpec, i.AsseUnit,"
    " i.AsseNum, i.price, i.AsseM, i.UseTime, i.AsseNote, i.Resume, h.BillCode, h.BpUnit"
    " FROM BBpBfBs h JOIN BBpBfBsInfo i ON i.BillCode = h.BillCode AND i.BpUnit = h.BpUnit"
    " JOIN UnitInfo u ON u.UnitCode = h.BpUnit JOIN fix_code c ON c.code = i.AssetType";

// The receiver needs a LEFT JOIN: an inner one would drop each bill whose receiver is no unit, 16
// 670 of 50 000 lines. For those the CASE shows the receiver's text alone. Head and lines meet on
// code, old unit and receiver together.
const char* const PlainTransfer =
    "SELECT CASE h.BillType WHEN 0 THEN '调入' WHEN 1 THEN '调出' WHEN 2 THEN '变卖' ELSE h.BillType END, h.BillCode,"
    " h.OldUnit || ' ' || ifnull(o.Unitname, ''),"
    " CASE WHEN r.Unitname IS NULL THEN h.ReciUnit ELSE h.ReciUnit || ' ' || r.Unitname END, c.name, i.AssetName,"
    " i.AsseSpec, i.AsseUnit, i.AsseNum, i.PriceO, i.PriceN, i.MoneyO, i.MoneyN, i.UseTime, i.Notes, h.BillCode,"
    " h.OldUnit, h.ReciUnit"
    " FROM BBpDbBm h JOIN BBpDbBmInfo i ON i.BillCode = h.BillCode AND i.ReciUnit = h.ReciUnit"
    " AND i.OldUnit = h.OldUnit JOIN fix_code c ON c.code = i.AssetType JOIN UnitInfo o ON o.UnitCode = h.OldUnit"
    " LEFT JOIN UnitInfo r ON r.UnitCode = h.ReciUnit ORDER BY h.BillType, h.BillCode, h.OldUnit";

// Zero prices, booked and found figures turn into NULL, while missing added and lost figures turn
// into 0. The lost figures are filled as NULL, so they are read as 0 on every line.
const char* const PlainSurplus =
    "SELECT CASE h.BillType WHEN 0 THEN '盘盈' WHEN 1 THEN '盘亏' ELSE h.BillType END, h.BillCode,"
    " h.BpUnit || ' ' || ifnull(u.Unitname, ''), c.name, i.AssetName, i.AsseSpec, i.AsseUnit, nullif(i.price, 0),"
    " nullif(i.AccNum, 0), nullif(i.AccM, 0), nullif(i.FactNum, 0), nullif(i.FactM, 0), ifnull(i.AddNum, 0),"
    " ifnull(i.AddM, 0), ifnull(i.LoseNum, 0), ifnull(i.LoseM, 0), i.Resume, h.BillCode, h.BpUnit"
    " FROM BBpPyPk h JOIN BBpPyPkInfo i ON i.BillCode = h.BillCode AND i.BpUnit = h.BpUnit"
    " JOIN UnitInfo u ON u.UnitCode = h.BpUnit JOIN fix_code c ON c.code = i.AssetType";

// The list type must offer LoadList and a dt1 table. The window is built once, outside the timing,
// and is loaded again on every run.
template <class List>
void Time(const char* job, int lines, const char* plainSql)
{
    const QString sql = QString::fromUtf8(plainSql);
    List list;
    const PairedTimes times = PairedMs(
        5, [&](int) { list.LoadList(QString()); },
        [&](int) {
            Require(PlainTexts(sql) == size_t(lines), job, QStringLiteral("the plain side read another count of lines"));
        });
    // Checked after the repeated loads, so it also proves that a load replaces the rows of the one
    // before: appending would give a multiple of the expected count.
    Require(list.dt1->Rows() == lines, job, QStringLiteral("listed %1 of %2 lines").arg(list.dt1->Rows()).arg(lines));
    Report(job, lines, times);
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    constexpr int lines = 50000;
    BenchAccountSet accountSet;
    // The windows log their use in the system database.
    QTemporaryDir sysDir;
    // The file has to be created before the connection on the next line opens it, and both before
    // the first list window is built in Time.
    setup::CreateSystemDatabase(sysDir.filePath(setup::SystemDbName));
    OpenSysConnection(sysDir.filePath(setup::SystemDbName));
    FillBills(lines);
    Time<frmQFSBp>("approval_list_scrap", lines, PlainScrap);
    Time<frmQDbBm>("approval_list_transfer", lines, PlainTransfer);
    Time<frmQPyPkBp>("approval_list_surplus", lines, PlainSurplus);
    // Lets go of the system database before sysDir is destroyed at return and removes its
    // directory; some platforms can't delete a file that is still open.
    SysConn.reset();
    return 0;
}
