/*
 * Adds and tests rows of a FlexGrid, and brings rows of a DataTable into view. LocateTableRow
 * looks a row up and hands it to ShowTableRow, which scrolls first and then makes it current.
 * Where the view starts is worked out in LocateTopRow, from numbers alone.
 */
#include "common/GridRoutines.h"

#include "platform/AmountEntry.h"
#include "platform/DataTable.h"
#include "platform/FlexGrid.h"
#include "platform/VbConvert.h"

namespace zcgl {

void GridAddRow(FlexGrid* grid)
{
    const int below = grid->Row() + 1;
    grid->AddItem(QString(), below);
    grid->setRow(below);
}

bool GridRowEmpty(const FlexGrid* grid, int row)
{
    for (int col = 0; col < grid->Cols(); ++col) {
        if (grid->ColHidden(col))
            continue;
        // Hidden columns were passed over above, so a row whose only content is hidden counts as
        // empty.
        const QString text = grid->TextMatrix(row, col);
        // A number cell is filled unless it reads as zero: full-width digits, or text that is
        // no number, keep their row for the checks.
        const bool filled = grid->ColDataType(col) == FlexGrid::flexDTDouble
                                ? Val(AsciiAmountText(text)) != 0 || ReadEntry(text).hasRest()
                                : !text.isEmpty();
        if (filled)
            return false;
    }
    return true;
}

void LocateTableRow(DataTable* table, const QString& text)
{
    if (table->Rows() == 0)
        return;
    const int row = table->FindRow(0, text);
    if (row >= 0)
        ShowTableRow(table, row);
}

int LocateTopRow(int row, int top, int visible)
{
    if (row >= top && row < top + visible)
        return top;
    // With 20 visible rows from 0, row 50 gives 50 - 20 + 10 = 40 and so appears as the eleventh
    // row shown.
    return row < visible ? 0 : row - visible + visible / 2;
}

void ShowTableRow(DataTable* table, int row)
{
    const int top = table->TopRow();
    const int wanted = LocateTopRow(row, top, table->VisibleRows());
    if (wanted != top)
        table->setTopRow(wanted);
    table->setCurrentRow(row);
}

void AdjustTableTitle(DataTable* table)
{
    table->setHeadingHeight(table->HeadingHeight() > 20 ? 40 : 20);
}

}  // namespace zcgl
