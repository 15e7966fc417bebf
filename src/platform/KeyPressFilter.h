#pragma once
#include <QObject>
#include <functional>

class QContextMenuEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;

namespace zcgl {

// Key codes as a KeyPress handler sees them.
inline constexpr int vbKeyBack = 8;
inline constexpr int vbKeyReturn = 13;

// A KeyPress handler on a line edit: every character that would enter the box is shown
// to the handler first, one at a time, with its code (vbKeyBack, vbKeyReturn, else the
// character's Unicode code point); the handler returns the code to keep it or 0 to drop
// it. Typing is not the only way in, so pasted (keys, context menu, middle button) and
// input-method text goes through the handler character by character too; line breaks
// and other control characters in such text are dropped, as a one-line box cannot hold
// them. The box takes no dropped text. A read-only box shows the handler only Enter,
// which may move on.
class KeyPressFilter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<int(int key)>;

    // Owned by the box.
    KeyPressFilter(QLineEdit* box, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(QKeyEvent* e);
    bool inputMethod(QInputMethodEvent* e);
    void contextMenu(QContextMenuEvent* e);
    void typeText(const QString& text);

    QLineEdit* box_;
    Handler handler_;
    bool forwarding_ = false;
};

}  // namespace zcgl
