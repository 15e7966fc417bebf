/*
 * Exercises the database layer on a real SQLite file: recordsets, the other readers, bound values,
 * error numbers, nested transactions, locks between connections, read-only opening and the names
 * of the books tables. The fixture makes a new file with three cards for each of its tests and
 * holds one connection to it. Tests about conflicts open a second connection, or a bare SQLite
 * handle, on the same path, so that the two meet only through the file. Failures are mostly
 * compared by the number of the error raised, where 0 stands for none.
 */
#include <QFile>
#include <filesystem>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/BareConnection.h"
#include "support/ErrorOf.h"
#include "support/Waits.h"
#include <thread>

#include "platform/BooksTables.h"
#include "platform/Database.h"
#include "platform/Money.h"

using namespace zcgl;
using zcgl::test::errorOf;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("t.db");
        // The file does not exist yet, so this mode is needed; the default mode used elsewhere
        // refuses a missing file with CannotOpen.
        conn = Connection::open(path, Connection::Mode::CreateIfMissing);
        // The notes are Null, empty text and 'x', so that Null and empty can be told apart in the
        // tests. The unique code is what the duplicate-key tests run into.
        conn->ExecuteScript(
            "CREATE TABLE card (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT UNIQUE, name TEXT, "
            "price REAL, note TEXT);"
            "INSERT INTO card (code, name, price, note) VALUES ('A1', '桌子', 10.5, NULL), "
            "('A2', '椅子', 3, ''), ('B1', '电脑', 4999.99, 'x');");
    }


    // Members are destroyed in reverse order, so the connection declared last goes first and lets
    // the file go before the directory is removed.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Connection> conn;
};

TEST_F(DatabaseTest, RecordsetKnowsItsCountAndMovesAsASnapshot)
{
    Recordset rs;
    rs.Open(conn, "SELECT * FROM card ORDER BY code");
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Eof());
    EXPECT_EQ(rs["CODE"].toString(), "A1");   // names without regard to case
    EXPECT_TRUE(rs["note"].isNull());
    rs.MoveNext();
    EXPECT_FALSE(rs["note"].isNull());        // empty text is not Null
    EXPECT_EQ(rs["note"].toString(), "");
    rs.MoveLast();
    EXPECT_EQ(rs["code"].toString(), "B1");
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // Past the last row it is reading a value that fails, with NoCurrentRecord. An unknown field
    // name is still reported as NoSuchField there, so the two mistakes stay apart.
    EXPECT_EQ(errorOf([&] { rs["code"].value(); }), DbErr::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.Fields("nosuch"); }), DbErr::NoSuchField);

    conn->Execute("DELETE FROM card");
    EXPECT_EQ(rs.RecordCount(), 3) << "a static recordset keeps what it read";

    Recordset empty;
    empty.Open(conn, "SELECT * FROM card");
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_TRUE(empty.Eof());
    // With no rows at all the recordset is at both ends at once, so a loop that tests Eof first
    // never touches a field.
    EXPECT_TRUE(empty.Bof());
}

TEST_F(DatabaseTest, ColumnTextsByNameOrPlace)
{
    // Columns are picked by name in any letter case or by place counted from 0. Place 1 of the
    // table is code, so A1 reads as name, code, note, price. The last list is bound to the
    // question mark, and all three prices are above 1.
    const auto rows = conn->ColumnTexts("SELECT * FROM card WHERE price > ? ORDER BY code",
                                        {QStringLiteral("NAME"), 1, QStringLiteral("note"), QStringLiteral("price")}, {1});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"桌子", "A1", "", "10.5"}));   // Null reads empty
    EXPECT_EQ(rows[1], (QStringList{"椅子", "A2", "", "3"}));      // as a recordset shows the number
    EXPECT_EQ(rows[2], (QStringList{"电脑", "B1", "x", "4999.99"}));
    EXPECT_EQ(errorOf([&] { conn->ColumnTexts("SELECT code FROM card", {QStringLiteral("name")}); }), DbErr::NoSuchField);
    // Place 1 is already one too far in a result with a single column.
    EXPECT_EQ(errorOf([&] { conn->ColumnTexts("SELECT code FROM card", {1}); }), DbErr::NoSuchField);
    EXPECT_EQ(errorOf([&] { conn->ColumnTexts("SELECT * FROM nosuch", {0}); }), DbErr::StatementFault);
}

