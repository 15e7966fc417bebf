#pragma once
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/EntryTable.h"
#include "app/frmmain.h"
#include "platform/Dialogs.h"
#include "platform/WindowFit.h"
#include "shell/FormRegistry.h"
#include "support/WindowManager.h"

namespace zcgl::test {

// Clicks every item of every group of the main window in turn and notes what is wrong with each
// window it brings up: a title that is empty or another item's, a caption cut, a place off the
// screen or outside the main window it would fit in, keys that do not go to it, a window with a
// 退出 or 关闭 that Esc does not close, an Esc that reaches the main window. An item behind a
// filter dialog also opens its list as the filter's OK would, and a list opens its entry window.
// Every box is answered with its way out (No, Cancel, OK) and every other dialog cancelled: the
// sweep only opens and closes windows.
class WindowSweep : public UnattendedDialogs {
public:
    // With `shots`, a picture of every window looked at is saved as shots + item + ".png".
    explicit WindowSweep(frmmain& main, QString shots = {})
        : main_(main), previous_(SetDialogHandler(this)), shots_(std::move(shots))
    {
    }
    ~WindowSweep() override { SetDialogHandler(previous_); }
    WindowSweep(const WindowSweep&) = delete;
    WindowSweep& operator=(const WindowSweep&) = delete;

    int messageBox(const MsgRecord& box) override
    {
        if (box.text == QStringLiteral("您是否真的要退出？"))
            faults_ << QStringLiteral("%1: Esc reached the main window").arg(item_);
        switch (box.buttons) {
        case vbOKOnly: return vbOK;
        case vbYesNo: return vbNo;
        case vbAbortRetryIgnore: return vbAbort;
        default: return vbCancel;
        }
    }

    QStringList run()
    {
        QSet<QString> captions;
        for (int g = 0; g + 1 < main_.LblButton.size(); ++g)
            for (const frmmain::Item& i : frmmain::ItemsOf(main_.LblButton[g]->text()))
                captions.insert(i.caption);
        for (int g = 0; g + 1 < main_.LblButton.size(); ++g) {   // the last is 退出
            main_.GroupClick(g);
            for (int k = 1; k <= main_.ItemCount(); ++k) {
                item_ = main_.LblItem[k]->text();
                otherCaptions_ = captions - QSet<QString>{item_};
                const qsizetype before = looked_.size();
                sweep(item_, [this, k] { main_.ItemClick(k); });
                if (looked_.size() == before)
                    windowless_ << item_;
                const EntryRow* e = FindEntry(main_.ImgItem[k]->property("Tag").toString());
                if (e && e->open == EntryRow::Open::FilterThenStart)
                    if (const auto start = FormRegistry::StarterOf(e->starter))
                        sweep(item_ + QStringLiteral(" 确定"), [&start] { start({QString()}); });
            }
        }
        return faults_;
    }

