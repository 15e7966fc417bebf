// Run by hand under a display to look at the windows:
//   ZCGL_SHOT_DIR=/tmp/shots xvfb-run -a build/tests/bills/test_bills \
//       --gtest_also_run_disabled_tests --gtest_filter='*Screenshot*'
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/FrmBAddB.h"
#include "bills/FrmBConsB.h"
#include "bills/FrmBDecB.h"
#include "bills/FrmBDecBInsert.h"
#include "bills/FrmBSelfB.h"
#include "platform/DateW.h"
#include "platform/FlexGrid.h"
#include "platform/SystemPrinter.h"
#include "support/Screenshots.h"

using namespace zcgl;

namespace {

// Each test names a printer, fills a bill, saves it and grabs the window, then arms a grab for the
// modal preview and triggers m_prnview. The images are for a person to look at; the expectations
// check just the window's exposure and the saving.
class BillScreenshot : public test::BillFixture {
protected:
    static QString shot(const QString& name) { return test::ShotPath(name); }
    // Called ahead of the step that opens the modal window, because that step keeps control until
    // the window is closed.
    static void grabModal(const QString& file) { test::GrabNextModal(file); }
};

TEST_F(BillScreenshot, DISABLED_IncreaseBillTypedSavedAndPreviewed)
{
    // The printer object is shared by the whole program, so the name set here is cleared again at
    // the end; otherwise later tests would start with it.
    SystemPrinter().DeviceName = QStringLiteral("预览");
    FrmBAddB w;
    w.Prepare(false, QString());
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    typeText(w.TxtAtt, "2");
    w.txtdate->setDateText("2007-05-10");
    typeText(w.TxtUnitPer, "张三");
    typeText(w.TxtAssetPer, "李四");
    const QStringList lines[] = {{"02", "电脑", "P4", "3", "4500", "购入"},
                                 {"0101", "办公楼", "三层", "1", "1200000", "捐赠"},
                                 {"02", "打印机", "LJ1020", "2", "1250.5", "购入"}};
    // Columns 3 and 6 are skipped because the form fills them itself: class 02 brings the unit 台,
    // and 3 pieces at 4500 give the amount 13500.
    const int cols[] = {0, 1, 2, 4, 5, 7};
    // Rows are typed from the top down, since a row opens for editing after the one above it has
    // been filled.
    for (int row = 1; row <= 3; ++row) {
        for (int i = 0; i < 6; ++i) {
            FlexGrid* g = w.VfgSJ;
            // Enter leaves the old editor waiting for deletion. Flushing it here makes findChild
            // return the editor of the new cell and not the last one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            g->setCurrentCell(row, cols[i]);
            g->edit(g->currentIndex());
            auto* editor = g->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            typeText(editor, lines[row - 1][i]);
            QTest::keyClick(editor, Qt::Key_Return);
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.Command("m_save")->trigger();
    EXPECT_EQ(scalar("SELECT count(*) FROM BAddBInfo").toInt(), 3);
    QTest::qWait(200);
    w.grab().save(shot("increase_bill.png"));
    grabModal(shot("increase_bill_preview.png"));
    w.Command("m_prnview")->trigger();
    w.Unload();
    SystemPrinter().DeviceName.clear();
}

TEST_F(BillScreenshot, DISABLED_SelfMadeReport)
{
    SystemPrinter().DeviceName = QStringLiteral("预览");
    FrmBSelfB w;
    w.Prepare(false, QString());
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The figures fit together: 8000, 3000 and 800 add up to the 11800 of Text10.
    const char* values[][2] = {{"Text1", "锅炉"}, {"Text6", "LS-2"}, {"Text2", "12000"}, {"Text4", "1"},
                               {"Text9", "1"},    {"Text10", "11800"}, {"Text12", "8000"}, {"Text13", "3000"},
                               {"Text14", "800"}, {"TxtPrincipal3", "王工"}};
    // Typed text does not move the focus, so each field's leaving is reported by hand with
    // FieldLeft before the next one is typed.
    for (const auto& v : values) {
        retype(w.findChild<QLineEdit*>(v[0]), QString::fromUtf8(v[1]));
        w.FieldLeft(v[0]);
    }
    w.findChild<DateW*>("TxtDate3")->setDateText("2007-05-20");
    EXPECT_TRUE(w.SaveBill());
    QTest::qWait(200);
    w.grab().save(shot("self_report.png"));
    grabModal(shot("self_report_preview.png"));
    w.Command("m_prnview")->trigger();
    w.Unload();
    SystemPrinter().DeviceName.clear();
}

TEST_F(BillScreenshot, DISABLED_DecreaseBillPickedSavedPostedAndPreviewed)
{
    SystemPrinter().DeviceName = QStringLiteral("预览");
    CurFunId = QStringLiteral("bd02");
    // Both cards are added before 2007-05-20, the day the bill carries, because a decrease dated
    // before a card's addition is refused.
    exec("INSERT INTO fix_card (card, CardCode, code, e_name, E_Type, E_Unit, Dept_Id, numb, fix_dj, value, add_date) "
         "VALUES ('0200001', '07-00001', '02', '车床', 'C620', '台', '01', 1, 38000, 38000, '2006-03-01'), "
         "('0200002', '07-00002', '02', '电脑', 'P4', '台', '01', 2, 4500, 9000, '2007-01-05')");
    const FrmBDecB::CardPicker real = FrmBDecB::PickCards;
    FrmBDecB::PickCards = [](const QString& dept, const QStringList& onBill) {
        FrmBDecBInsert picker;
        picker.Dept_Id = dept;
        picker.OnBill = onBill;
        picker.Load();
        picker.CboType->setCurrentIndex(2);
        picker.LoadCards();
        picker.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&picker));
        picker.grab().save(shot("decrease_picker.png"));
        // Saving comes before CardList and dept_name are read, as these two are what the picker
        // hands back to the bill.
        picker.MnuFile_Save();
        return std::optional<FrmBDecB::Picked>({picker.CardList, picker.dept_name});
    };
    FrmBDecB w;
    w.Prepare(false, QString());
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.m_insert_Click();
    w.CboType->setCurrentIndex(0);
    w.txtdate->setDateText("2007-05-20");
    typeText(w.TxtUser, "赵六");
    EXPECT_TRUE(w.SaveBill());
    // Both the grab and the answer are prepared before m_dec_Click, which asks its question while
    // it runs.
    grabModal(shot("decrease_post.png"));
    dialogs_.answer(vbOK);
    w.m_dec_Click();
    QTest::qWait(200);
    w.grab().save(shot("decrease_bill.png"));
    grabModal(shot("decrease_bill_preview.png"));
    w.Command("m_prnview")->trigger();
    w.Unload();
    FrmBDecB::PickCards = real;
    SystemPrinter().DeviceName.clear();
}

TEST_F(BillScreenshot, DISABLED_ConstructionBill)
{
    SystemPrinter().DeviceName = QStringLiteral("预览");
    CurFunId = QStringLiteral("bd03");
    FrmBConsB w;
    w.Prepare(false, QString());
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.CboDept->setCurrentIndex(1);
    w.TxtDate[2]->setDateText("2007-05-20");
    const QStringList cells[] = {{"0101 办公楼", "职工活动中心", "栋", "1200", "800000", "200000", "150000", ""},
                                 {"02 设备", "锅炉房", "座", "80", "", "", "60000", "5000"}};
    // Bill lines start at grid row 2 and column 0 is left alone, so cells[1][2], the unit 座, lands
    // in row 3, column 3. The text goes straight into the cells without an editor.
    for (int i = 0; i < 2; ++i)
        for (int col = 1; col <= 8; ++col)
            w.VfgSJ->setTextMatrix(2 + i, col, cells[i][col - 1]);
    EXPECT_TRUE(w.SaveBill());
    QTest::qWait(200);
    w.grab().save(shot("construction_bill.png"));
    grabModal(shot("construction_bill_preview.png"));
    w.Command("m_prnview")->trigger();
    w.Unload();
    SystemPrinter().DeviceName.clear();
}

}  // namespace