// What a kept "select *" shows, each column as name=value: the recordset's, then the same
// read by name and the shape as QueryColumns gives it. Each reader keeps a statement of its
// own (the texts differ), so that each meets its own from before the change.
static QString shownByEveryReader(Connection& conn, const std::shared_ptr<Connection>& shared, const QString& sql)
{
    Recordset rs;
    rs.Open(shared, sql);
    QStringList fields, fieldNames, names;
    QVariantList byName;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        fields << rs.FieldName(i) + '=' + rs.Fields(i).toString();
        fieldNames << rs.FieldName(i);
        byName << rs.FieldName(i);
    }
    // One space added here and two below make three different texts of one query. If they were
    // trimmed to the same text, the readers would share one kept statement and the later ones
    // would meet it already renewed.
    for (const auto& [name, type] : conn.QueryColumns(sql + ' '))
        names << name;
    const auto texts = conn.ColumnTexts(sql + "  ", byName);
    // A googletest ASSERT cannot leave a function that returns a value, so this check lets the
    // code run on and the loop below tests for an empty result itself before it reads texts[0].
    EXPECT_EQ(texts.size(), 1u);
    QStringList asTexts;
    for (int i = 0; i < byName.size() && !texts.empty(); ++i)
        asTexts << byName[i].toString() + '=' + texts[0].value(i);
    EXPECT_EQ(asTexts, fields) << "ColumnTexts by name";
    EXPECT_EQ(names, fieldNames) << "QueryColumns";
    return fields.join(' ');
}

// A statement kept prepared is run again after its table changed shape: another workstation
// drops, adds, renames a column and makes one again of another kind between two runs, or the
// connection adds one itself. Names and values come from the table as the statement runs.
TEST_F(DatabaseTest, AKeptStatementReadsTheShapeItRunsWith)
{
    conn->ExecuteScript("CREATE TABLE t (k TEXT, sa TEXT, sb TEXT, sc TEXT, sd TEXT);"
                        "INSERT INTO t VALUES ('1', 'A', 'B', 'C', 'D');");
    const QString sql = "SELECT * FROM t";
    // A bare SQLite handle plays the other workstation, so the connection under test can learn of
    // a change only through the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    // The changes add up, each made to the table the one before it left. In the last one sb goes
    // and comes back as a REAL, so it moves from second place to the end and shows 0 where it once
    // showed B.
    const struct {
        const char* change;
        const char* shown;
    } cases[] = {
        {"ALTER TABLE t DROP COLUMN sa", "k=1 sb=B sc=C sd=D"},
        {"ALTER TABLE t ADD COLUMN se TEXT DEFAULT 'E'", "k=1 sb=B sc=C sd=D se=E"},
        {"ALTER TABLE t RENAME COLUMN sc TO sx", "k=1 sb=B sx=C sd=D se=E"},
        {"ALTER TABLE t DROP COLUMN sb; ALTER TABLE t ADD COLUMN sb REAL DEFAULT 0", "k=1 sx=C sd=D se=E sb=0"},
    };
    // This first run makes the statements that are kept. Without it the first change would meet
    // nothing prepared from before.
    EXPECT_EQ(shownByEveryReader(*conn, conn, sql), "k=1 sa=A sb=B sc=C sd=D");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_EQ(sqlite3_exec(other, c.change, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        EXPECT_EQ(shownByEveryReader(*conn, conn, sql), c.shown);
    }
    sqlite3_close(other);

    // The statement cache alone: this connection's own change expires its kept statement.
    conn->AddColumn("t", "sf TEXT DEFAULT 'F'");
    EXPECT_EQ(shownByEveryReader(*conn, conn, sql), "k=1 sx=C sd=D se=E sb=0 sf=F");
    // With the rows gone the shape cannot be taken from a row's values. The columns are then k,
    // sx, sd, se, sb, sf and sg, seven in all, with sg at place 6.
    conn->Execute("DELETE FROM t");
    conn->AddColumn("t", "sg TEXT");
    Recordset empty;
    empty.Open(conn, sql);
    ASSERT_EQ(empty.FieldCount(), 7) << "an empty result has the shape it ran with too";
    EXPECT_EQ(empty.FieldName(6), "sg");
}

TEST_F(DatabaseTest, ForEachRowReadsEveryRowInPlace)
{
    std::vector<std::pair<QStringList, double>> seen;
    conn->ForEachRow("SELECT name, code, note, price FROM card WHERE price > ? ORDER BY code", {1},
                     [&](const RowReader& r) {
                         // The callback reads by place in the select list: 2 is the note and 3 the
                         // price. Reading the first row's Null note as a number gives 0, so its
                         // sum stays 10.5.
                         seen.push_back({{r.text(0), r.text(1), r.text(2), r.text(3)}, r.real(3) + r.real(2)});
                     });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, (QStringList{"桌子", "A1", "", "10.5"}));
    EXPECT_EQ(seen[1].first, (QStringList{"椅子", "A2", "", "3"}));   // as a recordset shows the number
    EXPECT_EQ(seen[2].first, (QStringList{"电脑", "B1", "x", "4999.99"}));
    EXPECT_DOUBLE_EQ(seen[0].second, 10.5);   // Null adds 0
    // Qt's strings compare null and empty as equal, so the list check above cannot tell them
    // apart; isNull shows that a Null arrives as a null string.
    EXPECT_TRUE(seen[0].first[2].isNull());
    int calls = 0;
    conn->ForEachRow("SELECT code FROM card WHERE price > ?", {1e9}, [&](const RowReader&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(errorOf([&] { conn->ForEachRow("SELECT * FROM nosuch", {}, [](const RowReader&) {}); }),
              DbErr::StatementFault);
}

TEST_F(DatabaseTest, ExecuteReturnsRowsAffected)
{
    EXPECT_EQ(conn->Execute("UPDATE card SET name='x' WHERE code='none'"), 0);
    EXPECT_EQ(conn->Execute("UPDATE card SET name='x' WHERE code LIKE 'A%'"), 2);
    // SQLite's own change counter keeps its last value through a CREATE TABLE, which here would be
    // the 2 of the update before. Execute must answer 0 all the same.
    EXPECT_EQ(conn->Execute("CREATE TABLE other (a)"), 0);
    EXPECT_EQ(conn->Execute("DELETE FROM card WHERE price > ?", {4}), 2);
}

TEST_F(DatabaseTest, BoundTextArrivesIntact)
{
    // Holds both kinds of quote, a semicolon and a comment mark. Pasted into the statement it
    // would break out of its literal; bound, it must come back character for character and also be
    // found by an equal comparison.
    const QString nasty = "O'Brien\"; DROP TABLE card; --'";
    conn->Execute("INSERT INTO card (code, name) VALUES (?, ?)", {"C1", nasty});
    Recordset rs;
    rs.Open(conn, "SELECT name FROM card WHERE name = ?", {nasty});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["name"].toString(), nasty);
    EXPECT_EQ(conn->Scalar("SELECT count(*) FROM card").toInt(), 4);
}

TEST_F(DatabaseTest, BoundValuesAreStoredAsTheProgramExpects)
{
    // Columns without a declared type convert nothing, so what is read back is what the binding
    // stored.
    conn->Execute("CREATE TABLE v (d, t, b, m)");
    conn->Execute("INSERT INTO v VALUES (?, ?, ?, ?)",
                  {QDate(2024, 1, 5), QDateTime(QDate(2024, 1, 5), QTime(8, 3, 9)), true,
                   QVariant::fromValue(Money::fromDouble(3.33335))});
    Recordset rs;
    rs.Open(conn, "SELECT * FROM v");
    // Dates are stored as text with the year first and padded parts, so they sort as text. A true
    // is stored as -1, not 1, and money keeps four decimals, 3.33335 becoming 3.3334.
    EXPECT_EQ(rs["d"].toString(), "2024-01-05");
    EXPECT_EQ(rs["t"].toString(), "2024-01-05 08:03:09");
    EXPECT_EQ(rs["b"].toInt(), -1);
    EXPECT_DOUBLE_EQ(rs["m"].toDouble(), 3.3334);
}

TEST_F(DatabaseTest, DuplicateKeyHasItsNumber)
{
    // Caught by hand, since IsDuplicateKey needs the error object and errorOf gives only its
    // number.
    try {
        conn->Execute("INSERT INTO card (code) VALUES ('A1')");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), DbErr::DuplicateKey);
        EXPECT_TRUE(IsDuplicateKey(e));
    }
    EXPECT_EQ(errorOf([&] { conn->Execute("SELEC nonsense"); }), DbErr::StatementFault);
}