    // The items that brought up no window, only boxes or nothing.
    const QStringList& windowless() const { return windowless_; }

private:
    // Runs `open` and looks at every window it brings up: a modal one while it waits, the
    // others once it has returned.
    void sweep(const QString& item, const std::function<void()>& open)
    {
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        QTimer modal;
        QObject::connect(&modal, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || before.contains(w))
                return;
            before.insert(w);
            look(item, w);
        });
        modal.start(20);
        open();
        modal.stop();
        QTest::qWait(50);
        QList<QPointer<QWidget>> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown << w;
        for (const QPointer<QWidget>& w : shown)
            if (w && w->isVisible() && !before.contains(w) && w->windowType() != Qt::ToolTip) {
                before.insert(w);
                look(item, w);
            }
        for (const auto& w : main_.OpenWindows())
            if (w && !w->isVisible() && w->testAttribute(Qt::WA_DeleteOnClose))
                delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!main_.isVisible())
            faults_ << QStringLiteral("%1: the main window closed").arg(item);
    }

    static bool Exit(const QString& caption)
    {
        QString t = caption;
        t.remove(u'&');
        t.remove(u' ');
        return t.startsWith(QStringLiteral("退出")) || t.startsWith(QStringLiteral("关闭"));
    }

    static bool HasExit(const QWidget* w)
    {
        for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && Exit(b->text()))
                return true;
        for (const QAction* a : w->findChildren<QAction*>())
            if (a->isVisible() && a->isEnabled() && Exit(a->text()) && !a->associatedObjects().isEmpty())
                return true;
        return false;
    }

    static QString textOf(const QWidget* w)
    {
        if (const auto* label = qobject_cast<const QLabel*>(w))
            return label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            return button->text();
        if (const auto* frame = qobject_cast<const QGroupBox*>(w))
            return frame->title();
        return {};
    }

    void look(const QString& item, QWidget* w)
    {
        // The window's own show handling, and its frame from a window manager.
        QPointer<QWidget> window(w);
        (void)QTest::qWaitForWindowExposed(w);
        if (OnRealDisplay()) {
            // Where it settles once framed: a window manager may still be moving it.
            (void)QTest::qWaitFor([&] { return !window || window->frameGeometry() != window->geometry(); }, 1000);
            QRect last;
            for (int still = 0, waited = 0; window && still < 4 && waited < 60; ++waited) {
                still = window->frameGeometry() == last ? still + 1 : 0;
                last = window->frameGeometry();
                QTest::qWait(50);
            }
        }
        QTest::qWait(50);
        if (!window)
            return;
        const QString name = item + " " + w->objectName() + " \"" + w->windowTitle() + "\"";
        looked_ << item + ": " + w->windowTitle();
        if (!shots_.isEmpty()) {
            // On a display, with the frame the window manager drew and the main window round it.
            const QRect around = w->frameGeometry().united(main_.frameGeometry()).adjusted(-10, -10, 10, 10);
            (OnRealDisplay() ? w->screen()->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                             : w->grab())
                .save(shots_ + item + QStringLiteral(".png"));
        }
        if (w->windowTitle().trimmed().isEmpty())
            faults_ << QStringLiteral("%1: has no title").arg(name);
        else if (otherCaptions_.contains(w->windowTitle().trimmed()))
            faults_ << QStringLiteral("%1: titled as another item").arg(name);
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->isVisibleTo(w) && c->window() == w)
                if (const int lack = TextShortfall(c); lack > 0)
                    faults_ << QStringLiteral("%1: %2 \"%3\" is cut by %4 px").arg(name, c->objectName(), textOf(c)).arg(lack);
        const QRect frame = w->frameGeometry();
        const QRect screen = w->screen()->availableGeometry();
        const bool fits = frame.width() <= screen.width() && frame.height() <= screen.height();
        if (fits ? !screen.contains(frame) : !screen.contains(frame.topLeft()))
            faults_ << QStringLiteral("%1: at %2,%3 %4×%5 off the screen %6×%7")
                           .arg(name).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                           .arg(screen.width()).arg(screen.height());
        const QRect area = main_.frameGeometry();
        if (frame.width() <= area.width() && frame.height() <= area.height() && !area.contains(frame))
            faults_ << QStringLiteral("%1: at %2,%3 %4×%5 outside the main window at %6,%7 %8×%9 though it fits in it")
                           .arg(name).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                           .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());

        if (!QTest::qWaitFor([&] { return !window || QApplication::activeWindow() == window; }, 2000)) {
            const QWidget* active = QApplication::activeWindow();
            faults_ << QStringLiteral("%1: its keys go to \"%2\"").arg(name, active ? active->windowTitle() : QString());
        }
        if (!window)
            return;
        // The entry window a list opens.
        for (QAction* a : w->findChildren<QAction*>(QStringLiteral("tlbChange.ValueAdd")) +
                              w->findChildren<QAction*>(QStringLiteral("tlbChange.ValueDec")) +
                              w->findChildren<QAction*>(QStringLiteral("tlbChange.DeptMove")))
            if (a->isVisible() && a->isEnabled())
                sweep(item + " " + a->text(), [a] { a->trigger(); });
        if (!window)
            return;
        const bool exits = HasExit(w);
        QWidget* keys = QApplication::activeWindow() == w && QApplication::focusWidget() ? QApplication::focusWidget()
                        : w->focusWidget()                                               ? w->focusWidget()
                                                                                         : w;
        QTest::keyClick(keys, Qt::Key_Escape);
        (void)QTest::qWaitFor([&] { return !window || !window->isVisible(); }, exits ? 1000 : 100);
        if (window && window->isVisible()) {
            if (exits)
                faults_ << QStringLiteral("%1: stays open on Esc").arg(name);
            if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                dialog->done(QDialog::Rejected);
            if (window)
                window->hide();
        }
    }

    frmmain& main_;
    DialogHandler* previous_;
    QString shots_;
    QString item_;
    QSet<QString> otherCaptions_;
    QStringList faults_, looked_, windowless_;
};

}  // namespace zcgl::test
