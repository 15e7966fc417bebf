// Screenshots, by hand under a display:
//   ZCGL_SHOT_DIR=/tmp/shots xvfb-run -a build/tests/cardgen/test_cardgen --gtest_filter='*Window*' \
//       --gtest_also_run_disabled_tests
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

#include "CardGenFixture.h"
#include "FakeCensus.h"
#include "CensusWindowSteps.h"
#include "cardgen/CensusStaging.h"
#include "cardgen/frmCreatCard.h"
#include "cardgen/frmZcpcIn.h"
#include "common/Periods.h"
#include "common/StartBalances.h"
#include "platform/DbError.h"
#include "platform/FlexGrid.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/Rights.h"
#include "support/Hand.h"
#include "support/RealBoxes.h"
#include "support/Screenshots.h"
#include "support/WholeTexts.h"
#include "support/WindowManager.h"

namespace zcgl::test {

namespace {

void shot(QWidget& w, const char* name)
{
    const QString dir = qEnvironmentVariable("ZCGL_SHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

}  // namespace

class CardGenWindows : public CardGenFixture {
protected:
    void SetUp() override
    {
        CardGenFixture::SetUp();
        signInForCensus();
    }
    // An increase bill of May with one line: a table for 5.
    static void addDeskBill()
    {
        exec("INSERT INTO BAddB (BillCode, ADDate) VALUES ('ZJ1','2007-05-08')");
        exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, Numb, Price, AsseSource) VALUES "
             "('ZJ1',1,'02','桌子',1,5,'购入')");
    }
    static void showIncreaseBills(frmCreatCard& w)
    {
        w.setProperty("BillType", QStringLiteral("增加单"));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
};

TEST_F(CardGenWindows, CensusWindowStagesTicksAndGenerates)
{
    auto census = std::make_unique<FakeCensus>();
    census->tables["UnitInfo"] = {{{"unitcode", "U2"}, {"unitname", "二中"}, {"ifreive", 1.0}},
                                  {{"unitcode", "U1"}, {"unitname", "一中"}, {"ifreive", 0.0}},
                                  {{"unitcode", "U0012345"}, {"unitname", "分校"}, {"ifreive", 1.0}}};
    census->add("Pc_FwJz", "U1", "B1", "01001", {{"assetname", "教学楼"}, {"summ", 12.5}});
    census->add("Pc_SbQc", "U1", "E1", "02", {{"assetname", "电脑"}, {"price", 4000.0}, {"assetnum", 3.0}, {"nowm", 0.9}});

    frmZcpcIn w;
    w.LoadUnits(std::move(census));
    ASSERT_EQ(w.CboUnit->count(), 2);
    EXPECT_EQ(w.CboUnit->itemText(0), "U0012345 分校");
    w.CboUnit->setCurrentIndex(1);
    w.CboUnit_Click();
    ASSERT_EQ(w.VfgSj->Rows(), 3);
    EXPECT_EQ(w.VfgSj->TextMatrix(1, CensusCol::Class), "01001");
    EXPECT_EQ(w.VfgSj->TextMatrix(2, CensusCol::Amount), "12000");
    EXPECT_EQ(w.VfgSj->TextMatrix(2, CensusCol::Depr), "3000");

    // Tick both; the batch edit fills what the checks ask for.
    w.Command5_Click();
    EXPECT_EQ(w.VfgSj->TextMatrix(1, CensusCol::Tick), "True");
    CensusRows rows = w.Rows();
    CensusEdit edit;
    edit.deptCode = "01";
    edit.addDate = "2007-04-01";
    edit.source = "购入";
    std::vector<int> all{0, 1};
    ApplyCensusEdit(w.UnitCode(), rows, all, edit);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < CensusCol::Count; ++c)
            w.VfgSj->setTextMatrix(r + 1, c, rows[r][c]);
    shot(w, "frmZcpcIn.png");

    dialogs_.answer(vbOK);
    w.Command1_Click();
    EXPECT_EQ(dialogs_.last().text, "共生成4张卡片！");
    EXPECT_EQ(w.VfgSj->TextMatrix(1, CensusCol::Carded), "1");
    EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE code='02' AND value=4000 AND dec0=1000"), 3);

