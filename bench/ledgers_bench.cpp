// Times the general ledger, the detail ledger of one department over a year and the
// register of a year on generated account sets of 10 000 and 100 000 cards: five years of
// monthly balances (ten departments by twenty classes), and ten change rows of one year per
// card (an addition for some, value changes, transfers and decreases for a few, monthly
// depreciation rows for the rest). Beside each, plain SQLite reading the same rows and adding up
// the same figures in a bare loop.
#include <QCoreApplication>
#include <sqlite3.h>

#include "BenchSupport.h"
#include "PlainSql.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/GeneralLedger.h"
#include "ledgers/RegisterRows.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString Dept(int i) { return Two(i % 10 + 1); }
QString Code(int i) { return QStringLiteral("1%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0')); }

// Ten change rows a card: 100 000 on the 10 000-card set.
constexpr int RowsPerCard = 10;

void Fill(int cards)
{
    DataConn->BeginTrans();
    auto month = DataConn->Prepare(QStringLiteral(
        "INSERT INTO fix_month (copyyear, copy_month, dept_id, fix_code, fix_value, fix_add, fix_dec, dec_total,"
        " dec_plan, fix_dept_in, fix_dept_out) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int y = 2007; y <= 2011; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 0; d < 10; ++d)
                for (int c = 0; c < 20; ++c)
                    month.execute({QString::number(y), Two(m), Dept(d), Code(c), 10000.0 * (d + 1), 100.0, 50.0,
                                   1000.0 * (c + 1), 20.0, 5.0, 5.0});
    auto card = DataConn->Prepare(QStringLiteral(
        "INSERT INTO fix_card (card, code, Dept_Id, add_date, dec_date, e_name, Value0, numb) VALUES (?, ?, ?, ?, ?, ?, 1000, 1)"));
    auto change = DataConn->Prepare(QStringLiteral(
        "INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, b_chan_info, a_e_place, value_m,"
        " dec_m, dec_total, copyyear, copy_month) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2011', ?)"));
    for (int i = 0; i < cards; ++i) {
        const QString no = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
        const bool added = i % 10 == 0, decreased = i % 50 == 7;
        const int addMonth = i % 3 + 1;
        const QString addDate = added ? QStringLiteral("2011-%1-05").arg(Two(addMonth)) : QStringLiteral("2008-03-01");
        card.execute({no, Code(i), Dept(i), addDate, decreased ? QVariant(QStringLiteral("2011-12-20")) : QVariant(),
                      QStringLiteral("设备%1").arg(i % 97)});
        int written = 0;
        auto row = [&](int m, const char* day, const char* flag, const QString& type, const QString& a, const QString& b,
                       double valueM, double decTotal) {
            change.execute({no, QStringLiteral("2011-%1-%2").arg(Two(m), QLatin1String(day)), QLatin1String(flag), type,
                            a, b, Dept(i), valueM, valueM / 10, decTotal, Two(m)});
            ++written;
        };
        if (added)
            row(addMonth, "05", "a", QStringLiteral("购入"), QStringLiteral("1000"), QString(), 0, 0);
        if (i % 20 == 3)
            row(i % 12 + 1, "10", "e", QStringLiteral("原值调增"), QStringLiteral("120"), QStringLiteral("1000"), 0, 0);
        if (i % 20 == 5)
            row(i % 12 + 1, "12", "b", QStringLiteral("部门转移"), Dept(i + 1), Dept(i), 1000, 0);
        if (decreased)
            row(12, "20", "d", QStringLiteral("报废"), QStringLiteral("1000"), QString(), 0, 300);
        // Monthly depreciation fills each card up to RowsPerCard change rows.
        for (int m = added ? addMonth : 1; written < RowsPerCard; ++m)
            row(m, "28", "g", QStringLiteral("计提折旧"), QStringLiteral("8.33"), QString(), 0, 0);
    }
    DataConn->CommitTrans();
    DataConn->Execute(QStringLiteral("ANALYZE"));
}

double PlainGeneral()
{
    return PlainSum("SELECT copyyear, copy_month, sum(fix_value), sum(fix_add) + sum(fix_value_add), sum(fix_dec) +"
                    " sum(fix_value_dec), sum(dec_plan) + sum(dec_add), sum(dec_dec), sum(dec_total) FROM fix_month"
                    " GROUP BY copyyear, copy_month ORDER BY copyyear, copy_month",
                    {2, 3, 4, 5, 6, 7})
           + PlainSum("SELECT sum(CASE WHEN a.add_flag = 'a' THEN CAST(a.a_chan_info AS REAL) END),"
                      " sum(CASE WHEN a.add_flag = 'g' THEN CAST(a.a_chan_info AS REAL) END),"
                      " sum(CASE WHEN a.add_flag = 'd' THEN a.dec_total END)"
                      " FROM fix_change a JOIN fix_card b ON a.card = b.card"
                      " WHERE a.copyyear = '2011' AND a.copy_month = '12'",
                      {0, 1, 2});
}

double PlainDetail()
{
    // Opening quantity: cards added before the first day, less those decreased before it,
    // with the transfers of the cards added before it dated on or after it undone.
    return PlainSum("SELECT count(*) FROM fix_card WHERE ifnull(add_date, '') <> '' AND add_date < '2011-01-01'"
                    " AND dept_id = '03'",
                    {0})
           - PlainSum("SELECT count(*) FROM fix_card WHERE ifnull(dec_date, '') <> '' AND dec_date < '2011-01-01'"
                      " AND dept_id = '03'",
                      {0})
           + PlainSum("SELECT total(CASE WHEN c.b_chan_info = '03' THEN 1 WHEN c.a_chan_info = '03' THEN -1 END)"
                      " FROM fix_change c JOIN fix_card k ON k.card = c.card"
                      " WHERE c.add_flag IN ('b', 'B') AND c.chan_date >= '2011-01-01'"
                      " AND ifnull(k.add_date, '') <> '' AND k.add_date < '2011-01-01'",
                      {0})
           + PlainSum("SELECT sum(fix_value), sum(dec_total) FROM fix_month WHERE copyyear = '2011'"
                      " AND copy_month = '01' AND dept_id = '03'",
                      {0, 1})
           + PlainSum("SELECT CAST(c.a_chan_info AS REAL), c.dec_total, c.value_m, c.dec_m, k.e_name"
                      " FROM fix_card k JOIN fix_change c ON k.card = c.card"
                      " WHERE c.copyyear = '2011' AND c.fix_state = 1 AND (c.add_flag IN ('a', 'd', 'e', 'g')"
                      " AND c.a_e_place = '03' OR c.add_flag = 'b' AND (c.a_chan_info = '03' OR c.b_chan_info = '03'))"
                      " ORDER BY c.chan_date, c.card, c.chan_type",
                      {0, 1, 2, 3});
}

double PlainRegister()
{
    return PlainSum("SELECT sum(fix_value) FROM fix_month WHERE copyyear = '2011' AND copy_month = '01'", {0})
           + PlainSum("SELECT CAST(c.a_chan_info AS REAL), c.value_m, k.code, k.e_name, c.a_e_place"
                      " FROM fix_card k JOIN fix_change c ON k.card = c.card"
                      " WHERE c.copyyear = '2011' AND c.fix_state = 1 AND c.add_flag IN ('a', 'd', 'e', 'b')"
                      " ORDER BY c.copyyear, c.copy_month, c.chan_date, c.card, c.sno",
                      {0, 1});
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const int cards : {10000, 100000}) {
        BenchAccountSet set(setup::CopySpec{.year = 2011, .month = 1});
        StartYear = 2007;
        StartMonth = QStringLiteral("01");
        CurYear = QStringLiteral("2011");
        CurMonth = QStringLiteral("12");
        Fill(cards);
        const int runs = 5;
        size_t sink = 0;
        double sum = 0;
        Report("general_ledger", cards, MedianMs(runs, [&](int) { sink += LoadGeneralLedger({}).size(); }),
               MedianMs(runs, [&](int) { sum += PlainGeneral(); }));
        const DetailLedgerChoice detail{QStringLiteral("03"), QString(), 2011, 2011, QStringLiteral("01"),
                                        QStringLiteral("12")};
        Report("detail_ledger", cards, MedianMs(runs, [&](int) { sink += LoadDetailLedger(detail)->size(); }),
               MedianMs(runs, [&](int) { sum += PlainDetail(); }));
        const RegisterChoice span{"2011", "01", "2011", "12", "", ""};
        Report("register", cards, MedianMs(runs, [&](int) { sink += ComputeRegister(span).size(); }),
               MedianMs(runs, [&](int) { sum += PlainRegister(); }));
        if (sink == 0 || sum == 0)
            std::fprintf(stderr, "nothing was read\n");
    }
    return 0;
}
