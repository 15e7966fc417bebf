// Steps through 10 000 scrap bills of 20 lines (first, every next, last) as the approval
// bill window does, reading the list of each number and each bill reached, beside bare
// SQLite running the same neighbour query and reads, every value kept as text as the window
// keeps the bill it shows; then saves 1 000 of them again as the window's save does, beside
// the bare save: the bill read, then in one transaction read again and checked unchanged,
// its rows deleted and inserted again with every value bound as read.
#include <QApplication>
#include <sqlite3.h>

#include <cstring>
#include <vector>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "approval/ApprovalData.h"
#include "common/BooksWrite.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

// Line items per bill. The filling and both row count checks go by it, so a change here carries
// through to all of them.
constexpr int Lines = 20;

// Fills the fresh account set with `count` bills and `Lines` lines for each, both inserts in one
// transaction. `setUp` stays alive until the function returns, so it spans the commit too.
void FillBills(int count)
{
    const BooksSetUp setUp;
    DataConn->BeginTrans();
    // The number is padded to five digits: 7 gives '00007', and 10000 gives '000010000' cut to
    // '10000'. Equal width makes text order the same as number order, which stepping by
    // `BillCode>?` relies on; above 99999 the codes would repeat.
    DataConn->Execute(QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO BBpBfBs (BpUnit, BillCode, Date4, Principal4) "
                          "SELECT '110100', 'BFBp2007' || substr('0000' || i, -5), '2007-05-10', '赵六' FROM n"),
                      {count});
    // Joins each bill in the table with the numbers 2 to `Lines` + 1, so BillNo runs from 2 to 21:
    // 20 lines a bill, 200 000 rows for 10 000 bills.
    DataConn->Execute(QStringLiteral(
                          "WITH RECURSIVE k(j) AS (SELECT 2 UNION ALL SELECT j + 1 FROM k WHERE j < ?) "
                          "INSERT INTO BBpBfBsInfo (BillCode, BpUnit, BillNo, AssetType, AssetName, AsseNum, price, "
                          "AsseM, Resume) SELECT BillCode, BpUnit, j, '02', '车床', 1, 10, 10, '报废' FROM BBpBfBs, k"),
                      {Lines + 1});
    DataConn->CommitTrans();
}

// The plain side's reading statements, prepared on the shared plain connection. Each timed run
// makes its own, so preparing and finalizing them counts in the plain time.
struct Plain {
    sqlite3_stmt* next = nullptr;
    sqlite3_stmt* list = nullptr;
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* lines = nullptr;
    Plain()
    {
        sqlite3* db = PlainDb();
        // The join passes over a bill that has no lines and yields a bill once per line. `limit 1`
        // takes one of those rows, and the strict `>` then skips the rest of the same bill.
        sqlite3_prepare_v2(db,
                           "select BBpBfBs.BillCode from BBpBfBs, BBpBfBsInfo where BBpBfBs.BillCode=BBpBfBsInfo.BillCode"
                           " and BBpBfBs.BillCode>? order by BBpBfBs.BillCode limit 1",
                           -1, &next, nullptr);
        sqlite3_prepare_v2(db, "select BpUnit, BillCode from BBpBfBs where BillCode=?", -1, &list, nullptr);
        sqlite3_prepare_v2(db, "select * from BBpBfBs where BillCode=? and BpUnit=?", -1, &head, nullptr);
        sqlite3_prepare_v2(db, "select * from BBpBfBsInfo where BillCode=? and BpUnit=? order by BillNo", -1, &lines,
                           nullptr);
    }
    ~Plain()
    {
        for (sqlite3_stmt* s : {next, list, head, lines})
            sqlite3_finalize(s);
    }
    // Steps through the rows, keeping every value as text, as the window keeps the list and
    // the bill it shows; the number of rows.
    std::vector<QStringList> kept;
    int readAll(sqlite3_stmt* s)
    {
        // `kept` may already hold rows of the same step, so only the growth is counted: with one
        // list row and one head row kept, 20 lines take it from 2 to 22 and 20 is returned.
        const size_t before = kept.size();
        while (sqlite3_step(s) == SQLITE_ROW)
            kept.push_back(PlainRowTexts(s));
        sqlite3_reset(s);
        return int(kept.size() - before);
    }
    // One step: the next number, its list, its head and lines.
    int step(QByteArray& at)
    {
        kept.clear();   // the bill shown before is let go
        sqlite3_bind_text(next, 1, at.constData(), int(at.size()), SQLITE_TRANSIENT);
        // Without a greater number `at` stays as it is, and the step reads the same bill again.
        // The text is copied before the reset, which ends the life of SQLite's pointer.
        if (sqlite3_step(next) == SQLITE_ROW)
            at = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(next, 0)));
        sqlite3_reset(next);
        sqlite3_bind_text(list, 1, at.constData(), int(at.size()), SQLITE_TRANSIENT);
        readAll(list);
        for (sqlite3_stmt* s : {head, lines}) {
            sqlite3_bind_text(s, 1, at.constData(), int(at.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, "110100", -1, SQLITE_STATIC);
        }
        readAll(head);
        return readAll(lines);
    }
};

