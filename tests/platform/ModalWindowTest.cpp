#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/ModalWindow.h"
#include "support/Hand.h"

using namespace zcgl;

namespace {

TEST(ShowModal, WaitsUntilAWindowOfAnyClassHasClosed)
{
    // Kept: hidden afterwards, with its former modality.
    QWidget plain;
    bool waited = false;
    QTimer::singleShot(0, &plain, [&] {
        waited = plain.isVisible() && plain.windowModality() == Qt::ApplicationModal;
        plain.showMinimized();   // still open: the wait goes on
        QTimer::singleShot(0, &plain, [&] { plain.close(); });
    });
    EXPECT_EQ(ShowModal(&plain), 0);
    EXPECT_TRUE(waited);
    EXPECT_FALSE(plain.isVisible());
    EXPECT_EQ(plain.windowModality(), Qt::NonModal);

    // Deleted on close: gone when the call returns.
    QPointer<QMainWindow> main = new QMainWindow;
    main->setAttribute(Qt::WA_DeleteOnClose);
    QTimer::singleShot(0, main, [&] { main->close(); });
    ShowModal(main);
    EXPECT_FALSE(main);

    // Deleted by someone else while it is shown.
    QPointer<QWidget> doomed = new QWidget;
    QTimer::singleShot(0, doomed, [&] { delete doomed.data(); });
    ShowModal(doomed);
    EXPECT_FALSE(doomed);

    // A dialog keeps its own exec() and result.
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] { dialog.done(7); });
    EXPECT_EQ(ShowModal(&dialog), 7);
}

// A window brought up over a modal one takes the hand's clicks and the modal one none, however
// it comes up: run modally once it was shown already, maximized, or as a job's progress.
TEST(ShowModal, AWindowBroughtUpOverAModalOneTakesTheInput)
{
    struct Case {
        const char* how;
        std::function<void(QDialog&)> bringUp;   // back once the window closed
    };
    const Case cases[] = {
        {"run modally", [](QDialog& w) { ShowModal(&w); }},
        {"shown, then run modally",
         [](QDialog& w) {
             w.show();
             ShowModal(&w);
         }},
        {"run modally maximized", [](QDialog& w) { ShowModal(&w, Qt::WindowMaximized); }},
        {"a job's progress",
         [](QDialog& w) {
             ShowBlocking(&w);
             QTest::qWaitFor([&] { return !w.isVisible(); });
         }},
    };
    for (const Case& c : cases) {
        QDialog opener;
        QDialog window;
        auto* cancel = new QPushButton(QStringLiteral("取消"), &window);
        QObject::connect(cancel, &QPushButton::clicked, &window, &QWidget::hide);
        bool up = false;
        QTimer::singleShot(0, &opener, [&] {
            QTimer::singleShot(0, &window, [&] {
                up = window.isVisible() && QTest::qWaitForWindowExposed(&window);
                EXPECT_EQ(window.isMaximized(), QString::fromLatin1(c.how).endsWith("maximized")) << c.how;
                EXPECT_FALSE(test::hand::reaches(&opener)) << c.how << ": the opener takes input";
                test::hand::click(cancel);
                if (window.isVisible()) {
                    ADD_FAILURE() << c.how << ": its 取消 takes no click";
                    window.hide();
                }
            });
            c.bringUp(window);
            opener.hide();
        });
        ShowModal(&opener);
        EXPECT_TRUE(up) << c.how;
    }
}

}  // namespace
