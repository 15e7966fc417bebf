/*
 * Takes over Qt's message handler and turns each refused write of the books into a failure of the
 * running test, passing messages of other categories on to the handler it replaced. The count and
 * the watched flag belong to the whole process, so a child task can read the count when its work
 * is done.
 */
#include "support/BooksWriteWatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "platform/Database.h"
#include "support/SourceTree.h"

namespace zcgl::test {

namespace {

int refused = 0;
bool watched = true;
QtMessageHandler others = nullptr;

void writeRefused(const QString& what, const QMessageLogContext& at)
{
    // Counted before repeats are dropped, so the count can exceed the failures reported.
    ++refused;
    const std::string place = at.file ? PlaceInTree(at.file).toStdString() + ':' + std::to_string(at.line) + " ("
                                            + (at.function ? at.function : "") + ')'
                                      : std::string("a statement run outside the database layer");
    // Once a test and place: a loop of rows is one fault.
    static const testing::TestInfo* test = nullptr;
    static std::set<std::string> told;
    const testing::TestInfo* now = testing::UnitTest::GetInstance()->current_test_info();
    // A new test starts with nothing told, so a fault already reported in one test still fails the
    // next.
    if (now != test) {
        test = now;
        told.clear();
    }
    const std::string fault = what.toStdString() + " from " + place;
    if (told.insert(fault).second)
        ADD_FAILURE() << "a write of the books outside WriteBooks: " << fault;
}

void told(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && std::strcmp(context.category, RefusedBooksWrites().categoryName()) == 0) {
        if (watched)
            writeRefused(message, context);
        // An unwatched refusal stops here too, neither counted nor printed.
        return;
    }
    if (others)
        others(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

void WatchBooksWrites() { others = qInstallMessageHandler(told); }

int BooksWritesRefused() { return refused; }

// Keeps the former state, so that of two nested objects the inner one's end leaves the watch off.
BooksWritesUnwatched::BooksWritesUnwatched() : watched_(std::exchange(watched, false)) {}

BooksWritesUnwatched::~BooksWritesUnwatched() { watched = watched_; }

}  // namespace zcgl::test
