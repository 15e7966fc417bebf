/*
 * Drives the list grid through real widgets and checks what its callers rely on: cell text and
 * search, scrolling and the current row, column properties, row and heading heights, removal of
 * rows and the fitting of column widths. Each test builds its own table, so none depends on what
 * another left behind. Where an answer depends on geometry, the test sets row heights, column
 * widths or the window's size first, and either runs the pending events or calls FitColumns before
 * it measures. Lengths come in two units: pixels from Qt's own calls and twips from the grid's,
 * with 15 twips to a pixel in the numbers expected.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>
#include <QHeaderView>
#include <QScrollBar>

#include "platform/DataTable.h"
#include "platform/FlexGrid.h"

using namespace zcgl;

namespace {

// 100 rows "0001" ... "0100" with a name column, 10 rows high in view.
struct Table {
    Table()
    {
        table.setCols(2);
        table.setHeading(0, QStringLiteral("编码"));
        table.setHeading(1, QStringLiteral("名称"));
        table.setRows(100);
        for (int row = 0; row < 100; ++row) {
            // Padded to four digits, so row 41 holds "0042" and many codes share a prefix, which
            // the search test needs.
            table.setCellText(row, 0, QString::number(row + 1).rightJustified(4, u'0'));
            table.setCellText(row, 1, QStringLiteral("名称%1").arg(row + 1));
        }
        table.verticalHeader()->setDefaultSectionSize(20);
        table.setHeadingHeight(20);
        // Ten rows of 20 pixels, the 20 pixel heading, both frame edges and room for a horizontal
        // scroll bar: ten whole rows stay in view even if that bar appears. The expected
        // VisibleRows of 10 and last top row of 90 rest on this sum.
        table.resize(300, 20 * 10 + 20 + 2 * table.frameWidth() + table.horizontalScrollBar()->sizeHint().height());
        table.show();
    }
    DataTable table;
};

}  // namespace

TEST(DataTable, CellsHeadingsAndSearch)
{
    Table t;
    EXPECT_EQ(t.table.Rows(), 100);
    EXPECT_EQ(t.table.Cols(), 2);
    EXPECT_EQ(t.table.Heading(1), QStringLiteral("名称"));
    EXPECT_EQ(t.table.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
    EXPECT_EQ(t.table.CellText(41, 1), QStringLiteral("名称42"));

    EXPECT_EQ(t.table.FindRow(0, QStringLiteral("0042")), 41);
    // Without a flag the whole cell must match, so "004" finds nothing. With MatchStartsWith the
    // first hit counts: row 39, "0040", ahead of "0041" to "0049".
    EXPECT_EQ(t.table.FindRow(0, QStringLiteral("004")), -1);
    EXPECT_EQ(t.table.FindRow(0, QStringLiteral("004"), Qt::MatchStartsWith), 39);
    EXPECT_EQ(t.table.FindRow(1, QStringLiteral("名称100")), 99);

    // Rows cut off by a smaller count must be gone for the search too. An empty table still
    // answers 0 as its top row, not -1.
    t.table.setRows(2);
    EXPECT_EQ(t.table.Rows(), 2);
    EXPECT_EQ(t.table.FindRow(0, QStringLiteral("0042")), -1);
    t.table.setRows(0);
    EXPECT_EQ(t.table.FindRow(0, QStringLiteral("0001")), -1);
    EXPECT_EQ(t.table.TopRow(), 0);
}

TEST(DataTable, ViewRowsAndCurrentRow)
{
    Table t;
    EXPECT_EQ(t.table.TopRow(), 0);
    EXPECT_EQ(t.table.VisibleRows(), 10);
    // -1 means no current row, both when read and when set: no row is current until one is chosen,
    // and setting -1 clears it again.
    EXPECT_EQ(t.table.CurrentRow(), -1);

    t.table.setTopRow(45);
    EXPECT_EQ(t.table.TopRow(), 45);
    EXPECT_EQ(t.table.VisibleRows(), 10);
    t.table.setCurrentRow(50);
    EXPECT_EQ(t.table.CurrentRow(), 50);
    EXPECT_EQ(t.table.TopRow(), 45);   // already in view: no scrolling

    t.table.setTopRow(99);   // the last page is as far as it goes
    // 100 rows less the 10 in view make 90 the greatest top row, so asking for 99 is cut down and
    // not refused.
    EXPECT_EQ(t.table.TopRow(), 90);
    t.table.setCurrentRow(-1);
    EXPECT_EQ(t.table.CurrentRow(), -1);
}

TEST(DataTable, HeadingHeight)
{
    Table t;
    EXPECT_EQ(t.table.HeadingHeight(), 20);
    t.table.setHeadingHeight(40);
    EXPECT_EQ(t.table.HeadingHeight(), 40);
    EXPECT_EQ(t.table.horizontalHeader()->height(), 40);
}

TEST(DataTable, ColumnPropertiesShowAndRead)
{
    DataTable table;
    table.setCols(3);
    table.setHeading(0, QStringLiteral("本期\r\n增加"));
    table.AddRow({QStringLiteral("2024-01-31"), QStringLiteral("1234.5"), QStringLiteral("办公桌")});
    table.AddRow({QStringLiteral("2024-02-01"), QStringLiteral("abc"), QString()});
    EXPECT_EQ(table.Rows(), 2);
    EXPECT_EQ(table.CellText(0, 1), QStringLiteral("1234.5"));   // printing reads the value as stored

    // The format changes only what the model shows: 1234.5 appears as 1,234.50, while CellText
    // reads the stored value.
    table.setColFormat(1, QStringLiteral("#,##b.00"));
    table.setColAlignment(1, 2);
    table.setColDataType(0, DataTable::dtDateTime);
    // The same number format on a column typed as date-time must leave its text as stored.
    table.setColFormat(0, QStringLiteral("#,##b.00"));
    const QAbstractItemModel* m = table.model();
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), QStringLiteral("1,234.50"));
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), QStringLiteral("abc"));   // not a number: as it is
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("2024-01-31"));
    EXPECT_EQ(m->data(m->index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // The view gets a plain line feed in place of the carriage return and line feed, while Heading
    // gives the text back exactly as it was set.
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("本期\n增加"));
    EXPECT_EQ(table.Heading(0), QStringLiteral("本期\r\n增加"));
    table.setRowBackColor(1, Qt::yellow);
    EXPECT_EQ(m->data(m->index(1, 2), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(m->data(m->index(0, 2), Qt::BackgroundRole).isValid());

    table.setColWidth(2, 1500);
    EXPECT_EQ(table.ColWidth(2), 1500);
    table.setColHidden(2, true);
    EXPECT_TRUE(table.ColHidden(2));
    table.verticalHeader()->setDefaultSectionSize(20);
    // 20 pixels at 15 twips each are 300, and the heading's 40 pixels below are 600.
    EXPECT_EQ(table.RowHeightTwips(), 300);
    table.setHeadingHeight(40);
    EXPECT_EQ(table.HeadingHeightTwips(), 600);
}

// Both grids' rows are as high as a window sets them, under any font (printing takes a list's
// row height for its rows): also under one whose line and margins Qt finds higher than the row.
TEST(DataTable, RowsOfBothGridsTakeTheHeightSetUnderAnyFont)
{
    QFont font;
    font.setPixelSize(16);
    // A plain Qt header with the same font shows what Qt would demand. If its least height did not
    // pass 20 pixels, the checks below would prove nothing.
    QHeaderView plain(Qt::Vertical);
    plain.setFont(font);
    ASSERT_GT(plain.minimumSectionSize(), 20) << "a font whose rows Qt would make higher";
    DataTable table;
    table.setCols(1);
    table.setRows(2);
    FlexGrid grid;
    // Both are handled as QTableView, so the same calls are tried on each. The FlexGrid gets no
    // row count here, so the checks on rows 0 and 1 rest on it starting with at least two.
    for (QTableView* view : {static_cast<QTableView*>(&table), static_cast<QTableView*>(&grid)}) {
        SCOPED_TRACE(view->metaObject()->className());
        // The font comes before the heights, so they are set while the header's least height is
        // already affected. Row 0 then takes 19 of its own and row 1 the default 20.
        view->setFont(font);
        view->verticalHeader()->setDefaultSectionSize(20);
        view->setRowHeight(0, 19);
        EXPECT_EQ(view->rowHeight(0), 19);
        EXPECT_EQ(view->rowHeight(1), 20);
    }
    EXPECT_EQ(table.RowHeightTwips(), 300);
}

TEST(DataTable, HeadingCellsFollowScrolling)
{
    DataTable table;
    table.setCols(6);
    for (int c = 0; c < 6; ++c) table.setColWidth(c, 1500);   // 100 pixels each
    table.setRows(3);
    // Six columns need 600 pixels and the window is 360 wide, so column 5, which starts at 500,
    // begins out of view.
    table.resize(360, 200);
    table.show();
    QApplication::processEvents();

    EXPECT_EQ(table.FirstShownCol(), 0);
    QRect cell;
    ASSERT_TRUE(table.HeadingCellRect(1, &cell));
    // The rectangle is in twips: column 1 starts after one column of 100 pixels, which is 1500.
    EXPECT_EQ(cell.left(), 1500);
    EXPECT_EQ(cell.width(), 1500);
    EXPECT_FALSE(table.HeadingCellRect(5, &cell));

    // Scrolled fully right, at least 240 pixels have gone past on the left, so column 0, the first
    // 100, has no rectangle any more.
    table.horizontalScrollBar()->setValue(table.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_GT(table.FirstShownCol(), 0);
    EXPECT_TRUE(table.HeadingCellRect(5, &cell));
    EXPECT_FALSE(table.HeadingCellRect(0, &cell));
    // Column 5 had a rectangle a moment ago; hiding it must take that away without any scrolling.
    table.setColHidden(5, true);
    EXPECT_FALSE(table.HeadingCellRect(5, &cell));
}

TEST(DataTable, BulkRowsAndRemovingARow)
{
    DataTable table;
    table.setCols(2);
    table.AddRow({"99", "旧"});
    table.setRowBackColor(0, Qt::blue);
    table.setColWidth(1, 3000);
    table.SetAllRows({{"01", "甲"}, {"02", "乙"}, {"03", "丙"}, {"04", "丁"}});
    ASSERT_EQ(table.Rows(), 4);
    EXPECT_EQ(table.ColWidth(1), 3000) << "the set widths outlive the rows";
    EXPECT_EQ(table.CellText(3, 1), QStringLiteral("丁"));
    // The rows replaced take their colours with them.
    EXPECT_FALSE(table.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    table.setRowBackColor(3, Qt::red);

    // Rows after the removed one move up: "03" goes from row 2 to row 1, and the red of row 3 is
    // then found on row 2.
    table.RemoveRow(1);
    table.RemoveRow(7);   // no such row: nothing happens
    ASSERT_EQ(table.Rows(), 3);
    EXPECT_EQ(table.CellText(1, 0), QStringLiteral("03"));
    EXPECT_EQ(table.FindRow(0, QStringLiteral("02")), -1);
    // A row's colour moves up with it.
    EXPECT_EQ(table.model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(table.model()->index(1, 0).data(Qt::BackgroundRole).isValid());
}

TEST(DataTable, RemovingARowMovesTheCurrentRow)
{
    Table t;
    t.table.setRows(3);
    t.table.setCurrentRow(1);
    // The current index stays at 1, so the row that slid into its place, "0003", becomes the
    // current one.
    t.table.RemoveRow(1);
    EXPECT_EQ(t.table.CellText(1, 0), QStringLiteral("0003"));
    EXPECT_EQ(t.table.CurrentRow(), 1);
    t.table.RemoveRow(1);   // the last row: the one above takes over
    EXPECT_EQ(t.table.CurrentRow(), 0);
    t.table.RemoveRow(5);   // no such row
    EXPECT_EQ(t.table.Rows(), 1);
    // With the only row removed there is none to take over, so the current row falls back to -1.
    t.table.RemoveRow(0);
    EXPECT_EQ(t.table.Rows(), 0);
    EXPECT_EQ(t.table.CurrentRow(), -1);
}

TEST(DataTable, ShownColumnsWidenToTheirValuesButKeepTheUsersWidths)
{
    DataTable table;
    table.setCols(4);
    const char* headings[] = {"资产编号", "折旧方法", "备注", "卡片编号"};
    for (int col = 0; col < 4; ++col) {
        table.setHeading(col, QString::fromUtf8(headings[col]));
        // 90 twips are only 6 pixels, too narrow for any of the values, so a wide column
        // afterwards can only come from the fitting.
        table.setColWidth(col, 90);
    }
    // A stored width takes the column out of the fitting: it stays at 600 twips, 40 pixels,
    // although its value needs more.
    table.setStoredColWidth(3, 600);
    table.show();
    table.SetAllRows({{"2007000001", "双倍余额递减法", QString(300, QLatin1Char('x')), "NO.KPZ07-00001"}});
    // Pending events run first, so that work queued by the new rows is done before the widths are
    // read.
    QApplication::processEvents();
    const QFontMetrics metrics(table.font());
    EXPECT_GT(table.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("2007000001")));
    EXPECT_GT(table.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("双倍余额递减法")));
    EXPECT_EQ(table.ColWidth(2), DataTable::FitMaxTwips);
    EXPECT_EQ(table.ColWidth(3), 600) << "a stored width wins";

    // A width the user drags is kept when rows come again; a narrow heading stays wide.
    QHeaderView* heading = table.horizontalHeader();
    // The last pixel of the first section, where Qt's header takes a press as the start of a
    // resize.
    const int edge = heading->sectionViewportPosition(0) + heading->sectionSize(0) - 1;
    QTest::mousePress(heading->viewport(), Qt::LeftButton, {}, QPoint(edge, 5));
    // A move names no button as its cause but must carry the left one as held, or the header would
    // end the drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(edge + 40, 5), heading->viewport()->mapToGlobal(QPointF(edge + 40, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(heading->viewport(), &drag);
    QTest::mouseRelease(heading->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, 5));
    const int dragged = table.columnWidth(0);
    table.AddRow({"20070000001234567", "平均年限法"});
    QApplication::processEvents();
    EXPECT_EQ(table.columnWidth(0), dragged);
}

// A long list, a memo as long as a book near the top, the widest name far down: fitted at the
// top and again scrolled down, each column is as wide as its widest value in view and no
// wider, or at the most.
TEST(DataTable, ColumnsFitTheValuesInViewOfALongList)
{
    DataTable table;
    table.setCols(3);
    const char* headings[] = {"资产名称", "备注", "编号"};
    for (int col = 0; col < 3; ++col) {
        table.setHeading(col, QString::fromUtf8(headings[col]));
        table.setColWidth(col, 150);
    }
    const int count = 1500;
    // The name stands in row 1400, far below the first page, so the fit at the top cannot have
    // seen it.
    const QString widest = QStringLiteral("资产名称 第%1号（办公楼中央空调）").arg(count - 100);
    std::vector<QStringList> rows;
    for (int row = 0; row < count; ++row)
        rows.push_back({QStringLiteral("名称%1").arg(row), QString(), QString::number(row)});
    rows[3][1] = QStringLiteral("办公楼中央空调设备").repeated(16000 / 9);
    rows[count - 100][0] = widest;
    table.verticalHeader()->setDefaultSectionSize(20);
    table.resize(400, 300);
    table.show();
    table.SetAllRows(std::move(rows));
    table.FitColumns();
    // Row 1395 on top puts the widest name in the sixth row in view. The memo in row 3 is out of
    // view by then, yet its column is still expected at the most, so the second fit must not
    // narrow it.
    table.setTopRow(count - 105);
    ASSERT_EQ(table.TopRow(), count - 105);
    table.FitColumns();

    const QFontMetrics metrics(table.font());
    const int needs = metrics.horizontalAdvance(widest);
    EXPECT_GT(table.columnWidth(0), needs) << "the widest name in view is cut";
    // The 20 pixels allow for the cell's margins; a column fitted to anything wider than this name
    // would go past them.
    EXPECT_LE(table.columnWidth(0), needs + 20) << "wider than the widest name";
    EXPECT_EQ(table.ColWidth(1), DataTable::FitMaxTwips);
    EXPECT_GE(table.columnWidth(2), metrics.horizontalAdvance(QString::number(count - 1)));
}
