// Times the general ledger, the detail ledger of one department and of all departments over
// a year, and the register of a year on generated account sets of 10 000 and 100 000 cards:
// five years of monthly balances (ten departments by twenty classes), and ten change rows
// of one year per card (an addition for some, value changes, transfers and decreases for a
// few, monthly depreciation rows for the rest): a million change rows at the larger size.
//
// The detail ledger and the register are timed as their windows open: the window made, the
// ledger computed and its grid filled. The general ledger is timed as computed.
//
// Plain side: bare sqlite3 (prepared statements stepped through the C API) reading, through
// the schema's best indexes, what the same figures need and adding them up in a bare loop:
// the general ledger's monthly sums; for the detail ledger the opening count and balances,
// the listed changes with their texts in date order and each month's depreciation sum and
// last date; for the register the opening balance and its changes with their texts and
// department names in period order. That is the ledgers' own reading, without their rows of
// cell texts and the grid. Amounts are read and summed as whole ten-thousandths (SQLite's
// integer sum()), as the ledgers add them.
//
// With ZCGL_BENCH_ROWS=<file>, the detail ledgers' rows of every size (all departments, one
// department, one class) are written to the file, so two builds can be compared.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <string>
#include <sqlite3.h>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/GeneralLedger.h"
#include "ledgers/frmMxz1.h"
#include "ledgers/frm_dengjibu.h"
#include "ledgers/frm_dengjibu1.h"
#include "platform/DataTable.h"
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
    const BooksSetUp setUp;
    DataConn->BeginTrans();
    auto dept = DataConn->Prepare(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name) VALUES (?, ?)"));
    for (int d = 0; d < 10; ++d)
        dept.execute({Dept(d), QStringLiteral("部门%1").arg(d + 1)});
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

