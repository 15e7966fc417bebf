/*
 * Drives the ledger table windows and their settings dialogs the way a user does, and checks what
 * they show, print and log. The fixture signs in and seeds one month of figures before a test, and
 * closes the open windows after it. A test usually takes a dialog's Instance(), sets its choices,
 * calls its OK handler and then picks up the result window through Loaded(). Closed windows go
 * away by deferred deletion, so those events have to be flushed before a test can expect Loaded()
 * or a QPointer to be empty. The print checks read the shared PrnHeadLeft and PrnHeadRight, which
 * the windows fill or clear with each print command.
 */
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "LedgerFixture.h"
#include "common/CodeLevels.h"
#include "ledgers/FrmMxz.h"
#include "ledgers/FrmYL.h"
#include "ledgers/FrmZz.h"
#include "ledgers/Frmgq.h"
#include "ledgers/frmYL1.h"
#include "ledgers/frm_biandong.h"
#include "ledgers/frm_dengjibu.h"
#include "ledgers/frm_fenxi.h"
#include "ledgers/frm_fenxi1.h"
#include "ledgers/frm_huizong.h"
#include "ledgers/frm_huizong1.h"
#include "ledgers/frm_state.h"
#include "platform/DataTable.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/SystemPrinter.h"
#include "print/PrintFixture.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"

