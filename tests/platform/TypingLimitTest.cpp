/*
 * Drives a QLineEdit under LimitTyping through the ways a user changes text, namely keys, paste,
 * an input method, deleting and undo, and compares what the box holds afterwards. The limit counts
 * characters, or bytes with a Chinese character as two. It binds the user's input only: setText
 * may put in more, and such a text can then be edited but not grow. The helpers send real events,
 * because text set by the program would pass the limit by.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "platform/KeyPressFilter.h"
#include "platform/TypingLimit.h"

using namespace zcgl;

namespace {

// Replaces the application's clipboard and goes through Ctrl+V, so the box's own key handling and
// any key filter on it take part.
void paste(QLineEdit& box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
}

// The committed text arrives in one event, so the limit has to cut it as a whole, unlike single
// keys.
void commit(QLineEdit& box, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(&box, &event);
}

// Types as the keyboard does, Chinese too (QTest's key clicks take ASCII only).
void type(QLineEdit& box, const QString& text)
{
    // Each character is its own key press and is judged alone: with one byte left, "中a" loses 中
    // but still gets its a. The box takes the character from the event's text, so the key code can
    // be 0.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&box, &press);
    }
}
void backspace(QLineEdit& box) { QTest::keyClick(&box, Qt::Key_Backspace); }
void undo(QLineEdit& box) { QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier); }

}  // namespace

TEST(TypingLimit, BoundsWhatIsTypedNeverWhatTheProgramSets)
{
    const QString loaded = QStringLiteral("名称很长的一张普查卡片abcdefghij");   // 12 + 10 characters
    using Step = std::function<void(QLineEdit&)>;
    // Each case sets a text, places the selection or caret, performs one step and names the text
    // that must result.
    struct Case {
        const char* what;
        int limit;
        LimitUnit unit;
        QString set;
        int selStart, selLength;   // a selection, or the caret alone when selLength is 0
        Step step;
        QString expected;
    };
    // What counts is the length after the edit. Over one selected byte of "123456789", 中 gives 8 +
    // 2 = 10 bytes and fits; over one of "12345678中" it would give 11, so the text stays as it
    // was. Pasted text is cut at the first character that does not fit, so "c中d" into one free
    // byte after "a" and "b" of four leaves only c and not d. In an over-long text the room is
    // what was removed: two selected Chinese characters free 4 bytes, which a, b and 中 fill
    // exactly.
    const Case cases[] = {
        {"typing stops at the limit", 5, LimitUnit::Characters, "abcd", 4, 0, [](QLineEdit& b) { type(b, "xyz"); },
         "abcdx"},
        {"a Chinese character counts two bytes", 10, LimitUnit::Bytes, "123456789", 9, 0,
         [](QLineEdit& b) { type(b, "中a"); }, "123456789a"},
        {"typed over a selection", 10, LimitUnit::Bytes, "123456789", 0, 1, [](QLineEdit& b) { type(b, "中"); },
         "中23456789"},
        {"over a selection too short for it", 10, LimitUnit::Bytes, "12345678中", 0, 1,
         [](QLineEdit& b) { type(b, "文"); }, "12345678中"},
        {"a paste that does not fit puts in what fits", 5, LimitUnit::Characters, "ab", 2, 0,
         [](QLineEdit& b) { paste(b, "cdefgh"); }, "abcde"},
        {"between the text it keeps", 6, LimitUnit::Characters, "abcd", 2, 0, [](QLineEdit& b) { paste(b, "xyz"); },
         "abxycd"},
        {"at the caret, though the text beside it reads the same", 3, LimitUnit::Characters, "ab", 1, 0,
         [](QLineEdit& b) { paste(b, "ba"); }, "abb"},
        {"up to the first character that does not fit", 4, LimitUnit::Bytes, "ab", 2, 0,
         [](QLineEdit& b) { paste(b, "c中d"); }, "abc"},
        {"a paste that fits", 5, LimitUnit::Characters, "ab", 2, 0, [](QLineEdit& b) { paste(b, "cde"); }, "abcde"},
        {"an input method's text that does not fit", 6, LimitUnit::Bytes, "ab", 2, 0,
         [](QLineEdit& b) { commit(b, "中文字"); }, "ab中文"},
        {"nor where it goes in the middle", 5, LimitUnit::Bytes, "ab", 1, 0, [](QLineEdit& b) { commit(b, "中文"); },
         "a中b"},
        {"an input method's text that fits", 6, LimitUnit::Bytes, "ab", 2, 0, [](QLineEdit& b) { commit(b, "中文"); },
         "ab中文"},
        {"a loaded text is whole", 5, LimitUnit::Characters, loaded, 0, 0, [](QLineEdit&) {}, loaded},
        {"past Qt's own longest text", 5, LimitUnit::Characters, QString(40000, u'x'), 0, 0, [](QLineEdit&) {},
         QString(40000, u'x')},
        {"an over-long text takes no more", 5, LimitUnit::Characters, loaded, int(loaded.size()), 0,
         [](QLineEdit& b) { type(b, "k"); }, loaded},
        {"nor a longer replacement", 5, LimitUnit::Characters, loaded, 0, 2, [](QLineEdit& b) { type(b, "xyz"); },
         "xy" + loaded.mid(2)},
        {"but deleting in it", 5, LimitUnit::Characters, loaded, int(loaded.size()), 0,
         [](QLineEdit& b) { backspace(b); }, loaded.chopped(1)},
        {"and a replacement no longer than what it replaces", 20, LimitUnit::Bytes, loaded, 0, 2,
         [](QLineEdit& b) { type(b, "ab"); paste(b, "中"); }, "ab中" + loaded.mid(2)},
        {"what was deleted may be typed back, no more", 5, LimitUnit::Characters, loaded, int(loaded.size()), 0,
         [](QLineEdit& b) { backspace(b); type(b, "xy"); }, loaded.chopped(1) + "x"},
        {"replaced whole, it takes its limit", 5, LimitUnit::Characters, loaded, 0, int(loaded.size()),
         [](QLineEdit& b) { type(b, "名称很长的一张"); }, "名称很长的"},
        {"replaced whole by a paste", 5, LimitUnit::Characters, loaded, 0, int(loaded.size()),
         [](QLineEdit& b) { paste(b, "abcdefgj"); }, "abcde"},
        {"or by an input method", 8, LimitUnit::Bytes, loaded, 0, int(loaded.size()),
         [](QLineEdit& b) { commit(b, "名称很长的"); }, "名称很长"},
        {"a paste over part of it fills what it replaces", 5, LimitUnit::Characters, loaded, 0, 2,
         [](QLineEdit& b) { paste(b, "xyz"); }, "xy" + loaded.mid(2)},
        {"emptied, it takes its limit again", 5, LimitUnit::Characters, loaded, 0, 0,
         [](QLineEdit& b) { b.clear(); type(b, "abcdefg"); }, "abcde"},
        {"an undo of the emptying brings it back, still editable", 5, LimitUnit::Characters, loaded,
         int(loaded.size()), 0,
         [](QLineEdit& b) {
             // Typing x over two characters makes the text one shorter, and clearing then undoing
             // must bring back that text along with its room. The second selection covers x and
             // the third loaded character, so two of the three letters fit and the rest starts at
             // mid(3).
             b.setSelection(0, 2);
             type(b, "x");
             b.clear();
             undo(b);
             b.setSelection(0, 2);
             type(b, "xyz");
         },
         "xy" + loaded.mid(3)},
        {"an undo brings it back, and the limit still holds", 5, LimitUnit::Characters, loaded, int(loaded.size()), 0,
         [](QLineEdit& b) { backspace(b); undo(b); type(b, "k"); }, loaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit box;
        // The limit is in place before the text is set, so the box meets an over-long text while
        // already limited.
        LimitTyping(&box, c.limit, c.unit);
        box.setText(c.set);
        if (c.selLength > 0)
            box.setSelection(c.selStart, c.selLength);
        else
            box.setCursorPosition(c.selStart);
        c.step(box);
        EXPECT_EQ(box.text(), c.expected);
        // QLineEdit holds back returnPressed and editingFinished while its input is not
        // acceptable, so even a loaded text past the limit must count as acceptable.
        EXPECT_TRUE(box.hasAcceptableInput()) << "Enter and leaving the box would report nothing";
    }
}

TEST(TypingLimit, ARefusedKeyIsNoEdit)
{
    QLineEdit box;
    LimitTyping(&box, 3, LimitUnit::Characters);
    box.setText(QStringLiteral("abcdef"));
    // textEdited is sent for the user's changes and not for setText, and setText also clears the
    // modified flag. A refused key must therefore leave both untouched, while a deletion counts
    // although the text is still too long.
    QSignalSpy edited(&box, &QLineEdit::textEdited);
    type(box, "g");
    EXPECT_EQ(edited.count(), 0);
    EXPECT_FALSE(box.isModified());
    backspace(box);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_TRUE(box.isModified());
}

TEST(TypingLimit, KeyFilteredPasteFillsTheRoomLeft)
{
    QLineEdit box;
    LimitTyping(&box, 6, LimitUnit::Bytes);
    new KeyPressFilter(&box, [](int key) { return key; });
    box.setText(QStringLiteral("ab"));
    // Four bytes are free. c, d and e take three, 中 needs two and is left out, and f takes the
    // last one. Under a key filter the paste goes on past a character that does not fit, where a
    // plain paste stops.
    paste(box, QStringLiteral("cde中f"));
    EXPECT_EQ(box.text(), QStringLiteral("abcdef"));
}

TEST(TypingLimit, ALaterLimitReplacesTheFormer)
{
    QLineEdit box;
    LimitTyping(&box, 2, LimitUnit::Characters);
    LimitTyping(&box, 4, LimitUnit::Bytes);
    // The next line goes through this pointer, so the test must end here if it is null.
    ASSERT_NE(TypingLimit::of(&box), nullptr);
    EXPECT_EQ(TypingLimit::of(&box)->limit(), 4);
    // One limit object remains: had the former one stayed beside it, its 2 characters would still
    // hold typing back.
    EXPECT_EQ(box.findChildren<TypingLimit*>().size(), 1);
    type(box, "abcde");
    EXPECT_EQ(box.text(), QStringLiteral("abcd"));
}

TEST(TypingLimit, APasteCutToFitIsTheUsersEdit)
{
    QLineEdit box;
    LimitTyping(&box, 4, LimitUnit::Characters);
    box.setText(QStringLiteral("ab"));
    QSignalSpy edited(&box, &QLineEdit::textEdited);
    paste(box, QStringLiteral("cdef"));
    EXPECT_EQ(box.text(), QStringLiteral("abcd"));
    // The cut paste reports a single edit, not one for the paste and another for the cutting, and
    // the caret ends behind what went in.
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(box.cursorPosition(), 4);
    type(box, "g");
    EXPECT_EQ(box.text(), QStringLiteral("abcd"));
}

TEST(TypingLimit, KnowsATextSetWithSignalsBlocked)
{
    const QString loaded = QStringLiteral("abcdefghij");
    QLineEdit box;
    LimitTyping(&box, 4, LimitUnit::Characters);
    auto setQuietly = [&box](const QString& text) {
        // Blocking signals suppresses textChanged, so the limit cannot depend on that signal to
        // learn of a new text.
        const QSignalBlocker quiet(&box);
        box.setText(text);
    };
    setQuietly(loaded);
    backspace(box);
    // Ten characters stand under a limit of 4. The backspace frees one place, which x takes, and y
    // is refused.
    type(box, "xy");
    EXPECT_EQ(box.text(), loaded.chopped(1) + "x") << "the loaded text takes deletions and no more";
    setQuietly(QStringLiteral("ab"));
    // With "ab" set the limit of 4 applies again, so only c and d go in.
    type(box, "cdefgh");
    EXPECT_EQ(box.text(), QStringLiteral("abcd")) << "the former long text leaves no room behind";
}
