#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "bills/BillData.h"

namespace zcgl {

// The construction-completion bill: one BConStru row and its BConStruInfo project lines.

const BillTables& ConsBillTables();

struct ConsBillLine {
    int gridRow = 0;   // the line's grid row
    int billNo = 0;    // the stored line number; 0 for a line not stored yet
    QString assetType, assetName, asseUnit;                   // assetType as shown: "code name"
    QString struArea, govtM, unionM, selfM, othM;             // as typed or shown
    QString soilNo, houseNo, used, notes;
    RowEdits edits;   // what the window's user edited of a stored line, by column
};

struct ConsBill {
    QString code, deptId, deptItem, attis;
    QString principal[3], transPer[3], date[3];   // finance review, acceptance, construction department
    QList<ConsBillLine> lines;
    BillStamp stamp;   // as read; empty for a new bill
    RowEdits edits;    // what the window's user edited of a stored head, by column
};

// The stored bill, lines in line-number order from grid row 2; nullopt when not stored.
std::optional<ConsBill> ReadConsBill(const QString& code);

// The line checks of a save, in grid order. A missing or unknown class, a missing project
// name or no funding stop at that line; each negative amount is told and the checks go on.
// The bill may be stored when nothing is answered.
QList<BillFault> CheckConsBillLines(const QList<ConsBillLine>& lines);

// Writes the bill in the caller's transaction (GuardBill first): the head in place (a date only from a
// non-empty box), a stored line by its number (gone meanwhile: an error), a new line
// under the next number of the bill. Of a stored bill's head and lines what their edits
// say is written (EditedColumns). Texts are written '' and numbers 0, never Null. A line
// with cards that would change is WriteRefusal CardedLineText. Answers the numbers, line by line.
QList<int> WriteConsBill(const ConsBill& bill);

// Removes one stored line at once, guarded as a save is, within the caller's write of the
// books; a line with cards is WriteRefusal CardedLineText. Answers the bill's stamp after it.
BillStamp DeleteConsBillLine(const QString& code, int billNo, const BillStamp& read);

}  // namespace zcgl
