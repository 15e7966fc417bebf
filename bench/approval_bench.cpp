// Steps through 10 000 scrap bills of 20 lines (first, every next, last) as the approval
// bill window does, reading the list of each number and each bill reached, beside bare
// SQLite running the same neighbour query and reads, every value kept as text as the window
// keeps the bill it shows; then saves 1 000 of them again as the window's save does, beside
// the bare deletes and inserts.
#include <QApplication>
#include <sqlite3.h>

#include "BenchSupport.h"
#include "PlainSql.h"
#include "approval/ApprovalData.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

constexpr int Lines = 20;

void FillBills(int count)
{
    DataConn->BeginTrans();
    DataConn->Execute(QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO BBpBfBs (BpUnit, BillCode, Date4, Principal4) "
                          "SELECT '110100', 'BFBp2007' || substr('0000' || i, -5), '2007-05-10', '赵六' FROM n"),
                      {count});
    DataConn->Execute(QStringLiteral(
                          "WITH RECURSIVE k(j) AS (SELECT 2 UNION ALL SELECT j + 1 FROM k WHERE j < ?) "
                          "INSERT INTO BBpBfBsInfo (BillCode, BpUnit, BillNo, AssetType, AssetName, AsseNum, price, "
                          "AsseM, Resume) SELECT BillCode, BpUnit, j, '02', '车床', 1, 10, 10, '报废' FROM BBpBfBs, k"),
                      {Lines + 1});
    DataConn->CommitTrans();
}

struct Plain {
    sqlite3_stmt* next = nullptr;
    sqlite3_stmt* list = nullptr;
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* lines = nullptr;
    Plain()
    {
        sqlite3* db = DataConn->handle();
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

void RunOn(int bills, int saves)
{
    BenchAccountSet accountSet;
    CurYear = QStringLiteral("2007");
    FillBills(bills);
    const ApprovalTables& t = ScrapBillTables();

    int read = 0;
    QString last;
    const double ours = MedianMs(3, [&](int) {
        ApprovalList list;
        QString current;
        read = 0;
        for (int i = 0; i < bills; ++i) {
            MoveApprovalBill(t, list, current, {}, i == 0 ? BpFirst : BpNext);
            read += int(ReadApprovalBill(t, *list.current()).lines.size());
        }
        MoveApprovalBill(t, list, current, {}, BpLast);
        last = current;
    });
    Require(read == bills * Lines && last == QStringLiteral("BFBp2007%1").arg(bills, 5, 10, QLatin1Char('0')),
            "approval_step", QStringLiteral("read %1 lines, ended on %2").arg(read).arg(last));
    const double plain = MedianMs(3, [&](int) {
        Plain p;
        QByteArray at;
        for (int i = 0; i < bills + 1; ++i)
            p.step(at);
    });
    Report("approval_step", bills, ours, plain);
    std::fprintf(stderr, "approval_step: %.4f ms a step\n", ours / (bills + 1));

    // Saving: each bill rewritten under its key, one transaction a save.
    const double saveOurs = MedianWallMs(3, [&](int) {
        for (int i = 1; i <= saves; ++i) {
            const ApprovalKey key{{"110100"}, QStringLiteral("BFBp2007%1").arg(i, 5, 10, QLatin1Char('0'))};
            const ApprovalBill bill = ReadApprovalBill(t, key);
            DataConn->BeginTrans();
            WriteApprovalBill(t, *bill.head, bill.lines, key, bill.stamp);
            DataConn->CommitTrans();
        }
    });
    const double savePlain = MedianWallMs(3, [&](int) {
        Plain p;
        sqlite3* db = DataConn->handle();
        sqlite3_stmt* copyHead = nullptr;
        sqlite3_stmt* copyLines = nullptr;
        sqlite3_stmt* dropHead = nullptr;
        sqlite3_stmt* dropLines = nullptr;
        sqlite3_exec(db, "create temp table if not exists h as select * from BBpBfBs where 0", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "create temp table if not exists l as select * from BBpBfBsInfo where 0", nullptr, nullptr,
                     nullptr);
        sqlite3_prepare_v2(db, "delete from BBpBfBs where BillCode=? and BpUnit=?", -1, &dropHead, nullptr);
        sqlite3_prepare_v2(db, "delete from BBpBfBsInfo where BillCode=? and BpUnit=?", -1, &dropLines, nullptr);
        sqlite3_prepare_v2(db, "insert into BBpBfBs select * from temp.h", -1, &copyHead, nullptr);
        sqlite3_prepare_v2(db, "insert into BBpBfBsInfo select * from temp.l", -1, &copyLines, nullptr);
        for (int i = 1; i <= saves; ++i) {
            const QByteArray code = QStringLiteral("BFBp2007%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
            for (sqlite3_stmt* s : {p.head, p.lines, dropHead, dropLines}) {
                sqlite3_bind_text(s, 1, code.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 2, "110100", -1, SQLITE_STATIC);
            }
            p.kept.clear();
            p.readAll(p.head);
            p.readAll(p.lines);
            sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "delete from temp.h; delete from temp.l", nullptr, nullptr, nullptr);
            const QByteArray keep = "insert into temp.h select * from BBpBfBs where BillCode='" + code +
                                    "'; insert into temp.l select * from BBpBfBsInfo where BillCode='" + code + "'";
            sqlite3_exec(db, keep.constData(), nullptr, nullptr, nullptr);
            for (sqlite3_stmt* s : {dropHead, dropLines, copyHead, copyLines}) {
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        }
        for (sqlite3_stmt* s : {copyHead, copyLines, dropHead, dropLines})
            sqlite3_finalize(s);
    });
    Require(DataConn->Scalar(QStringLiteral("select count(*) from BBpBfBsInfo")).toInt() == bills * Lines,
            "approval_save", QStringLiteral("the saves lost lines"));
    Report("approval_save", saves, saveOurs, savePlain);
    std::fprintf(stderr, "approval_save: %.4f ms a save\n", saveOurs / saves);
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    RunOn(10000, 1000);
    return 0;
}
