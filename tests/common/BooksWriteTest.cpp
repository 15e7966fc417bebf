#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "AccountSetFixture.h"
#include "common/BooksWrite.h"
#include "common/Periods.h"
#include "platform/FaultTexts.h"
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

// The test build watches every connection: the program's writes of the books outside
// WriteBooks fail the test that made them, named by their place; a whole table's delete is
// seen row by row; a routine that joins a write refuses to run without one.
TEST_F(BooksWrite, AWriteOfTheBooksOutsideTheGuardFailsTheTestAndNamesItsPlace)
{
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 6, 0), (2007, 7, 0)");
    EXPECT_NONFATAL_FAILURE(MarkDeprDue(), "update fix_deprlist from src/common/Periods.cpp:");
    ASSERT_TRUE(Written(WriteBooks(MarkDeprDue)));
    {
        const test::WatchingTheTestsToo watched;
        EXPECT_NONFATAL_FAILURE(exec("DELETE FROM fix_deprlist"), "delete from fix_deprlist from tests/");
        EXPECT_NONFATAL_FAILURE(exec("INSERT INTO fix_card (card) VALUES ('X1')"), "insert into fix_card from tests/");
        addDept("09");   // a list, not the books
        ASSERT_TRUE(Written(WriteBooks([] { exec("UPDATE fix_card SET e_name = 'x'"); })));
    }
    EXPECT_EQ(test::errorOf([] { InBooksWrite(); }), 5);
    EXPECT_TRUE(Written(WriteBooks([] { InBooksWrite(); })));
}
