/*
 * Tests three month windows by building them on the fixture's data and reading their widgets: the
 * depreciation list, the workload grid and the check of depreciation against the ledger. The
 * windows load in their constructors, so cards, change rows and settings are entered first. After
 * a later change of the data or the selection the test calls the window's handler or triggers its
 * action, then reads the grid or text again.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "periodic/Workload.h"
#include "periodic/frmGzl.h"
#include "periodic/frmZjqd.h"
#include "periodic/frm_value_hedui.h"
#include "platform/DataTable.h"

namespace zcgl::test {

class MonthListWindowsTest : public PeriodicFixture {};

TEST_F(MonthListWindowsTest, TheDepreciationListOpensOnTheCurrentMonthAndDisablesPrintingWithoutRows)
{
    // The month box runs from the start month to the current one, March to May, so index 1 is
    // April, the month with the charge.
    StartMonth = "03";
    addCard({.card = "A1"});
    addChange("A1", "g", "计提折旧", "2007-04-30", "95", "12000");
    frmZjqd w;
    EXPECT_EQ(w.windowTitle(), "折旧清单");
    EXPECT_EQ(w.cbomonth->count(), 3);
    EXPECT_EQ(w.cbomonth->currentText(), "2007.05");
    EXPECT_EQ(w.dt1->Rows(), 0);
    EXPECT_FALSE(w.m_print->isEnabled());
    EXPECT_FALSE(w.tbPreview->isEnabled());

    w.cbomonth->setCurrentIndex(1);
    w.cbomonth_Click();
    // One row is the card's charge and the other the total.
    ASSERT_EQ(w.dt1->Rows(), 2);
    EXPECT_EQ(w.copy_month, "04");
    EXPECT_EQ(w.dt1->CellText(1, 0), "合计 ");
    EXPECT_EQ(w.dt1->model()->index(0, 2).data().toString(), "12,000.00");
    w.m_refresh->trigger();
    EXPECT_TRUE(w.m_print->isEnabled());
}

TEST_F(MonthListWindowsTest, TheWorkloadGridStoresATypedEntryAndRefusesTooLargeOnes)
{
    addCard({.card = "W1", .method = "工作量法"});
    frmGzl w;
    w.show();
    ASSERT_EQ(w.dt1->Rows(), 1);
    EXPECT_TRUE(w.dt1->ColHidden(WkMonthStored));
    const QModelIndex cell = w.dt1->model()->index(0, WkMonth);
    ASSERT_TRUE(w.dt1->model()->setData(cell, "30"));
    EXPECT_EQ(scalar("SELECT work_month || '/' || work_sum FROM fix_work").toString(), "30.0/30.0");
    EXPECT_EQ(w.dt1->CellText(0, WkSum), "30");

    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.dt1->model()->setData(cell, "20000000000"));
    EXPECT_EQ(dialogs_.last().text, "数据太大,输入的数据无效！");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.dt1->model()->setData(cell, "3'0"));
    EXPECT_EQ(dialogs_.last().text, "请输入数字");
    EXPECT_EQ(w.dt1->CellText(0, WkMonth), "30");

    // A store that fails puts the row's figures back and writes nothing.
    exec("CREATE TRIGGER no_work BEFORE UPDATE ON fix_work BEGIN SELECT RAISE(ABORT, 'locked'); END");
    dialogs_.answer(vbOK);
    ASSERT_TRUE(w.dt1->model()->setData(cell, "25"));
    EXPECT_EQ(dialogs_.last().title, "错误提示");
    EXPECT_EQ(w.dt1->CellText(0, WkMonth), "30");
    EXPECT_EQ(scalar("SELECT work_sum FROM fix_card").toDouble(), 30);
}

TEST_F(MonthListWindowsTest, TheLedgerCheckDefaultsToDepreciationAndComparesAbsolutely)
{
    addCard({.card = "A1", .dec0 = 1234.5});
    exec("INSERT INTO acc_chart (acc_id, acc_comment, if_debit) VALUES ('1502', '累计折旧', -1)");
    // The ledger holds this credit balance as a negative figure while the card holds 1234.5, so
    // the two agree only by absolute value.
    exec("INSERT INTO ledger (acc_id, copy_month, bal_os) VALUES ('1502', '05', -1234.5)");
    exec("INSERT INTO sys_vouch_seted (item, acc_id) VALUES ('累计折旧对帐科目', '1502')");
    frm_value_hedui::ChkDZ.clear();
    frm_value_hedui w;
    EXPECT_EQ(w.windowTitle(), "累计折旧明细帐与总帐核对");
    EXPECT_EQ(w.dt1->Heading(3), "累计折旧值");
    EXPECT_EQ(w.lblAcc->text(), "累计折旧");
    EXPECT_EQ(w.txt_inf->text(), "累计折旧明细帐与总帐一致！");
    ASSERT_EQ(w.dt2->Rows(), 2);
    EXPECT_EQ(w.dt2->CellText(1, 0), "总帐合计");

    exec("UPDATE ledger SET bal_os = 1000");
    w.cboMonth_Click();
    EXPECT_EQ(w.txt_inf->text(), "累计折旧明细帐与总帐不一致！");
    EXPECT_EQ(w.dt2->Rows(), 2);

    // With its account gone the window makes no statement, and the ledger total falls to 0.
    exec("DELETE FROM acc_chart");
    w.txtAcc_Change();
    EXPECT_EQ(w.txt_inf->text(), "");
    EXPECT_EQ(w.dt2->CellText(1, 1), "0");
}

}  // namespace zcgl::test