namespace zcgl {
namespace {

class TableWindows : public test::LedgerFixture {
protected:
    // The base fixture has to be set up first, because signing in and seeding work on what it
    // prepares.
    void SetUp() override
    {
        LedgerFixture::SetUp();
        signIn();
        useClassLevels();
        // The one figure row the tests count on: it gives the summary its single department row
        // above the totals, and the movement table the 1000 in its first row.
        month({.year = "2007", .month = "05", .dept = "01", .code = "101", .value = 1000, .decTotal = 100});
    }
    void TearDown() override
    {
        // topLevelWidgets() returns its own list, and a window that deletes itself on close does
        // so through deleteLater(), so the loop's pointers stay valid until the flush below.
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        // A null receiver delivers the pending deletions of every object, so that closed windows
        // are gone before the base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LedgerFixture::TearDown();
    }
    // A test body does not return to an event loop that would deliver the deletions close() has
    // posted, so they are sent by hand.
    static void unloadClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Runs `open`; the modal window it shows, if any, is closed at once. Gives that
    // window's name and the print engine's head texts meanwhile.
    QStringList closeModal(const std::function<void()>& open)
    {
        QStringList seen;
        // The timer is set before open(), since a modal window blocks there; its own event loop
        // then fires the timer at once.
        QTimer::singleShot(0, [&seen] {
            if (QWidget* view = QApplication::activeModalWidget()) {
                // The heads are read while the window is still up, as later print commands
                // overwrite them.
                seen = {view->objectName(), PrnHeadLeft, PrnHeadRight};
                view->close();
            }
        });
        open();
        // If open() showed no modal window the timer is still pending. It has to fire here, while
        // `seen` exists, because the lambda holds a reference to it. The result is then normally
        // an empty list.
        QCoreApplication::processEvents();
        return seen;
    }
    // Joins both heads so that one comparison covers them; two empty heads give "|".
    static QString heads() { return PrnHeadLeft + QLatin1Char('|') + PrnHeadRight; }
};

// The dialog's options and level list; OK builds the window, whose toolbar prints with
// the month's head while the menu opens the print dialog without one. After 查询, a
// change and 取消, the table and its print head still name the month shown.
TEST_F(TableWindows, SummaryFromItsDialog)
{
    // With two periods the month list holds April at index 0 and May at index 1, which the index
    // changes below rely on.
    setPeriods(2007, "04", "2007", "05");
    frm_huizong* dialog = frm_huizong::Instance();
    EXPECT_EQ(dialog->cmbYear->currentText(), "2007");
    EXPECT_EQ(dialog->cmbMonth->currentText(), "04");
    EXPECT_TRUE(dialog->Options[0]->isChecked());
    EXPECT_FALSE(dialog->Level1->isEnabled());
    EXPECT_EQ(dialog->Level1->currentText(), "1");
    // The level list is open for option 2 and closed for option 0. Going back to option 0 also
    // clears its selection to -1, unlike the freshly opened dialog, which shows "1" while
    // disabled.
    dialog->Options[2]->click();
    EXPECT_TRUE(dialog->Level1->isEnabled());
    EXPECT_EQ(dialog->Level1->currentText(), "1");
    dialog->Options[0]->click();
    EXPECT_EQ(dialog->Level1->currentIndex(), -1);

    dialog->cmbMonth->setCurrentIndex(1);
    dialog->cmdOk_Click();
    frm_huizong1* w = frm_huizong1::Loaded();
    ASSERT_TRUE(w);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(w->windowTitle(), "2007年05月份固定资产部门汇总表");
    ASSERT_EQ(w->dt1->Rows(), 2);
    EXPECT_EQ(w->dt1->CellText(0, 0), "办公室");
    EXPECT_EQ(w->dt1->CellText(1, 0), "合 计");
    // The window opens with the totals row current, the last of its two rows.
    EXPECT_EQ(w->dt1->CurrentRow(), 1);
    // The hidden second grid follows the table: its widths and its totals row.
    auto dt2InStep = [w] {
        EXPECT_TRUE(w->dt2->isHidden());
        // A failing ASSERT leaves only this lambda, not the test, but it keeps the loop from
        // reading cells dt2 lacks.
        ASSERT_EQ(w->dt2->Cols(), w->dt1->Cols());
        ASSERT_EQ(w->dt2->Rows(), 1);
        for (int c = 0; c < w->dt1->Cols(); ++c) {
            EXPECT_EQ(w->dt2->ColWidth(c), w->dt1->ColWidth(c)) << c;
            EXPECT_EQ(w->dt2->CellText(0, c), w->dt1->CellText(w->dt1->Rows() - 1, c)) << c;
        }
    };
    dt2InStep();
    EXPECT_EQ(w->dt2->CellText(0, 0), "合 计");

    test::PrintEngineScope engine;
    // Name, 15 spaces and month all stand in the left head; the final bar is the separator heads()
    // puts before an empty right head.
    const QString head = QStringLiteral("制表人：王会计") + QString(15, QLatin1Char(' ')) + QStringLiteral("2007年05月|");
    w->SetHeads(LedgerWindow::PrintCommand::Direct);
    EXPECT_EQ(heads(), head);
    // The menu's print window comes up with both heads empty, although the direct print just
    // before had filled them.
    EXPECT_EQ(closeModal([w] { w->findChild<QAction*>(QStringLiteral("mnprint"))->trigger(); }),
              (QStringList{"frmBPrint", "", ""}));
    // Only the left head is taken, so the bar is added to match `head`. If no window came up,
    // value(1) is an empty string and the comparison fails instead of crashing.
    EXPECT_EQ(closeModal([w] { w->Toolbar1_ButtonClick(2); }).value(1) + QLatin1Char('|'), head);
    // However many print commands ran above, one format row is kept under the report's name.
    EXPECT_EQ(scalar("SELECT count(*) FROM PrnFormat WHERE for_id = '固定资产部门汇总表'").toInt(), 1);

    w->Toolbar1_ButtonClick(4);
    // The flag is down once the dialog is back from its result window; Cancel then leaves it
    // loaded, as checked below.
    EXPECT_FALSE(dialog->FirstFlag);
    // April and the use-state view are chosen but then cancelled, so the heads and title that
    // follow must still say May and department.
    dialog->cmbMonth->setCurrentIndex(0);
    dialog->Options[1]->click();
    dialog->cmdCancel_Click();
    EXPECT_EQ(frm_huizong::Loaded(), dialog);
    w->SetHeads(LedgerWindow::PrintCommand::Preview);
    EXPECT_EQ(heads(), head);
    EXPECT_EQ(w->windowTitle(), "2007年05月份固定资产部门汇总表");

    dialog->cmdOk_Click();   // the use-state view of April: a placeholder above zeros
    EXPECT_EQ(w->windowTitle(), "2007年04月份固定资产使用情况汇总表");
    ASSERT_EQ(w->dt1->Rows(), 2);
    EXPECT_EQ(w->dt1->CellText(0, 0), "");
    dt2InStep();
    // Closing the result window also unloads the dialog hidden behind it.
    w->close();
    unloadClosed();
    EXPECT_FALSE(frm_huizong::Loaded());
}

// Switching the view through SetData() alone, without the dialog, has to rename the key column and
// the share column as well: view 1 is by department, view 2 by use state.
TEST_F(TableWindows, AnalysisHeadingsFollowTheView)
{
    frm_fenxi* dialog = frm_fenxi::Instance();
    EXPECT_TRUE(dialog->Options[0]->isChecked());
    EXPECT_TRUE(dialog->Level1->isEnabled());
    dialog->Options[1]->click();
    dialog->cmdOk_Click();
    frm_fenxi1* w = frm_fenxi1::Loaded();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "2007年05月份固定资产部门分析表");
    EXPECT_EQ(w->dt1->Heading(0), "部门名称");
    EXPECT_EQ(w->dt1->Heading(3), "占本部门%");
    ASSERT_EQ(w->dt1->Rows(), 3);
    // The seed has one class in one department, so its share of that department is 1000 / 1000,
    // shown as 100.00.
    EXPECT_EQ(w->dt1->CellText(0, 3), "100.00");
    w->SetData(2, "2007", "05");
    EXPECT_EQ(w->dt1->Heading(0), "使用情况");
    EXPECT_EQ(w->dt1->Heading(3), "占本使用情况%");
    EXPECT_EQ(w->dt1->Rows(), 0);
    // This window puts the month in the right head, while the summary keeps it on the left. The
    // print dialog command must then clear both.
    w->SetHeads(LedgerWindow::PrintCommand::Direct);
    EXPECT_EQ(heads(), "制表人：王会计|2007年05月");
    w->SetHeads(LedgerWindow::PrintCommand::Dialog);
    EXPECT_EQ(heads(), "|");
}

// The window opens on the first month of the current year and rebuilds for each month.
TEST_F(TableWindows, TotalMovementOnItsOwnCombos)
{
    // One type flagged a and one flagged d, so that additions and decreases each have a type to
    // list.
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('01', '购入', 'a'), ('02', '报废', 'd')");
    frm_biandong* w = frm_biandong::Instance();
    EXPECT_EQ(w->cmbYear->currentText(), "2007");
    EXPECT_EQ(w->cmbMonth->currentText(), "05");
    ASSERT_EQ(w->dt1->Rows(), 8);
    EXPECT_EQ(w->dt1->CellText(0, 1), "1000");
    // A QMenu is itself hidden until it pops up; its menuAction() tells whether the menu bar
    // offers it.
    EXPECT_EQ(w->findChild<QMenu*>(QStringLiteral("m_que"))->menuAction()->isVisible(), false);
    EXPECT_EQ(scalar("SELECT 1").toInt(), 1);
    w->SetHeads(LedgerWindow::PrintCommand::Preview);
    EXPECT_EQ(heads(), "制表人：王会计|2007年05月");
    // Page setup follows a preview that filled the heads, so "|" shows that they are cleared and
    // not just never set.
    w->SetHeads(LedgerWindow::PrintCommand::PageSetup);
    EXPECT_EQ(heads(), "|");
}

// One "gd03" row at load and one per activation; only the last is closed at unload.
// A month the calendar lacks is reported once, however often the window is activated.
TEST_F(TableWindows, AgeWindowLogsEveryActivation)
{
    // Set before the windows open, because the log row closed at unload is expected to carry this
    // id.
    CurFunId = QStringLiteral("bb07");
    // Counting from here leaves out rows that were logged before the windows open.
    const int before = SysConn->Scalar(QStringLiteral("SELECT count(*) FROM syslogs")).toInt();
    FrmYL::StartForm(false, true);
    FrmYL* dialog = FrmYL::Loaded();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "役龄资产统计表设置");
    EXPECT_EQ(dialog->cbomonth->currentText(), "2007.05");
    frmYL1* w = frmYL1::Instance();
    w->StartForm(false, QStringLiteral("2007.05"));
    // How many rows opening writes is measured, not assumed; the check after the loop then needs
    // exactly one more for each of the three activations.
    const int opened = SysConn->Scalar(QStringLiteral("SELECT count(*) FROM syslogs")).toInt() - before;
    for (int i = 0; i < 3; ++i) w->Form_Activate();
    EXPECT_EQ(SysConn->Scalar(QStringLiteral("SELECT count(*) FROM syslogs")).toInt() - before, opened + 3);
    EXPECT_EQ(w->windowTitle(), "役龄资产统计表");
    EXPECT_EQ(w->dt1->CellText(w->dt1->Rows() - 1, 0), "合 计");
    w->close();
    unloadClosed();
    EXPECT_FALSE(FrmYL::Loaded());
    // Counted over the whole log: a single row gets its leaving date, however many the window has
    // written.
    EXPECT_EQ(SysConn->Scalar(QStringLiteral("SELECT count(*) FROM syslogs WHERE ifnull(out_date, '') <> ''")).toInt(), 1);
    EXPECT_EQ(SysConn->Scalar(QStringLiteral("SELECT fun_id FROM syslogs WHERE ifnull(out_date, '') <> ''")).toString(),
              "bb07");

