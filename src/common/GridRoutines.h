#pragma once
#include <QString>

namespace zcgl {

class FlexGrid;
class DataTable;

// Inserts an empty row just below the current (data) row and makes it current.
void GridAddRow(FlexGrid* grid);
// True when no visible cell of the row is filled: a double column counts as filled when
// its value is not 0, any other column when its text is not empty.
bool GridRowEmpty(const FlexGrid* grid, int row);
// Makes the row whose first column holds the text current, scrolling it about halfway down
// the view when it is out of sight; a text no row holds changes nothing.
void LocateTableRow(DataTable* table, const QString& text);
// The first row to show so that `row` is seen: `top` while the row lies among the
// `visible` rows from it; else 0 for a row above `visible` (a negative row too), otherwise
// row - visible + visible / 2, which puts it a little below the middle.
int LocateTopRow(int row, int top, int visible);
// Scrolls by LocateTopRow and makes the row current; a negative row scrolls to the top
// and leaves no row current.
void ShowTableRow(DataTable* table, int row);
// Heading row 40 pixels high when it was taller than 20, else 20.
void AdjustTableTitle(DataTable* table);

}  // namespace zcgl
