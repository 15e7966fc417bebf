/*
 * Drives the main window and the entry table behind its items, from loading and group changes to
 * the windows that RunEntry opens. RunEntry looks up a tag, checks rights and the depreciation
 * switch, then opens a form or calls a starter found in FormRegistry; tests put their own forms,
 * filters and starters there to see what was asked for. Boxes are answered from a queue filled
 * beforehand, except where real boxes are answered by keys. Globals such as DeprOn, CurMonth and
 * BizDate carry state between the tests and the code, so each test sets the ones it depends on.
 * The last tests sweep all windows in several fonts and repeat the focus-sensitive cases under a
 * window manager.
 */
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <QStatusBar>
#include <QTimer>
#include <QDir>
#include <QFontDatabase>
#include <gtest/gtest.h>

#include "BooksSetUp.h"
#include "common/AssetSettings.h"
#include "shell/FunctionIds.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"
#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "app/MenuPictures.h"
#include "app/frmLog.h"
#include "support/StatementWatch.h"
#include "app/frmabt_w.h"
#include "app/frmmain.h"
#include "periodic/frmMJZ.h"
#include "print/frmCell.h"
#include "unitreports/ZcqkbBook.h"
#include "support/RealBoxes.h"
#include "support/Screenshots.h"
#include "support/TestDataFolder.h"
#include "support/WindowManager.h"
#include "WindowSweep.h"

using namespace zcgl;

namespace {

// The tests start signed in as wang, with the globals set to the open period and the first-start
// flag off, so that loading the main window shows no box that a test did not ask for.
class MainWindow : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        signIn();
        DataFolder = folder();
        CurYear = QString::number(copy_.year);
        CurMonth = QString("%1").arg(copy_.month, 2, 10, QChar('0'));
        StartMonth = CurMonth;
        BizDate = QDate(copy_.year, copy_.month, 1);   // in the open period: no warning unless a test wants it
        DataExecute("UPDATE copys SET iffirstgd = 0");   // no first-start question unless a test wants it
    }
    void TearDown() override
    {
        // Windows still up are closed before the base class tears down its data, so none is left
        // over for the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        TestDataFolder::TearDown();
    }
    // Loads a main window; the caller answers the boxes its load shows.
    std::unique_ptr<frmmain> load()
    {
        // Form_Load is called directly and the window is not shown; tests that depend on
        // visibility, activation or focus call show themselves.
        auto w = std::make_unique<frmmain>();
        w->Form_Load();
        return w;
    }
    // Converts pixels to twips at 15 to the pixel, the ratio at 96 dpi. A position of 4000 twips
    // falls between pixels 266 and 267, hence the tolerance of 15 in the comparisons.
    QRect twips(QWidget* w) { return QRect(w->x() * 15, w->y() * 15, w->width() * 15, w->height() * 15); }
};

TEST_F(MainWindow, OpensOnTheFirstGroupWithItemsFourToARow)
{
    auto w = load();
    EXPECT_EQ(w->windowTitle(), "澄岫财务软件--资产管理");
    ASSERT_EQ(w->LblButton.size(), 11);
    EXPECT_EQ(w->LblButton[10]->text(), "退    出");
    EXPECT_EQ(w->LblButton[6]->text(), "报    表");
    EXPECT_EQ(w->CurrentGroup(), "编码设置");
    ASSERT_EQ(w->ItemCount(), 8);
    const int lefts[] = {4000, 5700, 7400, 9100};
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        // Items fill rows of four: item 5 has column index (5 - 1) % 4 = 0, so it is back at left
        // 4000, one row pitch of 1235 down at top 3735.
        EXPECT_NEAR(twips(w->ImgItem[k]).left(), lefts[(k - 1) % 4], 15);
        EXPECT_NEAR(twips(w->ImgItem[k]).top(), k <= 4 ? 2500 : 2500 + 1235, 15);
        EXPECT_NEAR(twips(w->LblItem[k]).top(), twips(w->ImgItem[k]).top() + 645 + 100, 15);
        EXPECT_TRUE(w->ImgItem[k]->isVisible() || !w->isVisible());
    }
    EXPECT_EQ(w->LblItem[1]->text(), "单位信息");
    EXPECT_EQ(w->ImgItem[1]->property("Tag").toString(), "单位编码");
    // The window itself has not been shown, so isVisible would be false for any child; isVisibleTo
    // tells whether the template would appear along with its parent.
    EXPECT_FALSE(w->ImgItem[0]->isVisibleTo(w.get())) << "the template stays hidden";
    // Group buttons stand 400 twips apart.
    EXPECT_NEAR(twips(w->Image1[3]).top() - twips(w->Image1[2]).top(), 400, 15);
}

