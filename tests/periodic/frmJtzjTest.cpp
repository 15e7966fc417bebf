/*
 * Tests the progress window of the depreciation run, from starting it to the question it asks at
 * the end. Some tests call the run on a window of their own, others go through Start(), which
 * returns when the run is over. The cancel button works only while the run lets events through, so
 * clicks are queued on timers beforehand. A cancelled run has to leave the period tables as they
 * were.
 */
#include "periodic/frmJtzj.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "shell/DataAccess.h"
#include "support/Hand.h"
#include "support/RealBoxes.h"

namespace zcgl::test {

class frmJtzjTest : public PeriodicFixture {
protected:
    void SetUp() override
    {
        PeriodicFixture::SetUp();
        CurFunId = QStringLiteral("zj02");
        addCard({.card = "A1"});
        addCard({.card = "A2"});
    }
    static QString logRows()
    {
        Recordset rs;
        // The second column is 1 once a log row has its leaving time, 0 while it is open.
        SysOpenRsVar(rs, "SELECT fun_id, out_date IS NOT NULL FROM syslogs ORDER BY log_id");
        QStringList rows;
        for (; !rs.Eof(); rs.MoveNext())
            rows << rs.Fields(0).toString() + ":" + rs.Fields(1).toString();
        return rows.join(' ');
    }
};

TEST_F(frmJtzjTest, RunShowsEveryCardAndClosesBothLogRows)
{
    {
        frmJtzj w;
        w.show();
        // Declines the depreciation list offered after the run.
        dialogs_.answer(vbCancel);
        w.zhejiu_jisuan();
        EXPECT_EQ(w.ProgressBar1->maximum(), 2);
        EXPECT_FALSE(w.cmdCancel->isEnabled());
        EXPECT_EQ(dialogs_.last().text, "本月固定资产已折旧完毕 是否显示折旧清单？");
        EXPECT_EQ(dialogs_.last().title, "计提折旧");
        EXPECT_FALSE(w.isVisible()) << "no empty progress window stays behind the question";
        // Both log rows are still open here although the window is hidden; they are closed when w
        // is destroyed at the end of the block.
        EXPECT_EQ(logRows(), "zj02:0 gd06:0");
    }
    EXPECT_EQ(logRows(), "zj02:1 gd06:1");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_change WHERE add_flag = 'g'").toInt(), 2);
}

TEST_F(frmJtzjTest, CancelPressedWhileRunningLeavesTheTablesAsTheyWere)
{
    const QString before = periodTables();
    frmJtzj w;
    w.show();
    // The click waits in the event queue and arrives only when the run processes events.
    QTimer::singleShot(0, w.cmdCancel, &QPushButton::click);
    w.zhejiu_jisuan();
    EXPECT_EQ(periodTables(), before);
    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_FALSE(w.cmdCancel->isEnabled());
    EXPECT_TRUE(w.isVisible()) << "the press only stops the run";
}

// While the run goes, its progress window takes the hand's click on 取消 and the window that
// started it takes nothing.
TEST_F(frmJtzjTest, TheRunsProgressTakesTheClickAndTheStarterWaits)
{
    const QString before = periodTables();
    QWidget starter;
    starter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&starter));
    // Starts as true so that the test fails if the timer never finds the window.
    bool starterHeard = true;
    QTimer atFirstCard;
    QObject::connect(&atFirstCard, &QTimer::timeout, [&] {
        auto* w = qobject_cast<frmJtzj*>(QApplication::activeModalWidget());
        // Until the first card is done and the window is on screen, the timer simply tries again
        // on its next tick.
        if (!w || w->ProgressBar1->value() < 1 || !QTest::qWaitForWindowExposed(w))
            return;
        // Stopped before the click, so a tick during the cancelling cannot click again.
        atFirstCard.stop();
        starterHeard = hand::reaches(&starter);
        hand::click(w->cmdCancel);
    });
    atFirstCard.start(0);
    frmJtzj::Start();
    atFirstCard.stop();
    EXPECT_FALSE(starterHeard);
    EXPECT_EQ(periodTables(), before) << "取消 stopped the run";
    EXPECT_TRUE(dialogs_.boxes().empty());
}

// The run's question belongs to the window the run was started from, which has the keys
// back afterwards, though another window took them when the box closed.
TEST_F(frmJtzjTest, TheQuestionAfterTheRunBelongsToTheWindowThatStartedIt)
{
    QWidget other, starter;
    other.show();
    starter.show();
    starter.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&starter));
    std::vector<QWidget*> owners;
    {
        const RealBoxes boxes([&](QMessageBox* box) {
            // The box is closed first and the keys moved after, so that the other window holds
            // them when the run goes on.
            box->done(QMessageBox::Cancel);
            KeysMoveTo(&other);
        });
        frmJtzj::Start();
        owners = boxes.owners;
    }
    EXPECT_EQ(owners, std::vector<QWidget*>{&starter});
    // Activation comes through the window system, so it is waited for, not read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &starter; }));
}

}  // namespace zcgl::test
