// Run by hand under a display to look at the windows:
//   ZCGL_SHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/approval/test_approval \
//       --gtest_also_run_disabled_tests --gtest_filter='*Screenshot*'
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "approval/ApprovalFixture.h"
#include "approval/FrmBBpBfBs.h"
#include "approval/FrmBBpDbBm.h"
#include "approval/FrmBBpPyPk.h"
#include "platform/DateW.h"
#include "platform/SystemPrinter.h"
#include "support/Screenshots.h"

using namespace zcgl;

namespace {

// Each test fills in a bill through the window, saves it, checks the number of stored lines and
// then takes pictures of the window and its print preview. The DISABLED_ prefix keeps the tests
// out of a normal run.
class ApprovalScreenshot : public test::ApprovalFixture {
protected:
    static QString shot(const QString& name) { return test::ShotPath(name); }
    static void grabModal(const QString& file) { test::GrabNextModal(file); }

    // Entry k of a line goes into grid column cols[k], and the first line goes into row 2. With
    // columns 0, 1, 2, 4 the fourth entry is typed into column 4 and column 3 is left alone. Each
    // line needs at least as many entries as there are columns.
    static void typeLines(FlexGrid* g, const QList<QStringList>& lines, const QList<int>& cols)
    {
        for (int i = 0; i < lines.size(); ++i)
            for (int k = 0; k < cols.size(); ++k)
                typeCell(g, 2 + i, cols[k], lines[i][k]);
    }
};

TEST_F(ApprovalScreenshot, DISABLED_ScrapBillTypedSavedAndPreviewed)
{
    SystemPrinter().DeviceName = QStringLiteral("预览");
    FrmBBpBfBs w;
    w.Prepare(false, QString(), {});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.CboDw->setCurrentIndex(w.CboDw->findText("一分厂"));
    typeText(w.TxtAtt, "2");
    const char* names[][2] = {{"TxtLedger1", "钱七"}, {"TxtPrincipal1", "孙八"}, {"TxtLedger2", "周九"},
                              {"TxtTransPer2", "吴十"}, {"TxtPrincipal3", "郑工"}, {"TxtPrincipal4", "赵六"},
                              {"TxtTransPer4", "王五"}};
    // The boxes are found by object name, and the text is converted from UTF-8 before it is typed
    // character by character.
    for (const auto& n : names)
        typeText(w.findChild<QLineEdit*>(n[0]), QString::fromUtf8(n[1]));
    w.findChild<DateW*>("TxtDate4")->setDateText("2007-05-20");
    typeLines(w.VfgSJ, {{"02", "车床", "C620", "2", "4500", "12年", "磨损报废"}, {"0101", "仓库", "砖混", "1", "80000.5", "30年", "危房"}},
              {0, 1, 2, 4, 5, 7, 8});
    w.Command("m_save")->trigger();
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpBfBsInfo").toInt(), 2);
    // Lets pending events run, so that the picture shows the window as it is after the save.
    QTest::qWait(200);
    w.grab().save(shot("scrap_bill.png"));
    // Has to be set up before the preview command, because a modal window holds up the code after
    // the trigger until it is closed.
    grabModal(shot("scrap_bill_preview.png"));
    w.Command("m_prnview")->trigger();
    w.Unload();
    // The printer settings outlive the test, so the name is cleared for the next one.
    SystemPrinter().DeviceName.clear();
}

TEST_F(ApprovalScreenshot, DISABLED_TransferBillTypedSavedAndPreviewed)
{
    SystemPrinter().DeviceName = QStringLiteral("预览");
    // The fixture starts with bp03, the function of the scrap bill; the transfer window runs under
    // bp01.
    CurFunId = QStringLiteral("bp01");
    FrmBBpDbBm w;
    w.Prepare(false, QString(), {});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.CboDjLx->setCurrentIndex(2);
    // The handler is called directly after the index is set, so that the window follows the new
    // bill type before the receiver is entered.
    w.CboDjLx_Click();
    // A free buyer name that is not among the stored units, so it is entered as text and not
    // picked from the list.
    w.CboJsDw->setEditText("城东回收站");
    typeText(w.findChild<QLineEdit*>("TxtPrincipal1"), "刘经理");
    typeText(w.findChild<QLineEdit*>("TxtLedger3"), "钱七");
    w.findChild<DateW*>("TxtDate3")->setDateText("2007-05-20");
    typeLines(w.VfgSJ, {{"02", "旧货车", "东风", "1", "8年", "50000", "12000"}}, {0, 1, 2, 4, 5, 6, 7});
    typeCell(w.VfgSum, 2, 1, "车辆老化，变卖处理");
    w.Command("m_save")->trigger();
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpDbBmInfo").toInt(), 1);
    QTest::qWait(200);
    w.grab().save(shot("transfer_bill.png"));
    grabModal(shot("transfer_bill_preview.png"));
    w.Command("m_prnview")->trigger();
    w.Unload();
    SystemPrinter().DeviceName.clear();
}

TEST_F(ApprovalScreenshot, DISABLED_StocktakeBillTypedSavedReopenedAndPreviewed)
{
    SystemPrinter().DeviceName = QStringLiteral("预览");
    // The fixture grants rights on bp03 and bp01 only, so the stocktake function needs its own
    // here.
    setRight("wang", "bp02", -1, -1);
    CurFunId = QStringLiteral("bp02");
    {
        FrmBBpPyPk w;
        w.Prepare(false, QString(), {});
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.CboDw->setCurrentIndex(w.CboDw->findText("一分厂"));
        typeText(w.TxtAtt, "1");
        const char* names[][2] = {{"TxtLedger1", "钱七"}, {"TxtPrincipal2", "孙八"}, {"TxtLedger3", "周九"},
                                  {"TxtPrincipal3", "吴十"}, {"TxtTransPer3", "郑工"}, {"TxtPrincipal4", "赵六"}};
        for (const auto& n : names)
            typeText(w.findChild<QLineEdit*>(n[0]), QString::fromUtf8(n[1]));
        w.findChild<DateW*>("TxtDate3")->setDateText("2007-05-20");
        typeLines(w.VfgSJ, {{"02", "车床", "C620", "4500", "3", "5", "盘点多出"}, {"0101", "仓库", "砖混", "80000.5", "1", "2", "漏记"}},
                  {0, 1, 2, 4, 5, 7, 13});
        w.Command("m_save")->trigger();
        EXPECT_EQ(scalar("SELECT count(*) FROM BBpPyPkInfo").toInt(), 2);
        QTest::qWait(200);
        w.grab().save(shot("stocktake_bill.png"));
        grabModal(shot("stocktake_bill_preview.png"));
        w.Command("m_prnview")->trigger();
        w.Unload();
    }
    // Drops the shared preview window now and not only in TearDown, so that the reopened bill
    // starts without the one used above.
    frmCell::DropDefault();
    FrmBBpPyPk r;
    // Opens the bill saved above, by its number and unit: it is the first stocktake bill in this
    // account set, and 110100 is the code of 一分厂 chosen there.
    r.Prepare(true, "YkBp200700001", {"110100"});
    r.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r));
    QTest::qWait(200);
    r.grab().save(shot("stocktake_bill_readonly.png"));
    r.Unload();
    SystemPrinter().DeviceName.clear();
}

}  // namespace