TEST_F(MainWindow, GroupsRebuildTheirItemsAndExitAsksFirst)
{
    auto w = load();
    w->show();
    w->GroupClick(7);
    EXPECT_EQ(w->CurrentGroup(), "统计分析");
    ASSERT_EQ(w->ItemCount(), 11);
    int perRow[3] = {0, 0, 0};
    // Recovers the row from the position. The added 100 absorbs pixel rounding: a top of 2500
    // reads back as 2490, and without it the first row would depend on how a negative number is
    // divided. The third row reads 4965, giving 2565 / 1235 = 2.
    for (int k = 1; k <= 11; ++k)
        ++perRow[(twips(w->ImgItem[k]).top() - 2500 + 100) / 1235];
    EXPECT_EQ(perRow[0], 4);
    EXPECT_EQ(perRow[1], 4);
    EXPECT_EQ(perRow[2], 3);
    // The chosen group shows its Image3 in place of its Image1, while the other groups keep their
    // Image1.
    EXPECT_TRUE(w->Image3[7]->isVisible());
    EXPECT_FALSE(w->Image1[7]->isVisible());
    EXPECT_TRUE(w->Image1[0]->isVisible());

    QLabel* before = w->ImgItem[1];
    // A QPointer turns null when its label is destroyed, so the old items have to be gone by the
    // time GroupClick returns, not merely hidden.
    QPointer<QLabel> watch(before);
    w->GroupClick(7);
    EXPECT_TRUE(watch.isNull()) << "clicking the group again makes its items anew";

    // Answering no must leave everything as it was: the group, its items, the window and the
    // system connection.
    dialogs_.answer(vbNo);
    w->GroupClick(10);
    EXPECT_EQ(dialogs_.last().text, "您是否真的要退出？");
    EXPECT_EQ(dialogs_.last().buttons, vbYesNo);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->CurrentGroup(), "统计分析");
    EXPECT_EQ(w->ItemCount(), 11);
    EXPECT_TRUE(SysConn);

    // Closing the window asks the same question as the exit button, so it needs an answer of its
    // own.
    dialogs_.answer(vbYes);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(SysConn) << "the system database closes with the program";
}

TEST_F(MainWindow, EveryItemHasAPictureAndAKnownTag)
{
    for (const QString& group : frmmain::GroupCaptions)
        for (const auto& item : frmmain::ItemsOf(group)) {
            SCOPED_TRACE(item.caption.toStdString());
            // A mistyped picture name would give a null picture, whose size is not 48 by 48, and a
            // mistyped tag would find no entry.
            EXPECT_EQ(ItemPicture(item.picture).size(), QSize(48, 48));
            EXPECT_TRUE(FindEntry(item.tag));
        }
    EXPECT_FALSE(ItemPicture("D-4-7").isNull()) << "names compare without regard to case";
    for (const char* unused : {"D-3-4", "D-4-0", "D-5-2", "D-5-3", "D-6-4"})
        EXPECT_FALSE(ItemPicture(unused).isNull());
    EXPECT_TRUE(ItemPicture("d-9-9").isNull());
}

// Compared as sets, both ways: an id that is checked but not granted would shut users out of an
// entry, and one granted but not checked would control nothing.
TEST(EntryTableIds, SetupGrantsExactlyTheIdsTheTableChecks)
{
    QSet<QString> checked;
    for (const EntryRow& e : EntryRows())
        if (!e.funId.isEmpty())
            checked.insert(e.funId);
    const QStringList& granted = AllFunctionIds();
    EXPECT_EQ(checked, QSet<QString>(granted.begin(), granted.end()));
}

TEST(EntryTableForms, EveryWindowAnItemNamesIsRegistered)
{
    // The registry has to be filled before Has can find a name, and this test has no fixture that
    // does it.
    FormRegistry::RegisterAll();
    using Open = EntryRow::Open;
    for (const EntryRow& e : EntryRows()) {
        // The other kinds open through their own starters, whatever window they name.
        const bool byForm = e.open == Open::Modal || e.open == Open::Modeless || e.open == Open::FilterThenStart;
        if (byForm && !e.form.isEmpty())
            EXPECT_TRUE(FormRegistry::Has(e.form)) << qPrintable(e.tag + " " + e.form);
        if (!e.starter.isEmpty())
            EXPECT_TRUE(FormRegistry::Has(e.starter)) << qPrintable(e.tag + " " + e.starter);
    }
}

