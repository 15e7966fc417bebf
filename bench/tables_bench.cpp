// Times the month tables of the asset books on generated account sets of 10 000 and 100 000
// cards in 50 departments and 500 classes (20 classes of the first level with 24
// sub-classes each): ten months of depreciation rows a card and a few additions, value
// changes, transfers and decreases (a million change rows at the larger size), monthly
// balances for 2011.
//
// The department summary of the open month (December) and the situation table are timed as
// their windows rebuild (the rows computed and the grid filled, as a new choice in the open
// window does) and open; the other tables as computed.
//
// Plain side: bare sqlite3 (prepared statements through the C API) reading, through the
// schema's best indexes, the rows each table's figures come from and adding them up in a
// bare loop or grouped statement, every amount as whole ten-thousandths in SQLite's
// integer sum() as the program adds them: for the department summary the month's balances
// by department and the month's changes by department in one grouped pass each; for the
// situation table the classes, the initial cards by class and the movements by class and
// section through the movements' index, rolled up into the classes above; for the class
// analysis the month's balances by class and the classes of the first level, as the
// program reads them. Where the program's statement is the fastest form, the plain side
// steps the same statement: the use-state summary and analysis take the cards' opening
// values grouped in one statement, each card's value before its first value change since
// the start from one numbered pass over the value changes (and, for the summary, the
// depreciation booked since from the depreciation rows' index, and the movements grouped by
// use state, kind and posting); the age tables take the cards in the books in card order
// joined to their department and to their depreciation up to the month, summed by card on
// the depreciation rows' covering index, each card over (or within) its life kept as the
// table's row: its texts, its life as years and months, its amounts written with two
// decimals, and the totals.
#include <QApplication>
#include <QHash>
#include <array>
#include <cstdlib>
#include <string>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "common/CodeLevels.h"
#include "ledgers/AssetTables.h"
#include "ledgers/StateTable.h"
#include "ledgers/frm_huizong1.h"
#include "ledgers/frm_state.h"
#include "platform/DataTable.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