TEST_F(DatabaseTest, RolledBackWorkLeavesNoTrace)
{
    conn->BeginTrans();
    conn->Execute("INSERT INTO card (code) VALUES ('T1')");
    conn->BeginTrans();   // nested: a savepoint
    conn->Execute("DELETE FROM card WHERE code='A1'");
    // Undoes the inner level alone: A1 is back, while the outer transaction stays open and takes
    // the update that follows.
    conn->RollbackTrans();
    EXPECT_EQ(conn->Scalar("SELECT count(*) FROM card WHERE code='A1'").toInt(), 1);
    conn->Execute("UPDATE card SET name='changed'");
    // The outer rollback takes away the inserted T1 and the changed names together, so three cards
    // remain and the level is 0 again.
    conn->RollbackTrans();
    EXPECT_EQ(conn->TransLevel(), 0);
    EXPECT_EQ(conn->Scalar("SELECT count(*) FROM card").toInt(), 3);
    EXPECT_EQ(conn->Scalar("SELECT count(*) FROM card WHERE name='changed'").toInt(), 0);

    conn->BeginTrans();
    conn->Execute("INSERT INTO card (code) VALUES ('T2')");
    conn->CommitTrans();
    // A second connection sees only what has been committed to the file, so finding T2 through it
    // proves the commit.
    auto other = Connection::open(path);
    EXPECT_EQ(other->Scalar("SELECT count(*) FROM card WHERE code='T2'").toInt(), 1);
}