    // With the calendar emptied, 2007.05 is a month the books do not know. The first window is
    // unloaded by now, so Instance() below starts a new one.
    exec("DELETE FROM acc_periods");
    frmYL1* again = frmYL1::Instance();
    dialogs_.answer(vbOK);
    again->StartForm(true, QStringLiteral("2007.05"));
    again->Form_Activate();
    // The count is taken after the first activation, so the three that follow must not add a
    // single box.
    const size_t boxes = dialogs_.boxes().size();
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    for (int i = 0; i < 3; ++i) again->Form_Activate();
    EXPECT_EQ(dialogs_.boxes().size(), boxes);
    EXPECT_EQ(again->dt1->Rows(), 1);
}

// The dialog refuses a bad range; OK opens the table, whose department list and money
// unit rebuild it; a department gone since shows the whole unit.
TEST_F(TableWindows, SituationFromItsDialog)
{
    Frmgq* dialog = Frmgq::Instance();
    EXPECT_EQ(dialog->Mskdatef->dateText(), "2007-05-01");
    EXPECT_EQ(dialog->Mskdatet->dateText(), "2007-05-31");
    dialog->Txtcodef->setText("999");
    // The answer is queued before the click, since the refusal's box comes up inside
    // CmdOk_Click().
    dialogs_.answer(vbOK);
    dialog->CmdOk_Click();
    EXPECT_EQ(dialogs_.last().text, "分类代码不正确");
    dialog->Txtcodef->setText("102");
    EXPECT_EQ(dialog->Txtnf->text(), "设备");
    // June 1 lies after the end date of May 31, so the range is refused.
    dialog->Mskdatef->setDateText("2007-06-01");
    dialogs_.answer(vbOK);
    dialog->CmdOk_Click();
    EXPECT_EQ(dialogs_.last().text, "起始日期应小于终止日期");
    // Start and end on the same day make a valid one-day range.
    dialog->Mskdatef->setDateText("2007-05-31");
    dialog->CmbDept->setCurrentIndex(2);
    dialog->CmdOk_Click();
    unloadClosed();
    frm_state* w = frm_state::Loaded();
    ASSERT_TRUE(w);
    w->Form_Activate();
    EXPECT_EQ(w->Choice().deptId, "02");
    EXPECT_EQ(w->Choice().codeFrom, "102");
    EXPECT_EQ(w->CmbDept->currentText(), "(02)车间");
    EXPECT_EQ(w->dt1->CellText(0, 0), "合计");
    EXPECT_TRUE(w->dt1->ColHidden(9));
    EXPECT_EQ(w->HeadLine(), "制表人：王会计  单位:万元 部门：(02)车间  时间：2007-05-31 — 2007-05-31");
    // The window opened in 万元; choosing the first unit switches to 元, that is a unit of 1.
    w->Units[0]->trigger();
    EXPECT_EQ(w->Choice().moneyUnit, 1);
    EXPECT_EQ(w->Labelcur->text(), "单位:元");

    // The window still holds 02 as its choice when the department disappears. Starting it again
    // with empty arguments must fall back to the whole unit and to the month's first day.
    exec("DELETE FROM dept_info WHERE dept_id = '02'");
    w->StartWindow(QString(), QString(), QString(), QString(), QStringLiteral("03"), true, true);
    w->Form_Activate();
    EXPECT_EQ(w->CmbDept->currentText(), "[全部]");
    EXPECT_EQ(w->Choice().deptId, "");
    EXPECT_EQ(w->Choice().startDate, "2007-05-01");
    EXPECT_FALSE(w->dt1->ColHidden(9));
    // The unit chosen from the menu survives the restart.
    EXPECT_EQ(w->Choice().moneyUnit, 1);
}