void Fill(int cards)
{
    const BooksSetUp setUp;
    auto run = [](const char* sql) { DataConn->Execute(QString::fromUtf8(sql)); };
    DataConn->BeginTrans();
    run("WITH RECURSIVE m(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM m WHERE i < 119)"
        " INSERT OR IGNORE INTO acc_periods (copyyear, copy_month, start_date, end_date)"
        " SELECT printf('%04d', 2002 + i / 12), printf('%02d', i % 12 + 1),"
        " date(printf('%04d-%02d-01', 2002 + i / 12, i % 12 + 1)),"
        " date(printf('%04d-%02d-01', 2002 + i / 12, i % 12 + 1), '+1 month', '-1 day') FROM m");
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)"
        " INSERT INTO dept_info (dept_id, dept_name) SELECT printf('%02d', i), '部门' || i FROM n");
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)"
        " INSERT INTO fix_code (code, name, unit, sub_id_flag) SELECT printf('1%02d', i), '大类' || i, '台', 1 FROM n");
    run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 479)"
        " INSERT INTO fix_code (code, name, unit, sub_id_flag)"
        " SELECT printf('1%02d%02d', i / 24 + 1, i % 24 + 1), '小类' || i, '台', 0 FROM n");
    run("INSERT INTO fix_used (code, used_type) VALUES ('1', '在用'), ('2', '未使用'), ('3', '不需用'), ('4', '封存')");
    run("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('01', '购入', 'a'), ('02', '捐赠', 'a'),"
        " ('03', '报废', 'd'), ('04', '出售', 'd'), ('05', '盘亏', 'd'), ('06', '部门转移', 'b')");
    // Cards: one in ten added in 2011, one in fifty decreased in December, half entered
    // before the books started.
    DataConn->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?1 - 1)"
        " INSERT INTO fix_card (card, code, Dept_Id, add_date, dec_date, e_name, used_type, Value0, value, numb, dec,"
        "  dec0, year_total, fix_state, dec_method, work_total, b_reg_work, work_sum)"
        " SELECT printf('%08d', i + 1), printf('1%02d%02d', (i % 480) / 24 + 1, i % 24 + 1), printf('%02d', i % 50 + 1),"
        "  CASE WHEN i % 10 = 0 THEN printf('2011-%02d-05', i % 3 + 1) ELSE printf('%04d-03-01', 2002 + i % 9) END,"
        "  CASE WHEN i % 50 = 7 THEN '2011-12-20' END, '设备' || (i % 97),"
        "  CASE i % 4 WHEN 0 THEN '在用' WHEN 1 THEN '未使用' WHEN 2 THEN '不需用' ELSE '封存' END,"
        "  1000, 1000 + i % 7, 1, 300, 20, 60 + (i % 5) * 12, CASE WHEN i % 2 = 0 THEN '0' ELSE '1' END,"
        "  CASE WHEN i % 20 = 9 THEN '工作量法' END, 5000, i % 3000, i % 2500 FROM n"), {cards});
    run("WITH RECURSIVE m(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM m WHERE i < 12)"
        " INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, a_e_place, copyyear, copy_month)"
        " SELECT c.card, printf('2011-%02d-28', i), 'g', '计提折旧', '8.33', c.Dept_Id, '2011', printf('%02d', i)"
        " FROM fix_card c, m");
    run("INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, dec_total, a_e_place, copyyear,"
        " copy_month) SELECT card, add_date, 'a', CASE WHEN rowid % 2 THEN '购入' ELSE '捐赠' END, '1000', 50, Dept_Id,"
        " substr(add_date, 1, 4), substr(add_date, 6, 2) FROM fix_card WHERE add_date >= '2011-01-01'");
    run("INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, dec_total, a_e_place, copyyear,"
        " copy_month) SELECT card, dec_date, 'd', '报废', '1000', 300, Dept_Id, '2011', '12' FROM fix_card"
        " WHERE dec_date IS NOT NULL");
    run("INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, b_chan_info, a_e_place, copyyear,"
        " copy_month) SELECT card, printf('2011-%02d-10', rowid % 12 + 1), 'e',"
        " CASE WHEN rowid % 3 THEN '原值调增' ELSE '原值调减' END, '120', '1000', Dept_Id, '2011',"
        " printf('%02d', rowid % 12 + 1) FROM fix_card WHERE rowid % 20 = 3");
    run("INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, b_chan_info, value_m, dec_m,"
        " copyyear, copy_month) SELECT card, printf('2011-%02d-12', rowid % 12 + 1), 'b', '部门转移',"
        " printf('%02d', (rowid + 1) % 50 + 1), Dept_Id, 1000, 100, '2011', printf('%02d', rowid % 12 + 1)"
        " FROM fix_card WHERE rowid % 20 = 5");
    run("WITH RECURSIVE m(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM m WHERE i < 12)"
        " INSERT INTO fix_month (copyyear, copy_month, dept_id, fix_code, fix_value, fix_add, fix_dec, dec_total,"
        "  dec_plan, fix_dept_in, fix_dept_out)"
        " SELECT '2011', printf('%02d', m.i), d.dept_id, c.code, 10000, 100, 50, 1000, 20, 5, 5"
        " FROM m, dept_info d, fix_code c WHERE c.sub_id_flag = 0 AND (d.rowid + c.rowid) % 5 = 0");
    DataConn->CommitTrans();
    DataConn->Execute(QStringLiteral("ANALYZE"));
}

// The month's figures by a key column, summed in a hash as a bare loop would.
double PlainGrouped(const char* sql, int columns)
{
    QHash<QByteArray, double> sums;
    PlainRows(sql, [&](sqlite3_stmt* s) {
        double& v = sums[QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))];
        for (int c = 1; c <= columns; ++c) v += sqlite3_column_double(s, c);
    });
    double total = 0;
    for (double v : sums) total += v;
    return total;
}