TEST_F(DatabaseTest, WritesThroughFields)
{
    Recordset rs;
    rs.Open(conn, "SELECT * FROM card ORDER BY code");
    rs["name"] = "大桌子";
    rs.Update();
    EXPECT_EQ(conn->Scalar("SELECT name FROM card WHERE code='A1'").toString(), "大桌子");

    rs.AddNew();
    rs["code"] = "N1";
    rs["price"] = 1.25;
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), 4);
    // SQLite gives out the id during the insert, so the recordset has to fetch it once Update has
    // written the row. The new row stays the current one, and a field never assigned reads Null.
    EXPECT_EQ(rs["id"].toInt(), conn->Scalar("SELECT id FROM card WHERE code='N1'").toInt())
        << "the new row's autonumber is visible at once";
    EXPECT_TRUE(rs["name"].isNull());

    // The classic loop: delete, then move on.
    rs.MoveFirst();
    // Delete must leave the position so that MoveNext reaches the row right after the deleted one.
    // The rows are A1, A2, B1 and N1: if the move went one too far, A2 would be skipped and
    // survive.
    while (!rs.Eof()) {
        if (rs["code"].toString().startsWith('A'))
            rs.Delete();
        rs.MoveNext();
    }
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(conn->Scalar("SELECT group_concat(code) FROM (SELECT code FROM card ORDER BY code)").toString(), "B1,N1");

    Recordset expr;
    // The count has no table column behind it, so the assignment itself is refused, before any
    // Update.
    expr.Open(conn, "SELECT count(*) AS n FROM card");
    EXPECT_EQ(errorOf([&] { expr["n"] = 5; }), DbErr::FieldNotUpdatable);
}

TEST_F(DatabaseTest, IdenticalRowsUpdateOneAtATime)
{
    conn->ExecuteScript("CREATE TABLE log (a TEXT); INSERT INTO log VALUES ('x'), ('x');");
    Recordset rs;
    rs.Open(conn, "SELECT a FROM log");
    // The recordset reads the table's only column, so the two rows are true copies and it does not
    // matter which of them changes, as long as it is just one.
    rs["a"] = "y";
    rs.Update();
    EXPECT_EQ(conn->Scalar("SELECT count(*) FROM log WHERE a='y'").toInt(), 1);
}

TEST_F(DatabaseTest, RowsTheReadColumnsCannotTellApartAreNotWritten)
{
    conn->ExecuteScript("CREATE TABLE a (name TEXT, amt INTEGER, note TEXT);"
                        "INSERT INTO a VALUES ('x', 1, 'first'), ('x', 1, 'second');");
    Recordset rs;
    rs.Open(conn, "SELECT name, amt FROM a WHERE note = 'second'");
    // Both rows read as 'x' and 1, and only the note, which was not read, tells them apart. A
    // write by the values read could hit 'first' instead of 'second', so Update and Delete both
    // refuse.
    rs["amt"] = 5;
    EXPECT_EQ(errorOf([&] { rs.Update(); }), DbErr::FieldNotUpdatable);
    // Drops the refused edit, so that Delete is tried on its own.
    rs.CancelUpdate();
    EXPECT_EQ(errorOf([&] { rs.Delete(); }), DbErr::FieldNotUpdatable);
    EXPECT_EQ(conn->Scalar("SELECT group_concat(note || amt) FROM a").toString(), "first1,second1");
}

TEST_F(DatabaseTest, FailedCommitLeavesTheTransactionToRollBack)
{
    test::BareConnection reader(path);
    conn->setBusyTimeout(50);
    // A reader does not stop another connection from preparing its changes, but SQLite needs the
    // file to itself to commit them. So the UPDATE below succeeds and the error comes from
    // CommitTrans.
    reader.exec("BEGIN; SELECT count(*) FROM card;");   // holds a read lock
    conn->BeginTrans();
    conn->Execute("UPDATE card SET name = 'pending'");
    EXPECT_EQ(errorOf([&] { conn->CommitTrans(); }), DbErr::Locked);
    // A failed commit keeps the level at 1 and the changes pending. The caller still owes a
    // RollbackTrans, and only after it can new work begin cleanly at level 0.
    EXPECT_EQ(conn->TransLevel(), 1);
    conn->RollbackTrans();
    reader.exec("COMMIT");
    EXPECT_EQ(conn->Scalar("SELECT count(*) FROM card WHERE name = 'pending'").toInt(), 0);
    conn->BeginTrans();   // and a new one can start
    conn->CommitTrans();
}

namespace {

// The words of the error a call raises, empty when it raises none.
QString wordsOf(const std::function<void()>& call)
{
    // Only a DbError is turned into words, its number first and then a space, so a check can ask
    // for "5 " at the start. Any other exception passes through to the test.
    try {
        call();
    } catch (const DbError& e) {
        return QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
    }
    return {};
}

}  // namespace

