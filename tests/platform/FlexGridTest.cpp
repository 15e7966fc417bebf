/*
 * Drives the grid as the program does, through setters and direct calls, and as a user does,
 * through key and mouse events sent to the grid or its open cell editor. A cell's stored text is
 * kept apart from its displayed text, which goes through the column's format or pick list. An edit
 * runs from the before-edit hook through the key hook to the stored text and then the edit
 * reports. A finished editor is deleted later by the event loop, so tests that edit twice send the
 * deferred deletes in between, or they could find the old editor.
 */
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/FlexGrid.h"
#include "platform/KeyPressFilter.h"

using namespace zcgl;

TEST(FlexGrid, MatrixRowsAndColumns)
{
    FlexGrid grid;
    // The size a new grid starts with; the test of column formats sets none of its own and relies
    // on it.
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

    // With a row number the new row goes in at that place and "b" moves from row 2 to row 3;
    // without one it goes to the end. Three rows become five.
    grid.AddItem(QString(), 2);
    // Tabs part the cells of the new row. The fourth text has no column in a grid of three and
    // must not disturb the others.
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
    // The format touches the display only; what is read back is the text as it was written.
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("1234.5"));
    EXPECT_EQ(grid.TextDisplay(2, 2), QStringLiteral("备注"));
}

TEST(FlexGrid, EditingReportsTextCaretAndKeys)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(3);
    grid.setEditable(true);
    // This format would show 7 as 7.0000, but the editor opens on the stored text, as the first
    // entry in seen proves.
    grid.setColFormat(2, QStringLiteral("0.0000"));
    grid.show();
    grid.setFocus();
    grid.setTextMatrix(1, 2, QStringLiteral("7"));
    grid.setCurrentCell(1, 2);

    std::vector<std::tuple<int, int, int, QString, int>> seen;
    // The hook sees the text and caret as they are before the key goes in, and can drop the key by
    // setting it to 0. So 1 comes with "7" and caret 1, x is swallowed, and 2 comes with "71" and
    // caret 2.
    grid.setKeyPressEdit([&](int row, int col, int& key) {
        seen.emplace_back(row, col, key, grid.EditText(), grid.EditSelStart());
        if (key == 'x')
            key = 0;
    });
    // With no editor open the edit text is empty, whatever the current cell holds.
    EXPECT_EQ(grid.EditText(), QString());
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // An editor may open with its text selected; End drops the selection, so typing adds to the 7
    // and does not replace it.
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
    // Enter may end the edit only when queued events run, so they are run before the cell is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("712"));
    EXPECT_EQ(grid.EditText(), QString());
}

// A number pasted into a number column in full-width forms is kept as the same number in
// ASCII; a text column keeps what was pasted.
TEST(FlexGrid, NumberColumnsKeepFullWidthNumbersInAscii)
{
    FlexGrid grid;
    grid.setRows(2);
    grid.setCols(3);
    grid.setEditable(true);
    grid.setColDataType(2, FlexGrid::flexDTDouble);
    grid.show();
    // The same text goes into a plain column and a number column, so the column's type is the sole
    // difference.
    for (int col : {1, 2}) {
        grid.setFocus();
        grid.setCurrentCell(1, col);
        QTest::keyClick(grid.viewport(), Qt::Key_F2);
        auto* editor = grid.findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Puts the text in as a whole, past the handling of single keys, as a paste does.
        editor->setText(QStringLiteral("－１，０００．５"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the next edit finds its own editor
    }
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("－１，０００．５"));
    // Each full-width sign becomes its ASCII twin and nothing is taken out, so the thousands comma
    // stays.
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("-1,000.5"));
}

TEST(FlexGrid, HeadingCellsAreOutOfReach)
{
    FlexGrid grid;
    grid.setRows(4);
    grid.setCols(3);
    grid.setEditable(true);
    grid.show();
    grid.setFocus();
    // Row 0 and column 0 are fixed, so this is the first data cell, and Up and Left have nowhere
    // to go from it.
    grid.setCurrentCell(1, 1);
    QTest::keyClick(grid.viewport(), Qt::Key_Up);
    QTest::keyClick(grid.viewport(), Qt::Key_Left);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);

    // The click on the heading must leave the row alone. The one after it, on a data row, moves
    // the row and so proves that clicks do arrive.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 2)).center());
    EXPECT_EQ(grid.Row(), 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 2)).center());
    EXPECT_EQ(grid.Row(), 2);

    // Not even a direct call to edit opens an editor in a fixed row.
    grid.edit(grid.model()->index(0, 2));
    EXPECT_EQ(grid.findChild<QLineEdit*>(), nullptr);
}