TEST(MainWindowPlacement, CentresOnlyOnWideScreens)
{
    EXPECT_EQ(frmmain::Placement({800, 600}, {794, 560}), QPoint(0, 0));
    // Across, half the free width: (1280 - 794) / 2 = 243. Down, ten pixels less than half the
    // free height: (1024 - 560) / 2 - 10 = 222. The next case would come out negative and is held
    // at 0.
    EXPECT_EQ(frmmain::Placement({1280, 1024}, {794, 560}), QPoint(243, 222));
    EXPECT_EQ(frmmain::Placement({1024, 500}, {794, 560}), QPoint(115, 0));
}

TEST_F(MainWindow, FixloadTakesTheMonthOfTheAssetBooks)
{
    auto w = load();
    // Loading has left exactly one fix_copys row, which the update below relies on.
    EXPECT_EQ(DataConn->Scalar("SELECT count(*) FROM fix_copys").toInt(), 1);
    // Flags are stored as -1 for true. The values differ from what the load took, so fixload must
    // read the month, ifdec and iffirstgd afresh.
    DataExecute("UPDATE fix_copys SET cur_month = '03', ifdec = -1");
    DataExecute("UPDATE copys SET iffirstgd = -1");
    w->fixload();
    EXPECT_EQ(CurMonth, "03");
    EXPECT_TRUE(DeprOn);
    EXPECT_TRUE(FirstStart);
}

TEST_F(MainWindow, StatusBarShowsTheAccountSetPeriodAndOperator)
{
    auto w = load();
    w->show();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    EXPECT_EQ(w->StatusPanel("Status"), "帐套: (001) 演示单位");
    EXPECT_EQ(w->StatusPanel("Period"), QString("会计期:%1年%2月").arg(CurYear, CurMonth));
    EXPECT_EQ(w->StatusPanel("User"), "操作员:wang");
}

TEST_F(MainWindow, FirstStartOffersTheOptionsOnlyToWhoMayWriteThem)
{
    DataExecute("UPDATE copys SET iffirstgd = -1");
    // The last two arguments are the read and the write right. With reading alone the question is
    // not asked, even though the first-start flag is set.
    setRight("wang", "co08", -1, 0);
    auto quiet = load();
    EXPECT_TRUE(dialogs_.boxes().empty());

    setRight("wang", "co08", -1, -1);
    dialogs_.answer(vbCancel);
    auto asked = load();
    EXPECT_EQ(dialogs_.last().text, "第一次启动固定资产帐套，是否进行初始设置？");
    EXPECT_EQ(dialogs_.last().buttons, vbOKCancel);
    EXPECT_EQ(dialogs_.last().title, "");
}

TEST_F(MainWindow, ReloginClosesOtherWindowsAndKeepsTheSetOnCancel)
{
    auto w = load();
    w->show();
    QWidget* report = new QWidget;
    report->setAttribute(Qt::WA_DeleteOnClose);
    report->show();
    QPointer<QWidget> watch(report);
    // Relogin does not return while the login window is modal, so the cancel is queued beforehand
    // and runs inside that window's event loop. The cast makes sure that only a login window is
    // clicked.
    QTimer::singleShot(0, [] {
        if (auto* login = qobject_cast<frmLog*>(QApplication::activeModalWidget()))
            login->Command2_Click();
    });
    w->Relogin();
    QApplication::processEvents();
    // Closing is what counts here; the report may already be deleted, or only hidden with its
    // deletion pending.
    EXPECT_TRUE(watch.isNull() || !watch->isVisible());
    EXPECT_EQ(CurCopyId, "001");
    EXPECT_TRUE(DataConn);
}

TEST_F(MainWindow, AboutBoxShowsTheEdition)
{
    frmabt_w box;
    EXPECT_EQ(box.windowTitle(), "关于澄岫财务软件");
    EXPECT_EQ(box.Label2->text(), "澄岫资产管理软件");
    EXPECT_EQ(box.Command1->text(), "确  定");
}