// No statement begins, ends or marks a transaction but the connection's own calls. Inside a
// write a script's is refused in words, the write keeps its level, and what the script ran
// before is undone with the write; outside one no call holds a transaction the connection does
// not know of.
TEST_F(DatabaseTest, TransactionStatementsRunOnlyAsTheConnectionsOwn)
{
    const char* const statements[] = {"BEGIN", "BEGIN IMMEDIATE", "COMMIT", "END", "ROLLBACK",
                                      "SAVEPOINT s", "RELEASE t0", "ROLLBACK TO t0"};
    // One level is a plain transaction, two add a savepoint inside it; the refusal has to hold at
    // both depths.
    for (const int levels : {1, 2}) {
        for (int i = 0; i < levels; ++i)
            conn->BeginTrans();
        conn->Execute("UPDATE card SET name = 'inside' WHERE code = 'A1'");
        for (const char* statement : statements) {
            SCOPED_TRACE(statement);
            // The refused statement stands between two updates. The first has run by then, so the
            // price is 7 inside the write; the second must never run, so no row may show 8.
            const QString said = wordsOf([&] { conn->ExecuteScript(QStringLiteral("UPDATE card SET price = 7; %1; "
                                                                                   "UPDATE card SET price = 8")
                                                                        .arg(QLatin1String(statement))); });
            EXPECT_TRUE(said.startsWith("5 ") && said.contains(QStringLiteral("写帐事务中不能执行事务语句"))
                        && said.contains(QLatin1String(statement)))
                << said.toStdString();
            EXPECT_EQ(conn->TransLevel(), levels);
            EXPECT_TRUE(conn->InTransaction());
            EXPECT_EQ(conn->Scalar("SELECT count(*) FROM card WHERE price = 8").toInt(), 0);
        }
        // With one level this commits, and the 7 stays on all three cards. With two it closes only
        // the inner one, and the rollback after it takes back everything, the 7 included.
        conn->CommitTrans();
        if (levels == 2)
            conn->RollbackTrans();
        else
            EXPECT_EQ(conn->Scalar("SELECT count(*) FROM card WHERE price = 7").toInt(), 3);
        EXPECT_EQ(conn->TransLevel(), 0);
        // Written outside any transaction, so each pass ends in the same known state. The price
        // column is REAL, which is why the 1 shows as 1.0 in the joined text.
        conn->Execute("UPDATE card SET name = 'kept', price = 1");
    }
    EXPECT_EQ(conn->Scalar("SELECT group_concat(name || price) FROM card").toString(), "kept1.0,kept1.0,kept1.0");

    // Outside a write, through any call.
    for (const char* statement : {"BEGIN IMMEDIATE", "BEGIN", "SAVEPOINT s", "COMMIT", "ROLLBACK"}) {
        SCOPED_TRACE(statement);
        const QString sql = QLatin1String(statement);
        // The four ways in: script, Execute, Scalar and Prepare. Prepare alone must refuse
        // already, before anything is run.
        for (const auto& call : std::vector<std::function<void()>>{
                 [&] { conn->ExecuteScript(sql + QStringLiteral("; UPDATE card SET price = 2")); },
                 [&] { conn->Execute(sql); }, [&] { conn->Scalar(sql); }, [&] { conn->Prepare(sql); }})
            EXPECT_TRUE(wordsOf(call).contains(QStringLiteral("事务只能由连接自己开始和结束")));
        EXPECT_FALSE(conn->InTransaction());
    }
    // A 2 among the prices would mean that a script went on past the refused statement.
    EXPECT_EQ(conn->Scalar("SELECT group_concat(name || price) FROM card").toString(), "kept1.0,kept1.0,kept1.0");
}

// The read lock a few reads share holds outside a write and adds nothing inside one.
TEST_F(DatabaseTest, AReadLockHoldsOutsideAWriteOnly)
{
    auto other = Connection::open(path);
    // The lock is held by this same thread, so waiting for it could never help; with 0 the refusal
    // comes at once.
    other->setBusyTimeout(0);
    {
        // The lock lasts as long as this object, so the braces around it decide when the file is
        // free again.
        const Connection::ReadLock lock(*conn);
        EXPECT_TRUE(conn->InTransaction());
        EXPECT_EQ(conn->Scalar("SELECT count(*) FROM card").toInt(), 3);
        other->BeginTrans();
        // The other connection may prepare its change beside a reader; only its commit is refused.
        // Until then the reader goes on seeing the old prices.
        other->Execute("UPDATE card SET price = 33");
        EXPECT_EQ(errorOf([&] { other->CommitTrans(); }), DbErr::Locked);   // the reader holds the file
        EXPECT_EQ(conn->Scalar("SELECT count(*) FROM card WHERE price = 33").toInt(), 0);
    }
    EXPECT_FALSE(conn->InTransaction());
    // The refused commit left its transaction open, so the same work can be committed now that the
    // reader is gone.
    other->CommitTrans();
    conn->BeginTrans();
    {
        // Inside a write the end of the lock must not end the transaction. The level is still 1
        // afterwards, the rollback takes back the price of 4, and the committed 33 is found on all
        // three cards.
        const Connection::ReadLock lock(*conn);
        conn->Execute("UPDATE card SET price = 4");
    }
    EXPECT_EQ(conn->TransLevel(), 1);
    conn->RollbackTrans();
    EXPECT_EQ(conn->Scalar("SELECT count(*) FROM card WHERE price = 33").toInt(), 3);
}

