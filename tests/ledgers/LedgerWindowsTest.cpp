/*
 * Drives the general ledger, detail ledger and register windows as a user would: fill in the
 * settings dialog, press OK, read the grid of the result window, then preview, go back or close.
 * Handlers are called directly, so a combo box changed in code has no effect on its partner until
 * the matching click handler is called. Message boxes are answered by queuing the reply beforehand
 * and reading the last box afterwards. Windows are deleted through posted events, so the tests
 * deliver those events before checking that a window is gone.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "LedgerFixture.h"
#include "ledgers/FrmMxz.h"
#include "ledgers/FrmZz.h"
#include "ledgers/frmMxz1.h"
#include "ledgers/frmZz1.h"
#include "ledgers/frm_dengjibu.h"
#include "ledgers/frm_dengjibu1.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/SystemPrinter.h"
#include "print/PrintFixture.h"

namespace zcgl {
namespace {

class LedgerWindows : public test::LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        signIn();
        // The one balance row behind the ledgers; the detail ledger test finds its 1000 again as
        // the opening balance.
        month({.year = "2007", .month = "05", .dept = "01", .code = "101", .value = 1000, .decTotal = 100});
    }
    void TearDown() override
    {
        // The windows are closed and their pending deletions carried out before the base fixture
        // is torn down, so none outlives the account set it shows.
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LedgerFixture::TearDown();
    }
    // No event loop runs between the statements of a test, so a closed window would stay loaded
    // until its deferred deletion is delivered here.
    static void unloadClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Runs `open`, closing the modal window it shows; returns that window's name and
    // what the print engine's head line held meanwhile.
    std::pair<QString, QString> closeModal(const std::function<void()>& open)
    {
        std::pair<QString, QString> seen;
        // Queued before open() is called, because that call blocks in the modal window's own event
        // loop, and it is this loop that fires the timer. If no modal window is up by then, both
        // texts stay empty and the caller's name check fails.
        QTimer::singleShot(0, [&seen] {
            if (QWidget* view = QApplication::activeModalWidget()) {
                // Both values are taken before the close, while the preview is still open.
                seen = {view->objectName(), PrnHeadLeft};
                view->close();
            }
        });
        open();
        return seen;
    }
};

TEST_F(LedgerWindows, GeneralLedgerFromItsDialogToThePreview)
{
    FrmZz* dialog = FrmZz::Instance();
    dialog->show();
    dialog->txtcode->setText("102");   // a class with sub-classes
    EXPECT_EQ(dialog->lblName->text(), "");
    // The reply has to be queued first, as the box comes up inside cmdOk_Click.
    dialogs_.answer(vbOK);
    dialog->cmdOk_Click();
    EXPECT_EQ(dialogs_.last().text, "资产类别输入不正确！");
    EXPECT_EQ(dialogs_.last().title, "错误提示");
    EXPECT_FALSE(frmZz1::Loaded());

    dialog->txtcode->setText("101");
    dialog->txtId->setText("0'1");   // pasted: no department, and no broken statement
    dialogs_.answer(vbOK);
    dialog->cmdOk_Click();
    EXPECT_EQ(dialogs_.last().text, "使用部门输入不正确！");

    dialog->txtId->setText("01");
    EXPECT_EQ(dialog->LblDname->text(), "办公室");
    dialog->cmdOk_Click();
    frmZz1* w = frmZz1::Loaded();
    ASSERT_TRUE(w);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(w->windowTitle(), "固定资产总帐");
    EXPECT_EQ(w->lblDname->text(), "使用部门：  办公室");
    ASSERT_EQ(w->dt1->Rows(), 3);
    EXPECT_EQ(w->dt1->CellText(0, 0), "期初值");
    EXPECT_EQ(w->dt1->CellText(2, 0), "合 计");
    // The ledger opens with its last row, the total, as the current one.
    EXPECT_EQ(w->dt1->CurrentRow(), 2);

    {
        test::PrintEngineScope engine;
        SystemPrinter().DeviceName.clear();   // a preview lays its pages out without a printer
        const auto [shown, head] = closeModal([w] { w->Toolbar1_ButtonClick(2); });
        EXPECT_EQ(shown, "frmBPrnView");
        EXPECT_EQ(head, "制表人：王会计          使用部门：  办公室      资产类别：  房屋");
        // The preview leaves one format row stored under the ledger's title.
        EXPECT_EQ(scalar("SELECT count(*) FROM PrnFormat WHERE for_id = '固定资产总帐'").toInt(), 1);
    }

    // 查询 then Cancel only hides the dialog; closing the ledger unloads it.
    w->Toolbar1_ButtonClick(4);
    // The cleared flag marks a dialog brought back from its ledger.
    EXPECT_FALSE(dialog->FirstFlag);
    EXPECT_TRUE(dialog->isVisible());
    dialog->cmdCancel_Click();
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(FrmZz::Loaded(), dialog);
    w->Toolbar1_ButtonClick(7);
    unloadClosed();
    EXPECT_FALSE(FrmZz::Loaded());
    EXPECT_FALSE(frmZz1::Loaded());
}

TEST_F(LedgerWindows, DetailLedgerDialogKeepsTheRangeInOrder)
{
    setPeriods(2007, "03", "2007", "05");
    FrmMxz::StartForm(true);
    FrmMxz* dialog = FrmMxz::Loaded();
    ASSERT_TRUE(dialog);
    // Books from 2007.03 to 2007.05 offer three months, at index 0 to 2.
    ASSERT_EQ(dialog->cboMonthF->count(), 3);
    EXPECT_EQ(dialog->cboMonthF->currentText(), "2007.05");
    EXPECT_EQ(dialog->cboMonthT->currentText(), "2007.05");
    // Moving the end to 2007.03, before the start of 2007.05, pulls the start back with it.
    dialog->cboMonthT->setCurrentIndex(0);
    dialog->cboMonthT_Click();
    EXPECT_EQ(dialog->cboMonthF->currentText(), "2007.03");
    // The other way round, a start of 2007.04 pushes the end on from 2007.03.
    dialog->cboMonthF->setCurrentIndex(1);
    dialog->cboMonthF_Click();
    EXPECT_EQ(dialog->cboMonthT->currentText(), "2007.04");
    // This leaves 2007.05 to 2007.04, a crossed range that only the check behind OK can still
    // catch.
    dialog->cboMonthF->setCurrentIndex(2);   // set without the click's rule
    dialogs_.answer(vbOK);
    dialog->cmdOk_Click();
    EXPECT_EQ(dialogs_.last().text, "起始会计期不应大于终止会计期！");

    dialog->cboMonthT->setCurrentIndex(2);
    dialog->txtId->setText("01");
    dialog->cmdOk_Click();
    frmMxz1* w = frmMxz1::Loaded();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Choice().firstMonth, "05");
    // Called by hand, so the grid can be read without waiting for the window system to activate
    // the window.
    w->Form_Activate();
    ASSERT_EQ(w->dt1->Rows(), 2);
    EXPECT_EQ(w->dt1->CellText(0, 2), "期初余额");
    EXPECT_EQ(w->dt1->CellText(0, 7), "1000");
    EXPECT_EQ(w->dt1->CellText(1, 2), "本期合计");

    w->Toolbar1_ButtonClick(4);
    EXPECT_FALSE(dialog->FirstFlag);
    dialog->cmdCancel_Click();
    EXPECT_EQ(FrmMxz::Loaded(), dialog);
    // Closing the window itself, not through its toolbar, must unload the hidden dialog too.
    w->close();
    unloadClosed();
    EXPECT_FALSE(FrmMxz::Loaded());
}

TEST_F(LedgerWindows, RegisterDialogDefaultsAndPreviewWithoutAPrinter)
{
    // The books run from 2006.11 to 2007.05: two years to choose from, two start months in 2006
    // and five end months in 2007.
    setPeriods(2006, "11", "2007", "05");
    card("R1", "101", "01", "2006-01-01", nullptr, "楼");
    change({.card = "R1", .date = "2006-11-05", .flag = "b", .type = "部门转移", .a = "02", .b = "01", .valueM = 5000});
    month({"2006", "11", "01", "101", 80000});
    frm_dengjibu* dialog = frm_dengjibu::Instance();
    EXPECT_EQ(dialog->cmbSYear->count(), 2);
    // It opens on the whole life of the account set.
    EXPECT_EQ(dialog->cmbSYear->currentText() + dialog->cmbSMonth->currentText() + dialog->cmbEYear->currentText()
                  + dialog->cmbEMonth->currentText(),
              "200611200705");
    EXPECT_EQ(dialog->cmbSMonth->count(), 2);
    EXPECT_EQ(dialog->cmbEMonth->count(), 5);

    dialog->cmbEYear->setCurrentIndex(-1);
    dialog->cmbEMonth->clear();
    dialog->cmbSYear->setCurrentIndex(1);   // 2007 moves the empty end year along
    dialog->cmbSYear_Click();
    EXPECT_EQ(dialog->cmbEYear->currentText(), "2007");
    EXPECT_EQ(dialog->cmbSMonth->currentText(), "01");
    EXPECT_EQ(dialog->cmbEMonth->currentText(), "01");
    // Index 0 is 2006, while the start year is now 2007.
    dialog->cmbEYear->setCurrentIndex(0);   // an end year before the start is raised
    dialog->cmbEYear_Click();
    EXPECT_EQ(dialog->cmbEYear->currentText(), "2007");
    // Index 3 is month 04 of 2007; the end month still stands at 01 and has to follow.
    dialog->cmbSMonth->setCurrentIndex(3);
    dialog->cmbMonth_Click();
    EXPECT_EQ(dialog->cmbEMonth->currentText(), "04");

    // Nothing chosen: the whole life of the account set.
    frm_dengjibu* fresh = dialog;
    fresh->cmbSYear->setCurrentIndex(-1);
    fresh->cmbSMonth->clear();
    fresh->cmbEYear->setCurrentIndex(-1);
    fresh->cmbEMonth->clear();
    // With all four boxes empty, Choice() itself fills in the first and the current period.
    const RegisterChoice choice = fresh->Choice();
    EXPECT_EQ(choice.startYear + choice.startMonth + choice.endYear + choice.endMonth, "200611200705");
    fresh->cmdOK_Click();
    frm_dengjibu1* w = frm_dengjibu1::Loaded();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "固定资产登记簿");
    // Opening balance, the two rows of the transfer, and the total. The row going out shows 80000
    // - 5000 = 75000; the row coming in adds the 5000 back.
    ASSERT_EQ(w->dt1->Rows(), 4);
    EXPECT_EQ(w->dt1->CellText(1, 10), "75000");
    EXPECT_EQ(w->dt1->CellText(3, 3), "合计");

    test::PrintEngineScope engine;
    SystemPrinter().DeviceName.clear();
    const auto [shown, head] = closeModal([w] { w->DoPreView(); });
    EXPECT_EQ(shown, "frmBPrnView");
    EXPECT_EQ(scalar("SELECT count(*) FROM PrnFormat WHERE for_id = '固定资产登记簿'").toInt(), 1);
    dialogs_.answer(vbOK);
    // Printing needs a device name, which was cleared above, so it ends in a message where the
    // preview went through.
    w->Toolbar1_ButtonClick(1);
    EXPECT_EQ(dialogs_.last().text, "未安装打印机！");
}

}  // namespace
}  // namespace zcgl
