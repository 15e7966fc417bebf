#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>

namespace zcgl::test {

// Closes a modal window that nothing answers, and fails the running test, naming the window's
// class and title. Without it such a test waits in the window's event loop for good. A window
// is unanswered when its event loop has waited with nothing to do at every look through the
// limit (looks every quarter of it, at most every half second): work running under a modal
// window (a job's progress) never waits, however long a busy machine makes it.
class ModalWatchdog {
public:
    explicit ModalWatchdog(std::chrono::milliseconds limit);

private:
    void look();

    QTimer timer_;
    int idleLooksAllowed_;
    int idleLooks_ = 0;
    bool waited_ = false;   // the event loop waited for events since the last look
    QPointer<QWidget> seen_;
};

}  // namespace zcgl::test