    // A carded row keeps its tick; 全 消 clears every tick.
    w.VfgSj->setCurrentCell(1, CensusCol::Tick);
    w.VfgSj_Click();
    EXPECT_EQ(w.VfgSj->TextMatrix(1, CensusCol::Tick), "True");
    w.Command4_Click();
    EXPECT_EQ(w.VfgSj->TextMatrix(1, CensusCol::Tick), "False");
    w.Command5_Click();
    EXPECT_EQ(w.VfgSj->TextMatrix(1, CensusCol::Tick), "False") << "全 选 passes over carded rows";

    w.close();
}

// Whatever stops the reading of a unit, a damaged table or memory running out, is told in
// words, memory's naming the file; nothing of the unit is staged or listed, and it is not left
// chosen. Rows of an earlier reading stay as they were.
TEST_F(CardGenWindows, ARefusedUnitIsToldInWordsAndListsNothing)
{
    struct Failing : FakeCensus {
        std::function<void()> fail;
        std::vector<CensusRecord> Rows(const QString& table, const CensusColumns& columns, const CensusRowFilter& keep) override
        {
            if (fail && table == "Pc_SbQc")
                fail();
            return FakeCensus::Rows(table, columns, keep);
        }
        QString FileName() const override { return "census.mdb"; }
    };
    auto census = std::make_unique<Failing>();
    Failing& file = *census;
    file.tables["UnitInfo"] = {{{"unitcode", "U1"}, {"unitname", "一中"}, {"ifreive", 0.0}}};
    file.add("Pc_FwJz", "U1", "B1", "01001", {{"summ", 1.0}});
    file.add("Pc_SbQc", "U1", "E1", "02", {{"price", 10.0}, {"assetnum", 1.0}});
    frmZcpcIn w;
    w.LoadUnits(std::move(census));
    w.CboUnit->setCurrentIndex(0);
    w.CboUnit_Click();
    ASSERT_EQ(w.VfgSj->Rows(), 3);
    file.add("Pc_FwJz", "U1", "B2", "01001", {{"summ", 2.0}});
    const QByteArray staged = DataDigest("SELECT * FROM ZcPcIn ORDER BY AssetCode");

    const struct {
        const char* name;
        std::function<void()> fail;
        const char* told;
    } cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, "资产普查数据库“census.mdb”无法读取：内存不足。"},
        {"another fault of the reader", [] { throw std::length_error("vector::reserve"); }, "vector::reserve"},
        {"a damaged table", [] { throw DbError(DbErr::Damaged, "表Pc_SbQc已损坏。"); }, "表Pc_SbQc已损坏。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file.fail = c.fail;
        w.CboUnit->setCurrentIndex(0);
        dialogs_.answer(vbOK);
        w.CboUnit_Click();
        EXPECT_EQ(dialogs_.last().text, "读取资产普查数据时出现错误！\n" + QString::fromUtf8(c.told));
        EXPECT_EQ(w.CboUnit->currentIndex(), -1);
        EXPECT_EQ(w.VfgSj->Rows(), 1);
        EXPECT_EQ(DataDigest("SELECT * FROM ZcPcIn ORDER BY AssetCode"), staged);
    }
    file.fail = {};
    w.CboUnit->setCurrentIndex(0);
    w.CboUnit_Click();
    EXPECT_EQ(w.VfgSj->Rows(), 4) << "the unit read whole again";
    w.close();
}

// 资产导入 left open while another workstation closes the start month: a run says that the
// month moved, then that the import is closed, and starts no progress and tells no count; once
// the start month is reopened the run makes the cards.
TEST_F(CardGenWindows, ACensusWindowLeftOpenAcrossTheStartMonthsClosingIsToldWhyAndRunsOnceItReopens)
{
    auto census = std::make_unique<FakeCensus>();
    census->tables["UnitInfo"] = {{{"unitcode", "U1"}, {"unitname", "一中"}, {"ifreive", 0.0}}};
    census->add("Pc_SbQc", "U1", "E1", "02", {{"assetname", "电脑"}, {"price", 4000.0}, {"assetnum", 2.0}});
    frmZcpcIn w;
    w.LoadUnits(std::move(census));
    w.CboUnit->setCurrentIndex(0);
    w.CboUnit_Click();
    w.Command5_Click();
    CensusRows rows = w.Rows();
    CensusEdit edit;
    edit.deptCode = "01";
    edit.addDate = "2007-04-01";
    edit.source = "购入";
    ApplyCensusEdit(w.UnitCode(), rows, {0}, edit);
    for (int c = 0; c < CensusCol::Count; ++c)
        w.VfgSj->setTextMatrix(1, c, rows[0][c]);
    const StaleTry tries[] = {
        {"2007-06", {PeriodMovedText.arg("2007", "06")}},
        {"2007-06", {CensusClosedText}},
        {"2007-05", {QStringLiteral("共生成2张卡片！")}},
    };
    for (const StaleTry& t : tries)
        tryAfterMove(t, [&] { w.Command1_Click(); });
    EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE fix_state='0'"), 2);
}

