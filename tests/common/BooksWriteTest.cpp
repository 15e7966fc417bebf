#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <optional>
#include <type_traits>

#include "AccountSetFixture.h"
#include "common/BooksWrite.h"
#include "common/Periods.h"
#include "platform/FaultTexts.h"
#include "support/SourceTree.h"
#include "support/ChildTask.h"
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

// As the program runs: no test watch, only the connection's own refusal.
class WatchOff {
public:
    WatchOff() : watch_(std::exchange(Connection::OnWriteRefused, nullptr)) {}
    ~WatchOff() { Connection::OnWriteRefused = watch_; }
    WatchOff(const WatchOff&) = delete;
    WatchOff& operator=(const WatchOff&) = delete;

private:
    void (*watch_)(const QString&, const CodePlace*);
};

int cards() { return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card")).toInt(); }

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
        {"a trigger of another table",
         [] {
             DataConn->ExecuteScript(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS t AFTER INSERT ON dept_info "
                                                    "BEGIN DELETE FROM fix_card; END"));
             DataExecute(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name) VALUES ('95', '95')"));
         },
         "delete from fix_card from tests/"},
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
         "delete from other.fix_card from tests/"},
        {"a dropped table, inside the guard",
         [] { WriteBooks([] { DataExecute(QStringLiteral("DROP TABLE fix_card")); }); }, "schema change of fix_card"},
        {"an altered table", [] { DataExecute(QStringLiteral("ALTER TABLE fix_card ADD COLUMN x TEXT")); },
         "alter table fix_card"},
        {"a renamed table", [] { DataExecute(QStringLiteral("ALTER TABLE fix_card RENAME TO kept")); },
         "alter table fix_card"},
        {"an index, inside the guard",
         [] { WriteBooks([] { DataExecute(QStringLiteral("CREATE INDEX i ON fix_card (e_name)")); }); },
         "schema change of fix_card"},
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
         "delete from fix_card from tests/", "事务已撤销"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NONFATAL_FAILURE(EXPECT_EQ(test::errorOf(c.write), 5), c.named);
        {
            const WatchOff asTheProgramRuns;
            QString said;
            try {
                c.write();
            } catch (const DbError& e) {
                said = e.description();
            }
            EXPECT_TRUE(said.startsWith(ProgramFaultText(QString()))) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
        }
        DataConn->ExecuteScript(QStringLiteral("DROP TRIGGER IF EXISTS temp.t"));
        if (DataConn->Scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'other'")).toInt())
            DataExecute(QStringLiteral("DETACH DATABASE other"));
        DataExecute(QStringLiteral("DELETE FROM dept_info WHERE dept_id = '95'"));
        EXPECT_EQ(DataConn->TransLevel(), 0);
        EXPECT_EQ(cards(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fix_deprlist")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fix_card WHERE e_name = 'a'")).toInt(), 1);
        EXPECT_FALSE(DataConn->DeclaredColumn(QStringLiteral("fix_card"), QStringLiteral("x")));
    }
    EXPECT_EQ(Connection::open(copy)->Scalar(QStringLiteral("SELECT count(*) FROM fix_card")).toInt(), 1);
    // The guarded ways still write: a row, a column of the card's own items, a statement
    // prepared outside and run inside.
    auto st = DataConn->Prepare(QStringLiteral("UPDATE fix_card SET e_name = 'z'"));
    ASSERT_TRUE(Written(WriteBooks([&] {
        st.execute();
        DataExecute(QStringLiteral("ALTER TABLE fix_card ADD COLUMN x TEXT"));
    })));
    EXPECT_EQ(scalar(QStringLiteral("SELECT e_name FROM fix_card")).toString(), QStringLiteral("z"));
    EXPECT_TRUE(DataConn->DeclaredColumn(QStringLiteral("fix_card"), QStringLiteral("x")));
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

// The key to the books' guard has three makers, each in its own place: the books' write, the
// data file's schema, and rows set up around the program. Nothing else may make one, and the
// program itself never sets rows up.
TEST(BooksWriteKey, OnlyItsThreeMakersMakeIt)
{
    static_assert(!std::is_default_constructible_v<Connection::WriteKey>);
    static_assert(!std::is_constructible_v<Connection::GuardedWrite, Connection&>);
    const QMap<QString, QString> makers = {{QStringLiteral("BooksWriteGate"), QStringLiteral("src/common/BooksWrite.cpp")},
                                           {QStringLiteral("DataFileSchema"), QStringLiteral("src/shell/DataFileRules.cpp")},
                                           {QStringLiteral("BooksSetUp"), QStringLiteral("tools/setup/BooksSetUp.h")}};
    const QStringList keyMade = {QStringLiteral("src/common/BooksWrite.cpp"), QStringLiteral("src/shell/DataFileRules.cpp"),
                                 QStringLiteral("tools/setup/BooksSetUp.cpp")};
    const QRegularExpression classDefined(QStringLiteral("\\b(?:class|struct)\\s+(\\w+)\\s*[:{]"));
    QStringList faults;
    int files = 0;
    for (const char* under : {"src", "tools", "tests", "bench", "fuzz"}) {
        QDirIterator it(test::SourceTree() + u'/' + QLatin1String(under), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = path.mid(test::SourceTree().size() + 1);
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            ++files;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
            for (int i = 0; i < lines.size(); ++i) {
                const QString& line = lines[i];
                const QString at = QStringLiteral("%1:%2").arg(file).arg(i + 1);
                for (auto m = classDefined.globalMatch(line); m.hasNext();) {
                    const QString name = m.next().captured(1);
                    if (makers.contains(name) && makers[name] != file)
                        faults << at + QStringLiteral(" defines ") + name;
                }
                if (line.contains(QStringLiteral("WriteKey(Connection::WriteKey::") + QStringLiteral("Reach"))
                    && !keyMade.contains(file))
                    faults << at + QStringLiteral(" makes the key");
                if (file.startsWith(QLatin1String("src/")) && line.contains(QLatin1String("BooksSetUp"))
                    && line.trimmed() != QLatin1String("friend class BooksSetUp;"))
                    faults << at + QStringLiteral(" sets rows up in the program");
            }
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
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
    ASSERT_TRUE(child->waitForFinished(60000));
    EXPECT_NE(child->exitCode(), 0);
    EXPECT_TRUE(child->readAllStandardError().contains("refused")) << "the child says why";
    EXPECT_EQ(cards(), 1);
}