TEST(FlexGrid, HiddenColumnsAreOutOfReachOfKeys)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(4);
    grid.setFixedCols(0);
    grid.setEditable(true);
    grid.setEnterMovesNext(true);
    grid.setColHidden(2, true);
    grid.show();
    grid.setFocus();
    // Each key starts again at column 1 and has to pass over hidden column 2 to land on 3; Left
    // then makes the same jump back.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Tab, Qt::Key_Return}) {
        grid.setCurrentCell(1, 1);
        QTest::keyClick(&grid, key);
        EXPECT_EQ(grid.Col(), 3) << key;
        if (key == Qt::Key_Right) {
            QTest::keyClick(&grid, Qt::Key_Left);
            EXPECT_EQ(grid.Col(), 1);
        }
    }
}

TEST(FlexGrid, PickListsStoreKeysAndShowTheirTexts)
{
    // Starts as true, so the false below must have been written by the parser.
    bool typing = true;
    // Items are parted by |, and "#01;01 房屋" stores the key 01 while showing the text after the
    // semicolon. An item without a key, such as 其他, is its own key. A leading | says that other
    // text may be typed too.
    const auto items = FlexGrid::ParsePickList(QStringLiteral("#01;01 房屋|#02;02 设备|其他"), &typing);
    EXPECT_FALSE(typing);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], (FlexGrid::PickItem{"01", "01 房屋"}));
    EXPECT_EQ(items[2], (FlexGrid::PickItem{"其他", "其他"}));
    FlexGrid::ParsePickList(QStringLiteral("|购入|捐赠"), &typing);
    EXPECT_TRUE(typing);

    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(2);
    grid.setFixedCols(0);
    grid.setEditable(true);
    grid.setColComboList(0, QStringLiteral("|#01;01 房屋|#02;02 设备"));
    grid.setTextMatrix(1, 0, QStringLiteral("02"));
    grid.setTextMatrix(2, 0, QStringLiteral("09"));
    EXPECT_EQ(grid.TextDisplay(1, 0), QStringLiteral("02 设备"));
    EXPECT_EQ(grid.TextDisplay(2, 0), QStringLiteral("09"));   // not listed: as typed

    grid.show();
    grid.setCurrentCell(1, 0);
    grid.edit(grid.currentIndex());
    auto* combo = grid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("02 设备"));
    // Index 0 is the item with key 01: the leading | adds no empty entry to the list.
    combo->setCurrentIndex(0);
    grid.FinishEditing();
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("01"));   // the key, not the text

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid.setCurrentCell(2, 0);
    grid.edit(grid.currentIndex());
    combo = grid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    // This text matches no item. The list allows typing, so it is stored as it stands, there being
    // no key for it.
    combo->setEditText(QStringLiteral("自填"));
    grid.FinishEditing();
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("自填"));

    // A list set again is the one shown; of two items with one key the first shows.
    grid.setColComboList(0, QStringLiteral("#01;01 新房屋|#01;01 旧房屋"));
    EXPECT_EQ(grid.TextDisplay(1, 0), QStringLiteral("01 新房屋"));
    grid.setColComboList(0, QStringLiteral("#02;02 设备"));
    // Key 01 has no item in the new list, so the key itself shows.
    EXPECT_EQ(grid.TextDisplay(1, 0), QStringLiteral("01"));
}

