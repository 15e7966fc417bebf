// The windows on an account set; with ZCGL_SHOT_DIR set they are also saved as pictures:
//   ZCGL_SHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/stats/test_stats \
//       --gtest_filter='StatWindowTest.*'
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "StatsFixture.h"
#include "exchange/ClsSendGet.h"
#include "platform/FlexGrid.h"
#include "shell/Rights.h"
#include "stats/FrmTjZcFlQk.h"
#include "stats/FrmTjZcQk.h"
#include "stats/StatRows.h"

using namespace zcgl;
using namespace zcgl::stats;
using namespace zcgl::test;

namespace {

// Fixture for the two entry windows. Dialog answers are queued in dialogs_ before the call that
// opens the dialogs, in the order they will appear.
class StatWindowTest : public StatsFixture {
protected:
    void SetUp() override
    {
        StatsFixture::SetUp();
        // The exchange settings are shared by the whole process, so a copy is kept here and put
        // back in TearDown; otherwise later tests would see this test's folder.
        places_ = ExchangeSettings();
        ExchangeSettings().programFolder = folder() + "/prog";
        // The function whose rights setRight() changes further down.
        CurFunId = "tj02";
        CurYear = "2007";
    }
    void TearDown() override
    {
        ExchangeSettings() = places_;
        StatsFixture::TearDown();
    }
    void shot(QWidget& w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ZCGL_SHOT_DIR");
        if (dir.isEmpty())
            return;
        w.resize(1250, 800);
        w.show();
        QTest::qWait(100);
        w.grab().save(dir + "/" + name);
    }
    // Finds a line by unit code and IfSum, since a unit can have both an own line and a summary
    // line. Making it current loads its figures into VfgBj. Row 0 is the heading; false means no
    // such line.
    static bool selectUnit(StatWindow& w, const QString& code, const QString& ifSum)
    {
        FlexGrid* g = w.VfgUnit();
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 0) == code && g->TextMatrix(r, 2) == ifSum) {
                g->setCurrentCell(r, 0);
                return true;
            }
        return false;
    }
    // A county sums its own figures and sends them up to its city, which receives and sums.
    template <class Window>
    void countyToCity(const StatTable& t, const QString& stem, int line)
    {
        own("130102", "长安区工会", true);
        put(t, "130102", "0", t.keys[0], 3, {{stem + "4", 21.5}, {stem + "5", 3}});
        const QString pkg = folder() + "/county.Dbt";
        {
            // The block ends the county's window before the table is emptied and the own unit
            // changes under it.
            Window w;
            // Summing before sending puts two lines in the package, the own figures and the
            // summary.
            w.CmdSum_Click();
            dialogs_.answerFile(pkg).answer(vbOK);
            w.Send();
        }
        // From here on the county's rows can only come from the package.
        exec("DELETE FROM " + t.name);
        own("130100", "石家庄工会（*）", true);
        // own() deletes the register entry marked as self, which was the county, so it is entered
        // again as an ordinary unit.
        unit("130102", "长安区工会");
        Window w;
        dialogs_.answerFile(pkg).answer(vbYes).answer(vbOK);
        w.Receive();
        ASSERT_EQ(w.Page().rows().size(), 2);   // the county's own and summary lines
        w.CmdSum_Click();
        ASSERT_TRUE(selectUnit(w, "130100", "1"));
        EXPECT_EQ(w.VfgUnit()->TextMatrix(w.VfgUnit()->currentRow(), 1), "石家庄工会（汇总）");
        EXPECT_EQ(w.VfgBj()->TextMatrix(w.BjRow(line), w.BjCol(4)), "21.5");
        EXPECT_EQ(w.VfgBj()->TextMatrix(w.BjRow(line), w.BjCol(5)), "3");
        // Column 6 is the total: 21.5 + 3.
        EXPECT_EQ(w.VfgBj()->TextMatrix(w.BjRow(line), w.BjCol(6)), "24.5");
        // In the city's summary digit 4 is locked, while digit 3, the city's own level, stays
        // open.
        EXPECT_TRUE(w.BjLocked(w.BjRow(line), w.BjCol(4)));
        EXPECT_FALSE(w.BjLocked(w.BjRow(line), w.BjCol(3)));
        w.SSTab1()->setCurrentIndex(1);
        shot(w, t.name + "_city.png");
    }

private:
    ExchangePlaces places_;
};

}  // namespace

TEST_F(StatWindowTest, SituationTableFromCountyToCity)
{
    countyToCity<FrmTjZcQk>(ZcQkTable(), "ZcZe", ZcQkTable().lineOf("0", "ZcZe"));
}