TEST_F(DatabaseTest, ConflictingUpdateIsRefusedAndLosesNothing)
{
    auto other = Connection::open(path);
    Recordset mine;
    mine.Open(conn, "SELECT * FROM card WHERE code='A2'");
    other->Execute("UPDATE card SET price = 99 WHERE code='A2'");

    // The edit touches the name while the other user changed the price, yet it is refused: the row
    // is compared as it was read, not only in the edited field. Both the old name and the new
    // price of 99 remain.
    mine["name"] = "mine";
    EXPECT_EQ(errorOf([&] { mine.Update(); }), DbErr::RecordChanged);
    EXPECT_EQ(conn->Scalar("SELECT name || '/' || price FROM card WHERE code='A2'").toString(), "椅子/99.0");

    Recordset gone;
    gone.Open(conn, "SELECT * FROM card WHERE code='B1'");
    other->Execute("DELETE FROM card WHERE code='B1'");
    // A row deleted meanwhile is reported with the same number as one that was changed.
    EXPECT_EQ(errorOf([&] { gone.Delete(); }), DbErr::RecordChanged);
}

TEST_F(DatabaseTest, GuardComparesEveryKindOfValueExactly)
{
    // Each column can defeat a loose comparison. The code ignores case by its collation,
    // 9007199254740993 is 2^53 + 1, which no double holds, and the blob starts with a zero byte,
    // where a comparison as C text would stop.
    conn->ExecuteScript("CREATE TABLE k (code TEXT COLLATE NOCASE, i INTEGER, r REAL, b BLOB, n TEXT, v TEXT);"
                        "INSERT INTO k VALUES ('ab', 9007199254740993, 0.1, x'00ff', NULL, 'v');");
    // The new r is the next double above 0.1, a difference lost when a number is compared as text
    // with few digits. An empty n must count as different from the Null that was read.
    const struct {
        const char* change;   // what another user does meanwhile; empty: nothing
        int error;
    } cases[] = {
        {"", 0},   // what was read matches itself exactly, Null and blob included
        {"UPDATE k SET code = 'AB'", DbErr::RecordChanged},
        {"UPDATE k SET i = i + 1", DbErr::RecordChanged},
        {"UPDATE k SET r = 0.1 + 1e-17 * 2", DbErr::RecordChanged},
        {"UPDATE k SET b = x'00FE'", DbErr::RecordChanged},
        {"UPDATE k SET n = ''", DbErr::RecordChanged},
    };
    auto other = Connection::open(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Puts the row back before each case, since the case before has changed it. The order
        // after this matters: read first, then the other user's change, then the write.
        conn->Execute("UPDATE k SET code = 'ab', i = 9007199254740993, r = 0.1, b = x'00ff', n = NULL, v = 'v'");
        Recordset rs;
        rs.Open(conn, "SELECT * FROM k");
        if (*c.change)
            other->Execute(QString::fromUtf8(c.change));
        rs["v"] = "mine";
        EXPECT_EQ(errorOf([&] { rs.Update(); }), c.error);
        EXPECT_EQ(conn->Scalar("SELECT v FROM k").toString(), c.error ? "v" : "mine");
    }

    // Rows that differ only in letter case are two rows, not copies of one.
    conn->ExecuteScript("CREATE TABLE pair (code TEXT COLLATE NOCASE, name TEXT);"
                        "INSERT INTO pair VALUES ('ab', 'x'), ('AB', 'x');");
    Recordset rs;
    // The binary collation picks the row 'AB' alone. Only the name is read, and it is 'x' in both
    // rows, so the write is refused; comparing the codes without case would take the rows for
    // copies and let it through.
    rs.Open(conn, "SELECT name FROM pair WHERE code = 'AB' COLLATE BINARY");
    rs["name"] = "y";
    EXPECT_EQ(errorOf([&] { rs.Update(); }), DbErr::FieldNotUpdatable);
    EXPECT_EQ(conn->Scalar("SELECT count(*) FROM pair WHERE name = 'y'").toInt(), 0);
}

TEST_F(DatabaseTest, FindSearchesFromTheCurrentRow)
{
    Recordset rs;
    rs.Open(conn, "SELECT * FROM card ORDER BY code");
    EXPECT_TRUE(rs.Find("code = 'b1'"));
    EXPECT_EQ(rs["name"].toString(), "电脑");
    rs.MoveFirst();
    EXPECT_TRUE(rs.Find("price > 5"));
    EXPECT_EQ(rs["code"].toString(), "A1");
    // Find tests the current row too, so without this step the second search for a price above 5
    // would stop at A1 again. From A2, whose price is 3, it goes on to B1.
    rs.MoveNext();
    EXPECT_TRUE(rs.Find("price > 5"));
    EXPECT_EQ(rs["code"].toString(), "B1");
    rs.MoveFirst();
    // Both * and % stand for any run of characters in a like pattern, and letter case does not
    // count: 'b%' finds B1.
    EXPECT_TRUE(rs.Find("name like '椅*'"));
    rs.MoveFirst();
    EXPECT_TRUE(rs.Find("code like 'b%'"));
    EXPECT_EQ(rs["code"].toString(), "B1");
    // A search that fails leaves the recordset at its end, not on the row it started from, so a
    // caller has to move before reading on.
    EXPECT_FALSE(rs.Find("code = 'Z9'"));
    EXPECT_TRUE(rs.Eof());
}

