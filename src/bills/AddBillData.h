#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "bills/BillData.h"

namespace zcgl {

// The increase bill: one BAddB row and its BAddBInfo lines.

const BillTables& AddBillTables();

struct AddBillLine {
    int gridRow = 0;   // the line's grid row (1 for the first data row)
    int billNo = 0;    // the stored line number; 0 for a line not stored yet
    QString assetType, assetName, asseSpec, asseUnit;
    QString numb, price, money;   // as typed or shown
    QString source, note;
    RowEdits edits;   // what the window's user edited of a stored line, by column
};

struct AddBill {
    QString code, date, attis, unitPer, assetPer, wareHouPer;
    QList<AddBillLine> lines;   // the non-empty grid rows, top down
    BillStamp stamp;            // as read; empty for a new bill
    RowEdits edits;             // what the window's user edited of the head, by column
};

// The stored bill with its lines in line-number order; nullopt when not stored. The k-th
// line read has gridRow k.
std::optional<AddBill> ReadAddBill(const QString& code);

// The line checks of a save, first failure only, its cell given by row and column.
BillCheck CheckAddBillLines(const QList<AddBillLine>& lines);
// A stored bill's carded lines must stay as stored: none removed, none changed.
BillCheck CheckCardedLines(const AddBill& bill);

// Writes the bill in the caller's transaction (a duplicate number of a new bill raises the
// duplicate-key error, a bill changed since it was read error 3197: GuardBill). A bill whose
// stamp is empty is new: its lines are numbered by their grid row. A stored bill keeps each
// stored line's number and gives a new line the next number above the bill's highest, so
// generated cards keep pointing at their lines; of the head and of each stored line it
// writes what their edits say (EditedColumns). Answers the numbers given, line by line.
QList<int> WriteAddBill(const AddBill& bill);

// The totals text: the amount in capitals, blanks up to 50 half-width columns, "   ￥ "
// and the amount in the money format (nothing for zero).
QString AddBillTotalsText(double total, const QString& moneyFormat);

}  // namespace zcgl
