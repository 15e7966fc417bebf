/*
 * Feeds a line edit by typing, pasting, input method commits and the context menu, and checks that
 * the text passes through the handler of a KeyPressFilter on each of these ways. Each test builds
 * a FilteredBox, sends events to its box, then compares the box's text, which shows what was kept,
 * or the recorded keys, which show what the handler was asked.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/KeyPressFilter.h"

using namespace zcgl;

namespace {

// A box whose handler drops "x" and records every key it is shown.
struct FilteredBox {
    FilteredBox()
    {
        // Returning 0 drops the key, returning it unchanged lets it in. The handler captures this,
        // so the struct must stay at one address while the filter lives.
        new KeyPressFilter(&box, [this](int key) {
            keys.push_back(key);
            return key == 'x' ? 0 : key;
        });
    }
    QLineEdit box;
    std::vector<int> keys;
};

// replaceFrom counts from the caret, so -2 with length 2 replaces the two characters before it.
void sendCommit(QLineEdit& box, const QString& commit, int replaceFrom = 0, int replaceLength = 0)
{
    QInputMethodEvent event;
    event.setCommitString(commit, replaceFrom, replaceLength);
    QCoreApplication::sendEvent(&box, &event);
}

}  // namespace

TEST(KeyPressFilter, TypedKeysReachTheHandlerAsCodes)
{
    FilteredBox f;
    QSignalSpy returns(&f.box, &QLineEdit::returnPressed);
    QTest::keyClicks(&f.box, QStringLiteral("axb"));
    // The x was dropped, so the box holds "ab" here and Backspace leaves "a".
    QTest::keyClick(&f.box, Qt::Key_Backspace);
    QTest::keyClick(&f.box, Qt::Key_Return);
    EXPECT_EQ(f.box.text(), QStringLiteral("a"));
    EXPECT_EQ(f.keys, (std::vector<int>{'a', 'x', 'b', vbKeyBack, vbKeyReturn}));
    EXPECT_EQ(returns.count(), 1);   // a kept Enter goes on to the box

    // A key event carrying several characters is typed one by one.
    QKeyEvent composed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x中"));
    QCoreApplication::sendEvent(&f.box, &composed);
    EXPECT_EQ(f.box.text(), QStringLiteral("a中"));
    EXPECT_EQ(f.keys.back(), int(U'中'));
}

TEST(KeyPressFilter, CommandKeysAreNotCharacters)
{
    FilteredBox f;
    f.box.setText(QStringLiteral("abc"));
    QTest::keyClick(&f.box, Qt::Key_A, Qt::ControlModifier);   // select all
    // Home also clears the selection, so Delete takes only the "a"; with all still selected it
    // would empty the box.
    QTest::keyClick(&f.box, Qt::Key_Home);
    QTest::keyClick(&f.box, Qt::Key_Delete);
    EXPECT_TRUE(f.keys.empty());
    EXPECT_EQ(f.box.text(), QStringLiteral("bc"));
}

TEST(KeyPressFilter, PastedAndComposedTextIsTypedThroughTheHandler)
{
    FilteredBox f;
    QGuiApplication::clipboard()->setText(QStringLiteral("1x2\r\n3\t4"));
    QTest::keyClick(&f.box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.box.text(), QStringLiteral("1234"));
    // line breaks and tabs never reach the handler: Enter there would move on mid-paste
    EXPECT_EQ(f.keys, (std::vector<int>{'1', 'x', '2', '3', '4'}));

    // Pasting over a selection replaces it.
    f.box.setSelection(1, 2);
    // The selection covers "23" of "1234"; the handler drops the x, so "yz" takes its place.
    QGuiApplication::clipboard()->setText(QStringLiteral("yxz"));
    QTest::keyClick(&f.box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(f.box.text(), QStringLiteral("1yz4"));

    // The paste left the caret before the 4; the commit is meant to append.
    f.box.end(false);
    sendCommit(f.box, QStringLiteral("中x文"));
    EXPECT_EQ(f.box.text(), QStringLiteral("1yz4中文"));

    // An input method replacing the two characters before the caret.
    sendCommit(f.box, QStringLiteral("字x"), -2, 2);
    EXPECT_EQ(f.box.text(), QStringLiteral("1yz4字"));

    EXPECT_FALSE(f.box.acceptDrops());
}

TEST(KeyPressFilter, ContextMenuPasteGoesThroughTheHandler)
{
    FilteredBox f;
    f.box.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("axbx"));
    bool pasted = false;
    // Sending the context menu event does not return until the menu closes, so the timer is set
    // beforehand and fires while the menu is open.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            // Qt may put the shortcut behind the label, hence the comparison of its start only.
            if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                action->trigger();
                pasted = true;
            }
        }
        // Triggering an action from code leaves the menu open; closing it lets sendEvent return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), f.box.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&f.box, &event);
    EXPECT_TRUE(pasted);
    EXPECT_EQ(f.box.text(), QStringLiteral("ab"));
}

TEST(KeyPressFilter, ReadOnlyBoxShowsOnlyEnter)
{
    FilteredBox f;
    f.box.setText(QStringLiteral("ab"));
    f.box.setReadOnly(true);
    // With everything selected, a key, Backspace or paste that got through would replace or remove
    // "ab" and show in the text.
    f.box.selectAll();
    QTest::keyClicks(&f.box, QStringLiteral("c"));
    QTest::keyClick(&f.box, Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText(QStringLiteral("d"));
    QTest::keyClick(&f.box, Qt::Key_V, Qt::ControlModifier);
    sendCommit(f.box, QStringLiteral("中"));
    // The keypad's Enter has a Qt key code of its own, yet reaches the handler as vbKeyReturn.
    QTest::keyClick(&f.box, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(f.box.text(), QStringLiteral("ab"));
    EXPECT_EQ(f.keys, std::vector<int>{vbKeyReturn});
}