// The department summary: the month's balances by department and, for the open month, its
// changes by department and its transfers by the two departments, each in one grouped pass.
double PlainSummaryDept(bool open)
{
    double sum = PlainSum("SELECT dept_id, sum(" PLAIN_UNITS("fix_value") "), sum(" PLAIN_UNITS("fix_add") ") + sum(" PLAIN_UNITS("fix_value_add") ") + sum(" PLAIN_UNITS("fix_dept_in") "),"
                          " sum(" PLAIN_UNITS("fix_dec") ") + sum(" PLAIN_UNITS("fix_value_dec") ") + sum(" PLAIN_UNITS("fix_dept_out") "), sum(" PLAIN_UNITS("dec_total") "),"
                          " sum(" PLAIN_UNITS("dec_dept_out") ") + sum(" PLAIN_UNITS("dec_dec") "), sum(" PLAIN_UNITS("dec_plan") ") + sum(" PLAIN_UNITS("dec_add") ") + sum(" PLAIN_UNITS("dec_dept_in") ")"
                          " FROM fix_month WHERE copyyear = '2011' AND copy_month = '12' GROUP BY dept_id",
                          {1, 2, 3, 4, 5, 6});
    if (open)
        sum += PlainSum("SELECT a_e_place, sum(CASE WHEN add_flag IN ('a','A','e','E') THEN " PLAIN_UNITS("CAST(a_chan_info AS REAL)") " END),"
                        " sum(CASE WHEN add_flag IN ('d','D') THEN " PLAIN_UNITS("CAST(a_chan_info AS REAL)") " END),"
                        " sum(CASE WHEN add_flag IN ('d','D') THEN " PLAIN_UNITS("dec_total") " END),"
                        " sum(CASE WHEN add_flag IN ('g','G') THEN " PLAIN_UNITS("CAST(a_chan_info AS REAL)")
                        "  WHEN add_flag IN ('a','A') THEN " PLAIN_UNITS("dec_total") " END)"
                        " FROM fix_change WHERE fix_state = 1 AND add_flag IN ('a','A','d','D','e','E','g','G')"
                        " AND chan_date >= '2011-12-01' AND chan_date <= '2011-12-31' GROUP BY a_e_place",
                        {1, 2, 3, 4})
               + PlainSum("SELECT a_chan_info, b_chan_info, sum(" PLAIN_UNITS("value_m") "), sum(" PLAIN_UNITS("dec_m") ") FROM fix_change"
                          " WHERE add_flag IN ('a','A','d','D','e','E','b','B') AND add_flag IN ('b','B')"
                          " AND fix_state = 1 AND chan_date >= '2011-12-01' AND chan_date <= '2011-12-31' GROUP BY 1, 2",
                          {2, 3});
    static std::vector<QStringList> names;
    names = {};
    PlainRows("SELECT dept_id, dept_name FROM dept_info ORDER BY dept_id", [&](sqlite3_stmt* s) {
        names.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)))});
    });
    return sum + double(names.size());
}

double PlainSummaryClass(const char* month)
{
    const QByteArray m(month);
    return PlainGrouped(("SELECT fix_code, " PLAIN_UNITS("fix_value") ", " PLAIN_UNITS("dec_total") " FROM fix_month WHERE copyyear = '2011' AND copy_month = '"
                         + m + "'").constData(),
                        2)
           + PlainGrouped(("SELECT b.code, " PLAIN_UNITS("CAST(a.a_chan_info AS REAL)") ", " PLAIN_UNITS("a.dec_total") " FROM fix_change a JOIN fix_card b"
                           " ON a.card = b.card WHERE a.copyyear = '2011' AND a.copy_month = '"
                           + m + "'").constData(),
                          2);
}

// The cards in the books at the start date (?1): their value before the earliest value
// change since, from one numbered pass over the value changes' index, as the program
// found fastest.
#define IN_BOOKS_AT_START                                                                                           \
    " FROM fix_card c LEFT JOIN (SELECT card, b FROM (SELECT e.card, ifnull(e.b_chan_info, '') AS b,"                \
    " row_number() OVER (PARTITION BY e.card ORDER BY e.chan_date, e.sno) AS n FROM fix_change e"                    \
    " WHERE e.add_flag IN ('a','A','d','D','e','E','b','B') AND e.add_flag IN ('e','E') AND e.chan_date >= ?1)"     \
    " WHERE n = 1) f ON f.card = c.card"                                                                           \
    " WHERE c.add_date < ?1 AND (ifnull(c.dec_date, '') = '' OR c.dec_date >= ?1)"

// Steps a statement with its dates, adding up the integer columns from `first` on.
double PlainUnitSums(const char* sql, int first, const char* start, const char* end = nullptr)
{
    PlainStatement statement(sql);
    if (end)
        statement.bind(start, end);
    else
        statement.bind(start);
    qint64 units = 0;
    statement.run([&](sqlite3_stmt* st) {
        for (int c = first; c < sqlite3_column_count(st); ++c)
            units += sqlite3_column_int64(st, c);
    });
    return double(units) / 10000;
}

