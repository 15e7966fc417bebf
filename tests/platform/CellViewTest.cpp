/*
 * Drives a live CellView with synthetic keys, tab switches and header resizes, then compares what
 * the table shows with what the workbook behind it holds. The fixture sizes sheet 0 and gives the
 * table focus before each test, so key events go straight to it. Workbook calls count columns and
 * rows from 1, column first, while the Qt model counts from 0, row first. Cell changes made
 * directly in the workbook reach the table through Redraw or a turn of the event loop.
 */
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/CellView.h"
#include "support/QtPrinters.h"

using namespace zcgl;

namespace {

class CellViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both sizes are one more than what the table shows: 5 and 6 give 4 columns and 5 rows.
        book().SetCols(5, 0);
        book().SetRows(6, 0);
        view_.resize(600, 400);
        view_.show();
        // A widget takes keyboard focus only in the active window, so this comes before setFocus.
        QApplication::setActiveWindow(&view_);
        view_.Table()->setFocus();
        view_.Redraw();
    }
    CellWorkbook& book() { return view_.Book(); }
    QTableView* table() { return view_.Table(); }
    // Takes workbook coordinates: shown(2, 1) reads model index (0, 1).
    QString shown(int col, int row)
    {
        return table()->model()->index(row - 1, col - 1).data().toString();
    }

    CellView view_;
};

}  // namespace

TEST_F(CellViewTest, ShowsTheSheetAsLaidOut)
{
    book().SetCellString(1, 1, 0, "资产情况表");
    book().MergeCells(1, 1, 3, 1, 0);
    book().SetCellDouble(2, 2, 0, 1234.5);
    book().SetCellNumberFormat(2, 2, 0, "#,##0.00");
    book().SetColWidth(150, 2, 0);
    book().SetColHidden(4, 0, true);
    book().SetRowHeight(45, 1, 0);
    QApplication::processEvents();   // changes show on the next turn of the loop

    EXPECT_EQ(table()->model()->rowCount(), 5);
    EXPECT_EQ(table()->model()->columnCount(), 4);
    EXPECT_EQ(table()->columnSpan(0, 0), 3);
    EXPECT_EQ(table()->columnWidth(1), 150);
    // A hidden column still counts in the model, so column 4 keeps its place at index 3.
    EXPECT_TRUE(table()->isColumnHidden(3));
    EXPECT_EQ(table()->rowHeight(0), 45);
    EXPECT_EQ(shown(2, 2), QStringLiteral("1,234.50"));
    const int align = table()->model()->index(1, 1).data(Qt::TextAlignmentRole).toInt();
    EXPECT_TRUE(align & Qt::AlignRight);   // numbers go right by default
    EXPECT_EQ(table()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));

    // A width the user drags goes back into the sheet.
    table()->horizontalHeader()->resizeSection(0, 90);
    // No turn of the loop in between: the width has to be stored during resizeSection itself.
    EXPECT_EQ(book().GetColWidth(1, 0), 90);
}

TEST_F(CellViewTest, EditsAskFirstAndLockedCellsRefuse)
{
    std::vector<std::pair<int, CellView::EditKind>> asked;
    bool allow = false;
    view_.setEditRequest([&](int col, int row, int, CellView::EditKind kind) {
        // Packs the cell into one number, column 2 and row 3 giving 23; unambiguous while rows
        // stay below 10.
        asked.push_back({col * 10 + row, kind});
        return allow;
    });
    QSignalSpy changed(&view_, &CellView::cellChanged);

    view_.SetCurrentCell(2, 3);
    QTest::keyClick(table(), Qt::Key_5);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(23, CellView::TypeOver));
    EXPECT_EQ(table()->viewport()->findChild<QLineEdit*>(), nullptr);   // refused: no editor

    QTest::keyClick(table(), Qt::Key_F2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].second, CellView::EditContent);

    allow = true;
    // The key that opens the editor is also its first character, so "4" and then "2.5" make 42.5.
    QTest::keyClick(table(), Qt::Key_4);
    auto* editor = table()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "2.5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();   // the delegate commits on the next turn
    EXPECT_EQ(book().GetCellType(2, 3, 0), CellWorkbook::NumberCell);
    EXPECT_EQ(book().GetCellDouble(2, 3, 0), 42.5);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 2);
    EXPECT_EQ(changed[0][1].toInt(), 3);

    // A locked cell is not even asked about.
    book().SetCellInputStyle(3, 3, 0, CellWorkbook::InputLocked);
    view_.Redraw();
    view_.SetCurrentCell(3, 3);
    asked.clear();
    QTest::keyClick(table(), Qt::Key_7);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(book().GetCellType(3, 3, 0), CellWorkbook::EmptyCell);

    // The callback would still allow edits here, so only this switch can keep Delete from emptying
    // the cell.
    view_.setEditable(false);
    view_.SetCurrentCell(2, 3);
    QTest::keyClick(table(), Qt::Key_Delete);
    EXPECT_EQ(book().GetCellDouble(2, 3, 0), 42.5);
}

TEST_F(CellViewTest, KeysReachTheWindowBeforeAPaste)
{
    view_.SetCurrentCell(1, 1);
    QApplication::clipboard()->setText("甲\t1\n乙\t2\n");
    QTest::keyClick(table(), Qt::Key_V, Qt::ControlModifier);
    // Tabs part columns and newlines part rows, starting from the current cell A1, so the second
    // line lands in A2 and B2.
    EXPECT_EQ(book().GetCellString(1, 2, 0), QStringLiteral("乙"));
    EXPECT_EQ(book().GetCellDouble(2, 2, 0), 2);

    // A window that empties the clipboard on Ctrl+V leaves nothing to paste.
    QObject::connect(&view_, &CellView::keyDown, [](int key, Qt::KeyboardModifiers modifiers) {
        if (key == Qt::Key_V && modifiers == Qt::ControlModifier)
            QApplication::clipboard()->clear();
    });
    QApplication::clipboard()->setText("丙");
    view_.SetCurrentCell(3, 3);
    QTest::keyClick(table(), Qt::Key_V, Qt::ControlModifier);
    // The cell stays empty only if keyDown is emitted before the clipboard is read.
    EXPECT_EQ(book().GetCellType(3, 3, 0), CellWorkbook::EmptyCell);
}

TEST_F(CellViewTest, SheetTabsSwitchTheCurrentSheet)
{
    book().InsertSheet(1, "表1");
    book().SetCellString(1, 1, 1, "第二张");
    view_.Redraw();
    QSignalSpy switched(&view_, &CellView::sheetChanged);
    auto* tabs = view_.findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("表1"));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(book().GetCurSheet(), 1);
    ASSERT_EQ(switched.count(), 1);
    EXPECT_EQ(shown(1, 1), QStringLiteral("第二张"));
    // The other direction: the workbook moves the tab, and the signal must come once, not again
    // from the tab's own change.
    book().SetCurSheet(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(switched.count(), 2);
}
