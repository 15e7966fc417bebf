// Times the card query results window filling its list of 50 000 cards (the query, the
// cell texts, the totals and the grid), and the increase-bill list filling 50 000 bill
// lines, each beside a plain read of the same rows and columns.
//
// Plain side: bare sqlite3 stepping statements written here, every value taken as text into
// rows kept in memory: the cards joined to their departments in card order with the
// list's columns, its amounts written with two decimals and totalled, its life as years and
// months, as the list shows them; the bill heads joined to their lines and classes with the
// list's ten columns.
#include <QApplication>
#include <QTemporaryDir>

#include "BooksSetUp.h"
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
    const BooksSetUp setUp;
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
    const BooksSetUp setUp;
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

// Class, usage and ways as their lists spell them.
const QString PlainCards = QStringLiteral(
    "SELECT k.card, k.e_name, ifnull(c.code, k.code), k.add_date, k.Value0, d.dept_name, ifnull(u.used_type, k.used_type),"
    " k.E_Type, k.e_place, k.value, ifnull(a.chan_type, k.add_type), k.dec_date, ifnull(r.chan_type, k.dec_type),"
    " k.dec_method, k.year_total, k.sal_ratio, k.dec, k.dec0, k.CardCode"
    " FROM fix_card k JOIN dept_info d ON d.dept_id = k.Dept_Id LEFT JOIN fix_code c ON c.code = k.code"
    " LEFT JOIN fix_used u ON u.used_type = k.used_type LEFT JOIN fix_chan_type a ON a.chan_type = k.add_type"
    " LEFT JOIN fix_chan_type r ON r.chan_type = k.dec_type ORDER BY k.card");

// The cards' rows as the list shows them: texts, dates cut to the day, the amounts (the
// original and present values, the salvage ratio, the depreciation with its opening part)
// written with two decimals, the life as years and months, and the amounts' totals.
size_t PlainCardRows()
{
    static std::vector<QStringList> rows;
    std::vector<QStringList> fresh;
    double totals[3] = {};
    const QByteArray sql = PlainCards.toUtf8();
    const auto amount = [](double v) { return v == 0 ? QString() : QString::number(v, 'f', 2); };
    PlainRows(sql.constData(), [&](sqlite3_stmt* s) {
        QStringList row;
        row.reserve(18);
        const double value0 = sqlite3_column_double(s, 4), value = sqlite3_column_double(s, 9),
                     dec = sqlite3_column_double(s, 16) + sqlite3_column_double(s, 17);
        const int life = sqlite3_column_int(s, 14);
        totals[0] += value0;
        totals[1] += value;
        totals[2] += dec;
        row << PlainText(s, 0) << PlainText(s, 1) << PlainText(s, 2) << PlainText(s, 3).left(10) << amount(value0)
            << PlainText(s, 5) << PlainText(s, 6) << PlainText(s, 7) << PlainText(s, 8) << amount(value)
            << PlainText(s, 10) << PlainText(s, 11).left(10) << PlainText(s, 12) << PlainText(s, 13)
            << PlainLifeText(life) << amount(sqlite3_column_double(s, 15)) << amount(dec) << PlainText(s, 18);
        fresh.push_back(std::move(row));
    });
    QStringList last(18);
    last[0] = QStringLiteral("合计");
    last[4] = QString::number(totals[0], 'f', 2);
    last[9] = QString::number(totals[1], 'f', 2);
    last[16] = QString::number(totals[2], 'f', 2);
    fresh.push_back(std::move(last));
    rows.swap(fresh);
    return rows.size();
}

const QString PlainBillLines = QStringLiteral(
    "SELECT i.BillCode, c.name, i.AssetName, i.AsseSpec, i.AsseUnit, i.Numb, i.Price, i.AsseMoney, i.AsseSource,"
    " i.AsseNote FROM BAddBInfo i JOIN BAddB h ON h.BillCode = i.BillCode JOIN fix_code c ON c.code = i.AssetType");

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    constexpr int cards = 50000;
    BenchAccountSet accountSet;
    // The window logs its use in the system database.
    QTemporaryDir sysDir;
    setup::CreateSystemDatabase(sysDir.filePath(setup::SystemDbName));
    OpenSysConnection(sysDir.filePath(setup::SystemDbName));
    FillCards(cards);
    frmGdQr1 window;
    const PairedTimes times = PairedMs(5, [&](int) { window.LoadCardQuery(QString()); }, [](int) { PlainCardRows(); });
    Require(window.CardCount() == cards && window.dt1->Rows() == cards + 1, "card_query_results",
            QStringLiteral("listed %1 of %2 cards").arg(window.CardCount()).arg(cards));
    Report("card_query_results", cards, times);

    constexpr int lines = 50000;
    FillBillLines(lines);
    frmQAdd list;
    const PairedTimes listTimes =
        PairedMs(5, [&](int) { list.LoadList(QString()); }, [&](int) { PlainTexts(PlainBillLines); });
    Require(list.dt1->Rows() == lines, "bill_list", QStringLiteral("listed %1 of %2 bill lines").arg(list.dt1->Rows()).arg(lines));
    Report("bill_list", lines, listTimes);
    SysConn.reset();
    return 0;
}
