/*
 * Decides key by key what may be typed into a text box, and adds the Enter, Escape and
 * select-on-focus behaviour of the forms. The rule functions take a key code and give back the
 * code to let through, with 0 for a refused key; the Install functions attach them to a control.
 * ActiveNumKeyPress judges whichever box has the focus, while NumKeyPress and NumTextKeyPress
 * share numberShape. All these rules see the text as it stands before the key takes effect.
 */
#include "common/InputFilters.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <memory>
#include <functional>

#include "common/Formatting.h"
#include "platform/DateW.h"
#include "platform/KeyPressFilter.h"

namespace zcgl {

namespace {

bool isDigitKey(int key) { return key >= '0' && key <= '9'; }

// The cursor can stand at either end of a selection, so the start of the selection is asked for
// when there is one.
int selStart(const QLineEdit* box)
{
    return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}

// A number as text: digits with at most one point, a sign before or after them.
bool isNumericText(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^ *(?:[+-] *(?:\d+\.?\d*|\.\d+)|(?:\d+\.?\d*|\.\d+)(?: *[+-])?) *$)"));
    return number.match(text).hasMatch();
}

// Rules shared by the two number filters, on the text as it stands before the key.
int numberShape(const QString& text, int key, int& intLimit, int decLimit, int caret)
{
    // The sign takes up a character in the length compared below, so the limit grows by one: with
    // a limit of 3, "-12" still takes a digit. The caller's own variable is changed.
    if (text.contains(u'-'))
        ++intLimit;
    if (key == vbKeyBack)
        return key;
    if (!isDigitKey(key) && key != '.' && key != '-')
        return 0;
    const QString trimmed = TrimBlanks(text);
    const int point = int(text.indexOf(u'.')) + 1;   // 1-based, 0 when none
    if (key == '.' && (point > 0 || trimmed.isEmpty() || decLimit == 0))
        return 0;
    if (key == '-' && (text.contains(u'-') || caret != 0))
        return 0;
    if (key != '.' && point == 0 && trimmed.size() >= intLimit)
        return 0;
    if (key == '.' || point == 0)
        return key;
    // The caret counts from 0 and point from 1, so in "12.3" (point 3) caret 3 is just behind the
    // point and the decimals are counted. At caret 2 the key would join the whole part, which is
    // full once point - 1 reaches intLimit.
    if (caret >= point) {
        const qsizetype decimals = trimmed.size() - trimmed.indexOf(u'.') - 1;
        return decimals >= decLimit ? 0 : key;
    }
    return point >= intLimit + 1 ? 0 : key;
}

QString keyText(int key)
{
    const char32_t c = char32_t(key);
    return QString::fromUcs4(&c, 1);
}

// Runs a function on some events of a control.
class EventHook : public QObject {
public:
    // The control is the parent, so the hook is deleted with it and nobody has to keep a pointer.
    EventHook(QWidget* control, std::function<void(QEvent*)> hook) : QObject(control), hook_(std::move(hook))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        hook_(event);
        // The hook only watches: the control still handles the event, and does so after the hook
        // has run.
        return false;
    }

private:
    std::function<void(QEvent*)> hook_;
};

}  // namespace

void SendTab()
{
    if (QWidget* focused = QApplication::focusWidget()) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        // sendEvent delivers at once, so the event may live on the stack, and any move of the
        // focus has happened by the time this returns.
        QCoreApplication::sendEvent(focused, &tab);
    }
}

QLineEdit* ActiveTextBox()
{
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!box || qobject_cast<DateW*>(box))
        return nullptr;
    // Cell editors, combos and spin boxes hold a QLineEdit inside that would pass the cast above,
    // so the parents are searched for them.
    for (QWidget* up = box->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(up) || qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up))
            return nullptr;
    }
    return box;
}

void TextKeyFilter(int& key)
{
    if (key == '\'' || key == '"') {
        key = 0;
    } else if (key == vbKeyReturn) {
        key = 0;
        SendTab();
    }
}

void ActiveNumKeyPress(int& key, const QString& mode)
{
    QLineEdit* box = ActiveTextBox();
    if (!box || key == vbKeyBack)
        return;
    if (key == vbKeyReturn) {
        key = 0;
        SendTab();
        return;
    }
    // The keys each mode takes; any other mode takes every key.
    const bool number = isDigitKey(key) || key == '.';
    bool taken = true;
    if (mode.isEmpty())
        taken = number;
    else if (mode == u"+")
        taken = number || key == '+';
    else if (mode == u"-")
        taken = number || key == '+' || key == '-';
    if (!taken)
        key = 0;
    const int caret = selStart(box);
    // A sign is taken only at the very front; after this the key may already be 0, which the next
    // test allows for.
    if ((key == '-' || key == '+') && caret != 0)
        key = 0;
    const QString text = box->text();
    // The key is tried at the end of the text wherever the caret is. A minus typed before "5" is
    // therefore tested as "5-", which passes because the pattern allows a sign behind the digits.
    // An empty box skips the test, since a lone sign or point is not yet a number.
    if (key != 0 && !text.isEmpty() && !isNumericText(text + keyText(key)))
        key = 0;
    const int point = int(text.indexOf(u'.')) + 1;
    // At most two decimals can be typed at the end: in "1.2" point is 2 and caret 3 passes, in
    // "1.23" caret 4 is refused.
    if (point > 0 && caret > point + 1)
        key = 0;
}