TEST(FlexGrid, EditEventsLimitsKeysAndChanges)
{
    FlexGrid grid;
    grid.setRows(4);
    grid.setCols(3);
    grid.setFixedCols(0);
    grid.setEditable(true);
    grid.setColKey(1, QStringLiteral("name"));
    EXPECT_EQ(grid.ColIndex(QStringLiteral("name")), 1);
    EXPECT_EQ(grid.ColIndex(QStringLiteral("none")), -1);

    // CellChanged reports each change of a cell's text, the program's included; CellEdited and the
    // after-edit hook report only changes the user made in an editor.
    std::vector<std::pair<int, int>> changed, after, edited;
    QObject::connect(&grid, &FlexGrid::CellChanged, [&](int r, int c) { changed.emplace_back(r, c); });
    QObject::connect(&grid, &FlexGrid::CellEdited, [&](int r, int c) { edited.emplace_back(r, c); });
    // Called before an editor opens, which makes it the place to refuse an edit, here in row 3,
    // and to set the length limit for the one about to start, four characters in column 1.
    grid.setBeforeEdit([&](int row, int col, bool& cancel) {
        cancel = row == 3;
        grid.setEditMaxLength(col == 1 ? 4 : 0);
    });
    grid.setAfterEdit([&](int r, int c) { after.emplace_back(r, c); });

    grid.setTextMatrix(1, 0, QStringLiteral("a"));
    grid.setTextMatrix(1, 0, QStringLiteral("a"));   // the same text is no change
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_TRUE(after.empty()) << "the program's writes are no edits";

    grid.show();
    // A cell opened and left, or Enter, without a change is no edit either.
    grid.setCurrentCell(1, 0);
    grid.edit(grid.currentIndex());
    ASSERT_NE(grid.findChild<QLineEdit*>(), nullptr);
    grid.FinishEditing();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the editor goes
    EXPECT_TRUE(after.empty());
    EXPECT_TRUE(edited.empty());

    grid.setCurrentCell(3, 1);
    grid.edit(grid.currentIndex());
    EXPECT_EQ(grid.findChild<QLineEdit*>(), nullptr) << "BeforeEdit refused the edit";

    grid.setCurrentCell(2, 1);
    grid.edit(grid.currentIndex());
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The events are built by hand with the character as their text, as Chinese characters have no
    // key codes of their own. Six are typed, four fit and the last two are dropped.
    for (const QChar c : QStringLiteral("资产名称很长")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(editor, &press);
    }
    EXPECT_EQ(editor->text(), QStringLiteral("资产名称"));
    grid.FinishEditing();
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("资产名称"));
    EXPECT_EQ(after, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(edited, after);
    EXPECT_EQ(changed.back(), std::make_pair(2, 1));
}

TEST(FlexGrid, EnterMovesOnAndHeadingEdgesResize)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(3);
    grid.setFixedCols(0);
    grid.setEditable(true);
    grid.setEnterMovesNext(true);
    // Widths are set in twips, 15 to the pixel here: 1500 makes the 100 pixels from which the
    // resize check at the end starts.
    grid.setColWidth(0, 1500);
    EXPECT_EQ(grid.ColWidth(0), 1500);
    grid.setColWidth(2, 0);   // a zero-width column is passed over
    grid.show();
    grid.setFocus();
    grid.setCurrentCell(1, 0);
    // Enter goes from column 0 to column 1. The next Enter, which ends the edit there, finds
    // column 2 without width and goes on to the start of the next row, (2, 0).
    QTest::keyClick(grid.viewport(), Qt::Key_Return);
    EXPECT_EQ(grid.Col(), 1);
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("x"));
    EXPECT_EQ(std::make_pair(grid.Row(), grid.Col()), std::make_pair(2, 0));

    int resized = -1;
    QObject::connect(&grid, &FlexGrid::AfterUserResize, [&](int col) { resized = col; });
    // The drag starts one pixel inside the right edge of column 0 and ends at edge + 29, which is
    // 30 pixels further, so the width goes from 100 to 130.
    const int edge = grid.columnViewportPosition(0) + grid.columnWidth(0);
    const int y = grid.rowViewportPosition(0) + 5;
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, QPoint(edge - 1, y));
    // No button causes a move, but the event must report the left one as held to count as part of
    // the drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 29, y), grid.viewport()->mapToGlobal(QPointF(edge + 29, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(edge + 29, y));
    EXPECT_EQ(resized, 0);
    EXPECT_EQ(grid.columnWidth(0), 100 + 30);
}

