// Times the three approval-bill lists (scrap, transfer, surplus) each filling 50 000 lines
// of bills of ten lines: the rows read and the grid filled, as every new condition does.
//
// Plain side: bare sqlite3 stepping the list's own statement (the same join, order and
// columns) prepared through the C API, every value taken as text into rows kept in memory:
// the same reads and the same texts, so what is left is the program's cell formats and grid.
#include <QApplication>
#include <QTemporaryDir>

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

void FillBills(int lines)
{
    DataConn->BeginTrans();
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
        if (no == 1) {
            scrapHead.execute({unit, billCode("BF", i)});
            transferHead.execute({(i / 10) % 3, QStringLiteral("210000"), receiver, billCode("DB", i)});
            surplusHead.execute({unit, billCode("PY", i), 0});
        }
        scrapLine.execute({unit, billCode("BF", i), no, cls, name, price, 2 * price});
        transferLine.execute({billCode("DB", i), QStringLiteral("210000"), receiver, no, cls, name, price, price / 2,
                              price, price / 2});
        surplusLine.execute({unit, billCode("PY", i), no, cls, name, price, 3 * price, 5 * price, 2 * price});
    }
    DataConn->CommitTrans();
}


template <class List>
void Time(const char* job, int lines)
{
    const QString sql = BillListSql(List::Spec(), QString());
    const double plain = MedianMs(5, [&](int) { PlainTexts(sql); });
    List list;
    const double ours = MedianMs(5, [&](int) { list.LoadList(QString()); });
    if (list.dt1->Rows() != lines)
        std::fprintf(stderr, "%s listed %d of %d lines\n", job, list.dt1->Rows(), lines);
    Report(job, lines, ours, plain);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int lines = 50000;
    BenchAccountSet accountSet;
    // The windows log their use in the system database.
    QTemporaryDir sysDir;
    setup::CreateSystemDatabase(sysDir.filePath(setup::SystemDbName));
    OpenSysConnection(sysDir.filePath(setup::SystemDbName));
    FillBills(lines);
    Time<frmQFSBp>("approval_list_scrap", lines);
    Time<frmQDbBm>("approval_list_transfer", lines);
    Time<frmQPyPkBp>("approval_list_surplus", lines);
    SysConn.reset();
    return 0;
}
