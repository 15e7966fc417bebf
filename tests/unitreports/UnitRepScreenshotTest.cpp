// Run by hand under a display to look at the windows:
//   ZCGL_SHOT_DIR=/tmp/shots xvfb-run -a build/tests/unitreports/test_unitreports \
//       --gtest_also_run_disabled_tests --gtest_filter='*UnitRepScreenshot*'
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "UnitRepFixture.h"
#include "shell/Rights.h"
#include "unitreports/FrmCardAll.h"
#include "unitreports/frmQUnitRep.h"

#include "support/Screenshots.h"

using namespace zcgl;

namespace {

// Seeds cards with different classes, values and ways of being added, so both windows have
// something to draw. It expects nothing of the pictures beyond the windows opening and the report
// saving.
class UnitRepScreenshot : public test::UnitRepFixture {
protected:
    static QString shot(const QString& name) { return test::ShotPath(name); }
    void SetUp() override
    {
        UnitRepFixture::SetUp();
        // The right is granted for the same function id that CurFunId names below, so the two must
        // change together.
        setRight("wang", "tj01", -1, -1);
        CurFunId = "tj01";
        CurCopyId = "001";
        // With three-character first-level classes, card code 00301 falls under class 003. A3
        // carries both an add_type and a dec_type, so one card supplies an increase and a
        // decrease.
        exec("insert into fix_code (code, name) values ('001', '房屋及构筑物'), ('002', '专用设备'), ('003', '通用设备'), "
             "('004', '交通运输设备'), ('005', '电气设备'), ('006', '电子产品及通信设备'), ('007', '图书文物及陈列品');"
             "insert into dept_info (dept_id, dept_name) values ('01', '办公室');"
             "insert into fix_card (card, code, Dept_Id, e_name, fix_state, add_type, dec_type, Value0, value, year_total) values "
             "('A1', '00101', '01', '办公楼', '0', '购买', NULL, 1250000, 1250000, 600),"
             "('A2', '00301', '01', '电脑', '1', '购买', NULL, 6800, 6800, 60),"
             "('A3', '00401', '01', '汽车', '1', '接受捐赠、赞助、奖励', '报废', 230000, 230000, 120);");
    }
};

TEST_F(UnitRepScreenshot, DISABLED_ChangeReportAndCards)
{
    frmQUnitRep w;
    w.resize(1200, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.BuildRep();
    w.dwRepDate()->setDate(QDate(2026, 12, 10));
    w.txtZbr()->setText("王会计");
    // Saving comes before the grab, so the picture shows a stored report instead of a freshly
    // built one.
    ASSERT_TRUE(w.SaveUnitRep(true));
    QTest::qWait(200);
    w.grab().save(shot("frmQUnitRep.png"));
    w.hide();

    FrmCardAll c;
    c.resize(1200, 600);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.ShowUnitCards(OwnUnitCode, true);
    QTest::qWait(200);
    c.grab().save(shot("FrmCardAll.png"));
}

// At the size it opens with; then the cards' list, wider than a portrait page, previewed.
TEST_F(UnitRepScreenshot, DISABLED_ChangeReportAtItsOwnSizeAndWideCardsPreview)
{
    frmQUnitRep w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.BuildRep();
    // The wait runs the event loop, letting pending layout and paint work finish before the grab.
    QTest::qWait(300);
    w.grab().save(shot("frmQUnitRep_own_size.png"));
    w.hide();

    FrmCardAll c;
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.ShowUnitCards(OwnUnitCode, true);
    // Set up before PrintCardList, because a modal preview keeps that call from returning until it
    // is closed.
    test::GrabNextModal(shot("FrmCardAll_preview.png"));
    c.PrintCardList(1);
}

}  // namespace
