// Steps through 10 000 increase bills (first, every next, last) as the bill window's stepping
// does, and through all of them again reading each bill reached as the window's load does;
// posts a decrease bill of 1 000 cards.
//
// Plain side: bare sqlite3 with prepared statements. Stepping: the next key of the head
// table from its index; with the load, each bill reached also read, its head row and its
// lines in order, every column kept as text. Posting: the change rows inserted, the cards
// marked and the bill marked posted in one transaction, set-based. The same reads and
// writes, so what is left is the program's own work per step or card.
#include <QApplication>
#include <sqlite3.h>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "bills/AddBillData.h"
#include "bills/DecBillData.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

// Bills RK2007 + five digits, two lines each, in one set-based statement per table.
void FillBills(int count)
{
    const BooksSetUp setUp;
    DataConn->BeginTrans();
    DataConn->Execute(QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO BAddB (BillCode, ADDate, UnitPer) "
                          "SELECT 'RK2007' || substr('0000' || i, -5), '2007-05-10', '张三' FROM n"),
                      {count});
    DataConn->Execute(QStringLiteral(
        "INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, Numb, Price, AsseMoney, AsseSource) "
        "SELECT BillCode, k, '02', '电脑', 1, 10, 10, '购入' FROM BAddB, (SELECT 1 AS k UNION ALL SELECT 2)"));
    DataConn->CommitTrans();
}

// The bare step: the next key of the head table, read straight through SQLite; with `load`
// the bill reached is read too, head and lines.
int PlainSteps(int steps, bool load = false)
{
    PlainStatement next("select min(BillCode) from BAddB where BillCode>?");
    PlainStatement head("SELECT * FROM BAddB WHERE BillCode=?");
    PlainStatement lines("SELECT * FROM BAddBInfo WHERE BillCode=? ORDER BY BillNo");
    QByteArray at;
    int read = 0;
    for (int i = 0; i < steps; ++i) {
        next.bind(at.constData()).run([&](sqlite3_stmt* row) {
            if (sqlite3_column_type(row, 0) != SQLITE_NULL)
                at = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
        });
        if (load) {
            std::vector<QStringList> kept;   // the bill reached, every value as text; the one before is let go
            const auto keep = [&](sqlite3_stmt* row) { kept.push_back(PlainRowTexts(row)); };
            head.bind(at.constData()).run(keep);
            read += lines.bind(at.constData()).run(keep);
        }
    }
    return read;
}

void RunOn(int bills, int loadSteps)
{
    BenchAccountSet accountSet;
    CurYear = QStringLiteral("2007");
    DataConn->Execute(QStringLiteral("INSERT INTO fix_code (code, name, unit) VALUES ('02', '设备', '台')"));
    FillBills(bills);
    const BillTables& t = AddBillTables();

    QString last;
    const PairedTimes step = PairedMs(
        3,
        [&](int) {
            QString at = StepBill(t, StepFirst, {}, {});
            for (int i = 1; i < bills; ++i)
                at = StepBill(t, StepNext, at, {});
            last = StepBill(t, StepLast, at, {});
        },
        [&](int) { PlainSteps(bills + 1); });
    Require(last == QStringLiteral("RK2007%1").arg(bills, 5, 10, QLatin1Char('0')), "bill_step",
            QStringLiteral("stepping ended on ") + last);
    Report("bill_step", bills, step);
    std::fprintf(stderr, "bill_step: %.4f ms a step\n", step.ours / (bills + 1));

    // Each step also reads the bill it reaches, head and lines, as the window's load does.
    int read = 0, plainRead = 0;
    const PairedTimes withLoad = PairedMs(
        3,
        [&](int) {
            read = 0;
            QString at;
            for (int i = 0; i < loadSteps; ++i) {
                at = StepBill(t, i == 0 ? StepFirst : StepNext, at, {});
                read += int(ReadAddBill(at)->lines.size());
            }
        },
        [&](int) { plainRead = PlainSteps(loadSteps, true); });
    Require(read == 2 * loadSteps, "bill_step_load", QStringLiteral("read %1 lines").arg(read));
    Require(plainRead == read, "bill_step_load", QStringLiteral("the plain side read %1 lines").arg(plainRead));
    Report("bill_step_load", loadSteps, withLoad);
    std::fprintf(stderr, "bill_step_load: %.4f ms a step\n", withLoad.ours / loadSteps);
}

