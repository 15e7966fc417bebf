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

}  // namespace

int ShowModal(QWidget* window)
{
    if (!window)
        return 0;
    if (auto* dialog = qobject_cast<QDialog*>(window))
        return dialog->exec();

    QPointer<QWidget> guard(window);
    const Qt::WindowModality before = window->windowModality();
    // Deleted here once the wait is over, not later from the event loop, as a dialog's exec() does.
    const bool deleteOnClose = window->testAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (window->isVisible())
        window->hide();   // modality takes effect only when the window is shown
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

}  // namespace zcgl
