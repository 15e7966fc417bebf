/*
 * Stands between a line edit and its input, so that a handler can keep or drop typed, pasted and
 * input-method characters one by one. A single typed character is judged in keyPress and, when
 * kept, is inserted by the box itself; text that arrives in bulk is swallowed and entered again
 * through typeText. While forwarding_ is set, the event inputMethod sends back to the box passes
 * unexamined.
 */
#include "platform/KeyPressFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <memory>

namespace zcgl {

namespace {

bool isPrintable(char32_t c) { return c >= 0x20 && c != 0x7f; }

bool allPrintable(const QString& text)
{
    for (char32_t c : QStringView(text).toUcs4()) {
        if (!isPrintable(c))
            return false;
    }
    // Keys without text, such as arrows, give an empty string and so go to the box without a
    // handler call.
    return !text.isEmpty();
}

}  // namespace

KeyPressFilter::KeyPressFilter(QLineEdit* box, Handler handler)
    : QObject(box), box_(box), handler_(std::move(handler))
{
    box->installEventFilter(this);
    // Text boxes take no dropped text, as those of the desktop toolkit did not.
    box->setAcceptDrops(false);
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_ || forwarding_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
        return inputMethod(static_cast<QInputMethodEvent*>(event));
    case QEvent::ContextMenu:
        contextMenu(static_cast<QContextMenuEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease: {
        // X11's middle-button paste of the primary selection.
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || !clipboard->supportsSelection())
            return false;
        // insert() replaces selected text, so the selection goes first and the paste only adds.
        box_->deselect();
        typeText(clipboard->text(QClipboard::Selection));
        return true;
    }
    default:
        return false;
    }
}

bool KeyPressFilter::keyPress(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste)) {
        typeText(QGuiApplication::clipboard()->text());
        return true;
    }
    // Shift+Enter and the keypad's Enter count as plain Enter, while Ctrl+Enter bypasses the
    // handler.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    int key = 0;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Backspace) {
        if (mods != Qt::NoModifier)
            return false;
        key = e->key() == Qt::Key_Backspace ? vbKeyBack : vbKeyReturn;
        if (key == vbKeyBack && box_->isReadOnly())
            return false;
    } else {
        // Ctrl+letter is a command, not a character; AltGr (Ctrl+Alt) types characters.
        const bool command = mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier);
        const QString text = e->text();
        if (command || !allPrintable(text) || box_->isReadOnly())
            return false;
        const QList<uint> codes = QStringView(text).toUcs4();
        // One key event can carry several characters, and passing it on would keep all or none of
        // them.
        if (codes.size() > 1) {
            typeText(text);
            return true;
        }
        key = int(codes.front());
    }
    // A kept key goes on to the box as it came.
    return handler_(key) != key;
}

bool KeyPressFilter::inputMethod(QInputMethodEvent* e)
{
    if (e->commitString().isEmpty())
        return false;
    // The box takes the composition and any replacement as they came, then the
    // committed text as typed characters.
    const QString commit = e->commitString();
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    rest.setCommitString(QString(), e->replacementStart(), e->replacementLength());
    forwarding_ = true;
    QCoreApplication::sendEvent(box_, &rest);
    forwarding_ = false;
    typeText(commit);
    return true;
}

void KeyPressFilter::contextMenu(QContextMenuEvent* e)
{
    std::unique_ptr<QMenu> menu(box_->createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        // disconnect() returns true only if the connection existed, so it both finds the paste
        // action, whatever its caption, and unhooks it.
        const bool isPaste = disconnect(action, SIGNAL(triggered()), box_, SLOT(paste())) ||
                             disconnect(action, &QAction::triggered, box_, &QLineEdit::paste);
        if (isPaste)
            connect(action, &QAction::triggered, this, [this] { typeText(QGuiApplication::clipboard()->text()); });
    }
    menu->exec(e->globalPos());
}

void KeyPressFilter::typeText(const QString& text)
{
    // insert() changes even a read-only box, so the check has to stand here.
    if (box_->isReadOnly())
        return;
    // Surrogate pairs are joined first, so the handler sees U+1F600 once, as 128512; "a\nb" gives
    // it 97 and 98.
    for (char32_t c : QStringView(text).toUcs4()) {
        if (isPrintable(c) && handler_(int(c)) != 0)
            box_->insert(QString::fromUcs4(&c, 1));
    }
}

}  // namespace zcgl
