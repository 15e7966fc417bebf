#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace zcgl {
class CellWorkbook;
class FlexGrid;
}

namespace zcgl::stats {

// Rows of an analysis grid, each a list of cell texts from column 0.
using GridRows = QList<QStringList>;

// A ratio as the analysis sheets show it: 100 * part / whole at two decimals, an exact half
// to the even digit; empty when the whole is 0.
QString RateText(double part, double whole);

// ---- asset situation analysis

struct FxbKind {
    QString text;       // the item of the kind list
    QString stem;       // the indicator; empty for the title registration
    QStringList heads;  // the grid's column texts (the indicator kinds)
};
const QList<FxbKind>& FxbKinds();

// What a region's analysis lists: the units of `level` (and below, for a municipality)
// under `prefix`, each valued by the sum of its `digits`. A county lists nothing.
struct FxbRegion {
    QString prefix;
    int level = 0;
    bool andBelow = false;
    QList<int> digits;
};
FxbRegion FxbRegionOf(const QString& regionCode);

// One row per unit and summary flag, in code order, own figures first: serial, name,
// non-business, business, total, change against last year's total in per cent, the two
// shares. Rows are told apart by code and flag, never by name.
GridRows LoadFxbRows(const FxbKind& kind, const QString& year, const QString& regionCode);
// The title registration: serial, name, then existing, registered and rate for the
// non-business part, the business part and both.
GridRows LoadFxbTitleRows(const QString& year, const QString& regionCode);

// ---- statistics-rate analysis

// The level of the rows the own unit's rate analysis reads, and the digits it hides.
int TjlReadLevel(const QString& ownCode);
bool TjlDigitHidden(const QString& ownCode, int digit);
// 21 cells a row: name, then per kind the pairs (existing, rate) of digits 2 to 5 and of
// the visible total. Own and summary rows are separate rows; a business row joins the
// non-business row of its code and flag, or comes last on its own.
GridRows LoadTjlFxbRows(const QString& year);

// ---- report-cell sheets

// Every formula cell of the sheet holding a number becomes its value, at two decimals.
void FreezeFormulas(CellWorkbook& book, int sheet);
// Fixed cells with the same text as their neighbours span one cell: across the fixed rows
// first, then down.
void MergeFixedCells(FlexGrid* grid);

// The summary sheet, on a fresh copy of its template: the own unit's summaries of the year
// into rows 5 to 22 (non-business) and 23 to 40 (business), columns 3 to 7 the level
// digits. A kind without a summary keeps the template's block. False when the template
// cannot be read (the book's ErrorText says why).
bool FillHzbSheet(CellWorkbook& book, const QString& year);
// Rows 3 to 40 of sheet 0 as the grid shows them: from column 1 on, texts without their
// later blanks, numbers only when not 0, a merged range's first cell in every cell of it.
GridRows HzbGridRows(const CellWorkbook& book);
extern const QString HzbTemplate;   // "资产统计汇总表.cll"

// The grassroots sheet of a county's summaries of the year, on a fresh copy of its
// template, its formulas frozen. An empty code fills the title and maker line only. False
// when the template cannot be read.
bool FillJcTjbSheet(CellWorkbook& book, const QString& unitCode, const QString& year);
extern const QString JcTjbTemplate;   // "基层工会资产统计表.cll"

}  // namespace zcgl::stats
