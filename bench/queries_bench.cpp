// Times the card query results window filling its list of 50 000 cards (the query, the
// cell texts, the totals and the grid), and the increase-bill list filling 50 000 bill
// lines, each beside a plain read of the same rows and columns.
#include <QApplication>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "PlainSql.h"
#include "platform/DataTable.h"
#include "queries/CardQuery.h"
#include "queries/frmGdQr1.h"
#include "queries/frmQAdd.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

void FillCards(int count)
{
    DataConn->BeginTrans();
    DataConn->Execute(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01','办公室'), ('02','财务科')"));
    auto st = DataConn->Prepare(QStringLiteral(
        "INSERT INTO fix_card (card, CardCode, code, e_name, Dept_Id, used_type, add_type, add_date, Value0, value,"
        " sal_ratio, dec, dec0, year_total, dec_method, e_place, dec_date, dec_type) VALUES"
        " (?, ?, '10101', ?, ?, '在用', '购入', '2007-05-10', ?, ?, 5, ?, 0, 60, '平均年限法', '二楼', ?, ?)"));
    for (int i = 0; i < count; ++i) {
        const bool decreased = i % 10 == 0;
        st.execute({QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')), QStringLiteral("NO.%1").arg(i + 1),
                    QStringLiteral("办公设备%1").arg(i % 977), i % 2 ? QStringLiteral("01") : QStringLiteral("02"),
                    1000.0 + i, 900.0 + i, 100.0, decreased ? QVariant(QStringLiteral("2007-06-30")) : QVariant(),
                    decreased ? QVariant(QStringLiteral("报废")) : QVariant()});
    }
    DataConn->CommitTrans();
}

// Bills of ten lines each, of two classes.
void FillBillLines(int lines)
{
    DataConn->BeginTrans();
    DataConn->Execute(QStringLiteral("INSERT INTO fix_code (code, name) VALUES ('01','房屋'), ('02','设备')"));
    auto head = DataConn->Prepare(QStringLiteral("INSERT INTO BAddB (BillCode, ADDate) VALUES (?, '2007-05-10')"));
    auto line = DataConn->Prepare(QStringLiteral(
        "INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, AsseSpec, AsseUnit, Numb, Price, AsseMoney,"
        " AsseSource, AsseNote) VALUES (?, ?, ?, ?, 'X200', '台', 2, ?, ?, '购入', NULL)"));
    for (int i = 0; i < lines; ++i) {
        const QString code = QStringLiteral("RK%1").arg(i / 10, 9, 10, QLatin1Char('0'));
        if (i % 10 == 0)
            head.execute({code});
        line.execute({code, i % 10 + 1, i % 2 ? QStringLiteral("01") : QStringLiteral("02"),
                      QStringLiteral("办公设备%1").arg(i % 977), 100.0 + i, 2 * (100.0 + i)});
    }
    DataConn->CommitTrans();
}

size_t PlainRead(const QString& sql = CardResultSql(QString())) { return PlainTexts(sql); }

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int cards = 50000;
    BenchAccountSet accountSet;
    // The window logs its use in the system database.
    QTemporaryDir sysDir;
    setup::CreateSystemDatabase(sysDir.filePath(setup::SystemDbName));
    OpenSysConnection(sysDir.filePath(setup::SystemDbName));
    FillCards(cards);
    const double plain = MedianMs(5, [](int) { PlainRead(); });
    frmGdQr1 window;
    const double ours = MedianMs(5, [&](int) { window.LoadCardQuery(QString()); });
    if (window.CardCount() != cards || window.dt1->Rows() != cards + 1)
        std::fprintf(stderr, "listed %d of %d cards\n", window.CardCount(), cards);
    Report("card_query_results", cards, ours, plain);

    constexpr int lines = 50000;
    FillBillLines(lines);
    const QString listSql = BillListSql(frmQAdd::Spec(), QString());
    const double plainList = MedianMs(5, [&](int) { PlainRead(listSql); });
    frmQAdd list;
    const double oursList = MedianMs(5, [&](int) { list.LoadList(QString()); });
    if (list.dt1->Rows() != lines)
        std::fprintf(stderr, "listed %d of %d bill lines\n", list.dt1->Rows(), lines);
    Report("bill_list", lines, oursList, plainList);
    SysConn.reset();
    return 0;
}
