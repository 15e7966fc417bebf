// Times the month's depreciation run, the opening of the depreciation list and of the
// workload window, and the month-end closing on generated account sets of 10 000 and
// 100 000 cards (mixed methods, a year of change rows), one line per job and size.
//
// The two windows are reported as absolute times (made, filled and shown): building a window
// has no bare counterpart. Plain side of the run and the closing: bare sqlite3 with prepared
// statements in one transaction, reading the same rows through the same indexes and writing
// the same depreciation rows, card totals and balances, so what is left is the program's own
// work per card.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

#include "BenchSupport.h"
#include "BooksSetUp.h"
#include "PlainSql.h"
#include "periodic/DeprRun.h"
#include "periodic/MonthEnd.h"
#include "periodic/frmGzl.h"
#include "periodic/frmZjqd.h"
#include "platform/DataTable.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

// Fill gives card i department i % 20 + 1 and class i % 50 + 1, so the pair depends only on i %
// 100. That makes 100 department and class pairs, and thus 100 opening balance rows however many
// cards there are.
constexpr int Depts = 20;
constexpr int Classes = 50;

// A data folder with its system database, so the closing finds its closing day and the
// user's rights; both connections open while this lives.
class BenchFolder {
public:
    // The order matters: the system database is created first, the account set and the user are
    // then entered in the folder, and only after that are the two connections opened on the
    // finished files. The globals set last are the login state the closing runs under.
    BenchFolder()
    {
        setup::CopySpec copy;
        copy.year = 2007;
        copy.month = 12;
        setup::CreateSystemDatabase(QDir(dir_.path()).filePath(setup::SystemDbName));
        setup::AddCopy(dir_.path(), copy);
        setup::AddUser(dir_.path(), {QStringLiteral("bench"), QStringLiteral("bench"), {}}, {copy.id});
        OpenSysConnection(QDir(dir_.path()).filePath(setup::SystemDbName));
        OpenDataConnection(QDir(dir_.path()).filePath(copy.dataFile()));
        CurUserId = QStringLiteral("bench");
        CurCopyId = copy.id;
        CurFunId = QStringLiteral("qm01");
        StartYear = 2007;
        StartMonth = QStringLiteral("01");
        setCurrent();
    }
    // Members are destroyed after this body, so both connections let go of their files before dir_
    // removes the folder.
    ~BenchFolder()
    {
        CloseDataConnections();
        SysConn.reset();
    }
    // The period lives in globals and not in the database file, so putting the file back does not
    // put it back. A closing leaves 2008-01 here, and RunOn calls this again before each further
    // run.
    static void setCurrent()
    {
        CurYear = QStringLiteral("2007");
        CurMonth = QStringLiteral("12");
    }

private:
    QTemporaryDir dir_;
};

// The closing's and the reopening's own boxes: their success, and Yes to the reopening's
// question.
class Answers : public BenchDialogs {
public:
    Answers()
        : BenchDialogs{{QStringLiteral("固定资产结帐成功！")},
                       {QStringLiteral("反结帐后将可以重新录入"), vbYes},
                       {QStringLiteral("固定资产反结帐成功！")}}
    {
    }
};

