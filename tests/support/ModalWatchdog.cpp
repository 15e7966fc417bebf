/*
 * A repeating timer looks at the active modal window and counts the looks in a row at which the
 * same window was up and the event loop had idled. Enough of them fail the test and close the
 * window.
 */
#include "support/ModalWatchdog.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace zcgl::test {

ModalWatchdog::ModalWatchdog(std::chrono::milliseconds limit)
{
    // A limit of 10 s gives a look every 500 ms and 20 idle looks; 1 s gives 250 ms and 4.
    const auto interval = std::min(limit / 4, std::chrono::milliseconds(500));
    idleLooksAllowed_ = int(limit / interval);
    timer_.setInterval(interval);
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    // The dispatcher must exist already, so the application object has to be made before the
    // watchdog.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &timer_,
                     [this] { waited_ = true; });
    timer_.start();
}

void ModalWatchdog::look()
{
    QWidget* modal = QApplication::activeModalWidget();
    const bool idle = std::exchange(waited_, false);
    // Another window, or a stretch without waiting, starts the count afresh.
    if (modal != seen_ || !idle) {
        seen_ = modal;
        idleLooks_ = 0;
        return;
    }
    if (!modal || ++idleLooks_ < idleLooksAllowed_)
        return;
    ADD_FAILURE() << "a modal window was left waiting for an answer through " << idleLooks_
                  << " looks and was closed: " << modal->metaObject()->className() << " \""
                  << modal->windowTitle().toStdString() << '"';
    seen_ = nullptr;
    idleLooks_ = 0;
    // The base class's closing, which no window can refuse with a question.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->QDialog::done(QDialog::Rejected);
    else
        modal->hide();
}

}  // namespace zcgl::test