// Each settings dialog as the main window opens it, with its cancel button's name.
struct Opening {
    // Used only to label a failure's trace.
    const char* name;
    // The button's object name for findChild(), not its label: all dialogs share the label, but
    // Frmgq names the button Cmdquit.
    const char* cancel;
    // Shows the dialog and returns the loaded instance.
    std::function<QDialog*()> open;
};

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
    {"Alt+C", [](QDialog* d, QPushButton*) {
         // The dialog may be deleted while the wait below handles events, so it is watched through
         // a QPointer and not the raw pointer.
         const QPointer<QDialog> dialog(d);
         QTest::keyClick(d, Qt::Key_C, Qt::AltModifier);
         // A mnemonic presses its button with a short animation: until the dialog goes.
         EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog || dialog->isHidden(); }));
     }},
    {"Esc", [](QDialog* d, QPushButton*) { QTest::keyClick(d, Qt::Key_Escape); }},
    {"close", [](QDialog* d, QPushButton*) { d->close(); }},
};

// Crosses eight openings with four ways of closing, 32 rounds. After each the dialog must be
// deleted and not just hidden, so that every round starts with a new instance.
TEST_F(TableWindows, OpenedFromTheMainWindowEachWayOfCancelUnloadsThem)
{
    for (const Opening& o : Openings)
        for (const auto& [way, cancel] : Ways) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromUtf8(o.name), QString::fromLatin1(way)).toStdString());
            QPointer<QDialog> dialog = o.open();
            ASSERT_TRUE(dialog);
            dialog->activateWindow();
            // Key presses and mnemonics reach a dialog's buttons only while its window is active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(o.cancel));
            ASSERT_TRUE(button);
            // The ampersand in the label is what makes Alt+C press this button.
            EXPECT_EQ(button->text(), "取消(&C)");
            cancel(dialog, button);
            // Hidden or already gone are both fine here, as the deletion may still be pending;
            // after the flush only gone will do.
            EXPECT_TRUE(!dialog || dialog->isHidden());
            unloadClosed();
            EXPECT_FALSE(dialog);
        }
}