int NumKeyPress(QLineEdit* box, int key, int& intLimit, int& decLimit)
{
    // Backspace deletes a selection by itself, and a refused Enter must not.
    if (box->hasSelectedText() && key != vbKeyBack && key != vbKeyReturn)
        box->del();
    // The text is read after the deletion, so the limits apply to what remains: a full box that is
    // wholly selected takes a new digit.
    return numberShape(box->text(), key, intLimit, decLimit, selStart(box));
}

int NumTextKeyPress(const QString& text, int key, int& intLimit, int& decLimit, int caret, const QString& format)
{
    // A format replaces the caller's decLimit: "#,##0.00" has its point at 5 of 8 characters,
    // which gives 2 decimals, and a format without a point gives 0. Unlike in NumKeyPress, Enter
    // is passed on.
    if (!format.isEmpty()) {
        const qsizetype point = format.indexOf(u'.');
        decLimit = point < 0 ? 0 : int(format.size() - point - 1);
    }
    if (key == vbKeyReturn)
        return key;
    return numberShape(text, key, intLimit, decLimit, caret);
}

int AmountLengthKey(const QString& text, bool selected, int key)
{
    const qsizetype point = text.indexOf(u'.');
    // Twelve characters without a point still take one more, digit or point. Once twelve stand
    // before the point, decimals are refused as well. A selection lifts the limit because the key
    // replaces it.
    const bool full = (point < 0 && text.size() >= 13) || point >= 12;
    if (full && key != vbKeyBack && key != vbKeyReturn && !selected)
        return 0;
    return key;
}

void EnterToTab(int key)
{
    if (key == vbKeyReturn)
        SendTab();
}

void SelectAllText()
{
    if (QLineEdit* box = ActiveTextBox())
        box->selectAll();
}

void InstallTextKeyFilter(QLineEdit* box)
{
    new KeyPressFilter(box, [](int key) {
        TextKeyFilter(key);
        return key;
    });
}

// With '1' as the lowest key a zero is refused too. Enter moves the focus and is then swallowed.
void InstallDigitKeyFilter(QLineEdit* box, char lowest)
{
    new KeyPressFilter(box, [lowest](int key) {
        if (key == vbKeyReturn) {
            SendTab();
            return 0;
        }
        return key == vbKeyBack || (key >= lowest && key <= '9') ? key : 0;
    });
}

void InstallActiveNumKeyPress(QLineEdit* box, const QString& mode)
{
    new KeyPressFilter(box, [mode](int key) {
        ActiveNumKeyPress(key, mode);
        return key;
    });
}

void InstallNumKeyPress(QLineEdit* box, int intLimit, int decLimit)
{
    new KeyPressFilter(box, [box, intLimit, decLimit](int key) {
        // Copied afresh for each key, because numberShape raises the limit it is given for a
        // signed text and a kept variable would grow with every key.
        int integers = intLimit;
        int decimals = decLimit;
        return NumKeyPress(box, key, integers, decimals);
    });
}

void InstallEnterToTab(QWidget* control)
{
    new EventHook(control, [](QEvent* event) {
        // Acts on the release, which goes to the widget that has the focus at that moment, not
        // necessarily the one that got the press. Auto-repeat is left out below so that holding
        // Enter does not run through the form.
        if (event->type() != QEvent::KeyRelease)
            return;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            EnterToTab(vbKeyReturn);
    });
}

void InstallSelectAllText(QLineEdit* box)
{
    // Whether the box had the focus when its window last went inactive.
    auto hadFocus = std::make_shared<bool>(false);
    new EventHook(box, [box, hadFocus](QEvent* event) {
        // The window remembers its focus widget while inactive, so the flag tells a box that is
        // merely returned to from one that was given the focus meanwhile.
        if (event->type() == QEvent::WindowDeactivate) {
            *hadFocus = box->window()->focusWidget() == box;
            return;
        }
        if (event->type() != QEvent::FocusIn)
            return;
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::PopupFocusReason:
            // Coming back from a menu keeps the selection as it was.
            return;
        case Qt::ActiveWindowFocusReason:
            // Coming back from another window likewise; but a box the focus was sent to
            // while the window was inactive (after a message) gets it now.
            if (!*hadFocus)
                box->selectAll();
            return;
        // With the box as context the call is dropped if the box is destroyed first, and
        // SelectAllText looks up the focus anew when it runs.
        case Qt::MouseFocusReason:
            // The click places the caret after this event; select once it has.
            QTimer::singleShot(0, box, &SelectAllText);
            return;
        default:
            SelectAllText();
        }
    });
}

void CloseOnEscape(QWidget* window, std::function<void()> quit)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // Without a function of its own the window gets close(), which its closeEvent can still
    // refuse.
    if (!quit)
        quit = [window] { window->close(); };
    QObject::connect(escape, &QShortcut::activated, window, std::move(quit));
}

}  // namespace zcgl
