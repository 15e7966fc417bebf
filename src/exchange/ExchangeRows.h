#pragma once
#include <QString>
#include <QStringEncoder>
#include <functional>
#include <memory>

#include "exchange/ExchangePackage.h"
#include "platform/Database.h"

namespace zcgl {

// The columns of the connection's tables with the kind their declared types give.
ExchangeSchema SchemaOf(const std::shared_ptr<Connection>& conn);

// A row's values bound to statements as they are: its texts turned to UTF-8 once for all
// the statements that take them.
class ExchangeBoundRow {
public:
    void set(std::span<const ExchangeValue> values);
    // The values at `positions` (all when null) bound from `first` on.
    void bind(PreparedStatement& st, const std::vector<int>* positions = nullptr, int first = 1) const;

private:
    std::span<const ExchangeValue> values_;
    QStringEncoder utf8_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray bytes_;
    std::vector<QByteArrayView> texts_;
};

// Finds stored head rows of a table by their keys, through one prepared statement.
class StoredHeads {
public:
    StoredHeads(Connection& conn, const ExchangeTable& table);
    // Whether a row with the bound head row's keys is stored (a table without key columns has none).
    bool contains(const ExchangeBoundRow& row);
    // The first of the head rows from `from` on whose keys are stored, or the number of head
    // rows: looked up in one read of the data file, over before it returns (a question may follow).
    size_t next(size_t from);

private:
    Connection& conn_;
    const ExchangeTable& table_;
    std::optional<PreparedStatement> exists_;
    ExchangeBoundRow row_;
};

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
