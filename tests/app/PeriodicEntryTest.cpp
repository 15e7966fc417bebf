/*
 * Runs menu items of the periodic work by name through RunEntry and checks the windows, messages
 * and database rows that result: depreciation, month end, changes to a card's value, workload and
 * the depreciation list. Windows opened this way are mostly found in the hash open under their
 * form name, while the change windows are searched for among the application's top-level widgets.
 * The fixture signs in and registers the forms before a test starts. Each test deletes the windows
 * it opened.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "common/AccountSetFixture.h"
#include "common/AssetSettings.h"
#include "platform/DataTable.h"
#include "platform/DateW.h"
#include "shell/Rights.h"

using namespace zcgl;

namespace {

class PeriodicEntry : public test::AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        signIn();
        FormRegistry::RegisterAll();
        // DeprOn is shared by the whole program, so TearDown switches it off again; otherwise the
        // setting would carry over into tests that follow in the same run.
        DeprOn = true;
    }
    void TearDown() override
    {
        DeprOn = false;
        TestDataFolder::TearDown();
    }
    // Filled by RunEntry, keyed by form name. QPointer does not own the window and turns null once
    // it is deleted, so an entry never dangles.
    QHash<QString, QPointer<QWidget>> open;
};

TEST_F(PeriodicEntry, TheDepreciationItemRunsTheDepreciationAfterItsQuestions)
{
    exec("INSERT INTO fix_card (card, dec_method, Value0, sal_ratio, year_total, add_date) "
         "VALUES ('A1', '平均年限法', 12000, 5, 120, '2007-01-02')");
    // Answers are used up in this order, one per question; the final vbCancel declines the offer
    // to show the depreciation list.
    dialogs_.answer(vbOK).answer(vbOK).answer(vbCancel);
    RunEntry("ZJ_jtzj", open);
    EXPECT_EQ(dialogs_.last().text, "本月固定资产已折旧完毕 是否显示折旧清单？");
    // Straight-line amount for one month: 12000 less 5 percent salvage is 11400, and 11400 / 120
    // months = 95.00.
    EXPECT_EQ(scalar("SELECT a_chan_info FROM fix_change WHERE add_flag = 'g'").toString(), "95.00");
    // Each log row gives its function id and 1 if its closing time was stamped, so the expected
    // text means two entries, both closed.
    EXPECT_EQ(SysConn->Scalar("SELECT group_concat(fun_id || ':' || (out_date IS NOT NULL)) FROM syslogs").toString(),
              "zj02:1,gd06:1");
    EXPECT_TRUE(FormRegistry::Has("frmJtzj.zhejiu_jisuan"));
}

TEST_F(PeriodicEntry, TheMonthEndItemOpensTheMonthEndWindow)
{
    RunEntry("Tar_General", open);
    ASSERT_TRUE(open.value("frmMJZ"));
    EXPECT_TRUE(open.value("frmMJZ")->isVisible());
    EXPECT_EQ(open.value("frmMJZ")->windowTitle(), "月末结帐");
    delete open.value("frmMJZ");
    EXPECT_TRUE(FormRegistry::Has("frmMJZ"));
}

// The month-end window takes the keyboard from the main window, so its Alt keys and Esc
// reach it. The offscreen platform activates every window it shows; under a window manager
// (QT_QPA_PLATFORM=xcb) a tool window that is only shown stays without the keyboard.
TEST_F(PeriodicEntry, TheMonthEndWindowTakesTheKeyboard)
{
    QWidget main;
    main.show();
    main.activateWindow();
    // The main window must really be active first, or the later check would not show that the
    // month-end window took the keyboard from it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    RunEntry("Tar_General", open);
    // Esc may hide the window or delete it. The QPointer allows for both: it is null after a
    // deletion, and the closing delete then does nothing.
    QPointer<QWidget> w = open.value("frmMJZ");
    ASSERT_TRUE(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(QApplication::activeWindow(), w.data());
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->window(), w.data());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(!w || w->isHidden());
    // Esc must act on the month-end window alone.
    EXPECT_TRUE(main.isVisible());
    delete w;
}

}  // namespace

namespace {

TEST_F(PeriodicEntry, TheChangeItemsOpenTheListAndAnIncreaseEnteredThereReachesTheCard)
{
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '财务科')");
    exec("INSERT INTO fix_code (code, name) VALUES ('01001', '房屋')");
    exec("INSERT INTO fix_card (card, e_name, code, Dept_Id, value, add_date) "
         "VALUES ('A1', '车床', '01001', '01', 1000, '2007-01-02')");
    RunEntry("原值增加", open);
    QWidget* listWindow = nullptr;
    // Hidden widgets are passed over, so a leftover window of the same name is not mistaken for
    // the one just opened.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmBdlb" && w->isVisible())
            listWindow = w;
    ASSERT_TRUE(listWindow);
    EXPECT_EQ(listWindow->windowTitle(), "变动列表 — 原值增加");
    listWindow->findChild<QAction*>("mnuEditQa")->trigger();
    QWidget* entry = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmQtbd" && w->isVisible())
            entry = w;
    ASSERT_TRUE(entry);
    auto* card = entry->findChild<QLineEdit*>("txtKpbh");
    entry->activateWindow();
    card->setFocus();
    // Key events, unlike setText, run the field's own keyboard handling, as when a user types the
    // card number and presses Return.
    QTest::keyClicks(card, "A1");
    QTest::keyClick(card, Qt::Key_Return);
    auto* amount = entry->findChild<QLineEdit*>("txtBdje");
    amount->setFocus();
    QTest::keyClicks(amount, "200");
    entry->findChild<DateW*>("dwBdrq")->setDateText("2007-05-10");
    entry->findChild<QAction*>("tlbQtbd.保存")->trigger();
    // The card started at 1000 and the entry adds 200. It is the only card, so the query needs no
    // WHERE.
    EXPECT_EQ(scalar("SELECT value FROM fix_card").toDouble(), 1200);
    // The list has stayed open since before the entry, so its row shows that saving also refreshed
    // it. Column 9, counted from 0, holds the new value 1200.00, not the increase of 200.
    auto* grid = listWindow->findChild<DataTable*>("dtChange");
    ASSERT_EQ(grid->Rows(), 1);
    EXPECT_EQ(grid->CellText(0, 9), "1200.00");
    // The entry window goes first: if it were a child of the list, deleting the list would already
    // destroy it, and the second delete would hit a dead pointer.
    delete entry;
    delete listWindow;
    EXPECT_TRUE(FormRegistry::Has("frmBdlb.Start_Window"));
}

TEST_F(PeriodicEntry, TheWorkloadAndDepreciationListItemsOpenTheirWindows)
{
    RunEntry("ZJ_gzl", open);
    ASSERT_TRUE(open.value("frmGzl"));
    EXPECT_EQ(open.value("frmGzl")->windowTitle(), "工作量");
    RunEntry("ZJ_zjqd", open);
    ASSERT_TRUE(open.value("frmZjqd"));
    EXPECT_EQ(open.value("frmZjqd")->windowTitle(), "折旧清单");
    // The month is compared as text, so its leading zero counts: 5 would not match.
    EXPECT_EQ(open.value("frmZjqd")->property("copy_month").toString(), "05");
    delete open.value("frmGzl");
    delete open.value("frmZjqd");
    EXPECT_TRUE(FormRegistry::Has("frmGzl"));
    EXPECT_TRUE(FormRegistry::Has("frmZjqd"));
}

}  // namespace