// Runs both jobs on one account set: first the stepping, which only reads, then the saving, which
// puts back the rows it read. Each result is checked before it is reported, so a run that did the
// wrong work prints no time.
void RunOn(int bills, int saves)
{
    BenchAccountSet accountSet(setup::CopySpec{.year = 2007, .month = 5});
    FillBills(bills);
    const ApprovalTables& t = ScrapBillTables();

    int read = 0;
    QString last;
    const PairedTimes step = PairedMs(
        3,
        [&](int) {
            // List and position start afresh in each run, and `read` goes back to 0, so the check
            // after the timing sees the last run's figures alone.
            ApprovalList list;
            QString current;
            read = 0;
            for (int i = 0; i < bills; ++i) {
                MoveApprovalBill(t, list, current, {}, i == 0 ? BpFirst : BpNext);
                read += int(ReadApprovalBill(t, *list.current()).lines.size());
            }
            MoveApprovalBill(t, list, current, {}, BpLast);
            last = current;
        },
        [&](int) {
            Plain p;
            QByteArray at;
            for (int i = 0; i < bills + 1; ++i)
                p.step(at);
        });
    // For 10 000 bills this expects 200 000 lines and the number BFBp200710000, padded as the
    // filling pads it.
    Require(read == bills * Lines && last == QStringLiteral("BFBp2007%1").arg(bills, 5, 10, QLatin1Char('0')),
            "approval_step", QStringLiteral("read %1 lines, ended on %2").arg(read).arg(last));
    Report("approval_step", bills, step);
    // Divided by `bills` + 1, as the move to the last bill is a step too. It goes to stderr,
    // leaving stdout to the report lines.
    std::fprintf(stderr, "approval_step: %.4f ms a step\n", step.ours / (bills + 1));

    // Saving: each bill rewritten under its key, one transaction a save.
    const auto saveOurs = [&](int) {
        // Reading the bill is part of the timed save. What was read is written back under the same
        // key, so later runs and the plain side meet the same contents.
        for (int i = 1; i <= saves; ++i) {
            const ApprovalKey key{{"110100"}, QStringLiteral("BFBp2007%1").arg(i, 5, 10, QLatin1Char('0'))};
            const ApprovalBill bill = ReadApprovalBill(t, key);
            Require(Written(WriteBooks([&] { WriteApprovalBill(t, *bill.head, bill.lines, key, bill.stamp); })),
                    "approval_save", QStringLiteral("refused"));
        }
    };
    const auto savePlain = [&](int) {
        Plain p;
        sqlite3* db = PlainDb();
        const auto prepare = [db](const char* sql) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
            return s;
        };
        sqlite3_stmt* const dropHead = prepare("delete from BBpBfBs where BillCode=? and BpUnit=?");
        sqlite3_stmt* const dropLines = prepare("delete from BBpBfBsInfo where BillCode=? and BpUnit=?");
        // Each row written back as read, every column bound in the table's order.
        const auto insertOf = [&](const char* table, sqlite3_stmt* read) {
            // The column count comes from the prepared `select *`, before any step: four columns
            // give `(?,?,?,?)`. No column names are listed, so the values must be bound in the
            // table's own order.
            QByteArray sql = QByteArray("insert into ") + table + " values (?";
            sql += QByteArray(",?").repeated(sqlite3_column_count(read) - 1) + ")";
            return prepare(sql.constData());
        };
        sqlite3_stmt* const insertHead = insertOf("BBpBfBs", p.head);
        sqlite3_stmt* const insertLines = insertOf("BBpBfBsInfo", p.lines);
        using Row = std::vector<sqlite3_value*>;
        // Copies each value, because a column's value lasts only until the statement is stepped or
        // reset. The caller owns the copies and must free them.
        const auto readRows = [](sqlite3_stmt* s, std::vector<Row>& rows) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                Row row;
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    row.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
                rows.push_back(std::move(row));
            }
            sqlite3_reset(s);
        };
        // The rows as read before, value by value: the check that nobody changed the bill.
        const auto unchanged = [](sqlite3_stmt* s, const std::vector<Row>& rows) {
            // A surplus row turns `same` false before `rows` is indexed past its end; a missing
            // row shows in the final count. Types are compared before bytes, so the integer 1 and
            // the text '1' count as different.
            size_t at = 0;
            bool same = true;
            while (sqlite3_step(s) == SQLITE_ROW) {
                same = same && at < rows.size();
                for (int c = 0; same && c < sqlite3_column_count(s); ++c) {
                    sqlite3_value* was = rows[at][size_t(c)];
                    same = sqlite3_column_type(s, c) == sqlite3_value_type(was) &&
                           sqlite3_column_bytes(s, c) == sqlite3_value_bytes(was) &&
                           std::memcmp(sqlite3_column_text(s, c), sqlite3_value_text(was), size_t(sqlite3_value_bytes(was))) == 0;
                }
                ++at;
            }
            sqlite3_reset(s);
            return same && at == rows.size();
        };
        const auto write = [](sqlite3_stmt* insert, const std::vector<Row>& rows) {
            for (const Row& row : rows) {
                for (size_t c = 0; c < row.size(); ++c)
                    sqlite3_bind_value(insert, int(c + 1), row[c]);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        };
        for (int i = 1; i <= saves; ++i) {
            const QByteArray code = QStringLiteral("BFBp2007%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
            // All four statements take the bill's number first and the unit second, so one loop
            // binds them. The bindings survive a reset, which lets the head and lines be read a
            // second time without binding again.
            for (sqlite3_stmt* s : {p.head, p.lines, dropHead, dropLines}) {
                sqlite3_bind_text(s, 1, code.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 2, "110100", -1, SQLITE_STATIC);
            }
            std::vector<Row> head, lines;
            readRows(p.head, head);
            readRows(p.lines, lines);
            // Takes the write lock before the second read, so no other connection can change the
            // bill between the check and the deletes. A plain `begin` would take it only at the
            // first delete.
            sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
            Require(unchanged(p.head, head) && unchanged(p.lines, lines), "approval_save",
                    QStringLiteral("the plain side found bill %1 changed").arg(QString::fromUtf8(code)));
            // The old rows must be gone before the inserts, which bring back the same keys.
            for (sqlite3_stmt* s : {dropHead, dropLines}) {
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            write(insertHead, head);
            write(insertLines, lines);
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
            // Frees the copies made by `readRows`, once the inserts no longer need them.
            for (std::vector<Row>* rows : {&head, &lines})
                for (const Row& row : *rows)
                    for (sqlite3_value* v : row)
                        sqlite3_value_free(v);
        }
        for (sqlite3_stmt* s : {insertHead, insertLines, dropHead, dropLines})
            sqlite3_finalize(s);
    };
    const PairedTimes save = PairedWallMs(3, saveOurs, savePlain);
    // Both sides have rewritten the same bills three times by now, so the table must still hold
    // exactly the lines it was filled with.
    Require(DataConn->Scalar(QStringLiteral("select count(*) from BBpBfBsInfo")).toInt() == bills * Lines,
            "approval_save", QStringLiteral("the saves lost lines"));
    Report("approval_save", saves, save);
    std::fprintf(stderr, "approval_save: %.4f ms a save\n", save.ours / saves);
}

}  // namespace

int main(int argc, char** argv)
{
    // Made before any other work, so the 600 seconds cover the filling as well as both jobs.
    BenchApp app(argc, argv, 600);
    // The second figure must not exceed the first, as the saves go through bills 1 to `saves` by
    // number.
    RunOn(10000, 1000);
    return 0;
}
