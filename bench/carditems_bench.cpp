// Times adding and dropping a number item of the card on generated account sets of 10 000
// and 100 000 cards.
//
// Program: AddCardItem (a write of the books: BEGIN IMMEDIATE, the month checked, the item's
// row inserted, ADD COLUMN with a default of 0, its identity read back, COMMIT) and
// DropCardItem (the same write with the item found by its identity, DROP COLUMN, which
// rewrites the cards, and the row deleted), each statement prepared as it runs. On both
// sides the data file's own rule gives the inserted row its identity.
// Plain side: bare sqlite3 making the same change in one transaction: BEGIN IMMEDIATE, the
// item's row by an INSERT (or DELETE) and COMMIT prepared once before the timing, the ALTER
// TABLE prepared where it runs (SQLite checks the column against the schema as it prepares
// one, and every schema change expires a kept one, so the program's is prepared there too).
// Timed alike: each side's connection is open, on the rollback journal, and has read the
// schema and (before a drop) the cards through its own checks before its change is timed, as
// the other side's change left the file; what is left is the program's checks.
#include <QCoreApplication>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "codes/CardItems.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

void FillCards(int count)
{
    const BooksSetUp setUp;
    DataConn->BeginTrans();
    auto st = DataConn->Prepare(QStringLiteral(
        "INSERT INTO fix_card (card, code, CardCode, e_name, Dept_Id, value, dec) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        const QString serial = QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0'));
        st.execute({serial, QStringLiteral("101%1").arg(i % 10), QStringLiteral("NO.KPZ07-") + serial,
                    QStringLiteral("设备%1").arg(i), QStringLiteral("%1").arg(i % 20, 2, 10, QLatin1Char('0')),
                    1000.0 + i, 10.0 * (i % 7)});
    }
    DataConn->CommitTrans();
}

void RunOn(int cards)
{
    BenchAccountSet accountSet;
    FillCards(cards);

    // Whether the item is there, read through the given counter of rows: its row, and its
    // column reading 0 on every card.
    using Count = std::function<int(const QString& sql, const QString& item)>;
    const auto present = [cards](const Count& count, const char* item) {
        const QString name = QLatin1String(item);
        const bool row = count(QStringLiteral("SELECT count(*) FROM fix_card_items WHERE card_code = ?"), name) == 1;
        const bool column =
            count(QStringLiteral("SELECT count(*) FROM pragma_table_info('fix_card') WHERE name = ?"), name) == 1;
        Require(row == column, "carditem_add", QStringLiteral("item %1 half made").arg(name));
        if (column)
            Require(count(QStringLiteral("SELECT count(*) FROM fix_card WHERE [%1] = 0").arg(name), {}) == cards,
                    "carditem_add", QStringLiteral("the cards do not read 0"));
        return row;
    };
    const Count ours = [](const QString& sql, const QString& item) {
        return DataConn->Scalar(sql, item.isNull() ? Params{} : Params{item}).toInt();
    };
    const Count plain = [](const QString& sql, const QString& item) {
        int n = -1;
        PlainStatement statement(sql.toUtf8().constData());
        if (!item.isNull())
            statement.bind(item);
        statement.run([&](sqlite3_stmt* st) { n = sqlite3_column_int(st, 0); });
        return n;
    };
    PlainStatement begin("BEGIN IMMEDIATE"), commit("COMMIT");
    PlainStatement insert("INSERT INTO fix_card_items (card_code, card_name, card_datatype, card_datalen, card_type, "
                          "card_table) VALUES (?, ?, ?, 60, '1', 'fix_card')");
    PlainStatement remove("DELETE FROM fix_card_items WHERE card_code = ?");
    constexpr int runs = 5;
    std::vector<double> oursAdd, oursDrop, plainAdd, plainDrop;
    for (int run = 0; run < runs; ++run) {
        Require(!present(ours, "P1"), "carditem_add", QStringLiteral("there before it was added"));
        qint64 item = 0;
        oursAdd.push_back(WallMs([&] { item = AddCardItem(QStringLiteral("P1"), QStringLiteral("估值"), CardItemNumber); }));
        Require(present(ours, "P1"), "carditem_add", QStringLiteral("not added"));
        oursDrop.push_back(WallMs([&] { DropCardItem(item); }));
        Require(!present(ours, "P1"), "carditem_drop", QStringLiteral("not dropped"));

        Require(!present(plain, "P2"), "carditem_add", QStringLiteral("the plain side's item there before"));
        plainAdd.push_back(WallMs([&] {
            begin.run();
            insert.bind("P2", "估值", CardItemNumber).run();
            PlainExec("ALTER TABLE fix_card ADD COLUMN P2 REAL DEFAULT 0");
            commit.run();
        }));
        Require(present(plain, "P2"), "carditem_add", QStringLiteral("the plain side added nothing"));
        plainDrop.push_back(WallMs([&] {
            begin.run();
            PlainExec("ALTER TABLE fix_card DROP COLUMN P2");
            remove.bind("P2").run();
            commit.run();
        }));
        Require(!present(plain, "P2"), "carditem_drop", QStringLiteral("the plain side dropped nothing"));
    }
    Report("carditem_add", cards, Paired(oursAdd, plainAdd));
    Report("carditem_drop", cards, Paired(oursDrop, plainDrop));
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    for (const int cards : {10000, 100000})
        RunOn(cards);
    return 0;
}