// The cards' opening values by use state and class, exactly.
double PlainCardOpenings(const char* start)
{
    return PlainUnitSums("SELECT c.used_type, c.code, sum(" PLAIN_UNITS("CAST(ifnull(f.b, c.value) AS REAL)") ")"
                         IN_BOOKS_AT_START " GROUP BY c.used_type, c.code",
                         2, start);
}

// The use-state summary: the openings by use state with the depreciation booked since taken
// back card by card from the depreciation rows' index, and the movements by use state, kind
// and posting in one grouped pass.
double PlainSummaryUse(const char* start, const char* end)
{
    return PlainUnitSums("SELECT c.used_type, sum(" PLAIN_UNITS("CAST(ifnull(f.b, c.value) AS REAL)") "), sum("
                         PLAIN_UNITS("c.dec") " + " PLAIN_UNITS("c.dec0") " - ifnull((SELECT sum("
                         PLAIN_UNITS("CAST(g.a_chan_info AS REAL)") ") FROM fix_change g WHERE g.card = c.card"
                         " AND g.add_flag IN ('g','G') AND g.chan_date >= ?1), 0))"
                         IN_BOOKS_AT_START " GROUP BY c.used_type",
                         1, start)
           + PlainUnitSums("SELECT b.used_type, lower(a.add_flag), ifnull(a.chan_type, '') = '原值调增', a.fix_state = 1,"
                           " sum(" PLAIN_UNITS("CAST(a.a_chan_info AS REAL)") "), sum(" PLAIN_UNITS("a.dec_total") ")"
                           " FROM fix_change a JOIN fix_card b ON a.card = b.card"
                           " WHERE a.add_flag IN ('a','A','d','D','e','E','g','G') AND a.chan_date >= ?1"
                           " AND a.chan_date <= ?2 GROUP BY 1, 2, 3, 4",
                           4, start, end);
}

double PlainChangeStatement()
{
    return PlainSum("SELECT chan_type FROM fix_chan_type WHERE add_flag = 'a' OR add_flag = 'd'", {})
           + PlainSum("SELECT sum(" PLAIN_UNITS("fix_value") "), sum(" PLAIN_UNITS("dec_total") "), sum(" PLAIN_UNITS("dec_plan") ") FROM fix_month WHERE copyyear = '2011'"
                      " AND copy_month = '12'",
                      {0, 1, 2})
           + PlainGrouped("SELECT add_flag || chan_type, " PLAIN_UNITS("CAST(a_chan_info AS REAL)") ", " PLAIN_UNITS("dec_total") " FROM fix_change"
                          " WHERE copyyear = '2011' AND copy_month = '12' AND fix_state = 1",
                          2);
}

// The class analysis: the month's balances by class, and the classes of the first level.
double PlainAnalysisClass()
{
    static std::vector<QStringList> names;
    names = {};
    PlainRows("SELECT code, name FROM fix_code WHERE length(code) = 3 ORDER BY code", [&](sqlite3_stmt* s) {
        names.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)))});
    });
    return PlainGrouped("SELECT fix_code, sum(" PLAIN_UNITS("fix_value") ") FROM fix_month WHERE copyyear = '2011' AND copy_month = '12'"
                        " GROUP BY fix_code",
                        1)
           + double(names.size());
}