// Zero padding to a fixed width makes text order agree with number order: i = 0 gives "00000001".
// The same holds for two(), where 7 gives "07", which comparisons such as copy_month <= '12' rely
// on.
QString cardNo(int i) { return QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')); }
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Picked by i % 6, so straight-line stands twice and takes a third of the cards. The code refers
// to entries 4 (by workload) and 5 (no depreciation) by position, so reordering the list changes
// what Fill and Plain::depreciation do.
const QString Methods[] = {QStringLiteral("平均年限法"), QStringLiteral("平均年限法"), QStringLiteral("双倍余额递减法"),
                           QStringLiteral("年数总和法"), QStringLiteral("工作量法"), QStringLiteral("不计提折旧")};

// Cards of every method added over seven years, each with its addition row, a
// depreciation row for every month of the year before December, value changes and
// transfers for some, December's additions and decreases, and December's opening balances.
void Fill(int count)
{
    const BooksSetUp setUp;
    // One transaction round all the inserts spares a commit to disk for each row.
    DataConn->BeginTrans();
    // The fixed values are a residual of 5 percent and a total workload of 20000. The ten
    // placeholders follow the column order with the fixed columns left out.
    auto card = DataConn->Prepare(QStringLiteral(
        "insert into fix_card (card, code, e_name, Dept_Id, dec_method, Value0, value, sal_ratio, year_total, "
        "work_total, add_date, dec0, dec, fix_state) values (?, ?, '设备', ?, ?, ?, ?, 5, ?, 20000, ?, ?, ?, '1')"));
    auto change = DataConn->Prepare(QStringLiteral(
        "insert into fix_change (card, add_flag, chan_type, chan_date, a_chan_info, b_chan_info, a_e_place, value_m, "
        "dec_m, copyyear, copy_month) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    auto work = DataConn->Prepare(QStringLiteral(
        "insert into fix_work (copyyear, copy_month, card, work_month, work_sum) values ('2007', '12', ?, 120, ?)"));
    for (int i = 0; i < count; ++i) {
        const QString no = cardNo(i);
        const QString dept = two(i % Depts + 1);
        const QString code = QStringLiteral("01%1").arg(i % Classes + 1, 3, 10, QLatin1Char('0'));
        // Values run from 1000 to 14200 in steps of 137.5, which a double holds exactly.
        const double value = 1000 + (i % 97) * 137.5;
        // Years 2000 to 2006 put every card's addition before 2007-12-01, so the date condition of
        // the December run lets them all in.
        const int year = 2000 + i % 7;
        const QString added = QStringLiteral("%1-%2-15").arg(year).arg(two(i % 12 + 1));
        const QString method = Methods[i % 6];
        card.execute({no, code, dept, method, value, value, 60 + (i % 5) * 24, added, value * 0.02, value * 0.3});
        change.execute({no, "a", "购入", added, QString::number(value), {}, dept, 0, 0, QString::number(year),
                        two(i % 12 + 1)});
        // January to November only: December's rows are left for the depreciation runs to write.
        // Cards that are not depreciated get none.
        if (method != Methods[5])
            for (int m = 1; m <= 11; ++m)
                change.execute({no, "g", "计提折旧", QStringLiteral("2007-%1-28").arg(two(m)), "12.34", "1000", dept,
                                0, 12.34, "2007", two(m)});
        // Dated before December, so this raises the value the December run depreciates but is no
        // movement of the December closing. The decrease below is the reverse case: it counts in
        // the closing and not yet in the depreciation.
        if (i % 20 == 0)
            change.execute({no, "e", "原值调增", "2007-06-10", "100", {}, dept, 0, 0, "2007", "06"});
        if (i % 20 == 1)
            change.execute({no, "e", "原值调减", "2007-12-10", "50", {}, dept, 0, 0, "2007", "12"});
        // The first department is the receiving one and the second the giving one. Card i = 2 goes
        // from "03" to "04", and the remainder wraps department 20 round to "01".
        if (i % 33 == 2)
            change.execute({no, "b", "部门转移", "2007-12-12", two((i + 1) % Depts + 1), dept, dept, value, value * 0.3,
                            "2007", "12"});
        // A transfer after the month's end: December's depreciation still belongs to the
        // department the card leaves, which the run has to find from this row.
        if (i % 97 == 3)
            change.execute({no, "b", "部门转移", "2008-01-12", two((i + 2) % Depts + 1), dept, dept, value,
                            value * 0.3, "2008", "01"});
        if (i % 100 == 4)
            change.execute({no, "d", "报废", "2007-12-20", QString::number(value), {}, dept, 0, 0, "2007", "12"});
        // A second addition row for a card that was added years ago. It gives the closing an
        // amount to book as added in December, which the check on fix_add in RunOn needs.
        if (i % 100 == 5)
            change.execute({no, "a", "购入", "2007-12-05", QString::number(value), {}, dept, 0, 0, "2007", "12"});
        if (method == Methods[4])
            work.execute({no, 1200 + i % 500});
    }
    // These balances must exist before the closing, which adds the month's movements to them and
    // carries the result into January. The sums are taken from the cards alone, without the change
    // rows.
    DataExecute(QStringLiteral(
        "insert into fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value, dec_total) "
        "select '2007', '12', Dept_Id, code, round(sum(Value0), 4), round(sum(dec0 + dec), 4) from fix_card "
        "group by Dept_Id, code"));
    DataExecute(QStringLiteral("insert into fix_copys (ifdec, cur_month, Start_Flag) values (0, '12', -1)"));
    DataConn->CommitTrans();
    // Collects the statistics from which SQLite's planner chooses its indexes, now that the tables
    // are full.
    DataExecute(QStringLiteral("ANALYZE"));
}

// The plain version: statements straight on the SQLite handle, values bound natively.
class Plain {
public:
    // On the file the data connection has open now: the closing bench opens it anew between runs.
    static sqlite3* db() { return PlainDb(); }

    void exec(const char* sql) { sqlite3_exec(db(), sql, nullptr, nullptr, nullptr); }

    // The caller owns the statement and must finalize it. One left over would keep the connection
    // open when RunOn closes it to exchange the file.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db(), sql, -1, &st, nullptr);
        return st;
    }

    // Copies the text at once, since SQLite's pointer holds only until the next step or finalize.
    // NULL becomes an empty string.
    static std::string text(sqlite3_stmt* st, int col)
    {
        const auto* p = sqlite3_column_text(st, col);
        return p ? reinterpret_cast<const char*>(p) : std::string();
    }

    // Loads a whole query into a map keyed by its first column, so the card loop needs no query
    // per card. For a key that comes more than once the last row wins, or with firstOnly the first
    // one, which makes the query's order matter.
    template <typename Value, typename Read>
    std::unordered_map<std::string, Value> lookup(const char* sql, Read read, bool firstOnly = false)
    {
        std::unordered_map<std::string, Value> map;
        sqlite3_stmt* st = prepare(sql);
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (firstOnly)
                map.emplace(text(st, 0), read(st));
            else
                map[text(st, 0)] = read(st);
        }
        sqlite3_finalize(st);
        return map;
    }

    // Halves round away from zero; 17.41667 becomes 17.42.
    static double cents(double x) { return std::round(x * 100) / 100; }

    // The same page cache as the program's batch jobs take.
    void withCache(const std::function<void()>& work)
    {
        // A negative size is counted in KiB, so this is 64 MiB, and -2000 is SQLite's usual
        // default. The setting belongs to the connection, so it has to be made again after the
        // file is reopened.
        exec("PRAGMA cache_size = -65536");
        work();
        exec("PRAGMA cache_size = -2000");
    }

    // Can be run again for the same month: it takes back the month's earlier amounts, loads what
    // it needs to know of each card into maps, writes one row per depreciated card and then raises
    // the card totals from those rows. All of it is one transaction.
    void depreciation()
    {
        // Joined into several queries that all call fix_card b. Only cards added before the month
        // and not disposed of by its first day take part; the ISO dates compare correctly as text.
        const char* cards = " b.add_date < '2007-12-01' and (b.dec_date is null or b.dec_date > '2007-12-01') ";
        exec("begin immediate");
        // Must come before the delete, as the amounts to take back are read from the rows it
        // removes. A card at 317.42 after a run with 17.42 returns to 300 here; without this step
        // each repeated run would raise the total again.
        exec("update fix_card set dec = round(dec - g.amount, 4) from (select card, sum(cast(a_chan_info as real)) "
             "as amount from fix_change where add_flag = 'g' and copyyear = '2007' and copy_month = '12' group by "
             "card) g where fix_card.card = g.card");
        exec("delete from fix_change where add_flag = 'g' and copyyear = '2007' and copy_month = '12'");
        auto sum = [](sqlite3_stmt* st) { return sqlite3_column_double(st, 1); };
        // Grouped by card, so each key comes once. A card with no such change is simply not in the
        // map and counts as 0 below.
        const auto inc = lookup<double>(
            (std::string("select b.card, sum(cast(a.a_chan_info as real)) from fix_change a, fix_card b where "
                         "a.card = b.card and a.add_flag in ('e','E') and a.chan_date < '2007-12-01' and "
                         "a.chan_type = '原值调增' and ") + cards + " group by b.card").c_str(), sum);
        // Stays empty on the generated cards, whose decreases are all dated in December.
        const auto dec = lookup<double>(
            (std::string("select b.card, sum(cast(a.a_chan_info as real)) from fix_change a, fix_card b where "
                         "a.card = b.card and a.add_flag in ('e','E') and a.chan_date < '2007-12-01' and "
                         "a.chan_type = '原值调减' and ") + cards + " group by b.card").c_str(), sum);
        const auto work = lookup<std::pair<double, double>>(
            (std::string("select b.card, a.work_month, a.work_sum from fix_work a, fix_card b where a.card = b.card "
                         "and a.copyyear = '2007' and a.copy_month = '12' and ") + cards).c_str(),
            [](sqlite3_stmt* st) { return std::pair(sqlite3_column_double(st, 1), sqlite3_column_double(st, 2)); });
        // The first transfer dated after December tells where the card stood at the month's end:
        // its b_chan_info is the department it left. Hence the order by sno together with
        // firstOnly; a later transfer would name a later department.
        const auto givers = lookup<std::string>(
            (std::string("select b.card, a.b_chan_info from fix_change a, fix_card b where a.card = b.card and "
                         "a.add_flag = 'b' and a.chan_date > '2007-12-31' and ") + cards + " order by b.card, a.sno")
                .c_str(),
            [](sqlite3_stmt* st) { return text(st, 1); }, true);

        sqlite3_stmt* insert = prepare(
            "insert into fix_change (card, chan_date, add_flag, chan_type, chan_reason, b_chan_info, a_chan_info, "
            "dec_m, a_e_place, copyyear, copy_month) values (?, '2007-12-31', 'g', '计提折旧', '系统计提折旧', ?, ?, "
            "?, ?, '2007', '12')");
        sqlite3_stmt* st = prepare(
            (std::string("select b.card, b.dept_id, b.dec_method, b.value0, b.dec0, b.dec, b.sal_ratio, "
                         "b.year_total, b.work_total from fix_card b where ") + cards).c_str());
        const std::string none = Methods[5].toStdString(), workload = Methods[4].toStdString();
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string card = text(st, 0), method = text(st, 2);
            if (method == none)
                continue;
            const double ratio = sqlite3_column_double(st, 6);
            // at() throws for a missing key, so each lookup below asks this first.
            auto found = [&](const auto& map) { return map.find(card) != map.end(); };
            // Card i = 0 has a value of 1000 and a June increase of 100, so V is 1100. With 20 and
            // 300 already depreciated, net is 780, and R, the residual at 5 percent, is 55.
            const double V = sqlite3_column_double(st, 3) + (found(inc) ? inc.at(card) : 0) -
                             (found(dec) ? dec.at(card) : 0);
            const double net = V - sqlite3_column_double(st, 4) - sqlite3_column_double(st, 5);
            const double R = V * ratio / 100;
            double amount;
            // The rate per unit is rounded to cents before it is multiplied by the month's work.
            // Card i = 4 with a value of 1550 gives 0.95 * 1550 / 20000 = 0.073625, rounded to
            // 0.07, and 120 units make 8.40 where the unrounded rate would give 8.84. A card
            // without a work row gets 0 and still has its row written.
            if (method == workload) {
                const auto w = found(work) ? work.at(card) : std::pair(0.0, 0.0);
                amount = cents(cents((1 - ratio / 100) * V / sqlite3_column_double(st, 8)) * w.first);
            } else {
                // With nothing left to depreciate the card gets no row at all, unlike one stopped
                // at its residual below, which gets a row of 0.
                if (net <= 0)
                    continue;
                // The life is counted in months, so this is one month's share: 0.95 * 1100 / 60 =
                // 17.42.
                amount = cents((1 - ratio / 100) * V / sqlite3_column_double(st, 7));
            }
            // The last month takes only what is left above the residual. With net 60, R 55 and an
            // amount of 17.42 the result is 5.00; when net is already below R it is 0.
            if (net - amount < R)
                amount = std::max(0.0, cents(net - R));
            char amountText[32];
            std::snprintf(amountText, sizeof amountText, "%.2f", amount);
            const std::string base = std::to_string(V);
            // A card transferred after the month is booked to the department it left, the others
            // to the one on their card.
            const std::string dept = found(givers) ? givers.at(card) : text(st, 1);
            // SQLITE_TRANSIENT makes SQLite copy the text, as these strings last only for one turn
            // of the loop.
            sqlite3_bind_text(insert, 1, card.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, base.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, amountText, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 4, amount);
            sqlite3_bind_text(insert, 5, dept.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(st);
        sqlite3_finalize(insert);
        // Reads the amounts back from the rows just written, so it has to follow the whole card
        // loop. It is the exact reverse of the first update, which is what lets a repeated run
        // undo this one.
        exec("update fix_card set dec = round(dec + g.amount, 4) from (select card, sum(cast(a_chan_info as real)) "
             "as amount from fix_change where add_flag = 'g' and copyyear = '2007' and copy_month = '12' group by "
             "card) g where fix_card.card = g.card");
        exec("insert or replace into fix_deprlist (iyear, iperiod, ddate, ifdec) values (2007, 12, '2007-12-31', 0)");
        exec("commit");
    }

    // Steps through a query's rows, reading every column as the list would.
    int scan(const char* sql)
    {
        sqlite3_stmt* st = prepare(sql);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sqlite3_column_text(st, c);
            ++rows;
        }
        sqlite3_finalize(st);
        return rows;
    }

    // The rows of the depreciation list: the month's depreciation rows of the cards.
    int deprRows()
    {
        return scan("select a.card from fix_card a join fix_change b on a.card = b.card where b.copyyear = '2007' and "
                    "b.copy_month = '12' and b.add_flag = 'g'");
    }

    // Sums the grouped movements once, exactly in whole ten-thousandths as the books keep
    // amounts, and writes each balance row with prepared statements.
    void closing()
    {
        exec("begin immediate");
        // A transfer can bring a class into a department that has no balance row for it. Card i =
        // 2 takes class 01003 to department "04", a pair missing from the opening balances. The
        // row is made here first, as an update alone would change nothing; an existing row is left
        // as it is.
        sqlite3_stmt* add = prepare("insert or ignore into fix_month (CopyYear, copy_month, dept_id, fix_code) "
                                    "values ('2007', '12', ?1, ?2)");
        sqlite3_stmt* raise = prepare(
            "update fix_month set fix_add = round(fix_add + ?3, 4), dec_add = round(dec_add + ?4, 4), "
            "fix_dec = round(fix_dec + ?5, 4), dec_dec = round(dec_dec + ?6, 4), "
            "fix_value_add = round(fix_value_add + ?7, 4), fix_value_dec = round(fix_value_dec + ?8, 4), "
            "dec_plan = round(dec_plan + ?9, 4) "
            "where CopyYear = '2007' and copy_month = '12' and dept_id = ?1 and fix_code = ?2");
// The case has no else, so rows of other kinds give NULL and sum skips them; ifnull turns a group
// without any matching row into 0. Each use ends in a comma, which is why the select list closes
// with a plain 0.
#define UNITS_WHEN(flag, amount) "ifnull(sum(" PLAIN_UNITS("case when " flag " then " amount " end") "), 0), "
        // Columns 2 to 8 stand in the same order as parameters ?3 to ?9 of the raise statement.
        // Changing one list means changing the other.
        sqlite3_stmt* st = prepare(
            "select trim(a.a_e_place), trim(b.code), "
            UNITS_WHEN("a.add_flag = 'a'", "cast(a.a_chan_info as real)")
            UNITS_WHEN("a.add_flag = 'a'", "b.dec0")
            UNITS_WHEN("a.add_flag = 'd'", "cast(a.a_chan_info as real)")
            UNITS_WHEN("a.add_flag = 'd'", "b.dec + b.dec0")
            UNITS_WHEN("a.add_flag = 'e' and a.chan_type = '原值调增'", "cast(a.a_chan_info as real)")
            UNITS_WHEN("a.add_flag = 'e' and a.chan_type <> '原值调增'", "cast(a.a_chan_info as real)")
            UNITS_WHEN("a.add_flag = 'g'", "cast(a.a_chan_info as real)")
            "0 from fix_change a join fix_card b on a.card = b.card where a.add_flag in ('a','d','e','g') and "
            "a.chan_date >= '2007-12-01' and a.chan_date <= '2007-12-31' group by 1, 2");
#undef UNITS_WHEN
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Both statements take the department and class as their first two parameters, and the
            // row must be there before it is raised, so add is stepped before raise.
            for (sqlite3_stmt* w : {add, raise}) {
                sqlite3_bind_value(w, 1, sqlite3_column_value(st, 0));
                sqlite3_bind_value(w, 2, sqlite3_column_value(st, 1));
            }
            // Column c goes to parameter c + 1, and the whole ten-thousandths are turned back into
            // an amount: 174200 becomes 17.42.
            for (int c = 2; c < 9; ++c)
                sqlite3_bind_double(raise, c + 1, double(sqlite3_column_int64(st, c)) / 1e4);
            sqlite3_step(add);
            sqlite3_reset(add);
            sqlite3_step(raise);
            sqlite3_reset(raise);
        }
        sqlite3_finalize(st);
        sqlite3_stmt* in = prepare(
            "update fix_month set fix_dept_in = round(fix_dept_in + ?3, 4), dec_dept_in = round(dec_dept_in + ?4, 4) "
            "where CopyYear = '2007' and copy_month = '12' and dept_id = ?1 and fix_code = ?2");
        sqlite3_stmt* out = prepare(
            "update fix_month set fix_dept_out = round(fix_dept_out + ?3, 4), "
            "dec_dept_out = round(dec_dept_out + ?4, 4) "
            "where CopyYear = '2007' and copy_month = '12' and dept_id = ?1 and fix_code = ?2");
        // One row for each receiving department, giving department and class. The January
        // transfers fall outside the dates and are not booked.
        st = prepare("select trim(a.a_chan_info), trim(a.b_chan_info), trim(b.code), "
                     "ifnull(sum(" PLAIN_UNITS("a.value_m") "), 0), ifnull(sum(" PLAIN_UNITS("a.dec_m") "), 0) "
                     "from fix_change a join fix_card b on a.card = b.card where a.chan_type = '部门转移' and "
                     "a.add_flag = 'b' and a.chan_date >= '2007-12-01' and a.chan_date <= '2007-12-31' group by 1, 2, 3");
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The side is also the column number: 0 is the receiving department for the in
            // statement, 1 the giving one for out. Card i = 2 with a value of 1275 adds 1275 to
            // fix_dept_in of "04" and to fix_dept_out of "03", so transfers leave the total over
            // all departments unchanged.
            for (auto [w, side] : {std::pair(in, 0), std::pair(out, 1)}) {
                sqlite3_bind_value(add, 1, sqlite3_column_value(st, side));
                sqlite3_bind_value(add, 2, sqlite3_column_value(st, 2));
                sqlite3_step(add);
                sqlite3_reset(add);
                sqlite3_bind_value(w, 1, sqlite3_column_value(st, side));
                sqlite3_bind_value(w, 2, sqlite3_column_value(st, 2));
                sqlite3_bind_double(w, 3, double(sqlite3_column_int64(st, 3)) / 1e4);
                sqlite3_bind_double(w, 4, double(sqlite3_column_int64(st, 4)) / 1e4);
                sqlite3_step(w);
                sqlite3_reset(w);
            }
        }
        for (sqlite3_stmt* s : {st, add, raise, in, out})
            sqlite3_finalize(s);
        // Clears January before it is filled, so no older balance is mixed with the new ones.
        exec("delete from fix_month where CopyYear = '2008' and copy_month = '01'");
        // Has to follow all the bookings above, since it works out December's closing balance from
        // its movement columns. The month's depreciation goes into dec_total only; the original
        // value is not touched by it.
        exec("insert into fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value, dec_total) select '2008', "
             "'01', dept_id, fix_code, round(fix_value+fix_add-fix_dec+fix_value_add-fix_value_dec+fix_dept_in-"
             "fix_dept_out, 4), round(dec_total + dec_plan + dec_add-dec_dec+dec_dept_in-dec_dept_out, 4) from "
             "fix_month where CopyYear = '2007' and copy_month = '12'");
        exec("update acc_periods set fix_flag = 1 where copyyear = '2007' and copy_month <= '12'");
        exec("delete from acc_periods where copyyear = '2008'");
        sqlite3_stmt* period = prepare("insert into acc_periods (copyyear, copy_month, start_date, end_date) "
                                       "values ('2008', ?, ?, ?)");
        // The end date is the day before the next month's first, which gets every length right:
        // for February 2008 it is 2008-03-01 less one day, the 29th.
        for (int m = 1; m <= 12; ++m) {
            const QDate first(2008, m, 1);
            const std::string month = two(m).toStdString(), from = first.toString(Qt::ISODate).toStdString(),
                              to = first.addMonths(1).addDays(-1).toString(Qt::ISODate).toStdString();
            sqlite3_bind_text(period, 1, month.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(period, 2, from.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(period, 3, to.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(period);
            sqlite3_reset(period);
        }
        sqlite3_finalize(period);
        exec("update copys set cur_year = '2008', cur_month = '01'");
        exec("update fix_copys set cur_month = '01'");
        exec("commit");
        // The closing's usage-log row, opened and closed at once.
        sqlite3* sys = PlainSysDb();
        // Goes to the system database over its own connection, so it is not part of the
        // transaction committed above.
        sqlite3_exec(sys, "insert into syslogs (user_id, in_date, fun_id, copy_id, copy_year) values "
                          "('bench', datetime('now'), 'gd04', '001', '2008')", nullptr, nullptr, nullptr);
        // Finds the row by the id of the last insert on this connection, so no other insert may
        // come between the two statements.
        sqlite3_exec(sys, ("update syslogs set out_date = datetime('now') where log_id = " +
                           std::to_string(sqlite3_last_insert_rowid(sys))).c_str(), nullptr, nullptr, nullptr);
        // The program's closing moves the login period on as well, and RunOn checks it after
        // either side.
        CurYear = QStringLiteral("2008");
        CurMonth = QStringLiteral("01");
    }
};

struct Line {
    const char* job;
    int cards;
    PairedTimes times;   // no plain time: a window's absolute time
};

// The jobs build on each other: the depreciation run leaves the December rows that the list shows
// and the closing books. The results are only collected here; main prints them.
void RunOn(int cards, std::vector<Line>& lines)
{
    const int Runs = cards <= 10000 ? 5 : 3;
    BenchFolder folder;
    Answers answers;
    Fill(cards);
    Plain plain;

    // December's depreciation rows, one a card depreciated in its department. (The plain side
    // works the declining-balance and sum-of-years amounts out as straight-line ones, so only
    // the rows are compared, not their amounts.)
    const QString run = QStringLiteral(
        "select card, a_e_place from fix_change where add_flag = 'g' and copyyear = '2007' and copy_month = '12'");
    // Five of the six method entries depreciate, so at most 8334 of 10 000 cards get a row. More
    // than half proves that the run did real work and did not pass over an empty set.
    const auto depreciated = [&](const char* side) {
        const int rows = DataConn->Scalar(QStringLiteral("select count(*) from (%1)").arg(run)).toInt();
        Require(rows > cards / 2, "depreciation_run", QStringLiteral("%1: %2 cards depreciated").arg(QLatin1String(side)).arg(rows));
    };
    const auto oursRun = [](int) {
        Require(RunDepreciation() == DeprRunOutcome::Done, "depreciation_run", QStringLiteral("not run"));
    };
    const PairedTimes runTimes =
        PairedWallMs(Runs, oursRun, [&](int) { plain.withCache([&] { plain.depreciation(); }); });
    // The runs end with the plain side's rows, kept to be set beside the program's made once more.
    depreciated("plain");
    DataExecute(QStringLiteral("drop table if exists temp.depreciated"));
    // Keeps the plain side's rows apart, as the program's next run deletes and rewrites those in
    // fix_change. A temp table belongs to this connection, so it must be compared before the file
    // is reopened.
    DataExecute(QStringLiteral("create temp table depreciated as ") + run);
    oursRun(0);
    depreciated("ours");
    // Needed in both directions: one except finds rows that only the plain side has, the other
    // those that only the program has.
    const int differ = DataConn->Scalar(QStringLiteral("select count(*) from (select * from temp.depreciated "
                                                       "except %1)").arg(run)).toInt() +
                       DataConn->Scalar(QStringLiteral("select count(*) from (%1 except select * from "
                                                       "temp.depreciated)").arg(run)).toInt();
    Require(differ == 0, "depreciation_run", QStringLiteral("%1 rows differ from the plain side's").arg(differ));

    // The windows as the main window opens them: built, filled and shown.
    int listed = 0;
    // Each timing covers making the window and destroying it again. The row count is taken while
    // the window still exists.
    const double oursList = MedianMs(Runs, [&](int) {
        frmZjqd window;
        listed = window.dt1->Rows();
    });
    const double oursWork = MedianMs(Runs, [](int) { frmGzl window; });
    // The grid counts its heading as a row, so it has one more than the query, and listed > 1
    // means there is at least one card.
    Require(listed > 1 && listed == plain.deprRows() + 1, "depreciation_list", QStringLiteral("%1 rows").arg(listed));
    // Only the program's time is given; the plain one stays 0, by which main tells a window's time
    // from a pair.
    lines.push_back({"depreciation_list", cards, {oursList}});
    lines.push_back({"workload_window", cards, {oursWork}});

    // Each closing starts from the same file: December open, depreciated. Reopening cannot
    // bring it back, as January holds transfers already (a reopening refuses then).
    const QString file = DataConn->path(), kept = file + QStringLiteral(".open");
    // The connections are closed before the copy, so that the file on disk is complete and not in
    // use. QFile::copy does not overwrite, hence the removal of an earlier copy first.
    CloseDataConnections();
    QFile::remove(kept);
    Require(QFile::copy(file, kept), "closing", QStringLiteral("the open month not kept"));
    OpenDataConnection(file);
    // Both sides let go of the file before it is removed and open the copy before the next run.
    auto reopen = [&] {
        CloseDataConnections();
        // The changed file must be gone before the copy, as QFile::copy refuses an existing
        // target.
        Require(QFile::remove(file) && QFile::copy(kept, file), "closing", QStringLiteral("the open month not put back"));
        OpenDataConnection(file);
        PlainDb();
        BenchFolder::setCurrent();
    };
    // December closed: its movements booked, January's balances carried forward, the next
    // year's periods built and the period moved on; the balances set beside the plain side's.
    const QString balances = QStringLiteral(
        "select * from fix_month where (CopyYear = '2007' and copy_month = '12') or "
        "(CopyYear = '2008' and copy_month = '01') order by CopyYear, copy_month, dept_id, fix_code");
    // The 17 columns of the balance table: four for the key, two opening balances, seven for the
    // month's movements and four for transfers. A column added to the table is not compared until
    // this number is raised.
    QVariantList columns;
    for (int c = 0; c < 17; ++c)
        columns << c;
    auto closed = [&](const char* side) {
        const auto count = [](const char* sql) { return DataConn->Scalar(QString::fromUtf8(sql)).toInt(); };
        Require(CurYear == QLatin1String("2008") && CurMonth == QLatin1String("01") &&
                    count("select count(*) from copys where cur_year = '2008' and cur_month = '01'") == 1 &&
                    count("select count(*) from acc_periods where copyyear = '2008'") == 12 &&
                    count("select fix_flag from acc_periods where copyyear = '2007' and copy_month = '12'") == 1,
                "closing", QStringLiteral("%1: December not closed").arg(QLatin1String(side)));
        const int december = count("select count(*) from fix_month where CopyYear = '2007' and copy_month = '12'");
        // The carry-forward makes one January row for each December row, so the counts must agree.
        // The last condition asks for a row with both depreciation and an addition, so that two
        // sides that booked nothing cannot pass as equal.
        Require(december > 0 &&
                    count("select count(*) from fix_month where CopyYear = '2008' and copy_month = '01'") == december &&
                    count("select count(*) from fix_month where CopyYear = '2007' and copy_month = '12' and "
                          "dec_plan > 0 and fix_add > 0") > 0,
                "closing", QStringLiteral("%1: the balances were not written").arg(QLatin1String(side)));
    };
    std::vector<double> ours, bare;
    for (int run = 0; run < Runs; ++run) {
        // Starts as Failed, so only a closing that reports Done gets past the check.
        MonthEndOutcome outcome = MonthEndOutcome::Failed;
        ours.push_back(WallMs([&] { outcome = CloseMonth(QStringLiteral("qm01")); }));
        Require(outcome == MonthEndOutcome::Done, "closing", QStringLiteral("refused"));
        closed("ours");
        // Has to be read before reopen, which throws away the file holding the program's balances.
        const std::vector<QStringList> booked = DataConn->ColumnTexts(balances, columns);
        reopen();
        bare.push_back(WallMs([&] { plain.withCache([&] { plain.closing(); }); }));
        closed("plain");
        // Compares every value as text and row by row, which works because the query fixes the
        // order of the rows.
        Require(DataConn->ColumnTexts(balances, columns) == booked, "closing",
                QStringLiteral("the balances differ from the plain side's"));
        // Leaves December open again for the next round, whose first closing is the program's.
        reopen();
    }
    QFile::remove(kept);
    lines.push_back({"depreciation_run", cards, runTimes});
    lines.push_back({"closing", cards, Paired(ours, bare)});
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 2400);
    std::vector<Line> lines;
    for (const int cards : {10000, 100000})
        RunOn(cards, lines);
    for (const Line& l : lines) {
        // Window lines carry no plain time and are printed as a single time; the others show both
        // sides.
        if (l.times.plain > 0)
            Report(l.job, l.cards, l.times);
        else
            ReportTime(l.job, l.cards, l.times.ours);
    }
    return 0;
}
