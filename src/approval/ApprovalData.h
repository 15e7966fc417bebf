#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace zcgl {

// The tables of one approval-bill kind and how its bills are keyed: a head row per bill,
// keyed by its unit columns and BillCode, and line rows carrying the same key and BillNo.
struct ApprovalTables {
    QString numberKind;       // NextBillCode's kind
    QString head;
    QString lines;
    QStringList unitKeys;     // the unit columns of the key, in list order
    QStringList headColumns;  // every head column the window writes, in order
    QStringList lineColumns;  // the line columns after the key and BillNo, in grid order
    QStringList keptColumns;  // head columns the window never shows, kept over a save
};

// A bill's key: its unit codes (in unitKeys order) and its number.
struct ApprovalKey {
    QStringList units;
    QString code;
    bool operator==(const ApprovalKey&) const = default;
};

// The stepping directions.
inline const QString BpFirst = QStringLiteral("首张");
inline const QString BpPrevious = QStringLiteral("上张");
inline const QString BpNext = QStringLiteral("下张");
inline const QString BpLast = QStringLiteral("末张");

// The bills the navigation steps through: without a condition those of the number
// `current` (every unit, with or without lines), with one (a run of " and " clauses over
// the head and line tables) every bill with a line that matches, by number.
QList<ApprovalKey> ListApprovalBills(const ApprovalTables& t, const QString& current, const QString& where);

// The nearest number with lines that way from `current` under the condition; "lowest"
// and "highest" ignore `current`. nullopt when there is none.
enum class Neighbour { Lowest, Highest, Below, Above };
std::optional<QString> NeighbourBillCode(const ApprovalTables& t, Neighbour which, const QString& current,
                                         const QString& where);

// The hidden bill list: its rows and its current row (-1: no bill).
struct ApprovalList {
    QList<ApprovalKey> rows;
    int row = -1;
    const ApprovalKey* current() const { return row >= 0 && row < rows.size() ? &rows[row] : nullptr; }
};
// Steps the list and the current number in the direction; another text does nothing.
void MoveApprovalBill(const ApprovalTables& t, ApprovalList& list, QString& current, const QString& where,
                      const QString& direction);

// A stored bill: the head columns the window writes, by name (nullopt when the head row is
// missing), and the line rows by BillNo; values as text, Null as a null value.
struct ApprovalBill {
    std::optional<QVariantMap> head;
    QList<QVariantMap> lines;
    QByteArray stamp;   // the stored rows as read, for the guard of the save
};
ApprovalBill ReadApprovalBill(const ApprovalTables& t, const ApprovalKey& key);
// The bill's stored head row and lines as they are now, every column; empty without a
// head row.
QByteArray ReadApprovalStamp(const ApprovalTables& t, const ApprovalKey& key);

// Writes the bill in the caller's transaction: a stored bill (oldKey) loses its rows
// under the old key first, keeping the kept columns; a new bill's number loses every
// stray line row first. Lines are written with their BillNo. A stored bill whose rows
// changed or went since `read` (its stamp) was taken is error 3197, nothing written.
void WriteApprovalBill(const ApprovalTables& t, const QVariantMap& head, const QList<QVariantMap>& lines,
                       const std::optional<ApprovalKey>& oldKey, const QByteArray& read);

// Deletes the bill's head and lines within the caller's write of the books. A bill whose rows changed or went since `read` (its stamp) was taken is error 3197,
// nothing deleted.
void DeleteApprovalBill(const ApprovalTables& t, const ApprovalKey& key, const QByteArray& read);

// The kinds' tables.
const ApprovalTables& ScrapBillTables();
const ApprovalTables& TransferBillTables();
const ApprovalTables& StocktakeBillTables();

}  // namespace zcgl