// Decrease bills CK2007000r1..: bill r holds cards r-0001..; one bill a run, so every run
// posts cards not decreased yet.
void PostDecrease(int cards, int runs)
{
    BenchAccountSet accountSet(setup::CopySpec{.year = 2007, .month = 5});
    {
        const BooksSetUp setUp;
        DataConn->BeginTrans();
        DataConn->Execute(QStringLiteral("INSERT OR REPLACE INTO acc_periods (copyyear, copy_month, start_date, end_date) "
                                         "VALUES ('2007', '05', '2007-05-01', '2007-05-31')"));
        DataConn->Execute(QStringLiteral("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1', '出售', 'd')"));
        DataConn->Execute(QStringLiteral(
                              "WITH RECURSIVE r(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM r WHERE k < ?1), "
                              "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
                              "INSERT INTO fix_card (card, code, Dept_Id, numb, fix_dj, value, dec0, dec) "
                              "SELECT k || '-' || substr('0000' || i, -4), '02', '01', 1, 10, 10, 1, 2 FROM r, n"),
                          {2 * runs, cards});
        DataConn->Execute(QStringLiteral(
                              "WITH RECURSIVE r(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM r WHERE k < ?) "
                              "INSERT INTO BDelB (BillCode, DelDate, dept_id, BillType) "
                              "SELECT 'CK2007' || substr('0000' || k, -5), '2007-05-10', '01', '减少' FROM r"),
                          {2 * runs});
        DataConn->Execute(QStringLiteral("INSERT INTO BDelBInfo (BillCode, BillNo, Card) "
                                         "SELECT 'CK2007' || substr('0000' || substr(card, 1, instr(card, '-') - 1), -5), "
                                         "CAST(substr(card, instr(card, '-') + 1) AS INTEGER), card FROM fix_card"));
        DataConn->CommitTrans();
    }
    const auto bill = [](int k) { return QStringLiteral("CK2007%1").arg(k, 5, 10, QLatin1Char('0')); };

    PlainStatement changes("INSERT INTO fix_change (card, a_e_place, chan_date, copyyear, copy_month, add_flag, dec_total, "
                           "chan_type, chan_reason, a_chan_info) SELECT c.card, '01', '2007-05-20', '2007', '05', 'd', "
                           "c.dec0 + c.dec, '出售', '出售', c.value FROM BDelBInfo b JOIN fix_card c ON c.card = b.Card "
                           "WHERE b.BillCode = ?");
    PlainStatement decrease("UPDATE fix_card SET dec_date = '2007-05-20', dec_type = '出售' WHERE card IN "
                            "(SELECT Card FROM BDelBInfo WHERE BillCode = ?)");
    PlainStatement posted("UPDATE BDelB SET IsDec = -1 WHERE BillCode = ?");
    // The program posts the first `runs` bills, the plain side the next `runs`.
    const PairedTimes post = PairedWallMs(
        runs,
        [&](int run) {
            QList<DecPosting> list;
            for (int i = 1; i <= cards; ++i)
                list << DecPosting{QStringLiteral("%1-%2").arg(run + 1).arg(i, 4, 10, QLatin1Char('0')),
                                   QStringLiteral("出售")};
            Require(Written(PostDecBill(bill(run + 1), QStringLiteral("2007-05-20"), list)), "dec_post",
                    QStringLiteral("refused"));
        },
        [&](int run) {
            const QString code = bill(runs + run + 1);
            PlainExec("BEGIN");
            changes.bind(code).run();
            decrease.bind(code).run();
            posted.bind(code).run();
            PlainExec("COMMIT");
        });
    // The cards of the bills up to `last` decreased on the posting's day, each with its change row.
    const auto decreased = [](const QString& last) {
        return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card c JOIN BDelBInfo b ON b.Card = c.card "
                                               "WHERE c.dec_date = '2007-05-20' AND b.BillCode <= ? AND EXISTS "
                                               "(SELECT 1 FROM fix_change d WHERE d.card = c.card AND d.add_flag = 'd')"),
                                {last})
            .toInt();
    };
    Require(decreased(bill(runs)) == runs * cards, "dec_post",
            QStringLiteral("%1 of %2 cards decreased").arg(decreased(bill(runs))).arg(runs * cards));
    Require(decreased(bill(2 * runs)) == 2 * runs * cards, "dec_post",
            QStringLiteral("the plain side decreased %1 cards").arg(decreased(bill(2 * runs)) - runs * cards));
    Report("dec_post", cards, post);
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    RunOn(10000, 10000);
    PostDecrease(1000, 3);
    return 0;
}
