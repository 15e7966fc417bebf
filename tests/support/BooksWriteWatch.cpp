#include "support/BooksWriteWatch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Database.h"
#include "support/ConnectionDoors.h"
#include "support/SourceTree.h"

namespace zcgl::test {

namespace {

int refused = 0;

void writeRefused(const QString& what, const CodePlace* at)
{
    ++refused;
    const std::string place = at ? PlaceInTree(at->file_name()).toStdString() + ':' + std::to_string(at->line()) + " ("
                                       + at->function_name() + ')'
                                 : std::string("a statement run outside the database layer");
    // Once a test and place: a loop of rows is one fault.
    static const testing::TestInfo* test = nullptr;
    static std::set<std::string> told;
    const testing::TestInfo* now = testing::UnitTest::GetInstance()->current_test_info();
    if (now != test) {
        test = now;
        told.clear();
    }
    const std::string fault = what.toStdString() + " from " + place;
    if (told.insert(fault).second)
        ADD_FAILURE() << "a write of the books outside WriteBooks: " << fault;
}

}  // namespace

void WatchBooksWrites() { ConnectionDoors::WatchRefusals(writeRefused); }

int BooksWritesRefused() { return refused; }

}  // namespace zcgl::test
