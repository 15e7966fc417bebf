#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "app/EntryTable.h"
#include "platform/Dialogs.h"
#include "platform/WindowFit.h"

namespace zcgl::test {

// Opens every item of the main window in turn and notes what is wrong with each window it
// brings up: a caption cut, a place off the screen or outside the main window it would fit
// in, a window Esc does not close. Every box is answered with its way out (No, Cancel, OK)
// and every other dialog cancelled: the sweep only opens and closes windows.
class WindowSweep : public UnattendedDialogs {
public:
    explicit WindowSweep(QWidget* main) : main_(main), previous_(SetDialogHandler(this)) {}
    ~WindowSweep() override { SetDialogHandler(previous_); }
    WindowSweep(const WindowSweep&) = delete;
    WindowSweep& operator=(const WindowSweep&) = delete;

    int messageBox(const MsgRecord& box) override
    {
        switch (box.buttons) {
        case vbOKOnly: return vbOK;
        case vbYesNo: return vbNo;
        case vbAbortRetryIgnore: return vbAbort;
        default: return vbCancel;
        }
    }

    QStringList run()
    {
        for (const EntryRow& e : EntryRows()) {
            QSet<QWidget*> seen{main_};
            QTimer modal;
            QObject::connect(&modal, &QTimer::timeout, [&] {
                QWidget* w = QApplication::activeModalWidget();
                if (!w || !w->isVisible() || seen.contains(w))
                    return;
                seen.insert(w);
                QTest::qWait(50);   // the window's own show handling
                look(e.tag, w);
            });
            modal.start(20);
            QHash<QString, QPointer<QWidget>> open;
            RunEntry(e.tag, open);
            modal.stop();
            QTest::qWait(50);
            QList<QPointer<QWidget>> shown;
            for (QWidget* w : QApplication::topLevelWidgets())
                shown << w;
            for (const QPointer<QWidget>& w : shown)
                if (w && w->isVisible() && !seen.contains(w) && w->windowType() != Qt::ToolTip) {
                    seen.insert(w);
                    look(e.tag, w);
                }
            for (const auto& w : open)
                if (w && w->testAttribute(Qt::WA_DeleteOnClose))
                    delete w.data();
        }
        return faults_;
    }

private:
    static QString textOf(const QWidget* w)
    {
        if (const auto* label = qobject_cast<const QLabel*>(w))
            return label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            return button->text();
        return {};
    }

    void look(const QString& item, QWidget* w)
    {
        const QString name = item + " " + w->objectName() + " \"" + w->windowTitle() + "\"";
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
        const QRect area = main_->frameGeometry();
        if (frame.width() <= area.width() && frame.height() <= area.height() && !area.contains(frame))
            faults_ << QStringLiteral("%1: outside the main window though it fits in it").arg(name);

        QPointer<QWidget> window(w);
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 500);
        if (window && window->isVisible()) {
            faults_ << QStringLiteral("%1: stays open on Esc").arg(name);
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->done(QDialog::Rejected);
            window->hide();
        }
    }

    QWidget* main_;
    DialogHandler* previous_;
    QStringList faults_;
};

}  // namespace zcgl::test
