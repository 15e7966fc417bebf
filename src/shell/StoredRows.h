#pragma once
#include <QByteArray>
#include <QStringList>
#include <functional>

#include "platform/Database.h"

namespace zcgl {

// Every column of a table of the open account set in its order, read once a connection:
// a record's rows are read and stamped whole.
QStringList TableColumns(const QString& table);
// The place of the column `name` (any case) among `columns`, the first that answers; -1
// for none.
int ColumnPlace(const QStringList& columns, QStringView name);

// The stored rows of `table` (every column, in the table's order) that `where` and `order`
// give on DataConn, stepped through once: each row is handed to `take`; returns the rows
// as stored (each value's kind and bytes, a number's as stored), empty without rows. A
// record's rows are few: they are kept whole, which compares exactly and costs less than
// a digest.
QByteArray StepStoredRows(const QString& table, const QString& where, const QString& order, const Params& params,
                          const std::function<void(const RowReader&)>& take);

}  // namespace zcgl