class EntryDispatch : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        SysExecute("DELETE FROM userfuns WHERE user_id = 'wang'");   // each test grants what it needs
    }
    // Modeless windows by form name, kept between calls of RunEntry. The pointers turn null when a
    // window is deleted, which is how a closed one is told from one to bring back.
    QHash<QString, QPointer<QWidget>> open;
};

TEST_F(EntryDispatch, RightsComeFirst)
{
    dialogs_.answer(vbOK);
    RunEntry("单位编码", open);
    EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能");

    // An unknown tag is ignored without a word, so the count stays at the one refusal above.
    RunEntry("no such tag", open);
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
}

// Three checks come in turn: the read right, the depreciation switch, then the write right where
// the entry needs one. With read only and the switch off, the workload reports the switch; with
// the switch on, it reports the missing write right; with no right at all, it stops before looking
// at the switch.
TEST_F(EntryDispatch, DepreciationItemsNeedTheSwitchAndTheirRights)
{
    DeprOn = false;
    setRight("wang", "zj01", -1, 0);
    dialogs_.answer(vbOK);
    RunEntry("ZJ_gzl", open);
    EXPECT_EQ(dialogs_.last().text, "本系统没有设置计提折旧!");

    DeprOn = true;
    dialogs_.answer(vbOK);
    RunEntry("ZJ_gzl", open);
    EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能") << "the workload needs the write right";

    setRight("wang", "zj03", -1, 0);
    dialogs_.clear();
    RunEntry("ZJ_zjqd", open);
    EXPECT_TRUE(dialogs_.boxes().empty()) << "the list needs only the read right";

    DeprOn = false;
    setRight("wang", "zj01", 0, 0);
    dialogs_.answer(vbOK);
    RunEntry("ZJ_gzl", open);
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能") << "the right check comes before the switch";
}

TEST_F(EntryDispatch, DepreciationRunWithoutCardsMarksThePeriod)
{
    DeprOn = true;
    setRight("wang", "zj02", -1, -1);
    // Run twice on purpose: the second run must find the period's mark and not add another row, so
    // fix_deprlist still holds one row afterwards.
    for (int run = 0; run < 2; ++run) {
        dialogs_.answer(vbOK);
        RunEntry("ZJ_jtzj", open);
        EXPECT_EQ(dialogs_.last().text, "没有固定资产,已更新计提折旧标志!");
        EXPECT_EQ(dialogs_.last().icon, vbExclamation);
    }
    Recordset rs;
    DataOpenRsVar(rs, "SELECT * FROM fix_deprlist");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["iyear"].toInt(), CurYear.toInt());
    EXPECT_EQ(rs["iperiod"].toInt(), CurMonth.toInt());
    EXPECT_EQ(rs["ifdec"].toInt(), 0);

    {
        // The braces end the BooksSetUp object before the entry runs, so only the insert happens
        // under it.
        const BooksSetUp setUp;
    DataExecute("INSERT INTO fix_card (card) VALUES ('0000000001')");
    }
    dialogs_.clear();
    dialogs_.answer(vbCancel);
    RunEntry("ZJ_jtzj", open);
    ASSERT_EQ(dialogs_.boxes().size(), 1u) << "cancel at the first question asks nothing more";
    EXPECT_EQ(dialogs_.last().title, "计提折旧");
}

TEST_F(EntryDispatch, InitialCardsAskWhenTheBooksAreStarted)
{
    InitFixCopy();
    setRight("wang", "cs01", -1, -1);
    QVariantList seen;
    // A recording starter replaces the real window, so the test sees the arguments it would be
    // opened with.
    FormRegistry::AddStarter("frmKVEL.StartWindow", [&](const QVariantList& args) { seen = args; });
    RunEntry("Code_RootUnit", open);
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen[1].toString(), "I");
    EXPECT_FALSE(seen[4].toBool());

    DataExecute("UPDATE fix_copys SET Start_Flag = -1");
    // Emptied so that a starter call despite the answer no would show up as fresh arguments.
    seen.clear();
    dialogs_.answer(vbNo);
    RunEntry("Code_RootUnit", open);
    EXPECT_EQ(dialogs_.last().text, "固定资产系统已经结帐，不可再修改初始数据。是否继续查看初始数据？");
    EXPECT_TRUE(seen.isEmpty());
    dialogs_.answer(vbOK);
    RunEntry("资产导入", open);
    EXPECT_EQ(dialogs_.last().text, "固定资产系统已经结帐，不能进行资产导入！");
    // The starter refers to the local variable seen, so it has to be taken out before the test
    // ends; a later call would write to a variable that is gone.
    FormRegistry::AddStarter("frmKVEL.StartWindow", {});
}

