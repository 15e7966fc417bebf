#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "exchange/ExchangeText.h"

namespace zcgl {

// The kinds of data an exchange file carries, and the only tables each may write.
QStringList ExchangeTablesOf(const QString& kind);

struct ExchangeColumn {
    QString name;  // as the table spells it
    ExchangeKind kind = ExchangeKind::Text;
    int maxChars = 255;  // ColumnMaxChars of its declared type
};
// A table's columns, or nullopt when the table does not exist.
using ExchangeSchema = std::function<std::optional<std::vector<ExchangeColumn>>(const QString& table)>;

// One received row, its values converted to the columns' types; an empty, blank or "null"
// text is Null, so a row stores the same values whether it is new or overwrites a stored one.
struct ExchangeHeadRow {
    int number = 0;         // i of "RsHd" + i
    QStringList texts;      // as read
    QVariantList values;
    QVariantList keyValues;  // in key-column order
    QString keyHash;         // the key values folded to one text, letter case ignored (tables with detail rows)
};

struct ExchangeDetailRow {
    int number = 0;
    QVariantList values;
};

struct ExchangeTable {
    int index = 0;
    QString head;               // as the database spells it
    QStringList headColumns;    // as the database spells them, in the file's order
    QStringList keyColumns;     // as the database spells them
    QStringList keyNames;       // as the file spells them (for the released condition)
    std::vector<int> keyHeadPos;  // position of each key column among the head columns
    QString detail;             // empty: the table has no detail rows
    QStringList detailColumns;
    // The head columns whose values select the stored rows a received row replaces with
    // their detail rows and related rows of the next table ("RelevaTable" of the next
    // table's index); empty: none.
    QStringList relationColumns;
    std::vector<int> relationHeadPos;
    // The columns of this table that the previous table's relation columns name, as this
    // table spells them; empty when that table has none (or this is the first).
    QStringList relatedBy;
    std::vector<ExchangeHeadRow> heads;
    std::vector<ExchangeDetailRow> details;
    QMultiHash<QString, int> detailsByKey;  // key hash -> index into details, in file order
};

struct ExchangePackage {
    QString kind;
    QString senderName;  // "UnitCode" of "[Version]": the sender's unit name
    QString units;       // "GetUnit"
    std::vector<ExchangeTable> tables;
    QString fault;       // empty when the package may be written
    bool ok() const { return fault.isEmpty(); }
    int headRowCount() const;
};

// Reads and checks every table of the exchange text before anything is written: only the
// kind's tables, existing columns, key and relation columns among the head (and detail)
// columns, counts that are whole numbers up to 32 767 and match the rows given, one value a
// column, values no longer than their columns allow that convert to their columns' types.
// The first fault names table and row.
ExchangePackage ReadExchangePackage(const ExchangeProfile& text, const QStringList& allowedTables,
                                    const ExchangeSchema& schema);

}  // namespace zcgl
