#include "support/ModalWatchdog.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace zcgl::test {

ModalWatchdog::ModalWatchdog(std::chrono::milliseconds limit) : limit_(limit)
{
    timer_.setInterval(std::min(limit / 4, std::chrono::milliseconds(500)));
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start();
}

void ModalWatchdog::look()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != seen_) {
        seen_ = modal;
        since_.start();
        return;
    }
    if (!modal || since_.elapsed() < limit_.count())
        return;
    ADD_FAILURE() << "a modal window was still open after " << limit_.count() << " ms and was closed: "
                  << modal->metaObject()->className() << " \"" << modal->windowTitle().toStdString() << '"';
    seen_ = nullptr;
    // The base class's closing, which no window can refuse with a question.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->QDialog::done(QDialog::Rejected);
    else
        modal->hide();
}

}  // namespace zcgl::test
