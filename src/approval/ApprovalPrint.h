#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "approval/ApprovalKind.h"

namespace zcgl {

class CellWorkbook;

// The approval bills' print templates (sheet 0), shaped by the kind's ApprovalTemplate.

// Grid widths in twips to template pixels, the nearest pixel with halves to even, and back.
int TwipsToPixels(int twips, double twipsPerPixel);
int PixelsToTwips(int pixels, double twipsPerPixel);

// Removes every detail row, inserts n, sizes and formats them (and the totals rows that
// follow) and rules the lines area; the head rows and the last row repeat on every page.
void SizeApprovalRows(CellWorkbook& book, const ApprovalTemplate& t, int n);
// SizeApprovalRows, then the rows: a double is written as a number unless it is 0, any
// other value as text.
void FillApprovalRows(CellWorkbook& book, const ApprovalTemplate& t, const QList<QVariantList>& rows);
// The head (rows from the top) or the foot (rows from the end) cells with the fields' texts;
// the foot's total rows are merged across first.
void FillApprovalCells(CellWorkbook& book, const ApprovalTemplate& t, bool foot,
                       const std::function<QString(const QString& field)>& fieldText);
// The labels back, no detail rows, no ruled lines below the head.
void ResetApprovalTemplate(CellWorkbook& book, const ApprovalTemplate& t);

}  // namespace zcgl
