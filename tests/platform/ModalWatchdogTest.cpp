#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ModalWindow.h"
#include "support/ModalWatchdog.h"

namespace {

using namespace std::chrono_literals;

// Nothing answers these windows: each waits until the watchdog closes it.
void forgottenDialog()
{
    const zcgl::test::ModalWatchdog watchdog(300ms);
    QDialog d;
    d.setWindowTitle(QStringLiteral("月末结帐"));
    d.exec();
}

void forgottenWindow()
{
    const zcgl::test::ModalWatchdog watchdog(300ms);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("卡片查询"));
    zcgl::ShowModal(&w);
}

// A modal window that no one closes is closed after a while, and the running test fails,
// naming the window's class and title.
TEST(ModalWatchdog, AModalWindowLeftOpenIsClosedAndFailsTheTestNamingIt)
{
    EXPECT_NONFATAL_FAILURE(forgottenDialog(), "QDialog \"月末结帐\"");
    EXPECT_NONFATAL_FAILURE(forgottenWindow(), "QMainWindow \"卡片查询\"");
}

// Work under a modal window, however long it runs, is not a window left open: its event loop
// never waits. Here the work outlasts many times the limit (a busy machine's slow job), then
// the window closes itself.
TEST(ModalWatchdog, WorkUnderAModalWindowIsNeverTakenForAWindowLeftOpen)
{
    const zcgl::test::ModalWatchdog watchdog(40ms);
    QDialog d;
    int looks = 0;
    QTimer::singleShot(0, &d, [&] {
        // The watchdog looks at least this many times, each while the work goes on.
        QTimer counter;
        QObject::connect(&counter, &QTimer::timeout, [&] { ++looks; });
        counter.start(10);
        while (looks < 40)
            QCoreApplication::processEvents();
        d.accept();
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
}

}  // namespace