TEST_F(StatWindowTest, ClassificationTableFromCountyToCity)
{
    countyToCity<FrmTjZcFlQk>(ZcFlQkTable(), "ZcZe", 0);
}

// Edits on both pages are kept by one 保存; a refused right writes nothing.
TEST_F(StatWindowTest, OneSaveKeepsBothGridsAndNeedsTheWriteRight)
{
    own("130000", "河北工会", true);
    put(ZcQkTable(), "130000", "0", "0", 1, {{"Sydws2", 5}, {"Tjdws2", 4}});
    // A city's summary is what the province's subordinates page lists, so this row can be edited
    // on the second page.
    put(ZcQkTable(), "130100", "1", "0", 2, {{"ZcZe3", 12}});
    FrmTjZcQk w;
    ASSERT_TRUE(selectUnit(w, "130000", "0"));
    const int row = w.BjRow(ZcQkTable().lineOf("0", "Sydws"));
    EXPECT_EQ(w.VfgBj()->TextMatrix(row, w.BjCol(2)), "5");
    w.VfgBj()->setTextMatrix(row, w.BjCol(2), "6");
    EXPECT_EQ(w.VfgBj()->TextMatrix(row, w.BjCol(6)), "6");
    ASSERT_EQ(w.Page().rows().size(), 1);
    FlexGrid* xj = w.VfgXj();
    // Three leading columns, two figures of five columns each, then digit 3 in second place:
    // column 14.
    const int zcZe3 = 3 + 2 * 5 + 1;
    xj->setCurrentCell(2, zcZe3);
    // Typed through the real editor, as a user would. selectAll() makes "13" replace the old text
    // instead of joining it, and Return commits it.
    xj->edit(xj->currentIndex());
    auto* editor = xj->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "13");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(w.Button("保存")->isEnabled());

    // The window is already open, so the right has to be looked up when 保存 is pressed. The refusal
    // shows a box, answered in advance.
    setRight("wang", "tj02", -1, 0);
    dialogs_.answer(vbOK);
    w.Button("保存")->trigger();
    EXPECT_EQ(fig(ZcQkTable(), "130000", "0", "0", "Sydws2"), 5);

    // The refused edits are still in the grids, so the same button now stores them without
    // retyping.
    setRight("wang", "tj02", -1, -1);
    // Only one page is in front, yet both edits must be stored.
    w.SSTab1()->setCurrentIndex(1);
    w.Button("保存")->trigger();
    EXPECT_EQ(fig(ZcQkTable(), "130000", "0", "0", "Sydws2"), 6);
    EXPECT_EQ(fig(ZcQkTable(), "130100", "1", "0", "ZcZe3"), 13);
    EXPECT_FALSE(w.Button("保存")->isEnabled());
    shot(w, "TjZcQk_subordinates.png");
}

TEST_F(StatWindowTest, CardFiguresOnlyForTheOwnFigures)
{
    own("130100", "石家庄工会", true);
    exec("INSERT INTO fix_card (card, code, value) VALUES ('1', '00101', 123456.78)");
    FrmTjZcFlQk w;
    ASSERT_TRUE(selectUnit(w, "130100", "0"));
    w.GetCardZcFl();
    // The card's 123456.78 is shown in units of ten thousand with two places: 12.345678 becomes
    // 12.35.
    EXPECT_EQ(w.VfgBj()->TextMatrix(w.BjRow(2), w.BjCol(3)), "12.35");
    EXPECT_EQ(w.VfgBj()->TextMatrix(w.BjRow(1), w.BjCol(3)), "12.35");
    EXPECT_TRUE(w.BjLocked(w.BjRow(2), w.BjCol(3)));
    EXPECT_FALSE(w.BjLocked(w.BjRow(0), w.BjCol(3)));
    dialogs_.answer(vbOK);
    // The empty total is less than the 12.35 of fixed assets, so the save stops with a message.
    w.SaveBjZcFlQk();   // 资产总额 was emptied by the card figures
    EXPECT_EQ(dialogs_.boxes().back().text, "“资产总额”大于或等于“固定资产”！");
    shot(w, "TjZcFlQk_cards.png");
    put(ZcFlQkTable(), "130100", "1", "1", 2, {{"ZcZe3", 1}});
    // The summary row was written straight to the table, so the window must reload its list before
    // the row can be selected.
    w.LoadZcFlQkUnits();
    ASSERT_TRUE(selectUnit(w, "130100", "1"));
    dialogs_.answer(vbOK);
    w.GetCardZcFl();
    EXPECT_EQ(dialogs_.boxes().back().text, "不是本单位不能取数");
}
