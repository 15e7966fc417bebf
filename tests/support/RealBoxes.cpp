/*
 * Takes the scripted dialog handler out and polls for the active message box with a timer, which
 * keeps firing inside the box's own event loop while the caller is blocked there.
 */
#include "support/RealBoxes.h"

#include <QApplication>

#include "platform/Dialogs.h"
#include "support/WindowManager.h"

namespace zcgl::test {

RealBoxes::RealBoxes(std::function<void(QMessageBox*)> answer) : scripted_(SetDialogHandler(nullptr))
{
    QObject::connect(&poll_, &QTimer::timeout, [this, answer = std::move(answer)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box answered by a key may still be up at the next look.
        if (!box || !box->isVisible() || (box == last_ && box->text() == texts.last()))
            return;
        // Recorded before the answer is given, because answering may close the box and destroy it.
        last_ = box;
        texts << box->text();
        owners.push_back(box->parentWidget());
        answer(box);
    });
    poll_.start(10);
}

RealBoxes::~RealBoxes()
{
    poll_.stop();
    SetDialogHandler(scripted_);
}

void KeysMoveTo(QWidget* window)
{
    if (OnRealDisplay())
        window->activateWindow();
    else
        QApplication::setActiveWindow(window);
}

}  // namespace zcgl::test