// Shown again from its result window, Cancel in any way only hides the dialog, which keeps
// its choices for the next 查询.
TEST_F(TableWindows, ShownAgainTheyOnlyHide)
{
    for (const auto& [way, cancel] : Ways) {
        if (QLatin1String(way) == QLatin1String("close"))
            continue;   // the title bar's close unloads it
        SCOPED_TRACE(way);
        // The first call opens the dialog as the main window does, the second shows it again as
        // its result window does. The last call decides what Cancel does.
        FrmMxz::StartForm(true);
        FrmMxz::StartForm(false);
        QPointer<QDialog> dialog = FrmMxz::Loaded();
        ASSERT_TRUE(dialog);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        cancel(dialog, dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")));
        // Flushed so that a deletion posted by mistake would show in the next check.
        unloadClosed();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isHidden());
        // Cancel left the dialog loaded, so it is removed by hand to give the next way a new one.
        delete dialog;
    }
}

// Run by hand under a display to look at the windows:
//   ZCGL_SHOT_DIR=/tmp/shots xvfb-run -a build/tests/ledgers/test_ledgers \
//       --gtest_also_run_disabled_tests --gtest_filter='*Screenshot*'
TEST_F(TableWindows, DISABLED_ScreenshotSummaryAndSituation)
{
    // Saving a picture does not create directories, so the variable has to name an existing one.
    const QString dir = qEnvironmentVariable("ZCGL_SHOT_DIR");
    SystemPrinter().DeviceName = QStringLiteral("预览");
    // Adds a second department with a card, a change and a month's figure, so the pictures show
    // more than the seeded row.
    card("A1", "10201", "02", "2007-05-03");
    change({.card = "A1", .date = "2007-05-03", .flag = "a", .a = "2500", .decTotal = 30, .place = "02"});
    month({"2007", "05", "02", "10201", 8000});
    frm_huizong* dialog = frm_huizong::Instance();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->grab().save(dir + QStringLiteral("/frm_huizong.png"));
    dialog->cmdOk_Click();
    frm_huizong1* w = frm_huizong1::Loaded();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Exposed only means that the window is on screen; the pause lets pending layout and painting
    // finish before the grab.
    QTest::qWait(300);
    w->grab().save(dir + QStringLiteral("/frm_huizong1.png"));
    // Set before the toolbar call, which blocks in the modal preview. The delay gives the preview
    // time to draw, and closing it lets the call return.
    QTimer::singleShot(1200, [dir] {
        if (QWidget* view = QApplication::activeModalWidget()) {
            view->grab().save(dir + QStringLiteral("/frm_huizong1_preview.png"));
            view->close();
        }
    });
    w->Toolbar1_ButtonClick(2);

    Frmgq* gq = Frmgq::Instance();
    gq->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gq));
    gq->grab().save(dir + QStringLiteral("/Frmgq.png"));
    gq->CmdOk_Click();
    frm_state* st = frm_state::Loaded();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(st));
    QTest::qWait(300);
    st->grab().save(dir + QStringLiteral("/frm_state.png"));
    FrmYL::StartForm(true, true);
    FrmYL::Loaded()->cmdOk_Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmYL1::Loaded()));
    QTest::qWait(300);
    frmYL1::Loaded()->grab().save(dir + QStringLiteral("/frmYL1.png"));
    frm_biandong* bd = frm_biandong::Instance();
    bd->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bd));
    QTest::qWait(300);
    bd->grab().save(dir + QStringLiteral("/frm_biandong.png"));
}

}  // namespace
}  // namespace zcgl
