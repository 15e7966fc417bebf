#pragma once
#include "platform/Database.h"
#include "shell/DataAccess.h"

namespace zcgl {

// Rows of the books set up around the program, as a file made or received elsewhere holds
// them: a test's or a bench's own data. While it lives, the connection lets them through,
// and changes of the books tables' schema too; the program itself never makes one.
class BooksSetUp {
public:
    explicit BooksSetUp(Connection& conn = *DataConn);

private:
    Connection::GuardedWrite guard_;
};

}  // namespace zcgl
