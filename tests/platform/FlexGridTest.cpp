#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/FlexGrid.h"
#include "platform/KeyPressFilter.h"

using namespace zcgl;

TEST(FlexGrid, MatrixRowsAndColumns)
{
    FlexGrid grid;
    EXPECT_EQ(grid.Rows(), 50);
    EXPECT_EQ(grid.Cols(), 10);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);

    grid.setRows(3);
    grid.setCols(3);
    grid.setFixedCols(0);
    grid.setTextMatrix(0, 0, QStringLiteral("名称"));
    grid.setTextMatrix(1, 0, QStringLiteral("a"));
    grid.setTextMatrix(2, 0, QStringLiteral("b"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QString());   // a cell never set is empty

    grid.AddItem(QString(), 2);
    grid.AddItem(QStringLiteral("c\t1\t2\textra"));
    EXPECT_EQ(grid.Rows(), 5);
    const QString column0[] = {"名称", "a", "", "b", "c"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(grid.TextMatrix(row, 0), column0[row]) << row;
    EXPECT_EQ(grid.TextMatrix(4, 2), QStringLiteral("2"));

    grid.setColHidden(1, true);
    grid.setColDataType(2, FlexGrid::flexDTDouble);
    EXPECT_TRUE(grid.ColHidden(1));
    EXPECT_FALSE(grid.ColHidden(2));
    EXPECT_EQ(grid.ColDataType(2), FlexGrid::flexDTDouble);
    EXPECT_EQ(grid.ColDataType(1), FlexGrid::flexDTEmpty);

    grid.setRow(3);
    grid.setCol(2);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 2);
}

TEST(FlexGrid, DataCellsShowInTheColumnFormat)
{
    FlexGrid grid;
    grid.setColFormat(2, QStringLiteral("#,##b.00"));
    grid.setTextMatrix(0, 2, QStringLiteral("1234.5"));
    grid.setTextMatrix(1, 2, QStringLiteral("1234.5"));
    grid.setTextMatrix(2, 2, QStringLiteral("备注"));
    EXPECT_EQ(grid.ColFormat(2), QStringLiteral("#,##b.00"));
    EXPECT_EQ(grid.TextDisplay(0, 2), QStringLiteral("1234.5"));   // headings as they are
    EXPECT_EQ(grid.TextDisplay(1, 2), QStringLiteral("1,234.50"));
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("1234.5"));
    EXPECT_EQ(grid.TextDisplay(2, 2), QStringLiteral("备注"));
}

TEST(FlexGrid, EditingReportsTextCaretAndKeys)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(3);
    grid.setEditable(true);
    grid.setColFormat(2, QStringLiteral("0.0000"));
    grid.show();
    grid.setFocus();
    grid.setTextMatrix(1, 2, QStringLiteral("7"));
    grid.setCurrentCell(1, 2);

    std::vector<std::tuple<int, int, int, QString, int>> seen;
    grid.setKeyPressEdit([&](int row, int col, int& key) {
        seen.emplace_back(row, col, key, grid.EditText(), grid.EditSelStart());
        if (key == 'x')
            key = 0;
    });
    EXPECT_EQ(grid.EditText(), QString());
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("1x2"));
    EXPECT_EQ(grid.EditText(), QStringLiteral("712"));
    EXPECT_EQ(grid.EditSelStart(), 3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_tuple(1, 2, int('1'), QStringLiteral("7"), 1));
    EXPECT_EQ(seen[2], std::make_tuple(1, 2, int('2'), QStringLiteral("71"), 2));

    // Enter is shown to KeyPressEdit and then ends the edit.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(std::get<2>(seen[3]), vbKeyReturn);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("712"));
    EXPECT_EQ(grid.EditText(), QString());
}

TEST(FlexGrid, HeadingCellsAreOutOfReach)
{
    FlexGrid grid;
    grid.setRows(4);
    grid.setCols(3);
    grid.setEditable(true);
    grid.show();
    grid.setFocus();
    grid.setCurrentCell(1, 1);
    QTest::keyClick(grid.viewport(), Qt::Key_Up);
    QTest::keyClick(grid.viewport(), Qt::Key_Left);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 2)).center());
    EXPECT_EQ(grid.Row(), 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 2)).center());
    EXPECT_EQ(grid.Row(), 2);

    grid.edit(grid.model()->index(0, 2));
    EXPECT_EQ(grid.findChild<QLineEdit*>(), nullptr);
}