TEST_F(EntryDispatch, ModelessWindowsComeBackAndFiltersGateTheirLists)
{
    setRight("wang", "co01", -1, -1);
    int made = 0;
    FormRegistry::AddForm("frmUnitInfo", [&] {
        ++made;
        return new QWidget;
    });
    RunEntry("单位编码", open);
    // The second call must bring back the window of the first, so the form's maker runs once.
    RunEntry("单位编码", open);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(open.value("frmUnitInfo"));
    open.value("frmUnitInfo")->close();
    QApplication::processEvents();
    RunEntry("单位编码", open);
    EXPECT_EQ(made, 2) << "a closed window is made anew";
    FormRegistry::AddForm("frmUnitInfo", {});

    setRight("wang", "ld01", -1, 0);
    QString listed;
    bool filterGives = false;
    // The filter fills in the condition even when it returns false, which shows that the return
    // value, not the text, decides whether the list opens.
    FormRegistry::AddFilter("FrmBAddBCx", [&](QString& where) {
        where = " and BillCode like 'RK%'";
        return filterGives;
    });
    FormRegistry::AddStarter("frmQAdd.StartWindow", [&](const QVariantList& args) { listed = args.value(0).toString(); });
    RunEntry("增加入库单", open);
    EXPECT_TRUE(listed.isEmpty()) << "a filter left with cancel opens no list";
    filterGives = true;
    RunEntry("增加入库单", open);
    EXPECT_EQ(listed, " and BillCode like 'RK%'");
    FormRegistry::AddFilter("FrmBAddBCx", {});
    FormRegistry::AddStarter("frmQAdd.StartWindow", {});
}

TEST_F(EntryDispatch, ModalWindowsOfAnyClassAreWaitedFor)
{
    setRight("wang", "co02", -1, -1);
    QPointer<QWidget> shown;
    bool modalWhileShown = false;
    FormRegistry::AddForm("frmBm_dept", [&] {
        // A QMainWindow has no exec of its own as a QDialog has, so the entry must make it modal
        // and wait for it to close by itself.
        auto* w = new QMainWindow;
        w->menuBar()->addMenu("文件");
        w->addToolBar("tools");
        shown = w;
        // Queued before the window is shown, this runs only once the entry's waiting loop handles
        // events. If the entry did not wait, modalWhileShown would still be false at the check.
        QTimer::singleShot(0, w, [&] {
            modalWhileShown = shown->isVisible() && shown->isModal();
            shown->close();
        });
        return w;
    });
    RunEntry("Setting_Dept", open);
    FormRegistry::AddForm("frmBm_dept", {});
    EXPECT_TRUE(modalWhileShown) << "the window was up, modal, while the entry waited";
    EXPECT_FALSE(shown) << "closed and deleted before the entry returned";
}

TEST_F(EntryDispatch, DepreciationRunAsksForOneCardOnly)
{
    DeprOn = true;
    setRight("wang", "zj02", -1, -1);
    {
        const BooksSetUp setUp;
    DataExecute("INSERT INTO fix_card (card) VALUES ('0000000001'), ('0000000002'), ('0000000003')");
    }
    int cardRows = 0;
    // Counts the rows that statements on fix_card deliver. Three cards are there, so a count of 1
    // shows that the search for any card stops at the first instead of reading them all.
    test::TraceRows(*DataConn, [&](QByteArrayView sql) {
        if (sql.contains("fix_card"))
            ++cardRows;
    });
    dialogs_.answer(vbCancel);
    RunEntry("ZJ_jtzj", open);
    // The trace is removed before cardRows goes out of scope, since its callback refers to it.
    test::TraceRows(*DataConn, {});
    EXPECT_EQ(dialogs_.last().title, "计提折旧") << "cards were found";
    EXPECT_EQ(cardRows, 1);
}