TEST(FlexGrid, AKeyTypedOverASelectionIsJudgedOnTheTextItLeaves)
{
    FlexGrid grid;
    grid.setRows(2);
    grid.setCols(2);
    grid.setEditable(true);
    grid.setTextMatrix(1, 1, QStringLiteral("123"));
    // A cell of at most three characters, as a number cell's digit limit works.
    grid.setKeyPressEdit([&grid](int, int, int& key) {
        // Backspace passes at any length, or a full cell could not be shortened with it.
        if (key != vbKeyBack && grid.EditText().size() >= 3)
            key = 0;
    });
    grid.show();
    grid.setCurrentCell(1, 1);
    grid.edit(grid.currentIndex());
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // With the whole text selected, EditText must already leave the selection out: 4 is judged
    // against an empty text and 5 against "4". After that 6 fits as the third character and 7 is
    // refused.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("45"));
    EXPECT_EQ(editor->text(), QStringLiteral("45")) << "a full cell can be typed over";
    QTest::keyClicks(editor, QStringLiteral("67"));
    EXPECT_EQ(editor->text(), QStringLiteral("456")) << "and still takes no more than it holds";
}

TEST(FlexGrid, BooleanCellsShowACheckBoxForTheirState)
{
    FlexGrid grid;
    grid.setRows(5);
    grid.setCols(1);
    grid.setFixedCols(0);
    grid.setColWidth(0, 900);
    grid.setColDataType(0, FlexGrid::flexDTBoolean);
    const char* texts[] = {"状态", "True", "-1", "False", "0"};
    for (int row = 0; row < 5; ++row)
        grid.setTextMatrix(row, 0, QString::fromUtf8(texts[row]));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The cells are cut from one picture of the grid, so what is compared is what the user sees.
    const QPixmap shot = grid.viewport()->grab();
    const auto cell = [&](int row) { return shot.copy(grid.visualRect(grid.model()->index(row, 0))).toImage(); };
    EXPECT_EQ(cell(1), cell(2)) << "both read ticked, whatever the text";
    EXPECT_EQ(cell(3), cell(4));
    EXPECT_NE(cell(1), cell(3));

    // Both spellings of true and the numbers 1 and -1 read as ticked; an empty or unknown text
    // reads as not ticked.
    const std::pair<const char*, bool> reads[] = {{"True", true}, {"true", true}, {"-1", true}, {"1", true},
                                                  {"False", false}, {"0", false}, {"", false}, {"x", false}};
    for (const auto& [text, ticked] : reads)
        EXPECT_EQ(FlexGrid::CellChecked(QString::fromUtf8(text)), ticked) << text;
}

TEST(FlexGrid, AClickTakesTheCellUnderThePointerWithoutSlidingTheGrid)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(4);
    grid.setFixedCols(0);
    grid.setEditable(true);
    for (int col = 0; col < 4; ++col)
        grid.setColWidth(col, 1500);
    // At 100 pixels a column, the third runs from 200 to 300 and so crosses the right edge of a
    // grid 250 wide.
    grid.resize(250, 150);   // the third column is only partly in view
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentCell(1, 0);
    const QRect third = grid.visualRect(grid.model()->index(1, 2));
    ASSERT_GT(third.right(), grid.viewport()->width()) << "the column must stand out of view";
    // Five pixels into the column is sure to be in view, while the middle of the cell lies about
    // where the grid ends.
    const QPoint inView(third.left() + 5, third.center().y());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, inView);
    // Item views tend to scroll the current cell wholly into view. A slide after the first click
    // could put another cell under the same point before the double click.
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(std::make_pair(grid.Row(), grid.Col()), std::make_pair(1, 2));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, inView);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 2)) << "the double click edits the cell clicked";
    EXPECT_NE(grid.findChild<QLineEdit*>(), nullptr);
}

