#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "exchange/ExchangePackage.h"
#include "platform/Database.h"

namespace zcgl {

// The columns of the connection's tables with the kind their declared types give.
ExchangeSchema SchemaOf(const std::shared_ptr<Connection>& conn);

// Whether a row with the head row's keys is stored (a table without key columns has none).
bool StoredHeadExists(Connection& conn, const ExchangeTable& table, const ExchangeHeadRow& row);

// Writes every table of a checked package in one transaction: for each head row the stored
// detail rows under its keys are removed, the row is updated when its keys are stored and
// inserted otherwise, and the detail rows with its keys are inserted. A database error
// rolls everything back and is thrown on. A head row of a table with detail rows that is
// stored now, though `mayOverwrite` (when given) says it was not when the user was asked,
// is error 3197: rolled back, nothing written.
void WriteExchangePackage(Connection& conn, const ExchangePackage& package,
                          const std::function<bool(const ExchangeHeadRow&)>& mayOverwrite = {});

// "col= 'value'" for every key column of a head row in head-column order, joined by
// " and ", the value as received.
QString ExchangeReleWhere(const ExchangeTable& table, const ExchangeHeadRow& row);

}  // namespace zcgl