TEST_F(DatabaseTest, OpenFailuresHaveTheirNumbers)
{
    EXPECT_EQ(errorOf([&] { Connection::open(dir.filePath("missing.mda")); }), DbErr::CannotOpen);
    QFile junk(dir.filePath("junk.mda"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file exists and can be opened, but it has no SQLite header. SQLite itself would notice
    // only at the first read, so open has to read something to report the damage there.
    junk.write(QByteArray(4096, 'z'));
    junk.close();
    EXPECT_EQ(errorOf([&] { Connection::open(junk.fileName()); }), DbErr::Damaged);
}

// A reader who may not write the file reads it: nothing is written, no journal made, and every
// write fails as one without the right to write; a missing file is not made.
TEST_F(DatabaseTest, AReadOnlyConnectionReadsAndWritesNothing)
{
    // Closed first, so that the bytes kept for comparison are the settled file and the reader is
    // the only connection to it.
    conn->Close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    auto reader = Connection::open(path, Connection::Mode::ReadOnly);
    EXPECT_EQ(reader->Scalar("SELECT count(*) FROM card").toInt(), 3);
    EXPECT_EQ(errorOf([&] { reader->Execute("UPDATE card SET price = 1"); }), DbErr::NoRight);
    EXPECT_EQ(errorOf([&] { reader->ExecuteScript("CREATE TABLE other (x)"); }), DbErr::NoRight);
    reader->Close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    // Unlike CreateIfMissing this mode must not leave an empty file behind, so the path is checked
    // again after the failure.
    EXPECT_EQ(errorOf([&] { Connection::open(dir.filePath("missing.mda"), Connection::Mode::ReadOnly); }),
              DbErr::CannotOpen);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.mda")));
}

// A closed connection lets its file go, whatever it ran: its kept statements, the reading ones
// and those of its transactions, go with it, or SQLite keeps the handle, and the file, open.
TEST_F(DatabaseTest, AClosedConnectionHoldsItsFileNoLonger)
{
    // Linux lists a process's open files as links under /proc/self/fd. The links give the real
    // path, so the database's path is made canonical before the two are compared.
    const auto held = [&] {
        const std::filesystem::path file = std::filesystem::canonical(path.toStdString());
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code gone;   // an entry may close before it is read: the listing's own
            // With the error code given, a link that has vanished yields an empty path instead of
            // an exception, and that equals no file.
            if (std::filesystem::read_symlink(fd.path(), gone) == file)
                return true;
        }
        return false;
    };
    // Two levels, one committed and one rolled back, so that savepoint statements have been used
    // as well as those of the outer transaction.
    conn->BeginTrans();
    conn->BeginTrans();
    conn->Execute("UPDATE card SET price = 11 WHERE code = 'A1'");
    conn->CommitTrans();
    conn->RollbackTrans();
    EXPECT_EQ(conn->Scalar("SELECT count(*) FROM card").toInt(), 3);
    // Shows that the search does find an open file; without this the false after Close would prove
    // nothing.
    ASSERT_TRUE(held());
    conn->Close();
    EXPECT_FALSE(held());
}

TEST_F(DatabaseTest, SecondWriterWaitsForTheFirst)
{
    auto other = Connection::open(path);
    other->setBusyTimeout(test::UntilTheTestsLimit);   // however long the first takes on a busy machine
    conn->BeginTrans();
    conn->Execute("UPDATE card SET name='first' WHERE code='A1'");
    // Commits from a second thread while this one waits inside Execute. The main thread leaves
    // conn alone until the join, so the connection is never used by both at once.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        conn->CommitTrans();
    });
    EXPECT_EQ(other->Execute("UPDATE card SET price=1 WHERE code='A1'"), 1);
    releaser.join();
    // Both changes are there, the first writer's name and the second's price, so the waiting
    // update worked on the committed row and did not overwrite it.
    EXPECT_EQ(other->Scalar("SELECT name || '/' || price FROM card WHERE code='A1'").toString(), "first/1.0");

    conn->BeginTrans();
    conn->Execute("UPDATE card SET name='held'");
    // Nobody will release the lock this time, so the short wait runs out and the update fails as
    // Locked.
    other->setBusyTimeout(50);
    EXPECT_EQ(errorOf([&] { other->Execute("UPDATE card SET price=2"); }), DbErr::Locked);
    conn->RollbackTrans();
}

// Defensive mode: no statement writes the schema's own table, whatever a pragma asks, so no
// table changes its shape without the schema's own statements, which the authorizer judges.
TEST_F(DatabaseTest, TheSchemaTableIsNeverWrittenDirectly)
{
    const QString schema = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'card'");
    const QString before = conn->Scalar(schema).toString();
    conn->ExecuteScript(QStringLiteral("PRAGMA writable_schema = ON"));
    EXPECT_EQ(errorOf([&] {
                  conn->Execute(QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, 'price REAL', 'price TEXT') "
                                               "WHERE name = 'card'"));
              }),
              DbErr::StatementFault);
    EXPECT_EQ(conn->Scalar(schema).toString(), before);
    auto other = Connection::open(path);
    EXPECT_EQ(other->Scalar(schema).toString(), before);
}

