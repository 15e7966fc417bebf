#include "support/BooksWriteWatch.h"

#include <gtest/gtest.h>
// The hook before each row's change, which SQLite also calls for every row of a whole
// table's delete (the update hook is not told of those); Debian's library has it.
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

#include <QSet>
#include <cstring>
#include <set>
#include <string>

#include "common/BooksWrite.h"
#include "platform/Database.h"
#include "platform/KeyFold.h"
#include "support/SourceTree.h"

namespace zcgl::test {

namespace {

bool isBooksTable(const char* table)
{
    static const QSet<QString> books = [] {
        QSet<QString> folded;
        for (const char* t : BooksTables)
            folded.insert(FoldKey(QString::fromLatin1(t)));
        return folded;
    }();
    return books.contains(FoldKey(QString::fromUtf8(table)));
}

bool watchingTests = false;

const char* opName(int op) { return op == SQLITE_INSERT ? "insert into" : op == SQLITE_DELETE ? "delete from" : "update"; }

void rowWritten(void* conn, sqlite3*, int op, const char* database, const char* table, sqlite3_int64, sqlite3_int64)
{
    if (static_cast<const Connection*>(conn)->InGuardedWrite() || std::strcmp(database, "main") != 0
        || !isBooksTable(table))
        return;
    const CodePlace* at = RunningStatementPlace();
    const QString file = at ? PlaceInTree(at->file_name()) : QString();
    // The tests' own rows, and the setup tool's, which makes data files nobody has open.
    if (!watchingTests && (file.startsWith(QLatin1String("tests/")) || file.startsWith(QLatin1String("tools/"))))
        return;
    const std::string place = at ? file.toStdString() + ':' + std::to_string(at->line()) + " (" + at->function_name() + ')'
                                 : std::string("a statement run outside the database layer");
    // Once a test and place: a loop of rows is one fault.
    static const testing::TestInfo* test = nullptr;
    static std::set<std::string> told;
    const testing::TestInfo* now = testing::UnitTest::GetInstance()->current_test_info();
    if (now != test) {
        test = now;
        told.clear();
    }
    if (told.insert(place + table).second)
        ADD_FAILURE() << "a write of the books outside WriteBooks: " << opName(op) << ' ' << table << " from " << place;
}

void watch(Connection& conn) { sqlite3_preupdate_hook(conn.handle(), rowWritten, &conn); }

}  // namespace

void WatchBooksWrites() { Connection::OnOpened = watch; }

WatchingTheTestsToo::WatchingTheTestsToo() { watchingTests = true; }
WatchingTheTestsToo::~WatchingTheTestsToo() { watchingTests = false; }

}  // namespace zcgl::test