// After a census run, cancelled or complete, its boxes belong to 资产导入 and show once its
// progress window has gone, and the keys are back there, though the window manager handed
// them to the main window when a box closed: Esc then closes 资产导入, not the program.
TEST_F(CardGenWindows, AfterACensusRunTheImportWindowHasItsBoxesAndTheKeys)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("资产管理"));
    main.show();
    frmZcpcIn w;
    dialogs_.answer(vbOK);   // no census program on this machine: the test gives the file
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(CutCells(w.VfgSj), QStringList()) << "the headings of an empty list";
    auto census = std::make_unique<FakeCensus>();
    census->tables["UnitInfo"] = {{{"unitcode", "U1"}, {"unitname", "一中"}, {"ifreive", 0.0}}};
    for (const char* asset : {"E1", "E2", "E3"})
        census->add("Pc_SbQc", "U1", asset, "02", {{"assetname", "电脑"}, {"price", 4000.0}, {"assetnum", 2.0}});
    w.LoadUnits(std::move(census));
    w.CboUnit->setCurrentIndex(0);
    w.CboUnit_Click();
    ASSERT_TRUE(ReadyAllRows(w));
    EXPECT_EQ(CutCells(w.VfgSj), QStringList()) << "the values the batch edit wrote";
    w.Command5_Click();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    QStringList boxes;
    std::vector<QWidget*> owners;
    int overProgress = 0;
    {
        const RealBoxes real([&](QMessageBox* box) {
            for (const frmZcpcInProc* proc : w.findChildren<frmZcpcInProc*>())
                overProgress += proc->isVisible();
            box->done(QMessageBox::Ok);
            KeysMoveTo(&main);
        });
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(cancel ? "cancelled" : "complete");
            if (cancel)
                AtRunRow(w, 2, [](frmZcpcInProc* proc) { proc->cmdCancel->click(); });
            w.Command1_Click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }));
        }
        boxes = real.texts;
        owners = real.owners;
    }
    EXPECT_EQ(boxes, QStringList({QStringLiteral("已生成0张卡片！"), QStringLiteral("共生成6张卡片！")}));
    EXPECT_EQ(owners, std::vector<QWidget*>(2, &w));
    EXPECT_EQ(overProgress, 0) << "boxes shown over the run's progress window";
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys && keys->window() == &w);
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(main.isVisible());
}