TEST_F(MainWindow, ABusinessDateOutsideTheOpenPeriodIsWarnedOfAndTheUserGoesOn)
{
    // The first day of the following month lies just outside the open period, whatever month that
    // is, including December.
    BizDate = QDate(copy_.year, copy_.month, 1).addMonths(1);
    dialogs_.answer(vbOK);
    auto w = load();
    EXPECT_TRUE(dialogs_.last().text.startsWith("业务日期" + BizDate.toString("yyyy-MM-dd") + "不在当前会计期间"))
        << dialogs_.last().text.toStdString();
    EXPECT_EQ(dialogs_.last().icon, vbExclamation);
    EXPECT_EQ(w->CurrentGroup(), "编码设置") << "the window loads on";
}

// Every window the main window opens, in each CJK font of a Chinese desktop installed here:
// titled as its own, its captions whole, inside the screen and the main window, closed by Esc
// where it has a 退出 or 关闭, the main window never. Offscreen here, and under a window manager
// below. To look at every window in each font, with the frames a window manager draws:
//   ZCGL_SHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1000x24" \
//       sh -c 'openbox & sleep 1; build/tests/app/test_app --gtest_filter=MainWindow.EveryWindow*'
TEST_F(MainWindow, EveryWindowOpensWholeOnTheScreenAndClosesOnEsc)
{
    FormRegistry::RegisterAll();
    // Every checked id is granted for reading and writing, so no window is missed because of a
    // refusal.
    for (const EntryRow& e : EntryRows())
        if (!e.funId.isEmpty())
            setRight(CurUserId, e.funId, -1, -1);
    // The report-cell templates the statistics windows open.
    const QString templates = QDir(folder()).filePath(QStringLiteral("模板"));
    // QFile::copy does not create folders, so the target folder has to exist first.
    QDir().mkpath(templates);
    for (const QFileInfo& f : QDir(qEnvironmentVariable("ZCGL_SOURCE_DIR") + QStringLiteral("/resources/templates/模板"))
                                  .entryInfoList({QStringLiteral("*.cll")}))
        QFile::copy(f.filePath(), QDir(templates).filePath(f.fileName()));
    SetCellTemplateFolder(templates);
    QDir().mkpath(QFileInfo(ZcqkbTemplatePath()).path());
    QFile::copy(QStringLiteral(":/templates/zcqk.cll"), ZcqkbTemplatePath());
    const QFont before = QApplication::font();
    QStringList faults, fonts;
    // Fonts that are not installed are passed over. Those found are collected in fonts, which also
    // tells at the end whether the test had anything to run with.
    for (const char* family : {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC"}) {
        if (!QFontDatabase::hasFamily(QString::fromUtf8(family)))
            continue;
        fonts << QString::fromUtf8(family);
        QFont font(fonts.last());
        // The point size of the original font is kept, so that only the family changes between
        // rounds.
        font.setPointSizeF(before.pointSizeF());
        QApplication::setFont(font);
        auto main = load();
        // The depreciation entries refuse to open while this is off, and the sweep has to reach
        // their windows too.
        DeprOn = true;
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        // The frame is added some time after the window is exposed. Until then both geometries are
        // equal, and checks against the screen edge would leave out the title bar.
        if (test::OnRealDisplay())
            EXPECT_TRUE(QTest::qWaitFor([&] { return main->frameGeometry() != main->geometry(); }))
                << "the window manager frames the main window";
        // ZCGL_SHOT_DIR set: pictures of the windows to look at.
        test::WindowSweep sweep(*main, qEnvironmentVariable("ZCGL_SHOT_DIR").isEmpty()
                                           ? QString()
                                           : test::ShotPath(fonts.last() + u' '));
        // Faults are gathered under the font's name and reported together, so one bad window does
        // not hide those after it.
        for (const QString& fault : sweep.run())
            faults << fonts.last() + ": " + fault;
        // Without cards the depreciation run only says it marked the month.
        EXPECT_EQ(sweep.windowless(), QStringList{QStringLiteral("计提折旧")}) << fonts.last().toStdString();
    }
    // The font, template folder and switch are shared by the whole program, so they are put back
    // before the skip below can leave the test.
    QApplication::setFont(before);
    SetCellTemplateFolder(QString());
    DeprOn = false;
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    if (fonts.isEmpty())
        GTEST_SKIP() << "needs a font of fonts-wqy-microhei, fonts-wqy-zenhei or fonts-noto-cjk";
}

// 反结帐 asks, the answer is yes, and then refuses, as when another workstation reopened the
// month meanwhile: both boxes belong to 月末结帐, it has the keys again after the second, and
// Esc closes it, not the program. The boxes are the program's own, answered by keys.
TEST_F(MainWindow, AfterAQuestionAndARefusalTheMonthEndWindowHasTheKeysAndEscClosesIt)
{
    FormRegistry::RegisterAll();
    setRight(CurUserId, "qm01", -1, -1);
    auto main = load();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // The books and the period are both marked closed, since 反结帐 only has something to reopen when
    // they are.
    DataExecute("UPDATE fix_copys SET start_flag = -1");
    {
        const BooksSetUp closed;
        DataExecute("UPDATE acc_periods SET fix_flag = -1 WHERE copyyear = ? AND copy_month = ?", {CurYear, CurMonth});
    }
    // The main window's own map is used, so the month-end window is opened and kept as if its item
    // had been clicked.
    RunEntry("Tar_General", main->OpenWindows());
    QPointer<QWidget> monthEnd = main->OpenWindows().value("frmMJZ");
    ASSERT_TRUE(monthEnd);
    ASSERT_TRUE(QTest::qWaitForWindowActive(monthEnd));

    auto real = std::make_unique<test::RealBoxes>([](QMessageBox* box) {
        if (box->text().startsWith(QStringLiteral("本期固定资产已结帐"))) {
            // Changed while the question is still up: the program has already found the month
            // closed when it asked, and finds it reopened after the yes. That gap brings up the
            // refusal.
            DataExecute("UPDATE fix_copys SET start_flag = 0");   // another workstation's reopening
            QTest::keyClick(box, Qt::Key_Y);
        } else {
            // The question of quitting is answered with N, so that a stray Esc reaching the main
            // window shows up as an extra box instead of ending the program.
            QTest::keyClick(box, box->text() == QStringLiteral("您是否真的要退出？") ? Qt::Key_N : Qt::Key_Return);
        }
    });
    // These refer into the object held by real and must not be used after real.reset(); the count
    // is therefore copied into shown first.
    const QStringList& boxes = real->texts;
    const std::vector<QWidget*>& owners = real->owners;
    static_cast<frmMJZ*>(monthEnd.data())->cmdUndo->click();
    // Activation may arrive after the last box has closed. The result is not used here, because
    // the expectations below check the active window.
    QTest::qWaitFor([&] { return QApplication::activeWindow() == monthEnd.data(); });
    EXPECT_EQ(boxes, QStringList({QStringLiteral("本期固定资产已结帐。反结帐后将可以重新录入本期固定资产数据，是否继续？"),
                                  QStringLiteral("固定资产还未结帐，无须反结帐！")}));
    // Both boxes must have the month-end window as owner; owned by the main window, they could
    // hand the keys back to that one when they close.
    EXPECT_EQ(owners, std::vector<QWidget*>(2, monthEnd.data()));
    EXPECT_EQ(QApplication::activeWindow(), monthEnd.data());
    QWidget* keys = QApplication::focusWidget();
    EXPECT_TRUE(keys && keys->window() == monthEnd.data());
    // Where the keyboard is: with no focus anywhere, a window manager gives the keys to the
    // active window.
    QWidget* active = QApplication::activeWindow();
    QTest::keyClick(keys ? keys : active ? active : main.get(), Qt::Key_Escape);
    QTest::qWaitFor([&] { return !monthEnd || !monthEnd->isVisible(); });
    const int shown = boxes.size();
    real.reset();
    EXPECT_TRUE(!monthEnd || !monthEnd->isVisible());
    EXPECT_TRUE(main->isVisible());
    // Had Esc gone to the main window, its question of quitting would have been the third box.
    EXPECT_EQ(shown, 2) << "no question of quitting";
}

TEST(MainWindowUnderWindowManager, EveryWindowAndTheBoxesInARow)
{
    // Runs the two tests again in a process of their own and passes on its output if they fail.
    // The filter names the suite MainWindow with its dot, so this test, of another suite, does not
    // start itself again.
    const auto run = test::RunUnderWindowManager(
        QStringLiteral("MainWindow.EveryWindow*:MainWindow.AfterAQuestionAndARefusal*"));
    if (!run)
        GTEST_SKIP() << "needs Xvfb, xprop and openbox or fluxbox";
    EXPECT_EQ(run->exitCode, 0) << run->output.toStdString();
}

}  // namespace
