#pragma once
#include <QList>
#include <QString>

#include "stats/FsDwData.h"

namespace zcgl {

class CellWorkbook;
class FlexGrid;

// The sixteen-row sheet that the affiliated-unit windows share: the three heading columns
// (group, line, item) with equal fixed texts merged, then one figure column per unit type
// or unit, then "合计".
void InitFsDwFrame(FlexGrid* g, int itemWidth);
// Drops the figure columns and shows these, each `width` twips wide, with the total.
void ShowFsDwColumns(FlexGrid* g, const QList<stats::FsDwColumn>& columns, int width);

inline const QString FsDwTemplate = QStringLiteral("附属单位统计表.cll");

// The grid into sheet 0 of the template: the title in A1, the columns' widths from column 3
// on, the cells of columns 3 on (grid row j to row j + 3 up to the first block's end,
// j + 4 after), the maker line under them. `numbers`: a double column's numeric text goes
// in as a number, else every cell as text.
void FillFsDwTemplate(CellWorkbook& book, const FlexGrid& g, const QString& title, bool numbers);
// 0 print, 1 preview, 2 export, 3 page setup (the template saved back, nothing filled).
void PrintFsDwTemplate(int mode, const FlexGrid& g, const QString& title, bool numbers);

}  // namespace zcgl
