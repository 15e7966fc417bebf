#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "approval/ApprovalData.h"

namespace zcgl {

// What one approval-bill kind plugs into the frame besides its head fields.

// A detail grid column: its two heading texts, width in twips, data kind and typing limit.
struct ApprovalColumn {
    QString title0, title1;
    int width = 1200;
    bool number = false;
    bool leftAligned = true;   // numbers: false gives the general (right) alignment
    QString format;            // "qty", "price", "money" or empty
    int maxLength = 0;
};

// A date box's checks: a required box has its empty text; closedTitle is the title of
// the closed-month message.
struct ApprovalDateCheck {
    QString box;
    QString formatText;
    QString emptyText;
    QString closedText;
    QString closedTitle;
};

// A line check: the column must hold text (or, for value, a non-zero number).
struct ApprovalLineCheck {
    int col;
    bool value;
    QString text;
};

// A template cell: (col, row), the row counted from the sheet's end when fromEnd (R - row);
// at print the label and the field's text (a control name, or "#sumN" for totals row N),
// then the suffix; at reset the reset text.
struct ApprovalCell {
    int col;
    int row;
    bool fromEnd;
    QString label;
    QString field;
    QString suffix;
    QString reset;
};

// The print template's shape.
struct ApprovalTemplate {
    QString file;
    int firstDetailRow;        // F
    int emptyRows;             // R with no detail row
    int amountFirst, amountLast;   // template columns formatted as amounts
    int linesEnd;              // the ruled area ends at R - linesEnd
    int resetTop;              // the reset clears ruled lines from this row
    QList<int> mergedFoot;     // rows (from the end) merged across at print
    bool alignFirstFoot;       // the first merged row is left-aligned
    QList<ApprovalCell> cells;
};

struct ApprovalKind {
    ApprovalTables tables;
    QString filterForm;
    QString sendMenu;                 // the send command's control name
    QString exchangeKind;             // the kind its exchange files carry
    QList<ApprovalColumn> columns;
    QStringList totalCaptions;        // rows of the totals grid
    QList<int> totalColumns;          // amount column summed into totals row i
    bool oneTotal = false;            // every total column adds into totals row 0
    bool blankOutOfRange = false;     // a total at the limit empties its cell rather than keep the old one
    QString totalRangeText;           // a total at the limit, when summing
    QStringList opinionBoxes;         // text boxes of the opinion blocks
    QList<ApprovalDateCheck> dates;   // in check order; the required one decides the lock
    QString emptyLockDateText;        // shown for a stored bill without that date
    QList<ApprovalLineCheck> lineChecks;
    QList<int> zeroShownColumns;      // number columns whose stored 0 shows as "0"
    bool insertBefore = false;        // 增加分录 puts the row above the current one
    int windowHeight = 7065;
    ApprovalTemplate print;
};

const ApprovalKind& ScrapBillKind();
const ApprovalKind& TransferBillKind();
const ApprovalKind& StocktakeBillKind();

}  // namespace zcgl
