#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/ModalWindow.h"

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

}  // namespace