// The cards in the books at the month's end in card order with their department's name
// and their depreciation up to the month, summed by card from the depreciation rows'
// covering index (year, then month, as the index can take them) and joined in one
// statement, as the program found fastest; each card's texts kept as a row.
double PlainAge(bool over)
{
    static std::vector<QStringList> rows;
    std::vector<QStringList> fresh;
    PlainStatement statement(
        "SELECT c.card, c.e_name, c.E_Type, d.dept_name, c.add_date, c.year_total, " PLAIN_UNITS("ifnull(c.value, c.Value0)")
        ", " PLAIN_UNITS("c.dec0") " + ifnull(g.sumdec, 0), c.work_total, ifnull(c.b_reg_work, 0) + ifnull(c.work_sum, 0),"
        " ifnull(c.dec_method, '') = '工作量法'"
        " FROM fix_card c JOIN dept_info d ON d.dept_id = c.dept_id"
        " LEFT JOIN (SELECT card, sum(" PLAIN_UNITS("CAST(a_chan_info AS REAL)") ") AS sumdec FROM fix_change"
        "  WHERE add_flag IN ('g','G') AND (copyyear < ?2 OR copyyear = ?2 AND copy_month <= ?3)"
        "  GROUP BY card) g ON g.card = c.card"
        " WHERE (ifnull(c.dec_date, '') = '' OR c.dec_date >= ?1) AND c.add_date < ?1 ORDER BY c.card");
    const auto amount = [](double v) { return v == 0 ? QStringLiteral("0") : QString::number(v, 'f', 2); };
    qint64 totals[3] = {};
    double workTotals[3] = {};
    statement.bind("2011-12-31", "2011", "12").run([&](sqlite3_stmt* st) {
        const bool workload = sqlite3_column_int(st, 10) != 0;
        const int life = sqlite3_column_int(st, 5);
        const double total = sqlite3_column_double(st, 8), used = sqlite3_column_double(st, 9);
        const char* added = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
        const int months = (2011 - std::atoi(added)) * 12 + 12 - std::atoi(added + 5);
        if ((workload ? used >= total : months > life) != over)
            return;
        const qint64 f[3] = {sqlite3_column_int64(st, 6), sqlite3_column_int64(st, 7),
                             sqlite3_column_int64(st, 6) - sqlite3_column_int64(st, 7)};
        const double w[3] = {workload ? total : 0, workload ? used : 0, workload ? total - used : 0};
        QStringList row{PlainText(st, 0), PlainText(st, 1), PlainText(st, 2), PlainText(st, 3),
                        PlainText(st, 4).left(10), workload ? QString() : PlainLifeText(life)};
        for (int i = 0; i < 3; ++i) {
            row << amount(double(f[i]) / 10000);
            totals[i] += f[i];
        }
        for (int i = 0; i < 3; ++i) {
            row << amount(w[i]);
            workTotals[i] += w[i];
        }
        fresh.push_back(std::move(row));
    });
    QStringList last{QStringLiteral("合计"), QString(), QString(), QString(), QString(), QString()};
    for (const qint64 t : totals) last << amount(double(t) / 10000);
    for (const double t : workTotals) last << amount(t);
    fresh.push_back(std::move(last));
    rows.swap(fresh);
    return double(totals[0]) / 10000 + workTotals[0] + double(rows.size());
}

