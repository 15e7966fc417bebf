#pragma once
#include "platform/Database.h"

namespace zcgl {

// Rules an account set's data file keeps itself, whichever program or import writes it:
// the change flags (add_flag of fix_change and fix_chan_type) are stored in lower case, so
// no query has to know their other spelling; every card item row is given an identity of its
// own as it is inserted (item_id), never one a deleted item had. Installs the rules on a file
// that lacks them, lowers the rows written before and numbers the items it holds, in one
// transaction; a file that has them costs a few look-ups. Tables the file does not have are
// passed over.
void KeepDataFileRules(Connection& conn);
// Makes an account set's tables in a new data file, within the caller's transaction.
void CreateAccountTables(Connection& conn);
// Drops a column the card's own items added to a table of the books, within the caller's
// write of the books: a fault of the program for a column the file's schema makes, whose
// figures the books need.
void DropItemColumn(Connection& conn, const QString& table, const QString& column);

}  // namespace zcgl
