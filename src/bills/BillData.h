#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "platform/Database.h"
#include "platform/EditModel.h"

namespace zcgl {

class DbError;
class RowReader;

// What every entry bill keeps the same way: its tables, stepping by bill number under a
// filter condition, the card links that freeze a bill, and the save and delete messages.

struct BillTables {
    QString head;        // one row a bill, keyed by BillCode
    QString lines;       // detail rows keyed by BillCode and BillNo; empty: the bill is one row
    QString cardLinks;   // cards generated from the bill, by BillCode
    QString lineCards = {};   // when set, a line counts only while its Card is in this card table
};

// The four stepping directions.
inline const QString StepFirst = QStringLiteral("首张");
inline const QString StepPrevious = QStringLiteral("上张");
inline const QString StepNext = QStringLiteral("下张");
inline const QString StepLast = QStringLiteral("末张");

// The bill number that stepping from `current` in `direction` makes current: the nearest
// stored number that way among the bills the condition `where` (a run of " and " clauses
// over the head and line tables) lets through; `current` itself when there is none, or for
// a direction that is none of the four. A bill with lines is reached only through a line.
// From no bill, "上张" acts as "末张" and "下张" finds nothing.
QString StepBill(const BillTables& tables, const QString& direction, const QString& current, const QString& where);

// What a bill's stored head row and lines were when it was read: taken before the rows
// are read and carried with the bill to its save. Empty for a bill not stored.
using BillStamp = QByteArray;
BillStamp ReadBillStamp(const BillTables& tables, const QString& billCode);
// Reads a stored bill once for its load and its stamp: `head` is handed the head row
// (every column in the table's order), then `line` each line in number order, and the
// stamp of those same rows is returned. Nothing is handed over after a missing head, and
// the stamp is empty, for a bill not stored.
BillStamp ReadBillRows(const BillTables& tables, const QString& billCode, const std::function<void(const RowReader&)>& head,
                       const std::function<void(const RowReader&)>& line);
// The guard of every save, in its transaction before anything is written: a stored bill
// whose rows changed or went since `read` was taken is error 3197; a new bill (`read`
// empty) whose number was stored meanwhile is a duplicate number.
void GuardBill(const BillTables& tables, const QString& billCode, const BillStamp& read);

// Whether cards were generated from the bill (link rows exist).
bool BillHasCards(const BillTables& tables, const QString& billCode);
// The line numbers of the bill that carry cards.
QList<int> CardedLineNos(const BillTables& tables, const QString& billCode);
// The line numbers the bill has stored.
QSet<int> StoredLineNos(const BillTables& tables, const QString& billCode);

// The stored lines of a bill as its save meets the lines shown, each known by its stored
// number: a stored line shown is kept (once), a new line takes the number past the bill's
// highest (its grid row on a new bill), and a stored line no longer shown goes.
class StoredLines {
public:
    StoredLines(const BillTables& tables, const QString& billCode, bool isNew);
    // Whether the line shown under `billNo` is a stored one to keep.
    bool keep(int billNo);
    // The number of a new line in `gridRow`.
    int next(int gridRow) { return isNew_ ? gridRow : nextNo_++; }
    // Deletes the stored lines not kept.
    void dropRest() const;

private:
    QString table_, code_;
    bool isNew_;
    QSet<int> stored_, kept_;
    int nextNo_ = 1;
};

// Deletes the bill's head and lines within the caller's write of the books. Refuses a bill
// with cards: WriteRefusal "该单据已生成卡片，不能删除！". A bill whose
// rows changed or went since `read` (its stamp) was taken is error 3197, nothing deleted.
void DeleteBill(const BillTables& tables, const QString& billCode, const BillStamp& read);

// The texts every bill uses for a refused change.
inline const QString CardedBillText = QStringLiteral("该单据已生成卡片，不能删除！");
inline const QString CardedLineText = QStringLiteral("该分录已生成卡片，不能修改！");

// A field of the bill's line in its place among the lines, as a refusal names it:
// "第2条分录的资产类别".
inline QString LineField(int place, const QString& field) { return QStringLiteral("第%1条分录的%2").arg(place).arg(field); }

// The save's error box: a duplicate number, a value the column cannot take, or the
// general text with the error's number and description.
void ShowSaveError(const DbError& e);

// A check that refused: its text, the box title and the field to put the focus on (a
// control name, or a grid cell by row and column).
struct BillFault {
    QString message;
    QString title = QStringLiteral("错误提示");
    QString field;
    int row = -1;
    int col = -1;
};
using BillCheck = std::optional<BillFault>;

// What a save of a stored row writes: the columns the user edited in its window and those
// derived from them (a field is named by its column), each as the window holds it, so a figure
// typed is stored as typed even where it equals what the box showed. Every other column keeps
// its stored value, whatever its places, spelling or Null. A row without the window's edits
// (new, or not loaded in a window) is written whole.
using RowEdits = std::optional<FieldEdits>;
class EditedColumns {
public:
    explicit EditedColumns(const RowEdits& edits) : edits_(edits) {}
    // `value` is asked only for a column written, so an untouched list code is not checked;
    // without one the column takes the shown text.
    void add(const QString& column, const QString& shown, const std::function<QVariant()>& value = {});
    // Sets the columns written on the rows `where` picks, its keys bound after the values;
    // answers the rows changed, 0 when nothing was written.
    int update(const QString& table, const QString& where, const Params& keys) const;
    // Inserts a row of the columns written.
    void insert(const QString& table) const;

private:
    RowEdits edits_;
    QStringList columns_;
    Params values_;
};

// The largest quantity of a line.
constexpr int QuantityLimit = 32767;

}  // namespace zcgl