TEST(FlexGrid, ColumnsWidenToTheirWidestTextButNotPastTheMostOrAUsersWidth)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(4);
    grid.setFixedCols(0);
    grid.setColFormat(1, QStringLiteral("#,##0.00"));
    grid.setTextMatrix(0, 0, QStringLiteral("单据编号"));
    grid.setTextMatrix(1, 0, QStringLiteral("RK200700001"));
    grid.setTextMatrix(1, 1, QStringLiteral("1234567.5"));
    // Two hundred letters are far wider than the limit, so this column must stop at FitMaxTwips.
    grid.setTextMatrix(2, 2, QString(200, QLatin1Char('x')));
    grid.setTextMatrix(1, 3, QStringLiteral("RK200700001"));
    // 300 twips are 20 pixels, too narrow for the texts to be fitted, so the widths checked below
    // can't be left over from here.
    for (int col = 0; col < 4; ++col)
        grid.setColWidth(col, 300);
    grid.show();
    // A user drags the last column narrower: that width is theirs.
    const int y = grid.rowViewportPosition(0) + 5;
    const int edge = grid.columnViewportPosition(3) + grid.columnWidth(3);
    // A press and a release on the edge are enough to make the width the user's; no move has to
    // come between them.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, QPoint(edge - 1, y));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(edge - 1, y));
    const int usersWidth = grid.columnWidth(3);

    grid.FitColumns();
    const QFontMetrics metrics(grid.font());
    EXPECT_GT(grid.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("RK200700001")));
    EXPECT_GT(grid.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("1,234,567.50")))
        << "the text as shown counts";
    EXPECT_EQ(grid.ColWidth(2), FlexGrid::FitMaxTwips);
    EXPECT_EQ(grid.columnWidth(3), usersWidth);

    // One changed cell: its column grows to it, never shrinks, and the user's stays.
    grid.setTextMatrix(2, 0, QStringLiteral("04 职工食堂及后勤服务部"));
    // The result tells whether the column was widened: true here, false for the shorter text and
    // for the column the user has set.
    EXPECT_TRUE(grid.FitColumnToCell(2, 0));
    EXPECT_GT(grid.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("04 职工食堂及后勤服务部")));
    const int fitted = grid.columnWidth(0);
    grid.setTextMatrix(2, 0, QStringLiteral("04"));
    EXPECT_FALSE(grid.FitColumnToCell(2, 0));
    EXPECT_EQ(grid.columnWidth(0), fitted);
    grid.setTextMatrix(2, 3, QStringLiteral("04 职工食堂及后勤服务部"));
    EXPECT_FALSE(grid.FitColumnToCell(2, 3));
    EXPECT_EQ(grid.columnWidth(3), usersWidth);
}

// A long list of names, one of them as long as a memo, the widest ordinary one last: each
// column comes out as wide as its widest text as shown and no wider, or at the most.
TEST(FlexGrid, ColumnsFitTheirWidestTextInALongListOfLongTexts)
{
    FlexGrid grid;
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    grid.setFont(font);
    const int rows = 2000;
    grid.setRows(rows);
    grid.setCols(4);
    grid.setFixedCols(0);
    grid.setColComboList(2, QStringLiteral("|#01;01 办公室|#02;02 财务处会计科"));
    for (int col = 0; col < 4; ++col)
        grid.setColWidth(col, 150);
    // Only the last of the 2000 rows holds this text, so a fit that looked at the first rows or at
    // a sample would come out too narrow.
    const QString widest = QStringLiteral("资产名称 第%1号（办公楼）").arg(rows - 1);
    for (int row = 1; row < rows; ++row) {
        grid.setTextMatrix(row, 0, QStringLiteral("名称%1").arg(row));
        grid.setTextMatrix(row, 2, QStringLiteral("01"));
    }
    grid.setTextMatrix(rows - 1, 0, widest);
    // 16000 / 9 is 1777 in whole numbers, so the nine-character name makes a text of 15,993
    // characters.
    grid.setTextMatrix(1, 1, QStringLiteral("办公楼中央空调设备").repeated(16000 / 9));
    grid.setTextMatrix(2, 1, QStringLiteral("短"));
    grid.setTextMatrix(rows - 1, 2, QStringLiteral("02"));
    grid.setTextMatrix(rows - 1, 3, QStringLiteral("XH-2000"));

    grid.FitColumns();
    const QFontMetrics metrics(font);
    // A column must be wider than its text, but by no more than the grid itself reckons for a
    // single x. That leaves room for the cell's margins without giving their size here.
    const auto fits = [&](int col, const QString& text) {
        const int needs = metrics.horizontalAdvance(text);
        EXPECT_GT(grid.columnWidth(col), needs) << "column " << col << " cuts " << qPrintable(text);
        EXPECT_LE(grid.columnWidth(col), needs + grid.TextFitWidth(QStringLiteral("x")))
            << "column " << col << " is wider than its text " << qPrintable(text);
    };
    fits(0, widest);
    EXPECT_EQ(grid.ColWidth(1), FlexGrid::FitMaxTwips);
    fits(2, QStringLiteral("02 财务处会计科"));   // the text shown for the key
    fits(3, QStringLiteral("XH-2000"));
    // The second argument caps the answer: the text of 15,993 characters gives exactly 300.
    EXPECT_EQ(grid.TextFitWidth(grid.TextMatrix(1, 1), 300), 300);
}
