/*
 * Prepares the process for the tests, then runs either a child task or the whole gtest suite.
 */
#include "platform/Application.h"
#include "platform/SystemPrinter.h"
#include "support/BooksWriteWatch.h"
#include "support/ChildTask.h"
#include "support/ModalWatchdog.h"
#include "support/OwnHome.h"
#include "support/StatementWatch.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this comes first. A preset
    // value is kept, such as the xcb that RunUnderWindowManager gives its child.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const zcgl::test::OwnHome home;
    zcgl::test::WatchConnections();
    zcgl::Application app(argc, argv);
    // The same machine everywhere: no printer unless a test gives one.
    zcgl::MachineDefaultPrinter = [] { return zcgl::SystemPrinterInfo{}; };
    zcgl::test::WatchBooksWrites();
    if (const int child = zcgl::test::ChildTask::RunIfAsked(); child >= 0)
        return child;
    ::testing::InitGoogleTest(&argc, argv);
    const zcgl::test::ModalWatchdog watchdog(std::chrono::seconds(10));
    return RUN_ALL_TESTS();
}
