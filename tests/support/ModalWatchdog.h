#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>

namespace zcgl::test {

// Closes a modal window that stays open longer than the limit, a window that no test answers,
// and fails the running test, naming the window's class and title. Without it such a test
// waits in the window's event loop for good.
class ModalWatchdog {
public:
    explicit ModalWatchdog(std::chrono::milliseconds limit);

private:
    void look();

    std::chrono::milliseconds limit_;
    QTimer timer_;
    QPointer<QWidget> seen_;
    QElapsedTimer since_;
};

}  // namespace zcgl::test