QString Text(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

double PlainGeneral()
{
    return PlainSum("SELECT copyyear, copy_month, sum(" PLAIN_UNITS("fix_value") "), sum(" PLAIN_UNITS("fix_add") ") + sum(" PLAIN_UNITS("fix_value_add") "), sum(" PLAIN_UNITS("fix_dec") ") +"
                    " sum(" PLAIN_UNITS("fix_value_dec") "), sum(" PLAIN_UNITS("dec_plan") ") + sum(" PLAIN_UNITS("dec_add") "), sum(" PLAIN_UNITS("dec_dec") "), sum(" PLAIN_UNITS("dec_total") ") FROM fix_month"
                    " GROUP BY copyyear, copy_month ORDER BY copyyear, copy_month",
                    {2, 3, 4, 5, 6, 7})
           + PlainSum("SELECT sum(CASE WHEN a.add_flag = 'a' THEN " PLAIN_UNITS("CAST(a.a_chan_info AS REAL)") " END),"
                      " sum(CASE WHEN a.add_flag = 'g' THEN " PLAIN_UNITS("CAST(a.a_chan_info AS REAL)") " END),"
                      " sum(CASE WHEN a.add_flag = 'd' THEN " PLAIN_UNITS("a.dec_total") " END)"
                      " FROM fix_change a JOIN fix_card b ON a.card = b.card"
                      " WHERE a.copyyear = '2011' AND a.copy_month = '12'",
                      {0, 1, 2});
}

// The detail ledger of 2011 for department 03, or for all departments when `dept` is empty.
double PlainDetail(const QByteArray& dept)
{
    const bool all = dept.isEmpty();
    const QByteArray cardDept = all ? QByteArray() : " AND dept_id = '" + dept + "'";
    // Opening quantity: cards added before the first day, less those decreased before it,
    // with the transfers of the cards added before it dated on or after it undone.
    double sum = PlainSum(("SELECT total(ifnull(add_date, '') <> '' AND add_date < '2011-01-01')"
                           " - total(ifnull(dec_date, '') <> '' AND dec_date < '2011-01-01') FROM fix_card WHERE 1"
                           + cardDept).constData(),
                          {0})
                 + PlainSum(("SELECT sum(" PLAIN_UNITS("fix_value") "), sum(" PLAIN_UNITS("dec_total") ") FROM fix_month WHERE copyyear = '2011'"
                             " AND copy_month = '01'" + cardDept).constData(),
                            {0, 1});
    if (!all)
        sum += PlainSum(("SELECT total(CASE WHEN c.b_chan_info = '" + dept + "' THEN 1 WHEN c.a_chan_info = '" + dept
                         + "' THEN -1 END) FROM fix_change c JOIN fix_card k ON k.card = c.card"
                           " WHERE c.add_flag IN ('a','A','d','D','e','E','b','B') AND c.add_flag IN ('b', 'B')"
                           " AND c.chan_date >= '2011-01-01' AND ifnull(k.add_date, '') <> ''"
                           " AND k.add_date < '2011-01-01'")
                            .constData(),
                        {0});
    // The listed changes in date order with the texts they show, running the balances.
    const QByteArray which = all ? QByteArray(" AND c.add_flag IN ('a','A','d','D','e','E')")
                                 : " AND (c.add_flag IN ('a','A','d','D','e','E') AND c.a_e_place = '" + dept
                                       + "' OR c.add_flag IN ('b','B') AND (c.a_chan_info = '" + dept
                                       + "' OR c.b_chan_info = '" + dept + "'))";
    static std::vector<QStringList> listed;
    listed = {};
    PlainRows(("SELECT c.chan_date, c.card, c.chan_reason, k.e_name, " PLAIN_UNITS("CAST(c.a_chan_info AS REAL)") ", "
               PLAIN_UNITS("c.dec_total") ", " PLAIN_UNITS("c.value_m") ", " PLAIN_UNITS("c.dec_m") " FROM fix_change c JOIN fix_card k ON k.card = c.card"
               " WHERE c.add_flag IN ('a','A','d','D','e','E','b','B') AND c.copyyear = '2011' AND c.fix_state = 1"
               + which + " ORDER BY c.chan_date, c.card, c.chan_type")
                  .constData(),
              [&](sqlite3_stmt* s) {
                  listed.push_back({Text(s, 0), Text(s, 1), Text(s, 2), Text(s, 3)});
                  for (int c = 4; c < 8; ++c)
                      sum += sqlite3_column_double(s, c);
              });
    // Each month's depreciation, dated by its last row, from the depreciation rows' index.
    PlainRows(("SELECT c.copy_month, max(c.chan_date), sum(" PLAIN_UNITS("CAST(c.a_chan_info AS REAL)") ") FROM fix_change c"
               " WHERE c.add_flag IN ('g','G') AND c.copyyear = '2011' AND c.fix_state = 1"
               + (all ? QByteArray() : " AND c.a_e_place = '" + dept + "'")
               + " AND EXISTS (SELECT 1 FROM fix_card k WHERE k.card = c.card) GROUP BY c.copy_month")
                  .constData(),
              [&](sqlite3_stmt* s) {
                  listed.push_back({Text(s, 1)});
                  sum += sqlite3_column_double(s, 2);
              });
    return sum + double(listed.size());
}

double PlainRegister()
{
    QHash<QString, QString> depts;
    PlainRows("SELECT dept_id, dept_name FROM dept_info", [&](sqlite3_stmt* s) { depts.insert(Text(s, 0), Text(s, 1)); });
    double balance = PlainSum("SELECT sum(" PLAIN_UNITS("fix_value") ") FROM fix_month WHERE copyyear = '2011' AND copy_month = '01'", {0});
    static std::vector<QStringList> listed;
    listed = {};
    PlainRows("SELECT c.chan_date, k.code, c.card, k.e_name, c.chan_type, c.a_e_place, c.a_chan_info, c.b_chan_info,"
              " " PLAIN_UNITS("CAST(c.a_chan_info AS REAL)") ", " PLAIN_UNITS("c.value_m") ", c.add_flag IN ('b','B')"
              " FROM fix_change c JOIN fix_card k ON k.card = c.card"
              " WHERE c.add_flag IN ('a','A','d','D','e','E','b','B') AND c.copyyear = '2011' AND c.fix_state = 1"
              " ORDER BY c.copyyear, c.copy_month, c.chan_date, c.card, c.sno",
              [&](sqlite3_stmt* s) {
                  const bool transfer = sqlite3_column_int(s, 10) != 0;
                  const QStringList head{Text(s, 0), Text(s, 1), Text(s, 2), Text(s, 3), Text(s, 4)};
                  if (transfer) {
                      listed.push_back(head + QStringList{depts.value(Text(s, 7))});
                      listed.push_back(head + QStringList{depts.value(Text(s, 6))});
                  } else {
                      balance += sqlite3_column_double(s, 8);
                      listed.push_back(head + QStringList{depts.value(Text(s, 5))});
                  }
              });
    return balance + double(listed.size());
}

// Appends the detail ledgers' rows to the file ZCGL_BENCH_ROWS names, if any.
void WriteDetailRows(int cards)
{
    const QString path = qEnvironmentVariable("ZCGL_BENCH_ROWS");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    for (const auto& [dept, code] : {std::pair{"", ""}, std::pair{"03", ""}, std::pair{"", "105"}}) {
        file.write(QStringLiteral("cards=%1 dept=%2 code=%3\n").arg(cards).arg(dept, code).toUtf8());
        const auto rows = LoadDetailLedger({QString::fromLatin1(dept), QString::fromLatin1(code), 2011, 2011,
                                            QStringLiteral("01"), QStringLiteral("12")});
        for (const QStringList& row : rows.value_or(std::vector<QStringList>{}))
            file.write(row.join(QLatin1Char('|')).toUtf8() + '\n');
    }
}

frmMxz1* OpenDetailLedger(const QString& dept)
{
    frmMxz1* window = frmMxz1::Instance();
    // Shown, the window builds the ledger as it becomes the active window.
    window->StartForm(dept, QString(), QString(), QString(), 2011, 2011, QStringLiteral("01"), QStringLiteral("12"));
    return window;
}

frm_dengjibu1* OpenRegister()
{
    frm_dengjibu* dialog = frm_dengjibu::Instance();
    dialog->cmbSYear->setCurrentText(QStringLiteral("2011"));
    dialog->cmbSYear_Click();
    dialog->cmbSMonth->setCurrentText(QStringLiteral("01"));
    dialog->cmbEYear->setCurrentText(QStringLiteral("2011"));
    dialog->cmbEYear_Click();
    dialog->cmbEMonth->setCurrentText(QStringLiteral("12"));
    dialog->cmdOK_Click();
    return frm_dengjibu1::Loaded();
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 1800);
    BenchSystem system;
    for (const int cards : {10000, 100000}) {
        BenchAccountSet set(setup::CopySpec{.year = 2011, .month = 1});
        StartYear = 2007;
        StartMonth = QStringLiteral("01");
        CurYear = QStringLiteral("2011");
        CurMonth = QStringLiteral("12");
        Fill(cards);
        WriteDetailRows(cards);
        const int runs = 5;
        if (JobWanted("general_ledger")) {
            size_t rows = 0;
            double sum = 0;
            const PairedTimes times = PairedMs(
                runs, [&](int) { rows = LoadGeneralLedger({}).size(); }, [&](int) { sum = PlainGeneral(); });
            Require(rows > 0 && sum != 0, "general_ledger", QStringLiteral("nothing was read"));
            Report("general_ledger", cards, times);
        }
        for (const auto& [job, dept] : {std::pair{"detail_ledger", "03"}, std::pair{"detail_ledger_all", ""}}) {
            const QString id = QString::fromLatin1(dept);
            TimeWindow(
                job, cards, runs, [&] { return OpenDetailLedger(id)->dt1; },
                [] { frmMxz1::Loaded()->Form_Activate(); }, [&] { return PlainDetail(QByteArray(dept)); });
        }
        TimeWindow(
            "register", cards, runs, [] { return OpenRegister()->dt1; }, [] { frm_dengjibu::Instance()->cmdOK_Click(); },
            PlainRegister);
    }
    return 0;
}
