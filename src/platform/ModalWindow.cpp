#include "platform/ModalWindow.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace zcgl {

namespace {

// Ends the wait when the window is hidden; a minimised window stays visible and is waited for.
class ClosedWatch : public QObject {
public:
    ClosedWatch(QWidget* window, QEventLoop* loop) : window_(window), loop_(loop) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !window_->isVisible())
            loop_->quit();
        return false;
    }

private:
    QWidget* window_;
    QEventLoop* loop_;
};

// Modality is read when a window is shown.
void HideToShowAgain(QWidget* window, Qt::WindowStates state)
{
    if (window->isVisible())
        window->hide();
    if (state != Qt::WindowNoState)
        window->setWindowState(state);
}

}  // namespace

int ShowModal(QWidget* window, Qt::WindowStates state)
{
    if (!window)
        return 0;
    HideToShowAgain(window, state);
    if (auto* dialog = qobject_cast<QDialog*>(window))
        return dialog->exec();

    QPointer<QWidget> guard(window);
    const Qt::WindowModality before = window->windowModality();
    // Deleted here once the wait is over, not later from the event loop, as a dialog's exec() does.
    const bool deleteOnClose = window->testAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    {
        ClosedWatch watch(window, &loop);
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        window->show();
        if (guard && window->isVisible())
            loop.exec(QEventLoop::DialogExec);
    }
    if (!guard)
        return 0;
    if (deleteOnClose) {
        delete guard.data();
        return 0;
    }
    guard->setWindowModality(before);
    return 0;
}

void ShowBlocking(QWidget* window)
{
    if (!window)
        return;
    HideToShowAgain(window, Qt::WindowNoState);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

}  // namespace zcgl
