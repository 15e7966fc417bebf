#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "exchange/ExchangeText.h"

namespace zcgl {

// The kinds of data an exchange file carries, and the only tables each may write.
QStringList ExchangeTablesOf(const QString& kind);

struct ExchangeColumn {
    QString name;  // as the table spells it
    ExchangeKind kind = ExchangeKind::Text;
    int maxChars = 255;  // ColumnMaxChars of its declared type
    bool notNull = false;   // refuses Null
    bool required = false;  // refuses Null and has no default: an inserted row must name it
    bool nocase = false;    // compares ASCII letters without case (COLLATE NOCASE), nothing else
};

// Columns compared together, each as its collation compares.
struct ExchangeKey {
    std::vector<int> columns;
    std::vector<bool> nocase;
};

struct ExchangeTableSchema {
    std::vector<ExchangeColumn> columns;
    std::vector<ExchangeKey> unique;   // the unique indexes over plain columns, by column position
};
// A table's columns, or nullopt when the table does not exist.
using ExchangeSchema = std::function<std::optional<ExchangeTableSchema>(const QString& table)>;

// One received head row. Its values, converted to the columns' types, are the table's
// values(row): an empty, blank or "null" text is Null, so a row stores the same values
// whether it is new or overwrites a stored one.
struct ExchangeHeadRow {
    int number = 0;          // i of "RsHd" + i
    QStringView line;        // its values as read, viewing the package's text
    QString keyHash;         // the key values in one text, equal where the data file finds them equal
    QString relationHash;    // the same of the relation values (tables with relation columns)
    int detailGroup = -1;    // its detail rows in ExchangeTable::detailsOf; -1: none
};

struct ExchangeTable {
    int index = 0;
    QString head;               // as the database spells it
    QStringList headColumns;    // as the database spells them, in the file's order
    QStringList keyColumns;     // as the database spells them
    QStringList keyNames;       // as the file spells them (for the released condition)
    std::vector<int> keyHeadPos;  // position of each key column among the head columns
    // Whether a key column's values compare without ASCII case: where the head or the detail
    // table's column does, so that a line can belong to no other bill of the package.
    std::vector<bool> keyNocase;
    QString detail;             // empty: the table has no detail rows
    QStringList detailColumns;
    // The head columns whose values select the stored rows a received row replaces with
    // their detail rows and related rows of the next table ("RelevaTable" of the next
    // table's index); empty: none.
    QStringList relationColumns;
    std::vector<int> relationHeadPos;
    std::vector<bool> relationNocase;
    // The columns of this table that the previous table's relation columns name, as this
    // table spells them; empty when that table has none (or this is the first).
    QStringList relatedBy;
    std::vector<ExchangeHeadRow> heads;
    // The converted values of the head rows, then of the detail rows, row after row.
    std::vector<ExchangeValue> headValues, detailValues;
    // The detail rows of each key hash in file order: detailOrder from detailStart[g] to
    // detailStart[g + 1] for group g.
    std::vector<int> detailOrder, detailStart;

    std::span<const ExchangeValue> values(const ExchangeHeadRow& row) const;
    std::span<const ExchangeValue> detailRow(int d) const;
    int detailCount() const;
    // The detail rows with the head row's keys, in file order.
    std::span<const int> detailsOf(const ExchangeHeadRow& row) const;
    // The head row's values as read.
    QStringList texts(const ExchangeHeadRow& row) const;
};

struct ExchangePackage {
    QString kind;
    QString senderName;  // "UnitCode" of "[Version]": the sender's unit name
    QString units;       // "GetUnit"
    QString text;        // the text the rows and values view
    QStringList made;    // texts that conversions made, which values view
    std::vector<ExchangeTable> tables;
    QString fault;       // empty when the package may be written
    bool ok() const { return fault.isEmpty(); }
    int headRowCount() const;
};

// Reads and checks every table of the exchange text before anything is written: text valid
// in its encoding, only the kind's tables, each once, existing columns, every column that an
// inserted row needs, key and relation columns among the head (and detail) columns, keys
// for a bill or a keyed table that find one stored row, counts that are whole numbers up to 32 767 and match the rows given,
// one value a column, values no longer than their columns allow that convert to their
// columns' types, no Null where a column takes none, no two rows that a unique index or the
// key finds equal, and every detail row under a head row. Key values lose their blanks at
// either end, as the sending program stores them. Keys compare as the data file's columns
// do. The first fault names table, row and column.
ExchangePackage ReadExchangePackage(const ExchangeProfile& text, const QStringList& allowedTables,
                                    const ExchangeSchema& schema);

}  // namespace zcgl
