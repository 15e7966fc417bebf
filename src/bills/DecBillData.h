#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "bills/BillData.h"
#include "common/BooksWrite.h"

namespace zcgl {

// The decrease / requisition bill: one BDelB row and its BDelBInfo card lines; posting a
// decrease bill to its cards and restoring them.

const BillTables& DecBillTables();

inline const QString DecreaseType = QStringLiteral("减少");
inline const QString RequisitionType = QStringLiteral("领用");

struct DecBillHead {
    QString code, date, deptId, deptItem, type, attis, unitPer, assetPer, wareHouPer, usePer;
    RowEdits edits;   // what the window's user edited of a stored head, by column
    bool posted = false;
    BillStamp stamp;   // the bill, head and lines, as read; empty for a new bill
    QByteArray decreaseStamp;   // the decrease rows of its cards as read, for a restore
};

struct DecBillLine {
    int gridRow = 0;
    QString card, use, note;
    int billNo = 0;   // the stored line number; 0 for a line not stored yet
    RowEdits edits;   // what the window's user edited of a stored line, by column
};

// A bill as its window shows it.
struct DecBill {
    DecBillHead head;
    QList<DecBillLine> lines;
};

std::optional<DecBillHead> ReadDecBillHead(const QString& code);
bool DecBillExists(const QString& code);

// The shown cells of the bill's lines in line order: card, "code name", name, model, unit,
// quantity, unit price, amount (number texts, empty for zero or a missing card), use, note;
// with `numbers`, each line's stored number beside.
QList<QStringList> DecBillLineCells(const QString& code, QList<int>* numbers = nullptr);
// The same first eight cells for the cards, in the order given; missing cards are left out.
QList<QStringList> DecCardCells(const QStringList& cards);

// Writes head and lines in the caller's transaction (GuardBill first); IsDec is kept. A new
// bill's lines are numbered by their grid row. Of a stored bill the head and the stored lines
// take what their edits say (EditedColumns); a line is known by its stored number, a new line
// takes the number past the bill's highest, and a stored line the grid no longer shows goes.
// Lines that share a card stay each its own. Answers the numbers given, line by line.
QList<int> WriteDecBill(const DecBill& bill);

// The cards the picker offers: of the department, not decreased, on no decrease bill,
// under the class (its code a prefix), less those excluded; by card. Each row: card,
// CardCode, name, add date, model, unit, use, add way, unit price.
QList<QStringList> PickableCards(const QString& deptId, const QString& classCode, const QStringList& excluded);

// Posting: each card gets the decrease date and its way, one 'd' change row under the
// department the card stands in, the bill is marked posted and depreciation due, in one
// write of the books. A refusal (closed period, a missing or empty way, a card missing or
// decreased already, a date before a card's addition) writes nothing and is shown after the
// roll back, as is a database error.
struct DecPosting {
    QString card, way;
};
WriteResult PostDecBill(const QString& billCode, const QString& date, const QList<DecPosting>& cards);

// Restoring a posted bill: every card on it loses its decrease date, way and every 'd'
// change row, the bill is unposted and depreciation marked due, in one write of the books.
// Refused while a card's decrease date lies in a closed month, and as changed by another
// user (3197) when the bill is no longer posted or its cards' decreases are not the ones
// shown (shownDecrease, DecBillHead::decreaseStamp).
WriteResult RestoreDecBill(const QString& billCode, const QByteArray& shownDecrease);

}  // namespace zcgl
