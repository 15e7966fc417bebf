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
// bare loop or grouped statement: for the department summary the month's balances by
// department and the month's changes by department in one grouped pass each; for the
// situation table the classes, the initial cards by class and the movements by class and
// section through the movements' index, rolled up into the classes above; for the class
// analysis the month's balances by class and the classes of the first level, as the
// program reads them; for the age tables the cards in the books and their depreciation
// rows up to the month through the depreciation rows' covering index.
#include <QApplication>
#include <QHash>
#include <array>
#include <string>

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
    double sum = PlainSum("SELECT dept_id, total(fix_value), total(fix_add) + total(fix_value_add) + total(fix_dept_in),"
                          " total(fix_dec) + total(fix_value_dec) + total(fix_dept_out), total(dec_total),"
                          " total(dec_dept_out) + total(dec_dec), total(dec_plan) + total(dec_add) + total(dec_dept_in)"
                          " FROM fix_month WHERE copyyear = '2011' AND copy_month = '12' GROUP BY dept_id",
                          {1, 2, 3, 4, 5, 6});
    if (open)
        sum += PlainSum("SELECT a_e_place, total(CASE WHEN add_flag IN ('a','A','e','E') THEN CAST(a_chan_info AS REAL) END),"
                        " total(CASE WHEN add_flag IN ('d','D') THEN CAST(a_chan_info AS REAL) END),"
                        " total(CASE WHEN add_flag IN ('d','D') THEN dec_total END),"
                        " total(CASE WHEN add_flag IN ('g','G') THEN CAST(a_chan_info AS REAL)"
                        "  WHEN add_flag IN ('a','A') THEN dec_total END)"
                        " FROM fix_change WHERE fix_state = 1 AND add_flag IN ('a','A','d','D','e','E','g','G')"
                        " AND chan_date >= '2011-12-01' AND chan_date <= '2011-12-31' GROUP BY a_e_place",
                        {1, 2, 3, 4})
               + PlainSum("SELECT a_chan_info, b_chan_info, total(value_m), total(dec_m) FROM fix_change"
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
    return PlainGrouped(("SELECT fix_code, fix_value, dec_total FROM fix_month WHERE copyyear = '2011' AND copy_month = '"
                         + m + "'").constData(),
                        2)
           + PlainGrouped(("SELECT b.code, CAST(a.a_chan_info AS REAL), a.dec_total FROM fix_change a JOIN fix_card b"
                           " ON a.card = b.card WHERE a.copyyear = '2011' AND a.copy_month = '"
                           + m + "'").constData(),
                          2);
}

// The cards in the books at the start date with their value before the earliest value
// change since and their depreciation less what was booked since.
double PlainCardOpenings(const char* start)
{
    const QByteArray s(start);
    QHash<QByteArray, double> firstValue, booked;
    PlainRows(("SELECT card, b_chan_info FROM fix_change WHERE add_flag = 'e' AND chan_date >= '" + s
               + "' ORDER BY card, chan_date, sno").constData(),
              [&](sqlite3_stmt* st) {
                  const QByteArray card(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                  if (!firstValue.contains(card))
                      firstValue.insert(card, sqlite3_column_double(st, 1));
              });
    PlainRows(("SELECT card, CAST(a_chan_info AS REAL) FROM fix_change WHERE add_flag = 'g' AND chan_date >= '" + s + "'")
                  .constData(),
              [&](sqlite3_stmt* st) {
                  booked[QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))] += sqlite3_column_double(st, 1);
              });
    double sum = 0;
    PlainRows(("SELECT card, used_type, value, dec + dec0 FROM fix_card WHERE add_date < '" + s
               + "' AND (dec_date IS NULL OR dec_date >= '" + s + "')")
                  .constData(),
              [&](sqlite3_stmt* st) {
                  const QByteArray card(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                  sum += firstValue.value(card, sqlite3_column_double(st, 2)) + sqlite3_column_double(st, 3)
                         - booked.value(card);
              });
    return sum;
}

double PlainSummaryUse(const char* start, const char* end)
{
    const QByteArray s(start), e(end);
    return PlainCardOpenings(start)
           + PlainGrouped(("SELECT b.used_type, CAST(a.a_chan_info AS REAL), a.dec_total FROM fix_change a JOIN fix_card b"
                           " ON a.card = b.card WHERE a.add_flag IN ('a','d','e','g') AND a.chan_date >= '"
                           + s + "' AND a.chan_date <= '" + e + "'")
                              .constData(),
                          2);
}

