/*
 * Tests the filters that decide which keys a text box or grid cell accepts. A filter function gets
 * a key code and gives back that code, or 0 to drop the key; the Install functions attach such
 * filters to a real box, where typed, pasted and input method text has to obey them. The tests
 * therefore work both ways: tables call the functions directly with text, caret and selection, and
 * simulated events drive the boxes of a shown window. Focus matters throughout, because several
 * functions act on whichever box has it and Enter may move it on.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "common/InputFilters.h"
#include "platform/DateW.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPressFilter.h"

using namespace zcgl;

namespace {

// A shown, active window with three boxes in tab order, so focus moves as on screen.
class Form {
public:
    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        // The boxes are made in the order first, second, third, which is also their tab order.
        // They are children of the window, which deletes them.
        for (QLineEdit** box : {&first, &second, &third}) {
            *box = new QLineEdit(&window);
            layout->addWidget(*box);
        }
        window.show();
        window.activateWindow();
        // Focus checks mean nothing until the window is active. This is an EXPECT because gtest's
        // ASSERT macros return from the function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }

    // Puts text, caret and selection in the first box and focuses it.
    QLineEdit* box(const QString& text, int selStart, int selLength = 0)
    {
        // The text is set before the caret, since setText moves the caret to the end.
        first->setText(text);
        if (selLength > 0)
            first->setSelection(selStart, selLength);
        else
            first->setCursorPosition(selStart);
        first->setFocus();
        return first;
    }

    QWidget window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QLineEdit* third = nullptr;
};

// Pastes with Ctrl+V as a user would, so the text meets the installed filter; the box needs focus
// and the clipboard is overwritten.
void paste(QLineEdit* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Delivers text the way an input method does, without key presses, so a filter that watches only
// keys would miss it.
void commit(QLineEdit* box, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(box, &event);
}

// Control codes such as those of Enter and Backspace are printed as numbers, because they would be
// invisible in a failure message.
QString keyName(int key) { return key < 32 ? QString::number(key) : QString(QChar(key)); }

}  // namespace

TEST(InputFilters, TextKeyFilterDropsQuotesAndMovesOnAtEnter)
{
    Form form;
    for (const int key : {int('\''), int('"')}) {
        // The filter changes its argument, so it gets a copy of the loop constant.
        int k = key;
        TextKeyFilter(k);
        EXPECT_EQ(k, 0);
    }
    int letter = U'中';
    TextKeyFilter(letter);
    EXPECT_EQ(letter, int(U'中'));

    InstallTextKeyFilter(form.first);
    form.first->setFocus();
    QTest::keyClicks(form.first, QStringLiteral("it's \"ok\""));
    EXPECT_EQ(form.first->text(), QStringLiteral("its ok"));
    QTest::keyClick(form.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.second);
}

TEST(InputFilters, PastedTextPassesTheTextFilter)
{
    Form form;
    InstallTextKeyFilter(form.first);
    form.first->setFocus();
    // The quotes are taken out one by one and the rest goes in; unlike Enter, a paste leaves the
    // focus where it is.
    paste(form.first, QStringLiteral("a'b\"c"));
    EXPECT_EQ(form.first->text(), QStringLiteral("abc"));
    EXPECT_EQ(QApplication::focusWidget(), form.first);
}

TEST(InputFilters, ByteLimitCountsAChineseCharacterAsTwo)
{
    Form form;
    InstallTextKeyFilter(form.first);
    LimitTyping(form.first, 6, LimitUnit::Bytes);
    form.first->setText(QStringLiteral("ab"));
    form.first->setFocus();
    // The box holds 2 bytes. 中 brings it to 4, the quote is dropped without using up any, 文 fills
    // it to 6, and 字 no longer fits.
    commit(form.first, QStringLiteral("中'文字"));   // an input method's text
    EXPECT_EQ(form.first->text(), QStringLiteral("ab中文"));

    // The new limit replaces the old one, under which 中 would still fit. After abcd only 1 byte is
    // left, so 中 is skipped, but the e behind it is still taken.
    LimitTyping(form.first, 5, LimitUnit::Bytes);
    form.first->clear();
    paste(form.first, QStringLiteral("abcd中e"));
    EXPECT_EQ(form.first->text(), QStringLiteral("abcde"));
}

TEST(InputFilters, ByteLen)
{
    // A wide character counts as 2 and an ASCII one as 1, so the bracketed star is 2 + 1 + 2 = 5.
    // The last case is one character stored as two UTF-16 units, and it too counts as 2, not 4.
    const std::pair<QString, int> cases[] = {
        {"", 0}, {"abc", 3}, {"ab中文", 6}, {"（*）", 5}, {"资产 A", 6}, {QString::fromUcs4(U"\U00020000"), 2},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(ByteLen(text), bytes) << qPrintable(text);
}

TEST(InputFilters, NumKeyPress)
{
    struct Case {
        QString text;
        int selStart, selLength;
        int key;
        int expected;
        QString textAfter;   // the selection is deleted first
        // The limit is passed by reference and raised by one when the text has a minus sign, so 12
        // digits still fit behind it.
        int intLimitAfter;
    };
    // Digits are counted on the caret's side of the point: in 12.34 a 5 is refused at caret 3,
    // where two decimals already stand, but accepted at caret 2 as an integer digit. A point needs
    // a digit before it, and a minus sign is taken only at the start of a text without one. A
    // letter typed over a selection is refused, yet the selection is gone.
    const Case cases[] = {
        {"123456789012", 12, 0, '3', 0, "123456789012", 12},
        {"123456789012", 12, 0, '.', '.', "123456789012", 12},
        {"-123456789012", 13, 0, '3', 0, "-123456789012", 13},   // the sign does not count
        {"-12345678901", 12, 0, '2', '2', "-12345678901", 13},
        {"12.34", 5, 0, '5', 0, "12.34", 12},
        {"12.34", 3, 0, '5', 0, "12.34", 12},
        {"12.3", 4, 0, '5', '5', "12.3", 12},
        {"12.34", 2, 0, '5', '5', "12.34", 12},
        {"12345678901.5", 0, 0, '1', '1', "12345678901.5", 12},
        {"123456789012.5", 0, 0, '1', 0, "123456789012.5", 12},
        {"", 0, 0, '.', 0, "", 12},
        {"  ", 2, 0, '.', 0, "  ", 12},
        {"", 0, 0, '-', '-', "", 12},
        {"", 0, 0, vbKeyReturn, 0, "", 12},
        {"", 0, 0, 'a', 0, "", 12},
        {"12", 1, 0, '-', 0, "12", 12},
        {"-12", 0, 0, '-', 0, "-12", 13},
        {"12.5", 4, 0, '.', 0, "12.5", 12},
        {"12.34", 0, 5, 'a', 0, "", 12},
        {"12.34", 0, 5, '7', '7', "", 12},
        {"12.34", 4, 1, vbKeyBack, vbKeyBack, "12.34", 12},   // the box deletes the selection itself
        {"12.34", 0, 5, vbKeyReturn, 0, "12.34", 12},         // a refused Enter deletes nothing
    };
    Form form;
    for (const Case& c : cases) {
        QLineEdit* box = form.box(c.text, c.selStart, c.selLength);
        // Set anew for each case, because the call may have raised the limit to 13.
        int intLimit = 12;
        int decLimit = 2;
        EXPECT_EQ(NumKeyPress(box, c.key, intLimit, decLimit), c.expected)
            << qPrintable(c.text) << " at " << c.selStart << " key " << qPrintable(keyName(c.key));
        EXPECT_EQ(box->text(), c.textAfter) << qPrintable(c.text);
        EXPECT_EQ(intLimit, c.intLimitAfter) << qPrintable(c.text);
    }
    QLineEdit* box = form.box("12", 2);
    int intLimit = 12;
    int noDecimals = 0;
    // With no decimals allowed, the point itself is refused.
    EXPECT_EQ(NumKeyPress(box, '.', intLimit, noDecimals), 0);
}

TEST(InputFilters, NumKeyPressBoxTakesTwelvePlusTwoDigits)
{
    Form form;
    InstallNumKeyPress(form.first);
    form.first->setFocus();
    // The paste is filtered key by key: the 13th integer digit is dropped, the point and two
    // decimals are taken, and the final 6 is dropped.
    paste(form.first, QStringLiteral("1234567890123.456"));
    EXPECT_EQ(form.first->text(), QStringLiteral("123456789012.45"));
    QTest::keyClick(form.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.first);   // refused, moves nothing
    form.first->selectAll();
    // The minus sign deletes the selected text before it is judged, so it stands at the start of
    // an empty box and is accepted.
    QTest::keyClicks(form.first, QStringLiteral("-7a"));
    EXPECT_EQ(form.first->text(), QStringLiteral("-7"));
}

TEST(InputFilters, NumTextKeyPress)
{
    struct Case {
        QString text;
        int caret;
        int key;
        QString format;
        int expected;
        int decLimitAfter;
        int intLimitAfter;
    };
    // The column format sets the number of decimals: 0.0000 gives 4 and #,##0 gives none, while an
    // empty format keeps the caller's 2. Enter passes through here, whereas NumKeyPress refuses
    // it.
    const Case cases[] = {
        {"1.234", 5, '5', "0.0000", '5', 4, 12},
        {"1.2345", 6, '6', "0.0000", 0, 4, 12},
        {"12", 2, '.', "#,##0", 0, 0, 12},
        {"1.2", 3, '3', "#,##b.00", '3', 2, 12},
        {"1.23", 4, '4', "", 0, 2, 12},
        {"1.2", 3, '3', "", '3', 2, 12},
        {"", 0, vbKeyReturn, "0.00", vbKeyReturn, 2, 12},
        {"-123456789012", 13, '1', "", 0, 2, 13},
        {"12", 2, 'a', "", 0, 2, 12},
    };
    for (const Case& c : cases) {
        int intLimit = 12;
        int decLimit = 2;
        EXPECT_EQ(NumTextKeyPress(c.text, c.key, intLimit, decLimit, c.caret, c.format), c.expected)
            << qPrintable(c.text) << " key " << qPrintable(keyName(c.key)) << " format " << qPrintable(c.format);
        EXPECT_EQ(decLimit, c.decLimitAfter) << qPrintable(c.format);
        EXPECT_EQ(intLimit, c.intLimitAfter) << qPrintable(c.text);
    }
}

TEST(InputFilters, NumTextKeyPressLimitsGridCells)
{
    FlexGrid grid;
    grid.setRows(2);
    grid.setCols(3);
    grid.setEditable(true);
    grid.setColFormat(1, QStringLiteral("#,##0"));
    grid.setColFormat(2, QStringLiteral("0.0000"));
    // The limits are local to the handler, so each key starts from 12 and 2 and a raised limit
    // does not carry over to the next one.
    grid.setKeyPressEdit([&grid](int, int col, int& key) {
        int intLimit = 12;
        int decLimit = 2;
        key = NumTextKeyPress(grid.EditText(), key, intLimit, decLimit, grid.EditSelStart(), grid.ColFormat(col));
    });
    grid.show();
    // The same keys are typed into both cells. Column 1 allows no decimals, so the point is
    // dropped and the digits run together; column 2 stops after four decimals. The x is refused in
    // both.
    const std::pair<int, QString> cells[] = {{1, "1234567"}, {2, "12.3456"}};
    for (const auto& [col, expected] : cells) {
        grid.setCurrentCell(1, col);
        QTest::keyClick(grid.viewport(), Qt::Key_F2);
        auto* editor = grid.findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("12.34567x"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Qt does not run deferred deletes in processEvents here. Sending them now keeps the next
        // findChild from returning an editor that is waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(grid.TextMatrix(1, col), expected) << col;
    }
}

TEST(InputFilters, ActiveNumKeyPress)
{
    struct Case {
        QString text;
        int selStart, selLength;
        QString mode;
        int key;
        int expected;
    };
    // Decimals are judged by the caret alone: a digit is refused at caret 5 of 12.34, behind two
    // decimals, but taken at caret 3. The empty mode takes no sign, mode - takes either sign at
    // the start, and mode + takes only the plus. Unlike NumKeyPress, a point is accepted in an
    // empty box.
    const Case cases[] = {
        {"12.3", 4, 0, "", '5', '5'},      // caret 4 = point + 1
        {"12.34", 5, 0, "", '5', 0},
        {"12.34", 3, 0, "", '5', '5'},     // it is the caret that counts, not the decimals
        {"12.34", 1, 0, "", '5', '5'},
        {"12.3", 4, 0, "", '.', 0},        // no second point
        {"", 0, 0, "", '.', '.'},
        {"", 0, 0, "", 'a', 0},
        {"12", 2, 0, "", '-', 0},
        {"12", 0, 2, "", vbKeyBack, vbKeyBack},
        {"", 0, 0, "-", '-', '-'},
        {"5", 1, 0, "-", '-', 0},          // a sign only at the start
        {"5", 0, 0, "-", '+', '+'},
        {"", 0, 0, "+", '-', 0},
        {"", 0, 0, "+", '+', '+'},
        {"", 0, 0, "other", 'a', 'a'},     // no class filter, and nothing to test yet
        {"1", 1, 0, "other", 'a', 0},
    };
    Form form;
    for (const Case& c : cases) {
        // ActiveNumKeyPress gets no box as argument and works on the focused one, so the box has
        // to be focused before the call.
        form.box(c.text, c.selStart, c.selLength);
        int key = c.key;
        ActiveNumKeyPress(key, c.mode);
        EXPECT_EQ(key, c.expected) << qPrintable(c.text) << " at " << c.selStart << " mode " << qPrintable(c.mode)
                                   << " key " << qPrintable(keyName(c.key));
    }

    form.box(QString(), 0);
    int enter = vbKeyReturn;
    // Enter is used up: the key becomes 0 and the focus moves to the next box.
    ActiveNumKeyPress(enter);
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(QApplication::focusWidget(), form.second);
}

TEST(InputFilters, ActiveNumKeyPressLeavesOtherControlsAlone)
{
    Form form;
    auto* combo = new QComboBox(&form.window);
    combo->setEditable(true);
    auto* date = new DateW(&form.window);
    auto* grid = new FlexGrid(&form.window);
    grid->setEditable(true);
    form.window.layout()->addWidget(combo);
    form.window.layout()->addWidget(date);
    form.window.layout()->addWidget(grid);
    // The window is already on screen, so the added controls are shown explicitly before they are
    // given focus.
    for (QWidget* control : {static_cast<QWidget*>(combo), static_cast<QWidget*>(date), static_cast<QWidget*>(grid)})
        control->show();

    combo->setFocus();
    int letter = 'a';
    int enter = vbKeyReturn;
    // An editable combo contains a line edit of its own, but it does not count as a text box: the
    // letter passes and Enter does not move on.
    ActiveNumKeyPress(letter);
    ActiveNumKeyPress(enter);
    EXPECT_EQ(letter, 'a');
    EXPECT_EQ(enter, vbKeyReturn);
    EXPECT_EQ(QApplication::focusWidget(), combo);

    date->setFocus();
    EXPECT_EQ(ActiveTextBox(), nullptr);
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid->viewport(), Qt::Key_F2);
    // The focus really is in a line edit at this point, so the null result below shows that a cell
    // editor is told apart from a plain box.
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);   // the cell editor
    EXPECT_EQ(ActiveTextBox(), nullptr);
    form.first->setFocus();
    EXPECT_EQ(ActiveTextBox(), form.first);
}

TEST(InputFilters, ActiveNumBoxTakesPastedNumbersOnly)
{
    Form form;
    InstallActiveNumKeyPress(form.first);
    form.first->setFocus();
    // The a and the second point are dropped, which leaves 12.3; the 4 is the second decimal, and
    // the 5 finds no room.
    paste(form.first, QStringLiteral("1a2.3.45"));
    EXPECT_EQ(form.first->text(), QStringLiteral("12.34"));
    QTest::keyClick(form.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.second);
}

TEST(InputFilters, SelectAllTextOnFocus)
{
    Form form;
    form.second->setText(QStringLiteral("中文"));
    InstallSelectAllText(form.second);

    // The box can get focus by Tab, from the program or by a click, and its text has to end up
    // selected in each case.
    QTest::keyClick(form.first, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form.second);
    EXPECT_EQ(form.second->selectedText(), QStringLiteral("中文"));

    form.first->setFocus();
    form.second->setFocus();   // by the program
    EXPECT_EQ(form.second->selectedText(), QStringLiteral("中文"));

    form.first->setFocus();
    QTest::mouseClick(form.second, Qt::LeftButton, {}, QPoint(3, form.second->height() / 2));
    // A mouse press also places the caret, which would undo an earlier selection, so queued events
    // are run before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.second->selectedText(), QStringLiteral("中文"));

    // Only the focused box is selected.
    form.first->setText(QStringLiteral("ab"));
    form.first->setCursorPosition(1);
    // The third box has the focus, so the call must not reach the first one, even though that
    // holds text.
    form.third->setFocus();
    SelectAllText();
    EXPECT_FALSE(form.first->hasSelectedText());
}

TEST(InputFilters, EnterToTabMovesOnWhenEnterIsReleased)
{
    Form form;
    InstallEnterToTab(form.first);
    form.first->setFocus();
    // The press alone must not move the focus, or the release would reach the next box.
    QTest::keyPress(form.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.first);
    QTest::keyRelease(form.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.second);

    // Keys other than Enter leave the focus where it is.
    EnterToTab('a');
    EXPECT_EQ(QApplication::focusWidget(), form.second);
}