// The progress window of a census fetch and of a run takes the hand's input and 资产导入 behind
// it none: its 取消 answers a click through the window system.
TEST_F(CardGenWindows, ACensusJobsProgressTakesTheInputAndTheWindowBehindWaits)
{
    frmZcpcIn w;
    dialogs_.answer(vbOK);   // no census program on this machine: the test gives the file
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    struct Census : FakeCensus {
        std::function<void()> atAssets;   // once, when the fetch reads the first asset table
        std::vector<CensusRecord> Rows(const QString& table, const CensusColumns& columns,
                                       const CensusRowFilter& keep) override
        {
            if (table.startsWith(QStringLiteral("Pc_")) && atAssets)
                std::exchange(atAssets, {})();
            return FakeCensus::Rows(table, columns, keep);
        }
    };
    auto owned = std::make_unique<Census>();
    Census& census = *owned;
    census.tables["UnitInfo"] = {{{"unitcode", "U1"}, {"unitname", "一中"}, {"ifreive", 0.0}}};
    for (const char* asset : {"E1", "E2", "E3"})
        census.add("Pc_SbQc", "U1", asset, "02", {{"assetname", "电脑"}, {"price", 4000.0}, {"assetnum", 2.0}});
    QStringList faults;
    const auto atProgress = [&](const QString& job, frmZcpcInProc* proc, bool cancel) {
        if (!proc || !proc->isVisible() || !QTest::qWaitForWindowExposed(proc))
            return void(faults << job + ": no progress window");
        if (!hand::reaches(proc))
            faults << job + ": its progress takes no input";
        if (hand::reaches(&w))
            faults << job + ": 资产导入 takes input meanwhile";
        if (!cancel)
            return;
        hand::click(proc->cmdCancel);
        if (!proc->IfCance)
            faults << job + ": 取消 takes no click";
    };
    census.atAssets = [&] { atProgress(QStringLiteral("fetch"), w.findChild<frmZcpcInProc*>(), false); };
    w.LoadUnits(std::move(owned));
    w.CboUnit->setCurrentIndex(0);
    w.CboUnit_Click();
    EXPECT_FALSE(census.atAssets) << "the fetch read no asset table";
    ASSERT_TRUE(ReadyAllRows(w));
    w.Command5_Click();
    AtRunRow(w, 1, [&](frmZcpcInProc* proc) { atProgress(QStringLiteral("run"), proc, true); });
    dialogs_.answer(vbOK);
    w.Command1_Click();
    EXPECT_TRUE(dialogs_.last().text.startsWith(QStringLiteral("已生成"))) << dialogs_.last().text.toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// A census fetch or run that fails tells why in a box of 资产导入's, once its progress window
// has gone.
TEST_F(CardGenWindows, ACensusFetchOrRunThatFailsTellsWhyOnceItsProgressHasGone)
{
    frmZcpcIn w;
    dialogs_.answer(vbOK);   // no census program on this machine: the test gives the file
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto owned = std::make_unique<FakeCensus>();
    FakeCensus& census = *owned;
    census.tables["UnitInfo"] = {{{"unitcode", "U1"}, {"unitname", "一中"}, {"ifreive", 0.0}}};
    census.add("Pc_SbQc", "U1", "E1", "02", {{"assetname", "电脑"}, {"price", 4000.0}, {"assetnum", 2.0}});
    w.LoadUnits(std::move(owned));
    w.CboUnit->setCurrentIndex(0);
    w.CboUnit_Click();
    ASSERT_TRUE(ReadyAllRows(w));
    w.Command5_Click();

    int overProgress = 0;
    const RealBoxes real([&](QMessageBox* box) {
        for (const frmZcpcInProc* proc : w.findChildren<frmZcpcInProc*>())
            overProgress += proc->isVisible();
        box->done(QMessageBox::Ok);
    });
    exec("CREATE TRIGGER full BEFORE INSERT ON fix_card BEGIN SELECT RAISE(FAIL, '磁盘已满'); END");
    w.Command1_Click();
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 0);
    census.tables.erase("Pc_Td");
    w.CboUnit_Click();

    ASSERT_EQ(real.texts.size(), 3) << real.texts.join(" / ").toStdString();
    EXPECT_EQ(real.texts[1], QStringLiteral("已生成0张卡片！")) << "after the run's error";
    EXPECT_TRUE(real.texts[2].startsWith(QStringLiteral("读取资产普查数据时出现错误！"))) << real.texts[2].toStdString();
    EXPECT_EQ(real.owners, std::vector<QWidget*>(3, &w));
    EXPECT_EQ(overProgress, 0) << "boxes shown over the progress window";
}

TEST(CardGenUnderWindowManager, AfterACensusRunTheImportWindowHasItsBoxesAndTheKeys)
{
    const auto run = RunUnderWindowManager(QStringLiteral("CardGenWindows.AfterACensusRun*"));
    if (!run)
        GTEST_SKIP() << "needs Xvfb and openbox or fluxbox";
    EXPECT_EQ(run->exitCode, 0) << run->output.toStdString();
}

