#pragma once
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <gtest/gtest.h>

#include "support/WindowManager.h"

namespace zcgl::test {

// A hand at the screen. Its clicks and keys enter through the window system, as a user's do,
// so a window that a modal one blocks never gets them (events sent to a widget would).
namespace hand {

// Under X with ZCGL_XDOTOOL set, a click is the X server's own, made by xdotool at the screen
// point, and goes to whatever window is there: a look by hand at what a user's click meets.
inline bool ByXdotool() { return OnRealDisplay() && qEnvironmentVariableIsSet("ZCGL_XDOTOOL"); }

inline void click(QWidget* w, QPoint at = {-1, -1})
{
    QWidget* top = w->window();
    const QPoint point = at.x() < 0 ? w->rect().center() : at;
    if (!ByXdotool()) {
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, point));
        return;
    }
    struct Release : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            seen = seen || (e->type() == QEvent::MouseButtonRelease && e->spontaneous());
            return false;
        }
    } release;
    qApp->installEventFilter(&release);
    const QPoint g = w->mapToGlobal(point);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                  QString::number(g.x()), QString::number(g.y()),
                                                  QStringLiteral("click"), QStringLiteral("1")});
    (void)QTest::qWaitFor([&] { return release.seen; }, 2000);
    qApp->removeEventFilter(&release);
}

// The button a toolbar shows for its action of that name.
inline void press(QWidget* window, const char* action)
{
    auto* a = window->findChild<QAction*>(QString::fromUtf8(action));
    ASSERT_TRUE(a) << action;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        if (QWidget* button = bar->widgetForAction(a)) {
            click(button);
            return;
        }
    ADD_FAILURE() << "no button for " << action;
}

// Opens the list and clicks the item that starts with the text.
inline void choose(QComboBox* combo, const QString& text)
{
    click(combo);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); })) << text.toStdString();
    const int row = combo->findText(text, Qt::MatchStartsWith);
    ASSERT_GE(row, 0) << text.toStdString();
    const QRect item = list->visualRect(combo->model()->index(row, 0));
    click(list->viewport(), item.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
}

// A key where the keyboard is: the window that has the focus.
inline void key(Qt::Key k) { QTest::keyClick(static_cast<QWindow*>(nullptr), k); }

// Whether a click and a key sent to the window reach it. They go no further: nothing in it
// reacts.
inline bool reaches(QWidget* window)
{
    struct Ear : QObject {
        int heard = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::KeyPress:
            case QEvent::KeyRelease: ++heard; return true;
            default: return false;
            }
        }
    } ear;
    QWindow* w = window->windowHandle();
    w->installEventFilter(&ear);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(window->width() / 2, window->height() - 3));
    QTest::keyClick(w, Qt::Key_Shift);
    w->removeEventFilter(&ear);
    return ear.heard > 0;
}

}  // namespace hand

}  // namespace zcgl::test
