#include <QDialog>
#include <QMainWindow>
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

}  // namespace
