#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zcgl {

class CellWorkbook;

// Filling the bills' print templates (sheet 0) and putting them back to their labels.

// The increase bill's sheet: title row 1, header line 2, column headings 3, the detail rows
// from 4, then the totals line and the sign-off line (the last row).
struct AddBillPrint {
    QString title, attis, date, code;
    QList<QStringList> rows;   // one per grid data row, blank rows included: the 9 shown texts
    QString totals;
    QString unitPer, assetPer, wareHouPer;
};
// The totals line of the sheet as it stands.
int AddBillTotalsRow(const CellWorkbook& book);
void FillAddBillTemplate(CellWorkbook& book, const AddBillPrint& print);
void ResetAddBillTemplate(CellWorkbook& book);

// The self-made report's cells, filled from the window's fields by control name (the
// department item as shown, "Combo1" the class name alone).
void FillSelfBillTemplate(CellWorkbook& book, const QMap<QString, QString>& fields);
void ResetSelfBillTemplate(CellWorkbook& book);

// A bill sheet whose detail rows sit between a head and a closing block of fixed size:
// rows are counted from the bare sheet's row count R (one above its last row), so the
// closing block moves down as detail rows go in. The construction-completion and the
// decrease bills print on it.
struct SheetCell {
    int col;
    int row;   // head cells: the row; foot cells: counted back from R
    QString label;
    QString suffix;
};
struct LinedSheet {
    int cols;            // columns 1..cols
    int bareRows;        // R of the sheet without detail rows
    int firstDetail;     // detail rows go in before this row
    int headRows;        // rows 1..headRows repeat on every page, with the last row
    int wordsBack;       // the amount in words: row R - wordsBack, merged over the columns
    QList<int> numberCols;
    QString wordsLabel;
    QList<SheetCell> head;
    QList<SheetCell> foot;
};
const LinedSheet& ConsBillSheet();
const LinedSheet& DecBillSheet();

struct LinedPrint {
    QStringList head;           // a value for each head cell
    QList<QStringList> rows;    // one per grid data row, blank rows included; one text a column
    QString words;
    QStringList foot;           // a value for each foot cell
};
void FillLinedTemplate(CellWorkbook& book, const LinedSheet& sheet, const LinedPrint& print);
// Labels back, detail rows and ruling gone; a sheet never shrinks below its bare rows.
void ResetLinedTemplate(CellWorkbook& book, const LinedSheet& sheet);

}  // namespace zcgl
