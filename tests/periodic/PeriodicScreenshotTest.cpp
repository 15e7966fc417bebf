// Run by hand under a display to look at the windows:
//   ZCGL_SHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/periodic/test_periodic \
//       --gtest_also_run_disabled_tests --gtest_filter='*Screenshot*'
#include <QTest>
#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "common/PickerResult.h"
#include "periodic/frmBdlb.h"
#include "periodic/frmGzl.h"
#include "periodic/frmQtbd.h"
#include "periodic/frmZjqd.h"
#include "periodic/frm_value_hedui.h"

namespace zcgl::test {

class PeriodicScreenshot : public PeriodicFixture {
protected:
    // Shows the window before grabbing it, so layout and painting are those a user would see. The
    // directory in ZCGL_SHOT_DIR must exist beforehand: save() creates none.
    static void shoot(QWidget& w, const QString& name)
    {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Waiting runs the event loop for another 200 ms, which lets repaints and deferred work
        // queued by the first exposure finish before the picture is taken.
        QTest::qWait(200);
        w.grab().save(qEnvironmentVariable("ZCGL_SHOT_DIR") + u'/' + name);
    }
};

// The DISABLED_ prefix keeps ordinary runs from taking pictures; it asserts little beyond the
// windows being exposed.
TEST_F(PeriodicScreenshot, DISABLED_TheWindows)
{
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '财务科'), ('02', '设备科')");
    exec("INSERT INTO fix_code (code, name) VALUES ('01001', '房屋')");
    addCard({.card = "A1", .value0 = 125000});
    addCard({.card = "W1", .method = "工作量法", .value0 = 5000});
    // The figures agree with the card: 124000.00 before plus 1000.00 gives the 125000 that A1 was
    // added with.
    addChange("A1", "e", "原值调增", "2007-05-03", "1000.00", "124000.00");
    addChange("A1", "g", "计提折旧", "2007-05-31", "989.58", "125000");
    addChange("W1", "g", "计提折旧", "2007-05-31", "20", "5000");
    CurFunId = "qt01";
    frmBdlb::Start_Window("qa");
    shoot(*frmBdlb::Loaded(), "frmBdlb.png");
    // The double click on the first listed change brings up frmQtbd, which the next line takes
    // from Loaded().
    frmBdlb::Loaded()->dtChange_DblClick(0);
    shoot(*frmQtbd::Loaded(), "frmQtbd_stored.png");
    PickedCode.clear();
    frmQtbd::Loaded()->Start_Form("qm");
    shoot(*frmQtbd::Loaded(), "frmQtbd_transfer.png");
    // These two windows live on the heap behind Loaded(), unlike the stack windows below, so they
    // are deleted here, the one opened from the list first.
    delete frmQtbd::Loaded();
    delete frmBdlb::Loaded();
    {
        frmZjqd w;
        shoot(w, "frmZjqd.png");
    }
    {
        frmGzl w;
        shoot(w, "frmGzl.png");
    }
    {
        frm_value_hedui w;
        shoot(w, "frm_value_hedui.png");
    }
}

}  // namespace zcgl::test