TEST_F(CardGenWindows, CardGenerationWindowListsTicksByBillAndSpreadsCommonValues)
{
    exec("INSERT INTO BAddB (BillCode, ADDate) VALUES ('ZJ1','2007-05-08'), ('ZJ2','2007-05-09')");
    exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, Numb, Price, AsseSource) VALUES "
         "('ZJ1',1,'01001','楼',1,100,'购入'), ('ZJ1',2,'02','电脑',2,10,'购入'), ('ZJ2',1,'02','桌子',1,5,'购入')");
    frmCreatCard w;
    w.setProperty("BillType", QStringLiteral("增加单"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.LineCount(), 3);
    FlexGrid* g = w.grid();
    ASSERT_EQ(g->Rows(), 6);
    EXPECT_TRUE(w.findChild<QComboBox*>("cboDept")->isVisible());

    g->setCurrentCell(1, BillCol::Tick);
    w.VSFlexGrid1_Click();
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(g->TextMatrix(r, BillCol::Tick), "False") << r;
    EXPECT_EQ(g->TextMatrix(5, BillCol::Tick), "True");

    g->clearSelection();
    g->selectRow(3);
    g->selectionModel()->select(g->model()->index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    g->selectionModel()->select(g->model()->index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.applyToSelection(BillCol::Dept, "02 财务科");
    EXPECT_EQ(g->TextMatrix(3, BillCol::Dept), "02 财务科");
    EXPECT_EQ(g->TextMatrix(4, BillCol::Dept), "") << "a group row";
    EXPECT_EQ(g->TextMatrix(5, BillCol::Dept), "02 财务科");
    // A department chosen after the list was filled shows whole.
    w.applyToSelection(BillCol::Dept, "02 财务科");
    EXPECT_EQ(CutCells(g), QStringList());
    shot(w, "frmCreatCard.png");

    w.MnuFile_Save();
    EXPECT_TRUE(w.property("IsOk").toBool());
    EXPECT_EQ(count("SELECT count(*) FROM BAddBCard"), 1);
    EXPECT_EQ(scalar("SELECT e_name FROM fix_card").toString(), "桌子");
}

// Another workstation closes or reopens the month while this one lists bills to make cards
// of: the save says that the month moved, not what the stale month's date checks would.
TEST_F(CardGenWindows, AfterAnotherWorkstationMovesTheMonthTheCardGenerationSaysSoAndMakesNothing)
{
    addDeskBill();
    for (const QString month : {"06", "04"}) {
        SCOPED_TRACE(month.toStdString());
        backToMay();
        frmCreatCard w;
        showIncreaseBills(w);
        moveMonthElsewhere("2007", month);
        dialogs_.clear();
        dialogs_.answer(vbOK);
        w.MnuFile_Save();
        EXPECT_FALSE(w.property("IsOk").toBool());
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.last().text, PeriodMovedText.arg(QStringLiteral("2007"), month));
        EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 0);
    }
}

// The card generation window left open while another workstation closes May and then reopens
// it: told that the month moved, then what a window opened in June would say of its May card
// date; once May is open again the cards are made.
TEST_F(CardGenWindows, ACardGenerationLeftOpenAcrossAClosingAndItsReopeningIsToldWhatANewWindowWouldAndMakesTheCards)
{
    addDeskBill();
    frmCreatCard w;
    showIncreaseBills(w);
    w.grid()->setTextMatrix(2, BillCol::Dept, "01 办公室");
    const QString day = w.grid()->TextMatrix(2, BillCol::CardDate);
    ASSERT_TRUE(day.startsWith("2007-05-"));
    const StaleTry tries[] = {
        {"2007-06", {PeriodMovedText.arg("2007", "06")}},
        {"2007-06", {QStringLiteral("单据ZJ1第1行：建卡日期应在2007-06-01和2007-06-30之间！")}},
        {"2007-05", {}},
    };
    for (const StaleTry& t : tries)
        tryAfterMove(t, [&] { w.MnuFile_Save(); });
    EXPECT_TRUE(w.property("IsOk").toBool());
    EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE add_date = ?", {day}), 1);
}

TEST_F(CardGenWindows, DISABLED_ScreenshotCardGenerationGrid)
{
    exec("INSERT INTO BAddB (BillCode, ADDate) VALUES ('RK200700001','2007-05-08'), ('RK200700002','2007-05-09')");
    exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, AsseSpec, AsseUnit, Numb, Price, AsseSource) "
         "VALUES ('RK200700001',1,'01001','综合办公楼','三层砖混','栋',1,1500,'购入'), "
         "('RK200700001',2,'02','台式电脑','P4 2.8G','台',3,6280.5,'购入'), "
         "('RK200700002',1,'02','激光打印机','LJ1020','台',2,1999,'购入')");
    frmCreatCard w;
    w.setProperty("BillType", QStringLiteral("增加单"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.grid()->setCurrentCell(2, BillCol::Tick);
    w.VSFlexGrid1_Click();
    w.grid()->selectAll();
    w.applyToSelection(BillCol::Dept, "02 财务科");
    QTest::qWait(200);
    w.grab().save(ShotPath(QStringLiteral("card_generation.png")));
}

}  // namespace zcgl::test