// The situation table of 2011 for all departments: the classes, the initial cards by class
// and the movements by class and section through the movements' index, each class taking
// in the figures of the classes its code begins.
double PlainState()
{
    std::vector<std::pair<QString, std::array<double, 10>>> groups;
    PlainRows("SELECT code, total(numb), sum(" PLAIN_UNITS("value0") ") FROM fix_card WHERE fix_state = '0' GROUP BY code",
              [&](sqlite3_stmt* s) {
                  groups.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                                    {sqlite3_column_double(s, 1), sqlite3_column_double(s, 2)}});
              });
    PlainRows("SELECT b.code,"
              " total(CASE WHEN a.chan_date < '2011-01-01' AND a.add_flag IN ('a','A') THEN 1"
              "  WHEN a.chan_date < '2011-01-01' AND a.add_flag IN ('d','D') THEN -1 END),"
              " sum(CASE WHEN a.chan_date < '2011-01-01' THEN " PLAIN_UNITS("CAST(a.a_chan_info AS REAL)") " END),"
              " total(CASE WHEN a.chan_date >= '2011-01-01' AND a.chan_date <= '2011-12-31' AND a.add_flag IN ('a','A')"
              "  THEN 1 END),"
              " sum(CASE WHEN a.chan_date >= '2011-01-01' AND a.chan_date <= '2011-12-31' THEN"
              "  " PLAIN_UNITS("CAST(a.a_chan_info AS REAL)") " END),"
              " total(CASE WHEN a.chan_date >= '2011-01-01' AND a.chan_date <= '2011-12-31' AND a.add_flag IN ('d','D')"
              "  THEN 1 END),"
              " total(CASE WHEN a.chan_date <= '2011-12-31' AND a.add_flag IN ('a','A') THEN 1 END),"
              " sum(CASE WHEN a.chan_date <= '2011-12-31' THEN " PLAIN_UNITS("CAST(a.a_chan_info AS REAL)") " END),"
              " total(CASE WHEN a.chan_date <= '2011-12-31' AND a.add_flag IN ('d','D') THEN 1 END)"
              " FROM fix_change a JOIN fix_card b ON a.card = b.card"
              " WHERE a.add_flag IN ('a','A','d','D','e','E','b','B') AND a.add_flag IN ('a','A','d','D','e','E')"
              " GROUP BY b.code",
              [&](sqlite3_stmt* s) {
                  std::array<double, 10> f{};
                  for (int c = 1; c <= 8; ++c)
                      f[size_t(c + 1)] = sqlite3_column_double(s, c);
                  groups.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))), f});
              });
    static std::vector<QStringList> rows;
    rows = {};
    double sum = 0;
    PlainRows("SELECT name, code, unit FROM fix_code ORDER BY code", [&](sqlite3_stmt* s) {
        const QString code = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        std::array<double, 10> f{};
        for (const auto& [key, g] : groups)
            if (key.startsWith(code))
                for (size_t i = 0; i < f.size(); ++i)
                    f[i] += g[i];
        rows.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))), code});
        for (double x : f)
            sum += x;
    });
    return sum + double(rows.size());
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 1800);
    BenchSystem system;
    for (const int cards : {10000, 100000}) {
        BenchAccountSet set(setup::CopySpec{.year = 2011, .month = 1});
        StartYear = 2002;
        StartMonth = QStringLiteral("01");
        CurYear = QStringLiteral("2011");
        CurMonth = QStringLiteral("12");
        ClassCodeLens = {2, 3, 2, 0, 0, 0, 0};
        Fill(cards);

        const int runs = 3;
        auto time = [&](const char* job, const std::function<size_t()>& ours, const std::function<double()>& plain) {
            if (!JobWanted(job))
                return;
            size_t rows = 0;
            double sum = 0;
            const PairedTimes times = PairedMs(runs, [&](int) { rows = ours(); }, [&](int) { sum = plain(); });
            Require(rows > 0 && sum != 0, job, QStringLiteral("nothing was read"));
            Report(job, cards, times);
        };
        TimeWindow(
            "summary_dept_open", cards, runs,
            [] {
                frm_huizong1* window = frm_huizong1::Instance();
                window->SetData(0, QStringLiteral("2011"), QStringLiteral("12"));
                window->showMaximized();
                return window->dt1;
            },
            [] { frm_huizong1::Loaded()->SetData(0, QStringLiteral("2011"), QStringLiteral("12")); },
            [] { return PlainSummaryDept(true); });
        time("summary_dept_closed", [&] { return LoadSummaryTable({0, "2011", "06"}).size(); },
             [&] { return PlainSummaryDept(false); });
        for (const auto& [month, open] : {std::pair{"12", true}, std::pair{"06", false}}) {
            const QString m = QString::fromLatin1(month);
            const std::string tag = open ? "_open" : "_closed";
            time(("summary_use" + tag).c_str(), [&] { return LoadSummaryTable({1, "2011", m}).size(); }, [&] {
                return open ? PlainSummaryUse("2011-12-01", "2011-12-31") : PlainSummaryUse("2011-06-01", "2011-06-30");
            });
            time(("summary_class" + tag).c_str(), [&] { return LoadSummaryTable({2, "2011", m, 2, true}).size(); },
                 [&] { return PlainSummaryClass(month); });
        }
        time("analysis_class", [&] { return LoadAnalysisTable({0, "2011", "12", 2, true}).size(); },
             [&] { return PlainAnalysisClass(); });
        time("analysis_dept", [&] { return LoadAnalysisTable({1, "2011", "12", 2, true}).size(); }, [&] {
            return PlainGrouped("SELECT dept_id || fix_code, " PLAIN_UNITS("fix_value") " FROM fix_month WHERE copyyear = '2011'"
                                " AND copy_month = '12'",
                                1);
        });
        time("analysis_use", [&] { return LoadAnalysisTable({2, "2011", "12", 2, true}).size(); },
             [&] { return PlainCardOpenings("2011-12-01"); });
        time("total_movement", [&] { return LoadChangeStatement("2011", "12").size(); },
             [&] { return PlainChangeStatement(); });
        time("over_age", [&] { return LoadAgeRows(true, "2011.12").size(); }, [&] { return PlainAge(true); });
        time("in_service_age", [&] { return LoadAgeRows(false, "2011.12").size(); }, [&] { return PlainAge(false); });
        TimeWindow(
            "situation", cards, runs,
            [] {
                frm_state* window = frm_state::Instance();
                window->StartWindow(QString(), QString(), QStringLiteral("2011-01-01"), QStringLiteral("2011-12-31"),
                                    QString(), true, false);
                return window->dt1;
            },
            [] { frm_state::Loaded()->LoadStateTable(); }, PlainState);
    }
    return 0;
}