// The names a statement's text gives, as SQLite reads them: words of their own, quoted or not,
// in any ASCII case; not a part of a longer name, not a letter folded past ASCII.
TEST(BooksShape, AStatementNamesABooksTableAsSQLiteReadsTheName)
{
    // The whole text is searched, so a table named in a second statement after a semicolon counts
    // too. SQLite allows $ inside a name, so fix_card$ is another table, and the full-width
    // letters are not folded to ASCII ones.
    const struct {
        const char* sql;
        bool names;
    } cases[] = {
        {"UPDATE fix_card SET x = 1", true},
        {"DELETE FROM \"FIX_CARD\"", true},
        {"INSERT INTO [Fix_Month](a) VALUES (1)", true},
        {"DELETE FROM `acc_periods`", true},
        {"UPDATE copys SET cur_month=1", true},
        {"SELECT 1 FROM x;DELETE FROM dept_info", true},
        {"SELECT * FROM fix_card_items", false},
        {"SELECT * FROM copysys", false},
        {"SELECT * FROM my_fix_card", false},
        {"SELECT * FROM fix_card$", false},
        {"SELECT * FROM ｆｉｘ_card", false},
        {"SELECT 1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesBooksShape(c.sql), c.names) << c.sql;
    EXPECT_TRUE(IsBooksTable("FIX_DEPRLIST"));
    EXPECT_TRUE(IsBooksTable("acc_periods"));
    // Two sets are told apart here: dept_info belongs to the shape but not to the books tables, so
    // a caller must choose the check that fits what it guards.
    EXPECT_FALSE(IsBooksTable("dept_info")) << "its rows are written outside the guard";
    EXPECT_TRUE(IsBooksShape("Dept_Info"));
    EXPECT_FALSE(IsBooksShape("fix_card_items"));
}

TEST_F(DatabaseTest, PreparedStatementRunsManyTimes)
{
    // Prepared before the transaction begins, used inside it and once more after the commit: one
    // statement has to outlive all of that.
    auto st = conn->Prepare("INSERT INTO card (code, price) VALUES (?, ?)");
    conn->BeginTrans();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(st.execute({QString("P%1").arg(i), i}), 1);
    conn->CommitTrans();
    // The prices run from 0 to 99 and add up to 4950, so a value left over from an earlier run
    // would show in the sum.
    EXPECT_EQ(conn->Scalar("SELECT sum(price) FROM card WHERE code LIKE 'P%'").toInt(), 4950);
    // P0 was inserted in the first round of the loop, so its code is taken. The call after it
    // gives one value for two question marks, which is refused and not filled up with Null.
    EXPECT_EQ(errorOf([&] { st.execute({"P0", 1}); }), DbErr::DuplicateKey);
    EXPECT_EQ(errorOf([&] { st.execute({"only one"}); }), DbErr::StatementFault);
}

}  // namespace

TEST_F(DatabaseTest, WriteFaultsOfTheListEditors)
{
    // Runs a call that has to fail and gives the kind of its error. If nothing is raised the test
    // is marked as failed, and Other is returned only because the lambda needs a value.
    auto faultOf = [&](auto&& run) {
        try {
            run();
        } catch (const DbError& e) {
            return ClassifyWriteFault(e);
        }
        ADD_FAILURE() << "no error";
        return WriteFault::Other;
    };
    EXPECT_EQ(faultOf([&] { conn->Execute("INSERT INTO card (code) VALUES ('A1')"); }), WriteFault::Duplicate);
    conn->ExecuteScript("PRAGMA foreign_keys = ON; CREATE TABLE part (card_code TEXT REFERENCES card (code));"
                        "INSERT INTO part VALUES ('A2');");
    EXPECT_EQ(faultOf([&] { conn->Execute("DELETE FROM card WHERE code = 'A2'"); }), WriteFault::InUse);
    // Thrown by hand: the kind has to follow from the error object alone, without a statement
    // having failed.
    EXPECT_EQ(faultOf([&] { throw DbError(DbErr::RecordChanged, "gone"); }), WriteFault::Changed);
    EXPECT_EQ(faultOf([&] { conn->Execute("SELEC nonsense"); }), WriteFault::Other);

    // The first connection holds its write open, so the other waits its 50 milliseconds in vain
    // and its lock error counts as Busy.
    auto other = Connection::open(path);
    conn->BeginTrans();
    conn->Execute("UPDATE card SET name = 'held'");
    other->setBusyTimeout(50);
    EXPECT_EQ(faultOf([&] { other->Execute("UPDATE card SET price = 2"); }), WriteFault::Busy);
    conn->RollbackTrans();
}
