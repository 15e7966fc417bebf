#include <QAction>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "periodic/frmBdlb.h"
#include "periodic/frmQtbd.h"
#include "platform/DateW.h"
#include "platform/TypingLimit.h"

namespace zcgl::test {

namespace {

// A stored text longer than any of the entry window's limits.
const QString Long = QString(120, u'长') + QStringLiteral("-end");

class LoadedChangeTexts : public PeriodicFixture {
protected:
    void SetUp() override
    {
        PeriodicFixture::SetUp();
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '财务科'), ('02', '设备科')");
        exec("INSERT INTO fix_code (code, name) VALUES ('01001', '房屋')");
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 0)");
        setRight(CurUserId, "qt02", -1, -1);
    }
    void TearDown() override
    {
        delete frmQtbd::Loaded();
        delete frmBdlb::Loaded();
        PeriodicFixture::TearDown();
    }
};

// A stored change opened from its list shows its card number and reason whole, though longer
// than their boxes' limits; a save after its date was changed keeps them whole.
TEST_F(LoadedChangeTexts, AStoredTextIsSavedBackWhole)
{
    addCard({.card = Long, .value0 = 1000});
    addChange(Long, "e", "原值调减", "2007-05-03", "100.00", "1000.00");
    exec("UPDATE fix_change SET chan_reason = ?", {Long});
    CurFunId = "qt02";
    frmBdlb::Start_Window("qd");
    frmBdlb::Loaded()->dtChange_DblClick(0);
    frmQtbd& w = *frmQtbd::Loaded();
    for (const QLineEdit* box : {w.txtKpbh, w.txtBdyy}) {
        const TypingLimit* limit = TypingLimit::of(box);
        ASSERT_NE(limit, nullptr) << box->objectName().toStdString();
        EXPECT_GT(limit->measure(Long), limit->limit()) << box->objectName().toStdString();
        EXPECT_EQ(box->text(), Long) << box->objectName().toStdString();
    }
    ASSERT_TRUE(w.tbSave->isVisible() && w.tbSave->isEnabled());
    w.dwBdrq->setDateText("2007-05-10");
    w.tbSave->trigger();
    EXPECT_EQ(scalar("SELECT chan_date || '|' || card || '|' || chan_reason FROM fix_change").toString(),
              "2007-05-10|" + Long + "|" + Long);
}

}  // namespace

}  // namespace zcgl::test
