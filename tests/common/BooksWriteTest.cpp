#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <type_traits>

#include "AccountSetFixture.h"
#include "common/BooksWrite.h"
#include "common/Periods.h"
#include "platform/FaultTexts.h"
#include "shell/DataFileRules.h"
#include "support/ChildTask.h"
#include "support/BooksWriteWatch.h"
#include "support/ErrorOf.h"
#include "support/ScriptedDialogs.h"

using namespace zcgl;

namespace {

class BooksWrite : public test::AccountSetFixture {
protected:
    static int deptRows(const QString& code)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM dept_info WHERE dept_id = ?"), {code}).toInt();
    }
    static void addDept(const QString& code)
    {
        exec(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name) VALUES (?, ?)"), {code, code});
    }
    test::ScriptedDialogs dialogs_;
};

// Every way out rolls back before anything is shown, and says its fault once.
TEST_F(BooksWrite, EachOutcomeRollsBackAndIsShownAfterTheTransaction)
{
    struct Case {
        const char* name;
        std::function<void()> fault;
        WriteResult result;
        QString shown;   // empty: nothing shown
    };
    const std::vector<Case> cases = {
        {"written", [] {}, WriteResult::Written, {}},
        {"refused", [] { throw WriteRefusal{QStringLiteral("不能保存。"), QString()}; }, WriteResult::Refused,
         QStringLiteral("不能保存。")},
        {"changed", [] { throw RecordChangedError(); }, WriteResult::Changed,
         RecordChangedError().description()},
        {"failed", [] { throw DbError(DbErr::StatementFault, QStringLiteral("x")); }, WriteResult::Failed, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_.clear();
        if (!c.shown.isEmpty())
            dialogs_.answer(vbOK);
        const QString code = QStringLiteral("9%1").arg(n++);
        bool handled = false;
        const WriteResult r = WriteBooks(
            [&] {
                addDept(code);
                c.fault();
            },
            [&](const DbError& e) {
                EXPECT_EQ(DataConn->TransLevel(), 0);
                EXPECT_EQ(e.description(), QStringLiteral("x"));
                handled = true;
            });
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(DataConn->TransLevel(), 0);
        EXPECT_EQ(deptRows(code), c.result == WriteResult::Written ? 1 : 0);
        EXPECT_EQ(handled, c.result == WriteResult::Failed);
        ASSERT_EQ(dialogs_.boxes().size(), c.shown.isEmpty() ? 0u : 1u);
        if (!c.shown.isEmpty())
            EXPECT_EQ(dialogs_.last().text, c.shown);
    }
}

TEST_F(BooksWrite, AMonthMovedElsewhereWritesNothingAndTakesTheFilesMonth)
{
    DataExecute(QStringLiteral("UPDATE copys SET cur_month = 6"));
    dialogs_.answer(vbOK);
    EXPECT_EQ(WriteBooks([] { addDept(QStringLiteral("91")); }), WriteResult::PeriodMoved);
    EXPECT_EQ(deptRows(QStringLiteral("91")), 0);
    EXPECT_EQ(CurMonth, QStringLiteral("06"));
    EXPECT_EQ(dialogs_.last().text, PeriodMovedText.arg(QStringLiteral("2007"), QStringLiteral("06")));
}

// Closed and reopened elsewhere: the month goes away and comes back to the one the window
// shows. Each write between is refused, naming the file's month without saying it became it,
// and the session's month follows the file until a write finds them agreeing.
TEST_F(BooksWrite, AMonthClosedAndReopenedElsewhereIsToldWithoutClaimingAChange)
{
    const QString shown = CurMonth;
    for (const QString& fileMonth : {QStringLiteral("06"), shown}) {
        DataExecute(QStringLiteral("UPDATE copys SET cur_month = ?"), {fileMonth.toInt()});
        dialogs_.answer(vbOK);
        EXPECT_EQ(WriteBooks([] { addDept(QStringLiteral("94")); }), WriteResult::PeriodMoved) << fileMonth.toStdString();
        EXPECT_EQ(CurMonth, fileMonth);
        EXPECT_EQ(dialogs_.last().text, PeriodMovedText.arg(CurYear, fileMonth));
        EXPECT_FALSE(dialogs_.last().text.contains(QStringLiteral("变为")));
    }
    EXPECT_EQ(deptRows(QStringLiteral("94")), 0);
    EXPECT_EQ(WriteBooks([] { addDept(QStringLiteral("94")); }), WriteResult::Written);
    EXPECT_EQ(deptRows(QStringLiteral("94")), 1);
}

// A write of initial cards is for the start month: once the file's open month is past it,
// it is refused with its own words before its work runs, alone or inside another write.
TEST_F(BooksWrite, AWriteForTheStartMonthIsRefusedOnceTheFileIsPastIt)
{
    const QString closed = QStringLiteral("初始数据已结帐。");
    const struct {
        const char* name;
        int fileMonth;
        bool nested;
        WriteResult result;
    } cases[] = {
        {"in the start month", 5, false, WriteResult::Written},
        {"past it", 6, false, WriteResult::Refused},
        {"past it, inside a write for the open month", 6, true, WriteResult::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openMonth(QStringLiteral("2007"), QStringLiteral("%1").arg(c.fileMonth, 2, 10, QChar('0')));
        dialogs_.clear();
        if (c.result != WriteResult::Written)
            dialogs_.answer(vbOK);
        bool ran = false;
        const auto initialCards = [&] {
            ran = true;
            addDept(QStringLiteral("94"));
        };
        const WriteResult r = c.nested ? WriteBooks([&] { WriteBooks(ForStartMonth(closed), initialCards); })
                                       : WriteBooks(ForStartMonth(closed), initialCards);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(ran, c.result == WriteResult::Written);
        EXPECT_EQ(deptRows(QStringLiteral("94")), c.result == WriteResult::Written ? 1 : 0);
        if (c.result != WriteResult::Written)
            EXPECT_EQ(dialogs_.last().text, closed);
        exec(QStringLiteral("DELETE FROM dept_info WHERE dept_id = '94'"));
    }
}

// A nested write shows nothing: the outer one rolls back the whole and says it once.
TEST_F(BooksWrite, ANestedWriteJoinsTheOuterOne)
{
    dialogs_.answer(vbOK);
    const WriteResult r = WriteBooks([] {
        addDept(QStringLiteral("92"));
        WriteBooks([] { throw WriteRefusal{QStringLiteral("内层拒绝。"), QString()}; });
    });
    EXPECT_EQ(r, WriteResult::Refused);
    EXPECT_EQ(deptRows(QStringLiteral("92")), 0);
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
}

// Inside a transaction opened without the guard, the write still checks the file's month.
TEST_F(BooksWrite, AWriteInsideAPlainTransactionChecksTheMonth)
{
    DataExecute(QStringLiteral("UPDATE copys SET cur_month = 6"));
    DataConn->BeginTrans();
    EXPECT_THROW(WriteBooks([] { addDept(QStringLiteral("93")); }), PeriodMoved);
    DataConn->RollbackTrans();
    EXPECT_EQ(deptRows(QStringLiteral("93")), 0);
}

TEST_F(BooksWrite, WithoutAHandlerADatabaseErrorPassesOnAfterTheRollBack)
{
    EXPECT_THROW(WriteBooks([] {
                     addDept(QStringLiteral("93"));
                     throw DbError(DbErr::StatementFault, QStringLiteral("x"));
                 }),
                 DbError);
    EXPECT_EQ(DataConn->TransLevel(), 0);
    EXPECT_EQ(deptRows(QStringLiteral("93")), 0);
}

// A box that waits inside a write transaction, of this connection or another of the
// process, holds up every other workstation: the test dialogs fail the test on it.
TEST_F(BooksWrite, ATestFailsOnABoxShownInsideAWriteTransaction)
{
    EXPECT_FALSE(Connection::AnyWriteOpen());
    dialogs_.answer(vbYes).answer(vbOK).answerInput(std::nullopt);
    EXPECT_NONFATAL_FAILURE(WriteBooks([] { MsgBox(QStringLiteral("继续吗?"), vbYesNo); }), "继续吗?");
    asOtherUser([] {
        DataConn->BeginTrans();
        EXPECT_NONFATAL_FAILURE(InputBox(QStringLiteral("输入年份")), "输入年份");
        DataConn->RollbackTrans();
    });
    EXPECT_FALSE(Connection::AnyWriteOpen());
    MsgBox(QStringLiteral("已保存。"));   // after the transaction: no failure
    EXPECT_EQ(dialogs_.boxes().size(), 2u);
}

}  // namespace

namespace {

// Another workstation holds the write lock past the wait: the user reads that and that
// nothing was saved, not the database's own words.
TEST_F(BooksWrite, ASaveBlockedByAnotherWorkstationSaysSoInChineseAndWritesNothing)
{
    auto other = Connection::open(DataConn->path());
    other->BeginTrans();
    DataConn->setBusyTimeout(50);
    QString shown;
    const WriteResult r = WriteBooks([] { addDept(QStringLiteral("94")); },
                                     [&](const DbError& e) { shown = e.description(); });
    other->RollbackTrans();
    EXPECT_EQ(r, WriteResult::Failed);
    EXPECT_EQ(shown, DataBusyText);
    EXPECT_EQ(deptRows(QStringLiteral("94")), 0);
}

}  // namespace

namespace {

int cards() { return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card")).toInt(); }

// The words of the program's fault a call is refused with as the program runs; what else
// it raised, or nothing, said otherwise.
QString refusalOf(const std::function<void()>& call)
{
    const test::BooksWritesUnwatched asTheProgramRuns;
    try {
        call();
    } catch (const DbError& e) {
        return e.number() == 5 && e.description().startsWith(ProgramFaultText(QString()))
                   ? e.description()
                   : QStringLiteral("error %1: %2").arg(e.number()).arg(e.description());
    }
    return QStringLiteral("not refused");
}

}  // namespace

// Every way to write a books table outside the books' guard is refused by the connection
// itself, with a fault of the program naming the statement's place, and nothing stays
// written; the test build fails the test there too.
TEST_F(BooksWrite, EveryWayToWriteTheBooksOutsideTheGuardIsRefusedAndNamed)
{
    exec("INSERT INTO fix_card (card, e_name) VALUES ('K1', 'a')");
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 6, 0)");
    const QString copy = folder() + QStringLiteral("/copy.mdb");
    ASSERT_TRUE(QFile::copy(DataConn->path(), copy));
    const auto attach = [](const QString& file) {
        if (!scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'other'")).toInt())
            DataExecute(QStringLiteral("ATTACH DATABASE ? AS other"), {file});
    };
    struct Case {
        const char* name;
        std::function<void()> write;
        const char* named;   // the refused write as the watch names it
        const char* said = "BooksWriteTest.cpp:";   // in the program's words
    };
    const std::vector<Case> cases = {
        {"a row", [] { DataExecute(QStringLiteral("UPDATE fix_card SET e_name = 'x'")); }, "update fix_card from tests/"},
        {"a whole table's delete", [] { DataExecute(QStringLiteral("DELETE FROM fix_deprlist")); },
         "delete from fix_deprlist from tests/"},
        {"a trigger of another table, made before",
         [] {
             {
                 const BooksSetUp made;
                 DataConn->ExecuteScript(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS t AFTER INSERT ON dept_info "
                                                        "BEGIN DELETE FROM fix_card; END"));
             }
             DataExecute(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name) VALUES ('95', '95')"));
         },
         "delete from fix_card from tests/"},
        {"the calendar's closed flags", [] { DataExecute(QStringLiteral("UPDATE acc_periods SET fix_flag = 1")); },
         "update acc_periods from tests/"},
        {"the same file attached", [&] {
             attach(DataConn->path());
             DataExecute(QStringLiteral("DELETE FROM other.fix_card"));
         },
         "delete from other.fix_card from tests/"},
        {"a copy of the file attached, inside the guard",
         [&] {
             attach(copy);
             WriteBooks([] { DataExecute(QStringLiteral("DELETE FROM other.fix_card")); });
         },
         "delete from other.fix_card from tests/", "不能写入附加数据库中的帐簿表"},
        {"a dropped table, inside the guard",
         [] { WriteBooks([] { DataExecute(QStringLiteral("DROP TABLE fix_card")); }); }, "schema change of fix_card",
         "帐簿表的结构只能由数据文件自己的结构更改"},
        {"an altered table", [] { DataExecute(QStringLiteral("ALTER TABLE fix_card ADD COLUMN x TEXT")); },
         "alter table fix_card"},
        {"a column added", [] { DataConn->AddColumn(QStringLiteral("fix_card"), QStringLiteral("x TEXT")); },
         "alter table fix_card"},
        {"a renamed table", [] { DataExecute(QStringLiteral("ALTER TABLE fix_card RENAME TO kept")); },
         "alter table fix_card"},
        {"an index, inside the guard",
         [] { WriteBooks([] { DataExecute(QStringLiteral("CREATE INDEX i ON fix_card (e_name)")); }); },
         "schema change of fix_card", "帐簿表的结构只能由数据文件自己的结构更改"},
        {"prepared inside the guard, run outside",
         [] {
             std::optional<PreparedStatement> st;
             WriteBooks([&] { st = DataConn->Prepare(QStringLiteral("UPDATE fix_card SET e_name = 'y'")); });
             st->execute();
         },
         "update fix_card from tests/"},
        {"a plain transaction committed after the refusal",
         [] {
             DataConn->BeginTrans();
             EXPECT_EQ(test::errorOf([] { DataExecute(QStringLiteral("DELETE FROM fix_card")); }), 5);
             DataConn->CommitTrans();
         },
         "delete from fix_card from tests/", "事务中有被拒绝的帐簿表写入（delete from fix_card），整个事务已撤销"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NONFATAL_FAILURE(EXPECT_EQ(test::errorOf(c.write), 5), c.named);
        {
            const test::BooksWritesUnwatched asTheProgramRuns;
            QString said;
            try {
                c.write();
            } catch (const DbError& e) {
                said = e.description();
            }
            EXPECT_TRUE(said.startsWith(ProgramFaultText(QString()))) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
        }
        exec("DROP TRIGGER IF EXISTS temp.t");
        if (DataConn->Scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'other'")).toInt())
            DataExecute(QStringLiteral("DETACH DATABASE other"));
        DataExecute(QStringLiteral("DELETE FROM dept_info WHERE dept_id = '95'"));
        EXPECT_EQ(DataConn->TransLevel(), 0);
        EXPECT_EQ(cards(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fix_deprlist")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fix_card WHERE e_name = 'a'")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM acc_periods WHERE fix_flag <> 0")).toInt(), 0);
        EXPECT_FALSE(DataConn->DeclaredColumn(QStringLiteral("fix_card"), QStringLiteral("x")));
    }
    EXPECT_EQ(Connection::open(copy)->Scalar(QStringLiteral("SELECT count(*) FROM fix_card")).toInt(), 1);
    // The guarded ways still write: a row, a column of the card's own items, a statement
    // prepared outside and run inside.
    auto st = DataConn->Prepare(QStringLiteral("UPDATE fix_card SET e_name = 'z'"));
    ASSERT_TRUE(Written(WriteBooks([&] {
        st.execute();
        DataConn->AddColumn(QStringLiteral("fix_card"), QStringLiteral("x TEXT"));
    })));
    EXPECT_EQ(scalar(QStringLiteral("SELECT e_name FROM fix_card")).toString(), QStringLiteral("z"));
    EXPECT_TRUE(DataConn->DeclaredColumn(QStringLiteral("fix_card"), QStringLiteral("x")));
}

// One rule for a refused write of the books inside a savepoint: undone with its savepoint, the
// write around it commits; kept (the savepoint released), it refuses the whole write in words
// that name it, and nothing of the write stays.
TEST_F(BooksWrite, ARefusedWriteInsideASavepointRefusesTheSavepointNotTheWriteAroundIt)
{
    exec("INSERT INTO fix_card (card, e_name) VALUES ('K1', 'a')");
    for (const bool undone : {true, false}) {
        SCOPED_TRACE(undone ? "savepoint rolled back" : "savepoint released");
        const QString dept = undone ? QStringLiteral("96") : QStringLiteral("97");
        DataConn->BeginTrans();
        DataExecute(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name) VALUES (?, ?)"), {dept, dept});
        DataConn->BeginTrans();
        DataConn->BeginTrans();
        EXPECT_TRUE(refusalOf([] { DataExecute(QStringLiteral("DELETE FROM fix_card")); })
                        .contains(QStringLiteral("帐簿表的写入不在写帐事务中")));
        DataConn->CommitTrans();   // released into the savepoint around it, whose refusal it is now
        DataConn->BeginTrans();
        DataConn->RollbackTrans();   // a later savepoint undone takes none of it
        if (undone) {
            DataConn->RollbackTrans();
            EXPECT_EQ(refusalOf([] { DataConn->CommitTrans(); }), QStringLiteral("not refused"));
        } else {
            DataConn->CommitTrans();
            EXPECT_TRUE(refusalOf([] { DataConn->CommitTrans(); })
                            .contains(QStringLiteral("事务中有被拒绝的帐簿表写入（delete from fix_card），整个事务已撤销")));
        }
        EXPECT_EQ(DataConn->TransLevel(), 0);
        EXPECT_FALSE(DataConn->InTransaction());
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM dept_info WHERE dept_id = ?"), {dept}).toInt(), undone ? 1 : 0);
        EXPECT_EQ(cards(), 1);
    }
    // The next write is not refused for the last one.
    EXPECT_TRUE(Written(WriteBooks([] { DataExecute(QStringLiteral("UPDATE fix_card SET e_name = 'b'")); })));
    EXPECT_EQ(scalar(QStringLiteral("SELECT e_name FROM fix_card")).toString(), QStringLiteral("b"));
}

// A refusal the transaction holds outlives a savepoint inside it that is refused too and undone:
// the commit is refused whole, naming the first.
TEST_F(BooksWrite, ARefusalBeforeASavepointOutlivesTheSavepointsOwnUndone)
{
    exec("INSERT INTO fix_card (card, e_name) VALUES ('K1', 'a')");
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 6, 0)");
    DataConn->BeginTrans();
    DataExecute(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name) VALUES ('98', '98')"));
    EXPECT_TRUE(refusalOf([] { DataExecute(QStringLiteral("DELETE FROM fix_card")); })
                    .contains(QStringLiteral("帐簿表的写入不在写帐事务中")));
    DataConn->BeginTrans();
    EXPECT_TRUE(refusalOf([] { DataExecute(QStringLiteral("UPDATE fix_deprlist SET ifdec = 1")); })
                    .contains(QStringLiteral("帐簿表的写入不在写帐事务中")));
    DataConn->RollbackTrans();
    EXPECT_TRUE(refusalOf([] { DataConn->CommitTrans(); })
                    .contains(QStringLiteral("事务中有被拒绝的帐簿表写入（delete from fix_card），整个事务已撤销")));
    EXPECT_EQ(DataConn->TransLevel(), 0);
    EXPECT_EQ(cards(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM dept_info WHERE dept_id = '98'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ifdec FROM fix_deprlist")).toInt(), 0);
}

// A routine that joins a write refuses to run without one, before it writes anything.
TEST_F(BooksWrite, ARoutineThatJoinsAWriteRefusesToRunOutsideOne)
{
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 6, 0), (2007, 7, 0)");
    EXPECT_EQ(test::errorOf([] { MarkDeprDue(); }), 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fix_deprlist WHERE ifdec = 1")).toInt(), 0);
    ASSERT_TRUE(Written(WriteBooks(MarkDeprDue)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fix_deprlist WHERE ifdec = 1")).toInt(), 2);
    EXPECT_EQ(test::errorOf([] { InBooksWrite(); }), 5);
    EXPECT_TRUE(Written(WriteBooks([] { InBooksWrite(); })));
}

// Only its makers make a key to the books' guard: the books' write, the data file's own schema
// and the rows set up around the program each hold a guarded write while they run, and a write
// outside them all is refused. That no other code can make one is shown by sources that try and
// do not compile (tests/platform/forgery).
TEST_F(BooksWrite, TheKeyIsMadeByItsMakersAlone)
{
    static_assert(!std::is_default_constructible_v<Connection::WriteKey>);
    static_assert(!std::is_trivially_copyable_v<Connection::WriteKey>);   // never made from bytes
    static_assert(!std::is_constructible_v<Connection::GuardedWrite, Connection&>);
    exec("INSERT INTO fix_card (card) VALUES ('K1')");
    bool guarded = false;
    ASSERT_TRUE(Written(WriteBooks([&] {
        guarded = DataConn->InGuardedWrite();
        DataExecute(QStringLiteral("UPDATE fix_card SET e_name = 'w'"));
    })));
    EXPECT_TRUE(guarded);
    {
        const BooksSetUp setUp;
        EXPECT_TRUE(DataConn->InGuardedWrite());
    }
    EXPECT_FALSE(DataConn->InGuardedWrite());
    const auto fresh = Connection::open(folder() + QStringLiteral("/fresh.mda"), Connection::Mode::CreateIfMissing);
    CreateAccountTables(*fresh);
    EXPECT_EQ(fresh->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'fix_card'")).toInt(), 1);
    EXPECT_TRUE(refusalOf([] { DataExecute(QStringLiteral("DELETE FROM fix_card")); }).contains(QStringLiteral("delete from fix_card")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT e_name FROM fix_card")).toString(), QStringLiteral("w"));
}

// Nothing but the schema's key takes the books' shape away, not even a write of the books: no
// rename (of a table or a column, whatever its new name), no dropped column of the file's own,
// no view, temporary table or trigger standing in a books table's place or writing one, its
// name in any case. Each is refused with the program's fault and leaves every table as it was.
TEST_F(BooksWrite, NoWriteOfTheBooksChangesTheirShape)
{
    exec("INSERT INTO fix_card (card, e_name, dec0) VALUES ('K1', 'a', 5)");
    exec("INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value) VALUES ('2007', '05', '01', '01', 7)");
    exec("CREATE TABLE months_gone (x)");
    const QString shape = QStringLiteral("SELECT group_concat(type || ' ' || name || ' ' || sql, char(10)) FROM "
                                         "(SELECT * FROM sqlite_master UNION ALL SELECT * FROM sqlite_temp_master "
                                         "ORDER BY type, name)");
    const QString before = scalar(shape).toString();
    struct Case {
        const char* name;
        const char* sql;
        const char* named;   // the refusal as the watch names it
    };
    const Case cases[] = {
        {"a table renamed", "ALTER TABLE fix_card RENAME TO kept", "alter table fix_card"},
        {"a column renamed", "ALTER TABLE fix_card RENAME COLUMN value TO worth", "alter table fix_card"},
        {"a column dropped", "ALTER TABLE fix_card DROP COLUMN dec0", "alter table fix_card"},
        {"a temporary view in a table's place", "CREATE TEMP VIEW fix_month AS SELECT * FROM months_gone",
         "schema change of fix_month"},
        {"in another case", "CREATE TEMP VIEW Fix_Month AS SELECT * FROM months_gone", "schema change of Fix_Month"},
        {"a view in the open month's place", "CREATE TEMP VIEW copys AS SELECT 2007 AS cur_year, 1 AS cur_month",
         "schema change of copys"},
        {"a temporary table", "CREATE TEMP TABLE FIX_CARD (card)", "schema change of FIX_CARD"},
        {"a trigger writing the books from another table",
         "CREATE TEMP TRIGGER t AFTER INSERT ON months_gone BEGIN UPDATE fix_card SET dec0 = 0; END",
         "schema change of t"},
        {"its books table quoted and in another case",
         "CREATE TRIGGER t AFTER INSERT ON months_gone BEGIN DELETE FROM [Fix_Card]; END", "schema change of t"},
        {"a trigger on a table that governs the books",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON Dept_Info BEGIN SELECT 1; END", "schema change of t"},
        {"the file's own rule dropped", "DROP TRIGGER fix_change_flag_insert", "schema change of fix_change"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto change = [&] { DataExecute(QString::fromUtf8(c.sql)); };
        for (const QString& said : {refusalOf([&] { WriteBooks(change); }), refusalOf(change)})
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.named))) << said.toStdString();
        EXPECT_EQ(scalar(shape).toString(), before);
    }
    // Renamed onto a books name another table has left, whatever the table: a temporary one too.
    DataExecute(QStringLiteral("CREATE TEMP TABLE scratch (card)"));
    exec("ALTER TABLE fix_month RENAME TO fix_month_away");
    for (const char* table : {"months_gone", "scratch"}) {
        const QString rename = QStringLiteral("ALTER TABLE %1 RENAME TO fix_month").arg(QLatin1String(table));
        EXPECT_NONFATAL_FAILURE(EXPECT_EQ(test::errorOf([&] { WriteBooks([&] { DataExecute(rename); }); }), 5),
                                "alter table " + std::string(table));
    }
    exec("ALTER TABLE fix_month_away RENAME TO fix_month");
    // The card's own items drop only their own columns.
    EXPECT_EQ(test::errorOf([] { WriteBooks([] { DropItemColumn(*DataConn, QStringLiteral("fix_card"), QStringLiteral("DEC0")); }); }),
              5);
    EXPECT_EQ(test::errorOf([] { DropItemColumn(*DataConn, QStringLiteral("fix_card"), QStringLiteral("item1")); }), 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT dec0 FROM fix_card")).toInt(), 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT fix_value FROM fix_month")).toInt(), 7);

    // What does not reach the books' shape goes on as before: a temporary table of its own and
    // a view reading the books, a column added and dropped again; the schema's key changes it.
    DataExecute(QStringLiteral("CREATE TEMP VIEW cards AS SELECT card FROM fix_card"));
    DataExecute(QStringLiteral("CREATE TEMP TRIGGER kept AFTER INSERT ON scratch BEGIN DELETE FROM scratch; END"));
    ASSERT_TRUE(Written(WriteBooks([] {
        DataConn->AddColumn(QStringLiteral("fix_card"), QStringLiteral("item1 REAL DEFAULT 0"));
        DropItemColumn(*DataConn, QStringLiteral("fix_card"), QStringLiteral("item1"));
    })));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM cards")).toInt(), 1);
    exec("ALTER TABLE fix_card RENAME COLUMN e_name TO name_kept");
    EXPECT_TRUE(DataConn->DeclaredColumn(QStringLiteral("fix_card"), QStringLiteral("name_kept")));
}

// A books table the file declares in another case is the same table: its rows are guarded too.
TEST_F(BooksWrite, ABooksTableDeclaredInAnotherCaseIsGuarded)
{
    exec("DROP TABLE fix_deprlist");
    exec("CREATE TABLE FIX_DEPRLIST (iyear, iperiod, ifdec)");
    EXPECT_NONFATAL_FAILURE(
        EXPECT_EQ(test::errorOf([] { DataExecute(QStringLiteral("INSERT INTO fix_deprlist VALUES (2007, 5, 0)")); }), 5),
        "insert into FIX_DEPRLIST from tests/");
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fix_deprlist")).toInt(), 0);
    EXPECT_TRUE(Written(WriteBooks([] { DataExecute(QStringLiteral("INSERT INTO fix_deprlist VALUES (2007, 5, 0)")); })));
}

namespace {

// Writes a books table of the data file outside the guard, and ends as if all went well.
const test::ChildTask refusedInAChild("books-write-refused", [](const QString& path) {
    try {
        Connection::open(path)->Execute(QStringLiteral("DELETE FROM fix_card"));
    } catch (const DbError&) {
    }
    return 0;
});

}  // namespace

// A child's refused write has no test to fail there: the child's result fails the parent's.
TEST_F(BooksWrite, AChildWhoseWriteOfTheBooksIsRefusedFailsItsTest)
{
    exec("INSERT INTO fix_card (card) VALUES ('K1')");
    auto child = test::ChildTask::Start(QStringLiteral("books-write-refused"), DataConn->path());
    ASSERT_TRUE(child->waitForFinished(-1));
    EXPECT_NE(child->exitCode(), 0);
    EXPECT_TRUE(child->readAllStandardError().contains("refused")) << "the child says why";
    EXPECT_EQ(cards(), 1);
}
