/*
 * Tests helpers that work on the two grid widgets. For FlexGrid they decide whether a row counts
 * as empty and insert a row; for DataTable they find a row by its text, scroll to it and set the
 * heading height. The scroll arithmetic in LocateTopRow is checked by itself with plain numbers,
 * and LocateTableRow is checked on a shown table, whose visible row count depends on its real
 * size.
 */
#include <gtest/gtest.h>

#include "common/GridRoutines.h"
#include "platform/DataTable.h"
#include "platform/FlexGrid.h"

using namespace zcgl;

TEST(GridRoutines, RowEmptySkipsHiddenAndZeroNumbers)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(4);
    // With no fixed columns, column 0 counts as data, which the 附件 case relies on.
    grid.setFixedCols(0);
    grid.setColDataType(1, FlexGrid::flexDTDouble);
    grid.setColDataType(2, FlexGrid::flexDTString);
    grid.setColHidden(3, true);

    // A zero is empty only in the number column, full-width zeros included, while a single blank
    // in the text column already fills the row. Column 3 is hidden, so its content does not
    // matter.
    const struct {
        const char* cells[4];
        bool empty;
    } cases[] = {
        {{"", "", "", ""}, true},
        {{"", "0", "", ""}, true},
        {{"", "0.00", "", "隐藏"}, true},
        {{"", "", "", "12"}, true},
        {{"", "0.5", "", ""}, false},
        {{"", "", " ", ""}, false},
        {{"附件", "0", "", ""}, false},
        // Full-width digits or pasted text that is no number keep the row for the checks.
        {{"", "１２３", "", ""}, false},
        {{"", "－０．５", "", ""}, false},
        {{"", "abc", "", ""}, false},
        {{"", "０．００", "", ""}, true},
    };
    for (const auto& c : cases) {
        for (int col = 0; col < 4; ++col)
            grid.setTextMatrix(1, col, c.cells[col]);
        EXPECT_EQ(GridRowEmpty(&grid, 1), c.empty)
            << c.cells[0] << "|" << c.cells[1] << "|" << c.cells[2] << "|" << c.cells[3];
    }
}

TEST(GridRoutines, AddRowBelowTheCurrentRow)
{
    FlexGrid grid;
    grid.setRows(4);
    grid.setCols(2);
    for (int row = 1; row < 4; ++row)
        grid.setTextMatrix(row, 1, QString::number(row));
    // The new row goes in at 3 and becomes current, and the old row 3 moves to 4 with its text.
    grid.setRow(2);
    GridAddRow(&grid);
    EXPECT_EQ(grid.Rows(), 5);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.TextMatrix(2, 1), "2");
    EXPECT_EQ(grid.TextMatrix(3, 1), "");
    EXPECT_EQ(grid.TextMatrix(4, 1), "3");
}

TEST(GridRoutines, LocateRowScrollsItIntoView)
{
    DataTable table;
    table.resize(300, 200);
    table.show();
    table.setCols(2);
    table.setRows(100);
    // Each row carries its own number as three digits, so the text searched for also tells the
    // expected row.
    for (int row = 0; row < 100; ++row)
        table.setCellText(row, 0, QStringLiteral("%1").arg(row, 3, 10, QLatin1Char('0')));
    const int visible = table.VisibleRows();
    // Row 2 has to be on the first screen, or the next search would have to scroll.
    ASSERT_GT(visible, 2);

    LocateTableRow(&table, "002");
    EXPECT_EQ(table.CurrentRow(), 2);
    EXPECT_EQ(table.TopRow(), 0);

    LocateTableRow(&table, "060");
    EXPECT_EQ(table.CurrentRow(), 60);
    // With 10 visible rows this is 60 - 10 + 5 = 55, which puts the found row just below the
    // middle.
    EXPECT_EQ(table.TopRow(), 60 - visible + visible / 2);

    const int top = table.TopRow();
    LocateTableRow(&table, QStringLiteral("%1").arg(top + 1, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(table.TopRow(), top) << "a row in view does not scroll";
    EXPECT_EQ(table.CurrentRow(), top + 1);

    // A text that is not found leaves the current row and the scroll position alone.
    LocateTableRow(&table, "nope");
    EXPECT_EQ(table.CurrentRow(), top + 1);
    EXPECT_EQ(table.TopRow(), top);

    DataTable empty;
    LocateTableRow(&empty, "001");
    EXPECT_EQ(empty.CurrentRow(), -1);
}

TEST(GridRoutines, LocateTopRowTable)
{
    // A row outside the view gets row - visible + visible / 2 as its top, so 19 with 10 visible
    // rows gives 14. Rows of the first screenful give 0 instead: row 9 would come to 4 by the
    // formula.
    const struct {
        int row, top, visible, expected;
    } cases[] = {
        {30, 0, 10, 25},    // found row 30 becomes the sixth row of the window
        {3, 20, 10, 0},     // above the view and within the first screenful
        {25, 20, 10, 20},   // in view: no scrolling
        {20, 20, 10, 20},
        {29, 20, 10, 20},
        {30, 20, 10, 25},
        {19, 20, 10, 14},
        {10, 0, 10, 5},
        {9, 0, 10, 0},
        {-1, 20, 10, 0},    // nothing found: back to the top
        {31, 0, 11, 25},    // an odd view rounds its half down
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocateTopRow(c.row, c.top, c.visible), c.expected) << c.row << " " << c.top << " " << c.visible;
}

TEST(GridRoutines, TitleHeightTwoSteps)
{
    DataTable table;
    // Heights above 20 become 40 and the others 20, so 21 and 20 lie on either side of the step.
    const std::pair<int, int> heights[] = {{25, 40}, {21, 40}, {20, 20}, {12, 20}, {60, 40}};
    for (const auto& [before, after] : heights) {
        table.setHeadingHeight(before);
        AdjustTableTitle(&table);
        EXPECT_EQ(table.HeadingHeight(), after) << before;
    }
}
