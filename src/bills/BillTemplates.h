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

}  // namespace zcgl
