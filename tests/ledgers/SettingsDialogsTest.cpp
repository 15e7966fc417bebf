/*
 * Checks what cancelling does to the ledger settings dialogs, which depends on how they were
 * opened. Opened from the main window, a dialog must be deleted by each way of cancelling; shown
 * again from its result window, it must only hide. The first test crosses the table of dialogs
 * with the table of ways, and the second reuses the ways on one dialog. Both hold the dialog in a
 * QPointer and deliver deferred deletions before looking at whether it still exists.
 */
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "LedgerFixture.h"
#include "ledgers/FrmMxz.h"
#include "ledgers/FrmYL.h"
#include "ledgers/FrmZz.h"
#include "ledgers/Frmgq.h"
#include "ledgers/frm_dengjibu.h"
#include "ledgers/frm_fenxi.h"
#include "ledgers/frm_huizong.h"

namespace zcgl {
namespace {

class SettingsDialogs : public test::LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        signIn();
        month({.year = "2007", .month = "05", .dept = "01", .code = "101", .value = 1000, .decTotal = 100});
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        unloadClosed();
        LedgerFixture::TearDown();
    }
    static void unloadClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Each settings dialog as the main window opens it, with its cancel button's name.
struct Opening {
    const char* name;
    const char* cancel;
    // Returns what Loaded() gives after opening, so a dialog that did not register itself shows up
    // as null.
    std::function<QDialog*()> open;
};

// The last two entries open the same class, told apart by the first argument of StartForm.
const Opening Openings[] = {
    {"总帐", "cmdCancel", [] { FrmZz::Instance()->show(); return FrmZz::Loaded(); }},
    {"明细帐", "cmdCancel", [] { FrmMxz::StartForm(true); return FrmMxz::Loaded(); }},
    {"登记簿", "cmdCancel", [] { frm_dengjibu::Instance()->show(); return frm_dengjibu::Loaded(); }},
    {"汇总表", "cmdCancel", [] { frm_huizong::Instance()->show(); return frm_huizong::Loaded(); }},
    {"分析表", "cmdCancel", [] { frm_fenxi::Instance()->show(); return frm_fenxi::Loaded(); }},
    {"固定资产情况查询", "Cmdquit", [] { Frmgq::Instance()->show(); return Frmgq::Loaded(); }},
    {"逾龄", "cmdCancel", [] { FrmYL::StartForm(true, true); return FrmYL::Loaded(); }},
    {"役龄", "cmdCancel", [] { FrmYL::StartForm(false, true); return FrmYL::Loaded(); }},
};

// The ways a user closes a dialog; closing it from outside is what signing in to another
// account set does with every open window.
const std::pair<const char*, std::function<void(QDialog*, QPushButton*)>> Ways[] = {
    {"button", [](QDialog*, QPushButton* cancel) { QTest::mouseClick(cancel, Qt::LeftButton); }},
    {"Alt+C", [](QDialog* d, QPushButton*) { QTest::keyClick(d, Qt::Key_C, Qt::AltModifier); }},
    {"Esc", [](QDialog* d, QPushButton*) { QTest::keyClick(d, Qt::Key_Escape); }},
    {"close", [](QDialog* d, QPushButton*) { d->close(); }},
};

TEST_F(SettingsDialogs, OpenedFromTheMainWindowEachWayOfCancelUnloadsThem)
{
    for (const Opening& o : Openings)
        for (const auto& [way, cancel] : Ways) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromUtf8(o.name), QString::fromLatin1(way)).toStdString());
            // A QPointer turns null when its object is deleted, which is how the test sees the
            // unloading; a plain pointer would dangle.
            QPointer<QDialog> dialog = o.open();
            ASSERT_TRUE(dialog);
            dialog->activateWindow();
            // Alt+C is a shortcut, and Qt delivers shortcuts only to the active window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(o.cancel));
            ASSERT_TRUE(button);
            // The &C in the text is what makes Alt+C press this button.
            EXPECT_EQ(button->text(), "取消(&C)");
            cancel(dialog, button);
            // Either state will do here, as the deletion may still be pending; after
            // unloadClosed() it must have happened.
            EXPECT_TRUE(!dialog || dialog->isHidden());
            unloadClosed();
            EXPECT_FALSE(dialog);
        }
}

// Shown again from its result window, Cancel in any way only hides the dialog, which keeps
// its choices for the next 查询.
TEST_F(SettingsDialogs, ShownAgainTheyOnlyHide)
{
    for (const auto& [way, cancel] : Ways) {
        if (QLatin1String(way) == QLatin1String("close"))
            continue;   // the title bar's close unloads it
        SCOPED_TRACE(way);
        FrmMxz::StartForm(true);
        // The first call opens the dialog as the main window does, the second shows it again as
        // its result window does.
        FrmMxz::StartForm(false);
        QPointer<QDialog> dialog = FrmMxz::Loaded();
        ASSERT_TRUE(dialog);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        cancel(dialog, dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")));
        unloadClosed();
        // Still alive after the deferred deletions ran, so cancelling did not schedule one.
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isHidden());
        // Deleted by hand so that the next way of cancelling starts with a new dialog.
        delete dialog;
    }
}

}  // namespace
}  // namespace zcgl