double PlainChangeStatement()
{
    return PlainSum("SELECT chan_type FROM fix_chan_type WHERE add_flag = 'a' OR add_flag = 'd'", {})
           + PlainSum("SELECT sum(fix_value), sum(dec_total), sum(dec_plan) FROM fix_month WHERE copyyear = '2011'"
                      " AND copy_month = '12'",
                      {0, 1, 2})
           + PlainGrouped("SELECT add_flag || chan_type, CAST(a_chan_info AS REAL), dec_total FROM fix_change"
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
    return PlainGrouped("SELECT fix_code, total(fix_value) FROM fix_month WHERE copyyear = '2011' AND copy_month = '12'"
                        " GROUP BY fix_code",
                        1)
           + double(names.size());
}

// The cards in the books with their depreciation up to the month, the depreciation rows
// read from their covering index (year, then month, as the index can take them).
double PlainAge()
{
    QHash<QByteArray, double> depr;
    PlainRows("SELECT card, CAST(a_chan_info AS REAL) FROM fix_change WHERE add_flag IN ('g','G')"
              " AND (copyyear < '2011' OR copyyear = '2011' AND copy_month <= '12')",
              [&](sqlite3_stmt* st) {
                  depr[QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))] += sqlite3_column_double(st, 1);
              });
    double sum = 0;
    PlainRows("SELECT c.card, c.value, c.dec0, c.year_total, d.dept_name, c.add_date FROM fix_card c JOIN dept_info d"
              " ON d.dept_id = c.dept_id WHERE (c.dec_date IS NULL OR c.dec_date >= '2011-12-31')"
              " AND c.add_date < '2011-12-31' ORDER BY c.card",
              [&](sqlite3_stmt* st) {
                  sum += sqlite3_column_double(st, 1) - sqlite3_column_double(st, 2)
                         - depr.value(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
              });
    return sum;
}

// The situation table of 2011 for all departments: the classes, the initial cards by class
// and the movements by class and section through the movements' index, each class taking
// in the figures of the classes its code begins.
double PlainState()
{
    std::vector<std::pair<QString, std::array<double, 10>>> groups;
    PlainRows("SELECT code, total(numb), total(value0) FROM fix_card WHERE fix_state = '0' GROUP BY code",
              [&](sqlite3_stmt* s) {
                  groups.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                                    {sqlite3_column_double(s, 1), sqlite3_column_double(s, 2)}});
              });
    PlainRows("SELECT b.code,"
              " total(CASE WHEN a.chan_date < '2011-01-01' AND a.add_flag IN ('a','A') THEN 1"
              "  WHEN a.chan_date < '2011-01-01' AND a.add_flag IN ('d','D') THEN -1 END),"
              " total(CASE WHEN a.chan_date < '2011-01-01' THEN CAST(a.a_chan_info AS REAL) END),"
              " total(CASE WHEN a.chan_date >= '2011-01-01' AND a.chan_date <= '2011-12-31' AND a.add_flag IN ('a','A')"
              "  THEN 1 END),"
              " total(CASE WHEN a.chan_date >= '2011-01-01' AND a.chan_date <= '2011-12-31' THEN"
              "  CAST(a.a_chan_info AS REAL) END),"
              " total(CASE WHEN a.chan_date >= '2011-01-01' AND a.chan_date <= '2011-12-31' AND a.add_flag IN ('d','D')"
              "  THEN 1 END),"
              " total(CASE WHEN a.chan_date <= '2011-12-31' AND a.add_flag IN ('a','A') THEN 1 END),"
              " total(CASE WHEN a.chan_date <= '2011-12-31' THEN CAST(a.a_chan_info AS REAL) END),"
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDialogs dialogs;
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
        size_t sink = 0;
        double sum = 0;
        auto time = [&](const char* job, const std::function<size_t()>& ours, const std::function<double()>& plain) {
            Report(job, cards, MedianMs(runs, [&](int) { sink += ours(); }), MedianMs(runs, [&](int) { sum += plain(); }));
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
            return PlainGrouped("SELECT dept_id || fix_code, fix_value FROM fix_month WHERE copyyear = '2011'"
                                " AND copy_month = '12'",
                                1);
        });
        time("analysis_use", [&] { return LoadAnalysisTable({2, "2011", "12", 2, true}).size(); },
             [&] { return PlainCardOpenings("2011-12-01"); });
        time("total_movement", [&] { return LoadChangeStatement("2011", "12").size(); },
             [&] { return PlainChangeStatement(); });
        time("over_age", [&] { return LoadAgeRows(true, "2011.12").size(); }, [&] { return PlainAge(); });
        time("in_service_age", [&] { return LoadAgeRows(false, "2011.12").size(); }, [&] { return PlainAge(); });
        TimeWindow(
            "situation", cards, runs,
            [] {
                frm_state* window = frm_state::Instance();
                window->StartWindow(QString(), QString(), QStringLiteral("2011-01-01"), QStringLiteral("2011-12-31"),
                                    QString(), true, false);
                return window->dt1;
            },
            [] { frm_state::Loaded()->LoadStateTable(); }, PlainState);
        if (sink == 0 || sum == 0)
            std::fprintf(stderr, "nothing was read\n");
    }
    return 0;
}
