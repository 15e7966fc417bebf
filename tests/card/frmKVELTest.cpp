#include "card/frmKVEL.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "CardFixture.h"
#include "common/AssetSettings.h"
#include "common/Periods.h"
#include "common/StartBalances.h"
#include "platform/CellWorkbook.h"
#include "platform/DateW.h"
#include "platform/FlexGrid.h"
#include "platform/SystemPrinter.h"
#include "print/frmCell.h"
#include "shell/DataFileRules.h"
#include "shell/FormRegistry.h"
#include "shell/Rights.h"
#include "support/Typing.h"

namespace zcgl::test {

class frmKVELTest : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        prepareCardEditor();
    }

    // Opens the editor in a mode, runs the body while it is shown, then closes it.
    void run(const QString& mode, const std::function<void(frmKVEL&)>& body, bool startFlag = false,
             bool view = false, const QString& cardCode = {}, const QString& card = {})
    {
        frmKVEL w;
        w.Start_Flag = startFlag;
        bool ran = false;
        QTimer::singleShot(0, &w, [&] {
            w.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));   // leave steps need real focus changes
            body(w);
            ran = true;
            w.close();
            if (w.isVisible())   // a refused close leaves the window open: leave it anyway
                w.done(0);
        });
        w.StartWindow(view, mode, cardCode, card);
        EXPECT_TRUE(ran);
    }

    template <typename T = QLineEdit>
    static T* field(frmKVEL& w, const char* name)
    {
        T* f = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    static QAction* action(frmKVEL& w, const char* name) { return w.findChild<QAction*>(QString::fromUtf8(name)); }

    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        TypeOver(box, text);
    }

    // A pick from a list, as a click in its popup makes it.
    static void pick(QComboBox* list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    // Opens the cell's editor, types the text over what it holds, and leaves it as Enter does.
    static void typeCell(FlexGrid* grid, int row, int col, const QString& text)
    {
        grid->setCurrentCell(row, col);
        grid->edit(grid->currentIndex());
        auto* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << row << "," << col;
        TypeOver(editor, text);
        grid->FinishEditing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the editor goes
    }

    // A new card's fields as a user types them, but its dates: a computer for 1000.
    static void typeComputer(frmKVEL& w)
    {
        type(field(w, "txtCode2"), "01001");
        type(field(w, "txtName1"), "电脑");
        field<QComboBox>(w, "cboUsed")->setCurrentIndex(0);
        field<QComboBox>(w, "cboAddType")->setCurrentIndex(0);
        field<QComboBox>(w, "cboDept")->setCurrentIndex(0);
        type(field(w, "TxtDj"), "1000");
    }

    void addCard(const char* card, const char* code, const char* state, const char* decDate = nullptr)
    {
        exec("INSERT INTO fix_card (card, code, CardCode, fix_state, add_date, e_name, Dept_Id, used_type, add_type, "
             "Value0, value, dec_method, year_total, numb, fix_dj, sal_ratio, dec_date, dec_type) VALUES "
             "(?, '01001', ?, ?, '2007-05-03', '打印机', '01', '在用', '购入', 1200, 1200, '平均年限法', 65, 1, 1200, "
             "5, ?, ?)",
             {card, code, state, decDate ? QVariant(decDate) : QVariant(), decDate ? QVariant("报废") : QVariant()});
    }

    // Saves the three tabs as pictures when ZCGL_SHOT_DIR names a folder.
    static void shoot(frmKVEL& w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ZCGL_SHOT_DIR");
        if (dir.isEmpty())
            return;
        auto* tabs = field<QTabWidget>(w, "SSTab1");
        for (int i = 0; i < 3; ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            w.grab().save(QDir(dir).filePath(QStringLiteral("%1_tab%2.png").arg(name).arg(i)));
        }
        tabs->setCurrentIndex(0);
    }
};

TEST_F(frmKVELTest, PrintCommandsUseTheEditorsTemplatesWhichAreWrittenBackResetOnClose)
{
    const QString templates = folder() + QStringLiteral("/模板");
    QDir().mkpath(templates);
    const QString card = templates + QStringLiteral("/固定资产卡片.cll");
    {
        CellWorkbook dirty;
        ASSERT_EQ(dirty.Open(qEnvironmentVariable("ZCGL_SOURCE_DIR") + QStringLiteral("/resources/templates/模板/固定资产卡片.cll")), 1);
        dirty.SetCellString(1, 4, 0, QStringLiteral("旧卡"));
        dirty.Save(card);
    }
    SetCellTemplateFolder(templates);
    const QString printer = SystemPrinter().DeviceName;
    SystemPrinter().DeviceName.clear();
    run("A", [&](frmKVEL& w) {
        dialogs_.answer(vbOK);
        action(w, "m_print")->trigger();
        EXPECT_EQ(dialogs_.last().text, "未安装打印机！");
        // Page setup needs no printer.
        QTimer::singleShot(0, [] {
            if (QWidget* setup = QApplication::activeModalWidget())
                setup->close();
        });
        action(w, "m_printer")->trigger();
        EXPECT_EQ(dialogs_.boxes().size(), 1u);
    });
    SystemPrinter().DeviceName = printer;
    SetCellTemplateFolder(QString());
    CellWorkbook back;
    ASSERT_EQ(back.Open(card), 1);
    EXPECT_EQ(back.GetCellString(1, 4, 0), "");
    // The two templates that were missing stay missing.
    EXPECT_FALSE(QFile::exists(templates + QStringLiteral("/固定资产修理记录.cll")));
}

TEST_F(frmKVELTest, NewCardTypedAndSavedInModeA)
{
    run("A", [&](frmKVEL& w) {
        EXPECT_EQ(w.windowTitle(), "固定资产增加");
        EXPECT_EQ(w.editstate, "a");
        EXPECT_EQ(field(w, "txtCode1")->text(), "0000000001");
        EXPECT_EQ(field(w, "TxtCardCode")->text(), "NO.KPZ07-00001");
        EXPECT_EQ(field(w, "TxtOperator")->text(), "王会计");
        EXPECT_EQ(field(w, "txtyear")->text(), "5");
        EXPECT_FALSE(w.HasPendingChanges());
        type(field(w, "txtCode2"), "01001");
        EXPECT_EQ(field<QLabel>(w, "lblName2")->text(), "办公楼");
        EXPECT_EQ(field(w, "TxtUnit")->text(), "栋");
        type(field(w, "txtName1"), "电脑");
        EXPECT_EQ(field(w, "TxtZcmc")->text(), "电脑");
        field<QComboBox>(w, "cboUsed")->setCurrentIndex(0);
        field<QComboBox>(w, "cboAddType")->setCurrentIndex(0);
        field<QComboBox>(w, "cboDept")->setCurrentIndex(0);
        field<DateW>(w, "TxtJkDate")->setDateText("2007-05-10");
        field<DateW>(w, "TxtRzDate")->setDateText("2007-05-10");
        field<DateW>(w, "TxtQyDate")->setDateText("2007-05-10");
        type(field(w, "TxtDj"), "12000");
        field(w, "txtPlace")->setFocus();   // leaving the price computes the amount
        EXPECT_EQ(field(w, "Txt_value")->text(), "12000.00");
        EXPECT_EQ(field(w, "TxtJe")->text(), "12000.00");
        EXPECT_EQ(field(w, "txt_month_value")->text(), "12000.00");
        EXPECT_EQ(field(w, "txtCZ")->text(), "600.00");
        EXPECT_EQ(field(w, "TxtZJunit")->text(), "1.58");
        EXPECT_EQ(field(w, "TxtnumUnit")->text(), "190.00");
        EXPECT_TRUE(w.HasPendingChanges());
        shoot(w, "modeA_new");
        EXPECT_EQ(w.findChild<QStatusBar*>("StatusBar1")->currentMessage(), "");
        w.m_save_Click();
        EXPECT_FALSE(w.HasPendingChanges());
        EXPECT_EQ(w.editstate, "m");
        EXPECT_EQ(w.findChild<QStatusBar*>("StatusBar1")->currentMessage(), "卡片 0000000001 已保存") << "the user sees it was saved";
    });
    EXPECT_EQ(scalar("SELECT e_name || '/' || Value0 || '/' || fix_state || '/' || Dept_Id FROM fix_card").toString(),
              "电脑/12000.0/1/01");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_change WHERE card='0000000001' AND add_flag='a'").toInt(), 1);
    EXPECT_EQ(SysConn->Scalar("SELECT count(*) FROM syslogs WHERE fun_id='bd05' AND out_date IS NOT NULL").toInt(), 1);
}

TEST_F(frmKVELTest, ABlankInitialCardSavesWithItsProposedDatesAndAFailedCheckShowsItsField)
{
    CurFunId = "cs01";
    run("I", [&](frmKVEL& w) {
        EXPECT_EQ(field<DateW>(w, "TxtJkDate")->dateText(), "2007-04-30") << "the day before the start";
        typeComputer(w);
        // A bad date on the card tab, the save asked from the depreciation tab.
        field<DateW>(w, "TxtQyDate")->setDateText("2007-13-01");
        auto* tabs = field<QTabWidget>(w, "SSTab1");
        tabs->setCurrentIndex(1);
        field(w, "txtCZL")->setFocus();
        dialogs_.answer(vbOK);
        w.m_save_Click();
        EXPECT_EQ(dialogs_.last().text, "启用日期错误！");
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), field<DateW>(w, "TxtQyDate"));
        field<DateW>(w, "TxtQyDate")->setDateText("2007-04-30");
        w.m_save_Click();
        EXPECT_FALSE(w.HasPendingChanges());
    });
    EXPECT_EQ(scalar("SELECT add_date || '/' || fix_state FROM fix_card").toString(), "2007-04-30/0");
}

TEST_F(frmKVELTest, RecalculationChainOnTheForm)
{
    exec("INSERT INTO fix_change (card, add_flag, chan_type, a_chan_info) VALUES "
         "('0000000001','e','原值调增','200'), ('0000000001','e','原值调减','50')");
    run("A", [&](frmKVEL& w) {
        w.m_Add_Click();   // the new card's number is the one the value changes name
        field(w, "txt_num")->setText("2");
        type(field(w, "TxtDj"), "3.33335");   // the box takes two places
        field(w, "txtPlace")->setFocus();
        EXPECT_EQ(field(w, "Txt_value")->text(), "6.66");   // 2 × the price the box keeps
        EXPECT_EQ(field(w, "TxtDj")->text(), "3.33");
        type(field(w, "Txt_value"), "1000");
        EXPECT_EQ(field(w, "txt_month_value")->text(), "1150.00");   // the card's value changes count
        type(field(w, "txtCZL"), "5");
        EXPECT_EQ(field(w, "txtCZ")->text(), "57.50");
        type(field(w, "txtCZ"), "30");
        EXPECT_EQ(field(w, "txtCZL")->text(), "2.61");
        EXPECT_EQ(field(w, "txtCZ")->text(), "30");
        pick(field<QComboBox>(w, "cboZJ"), Workload);
        EXPECT_FALSE(field(w, "TxtZnum")->isHidden());
        EXPECT_TRUE(field(w, "txtyear")->isHidden());
        EXPECT_TRUE(field(w, "TxtnumUnit")->isEnabled());
        EXPECT_EQ(field<QLabel>(w, "Label26")->text(), "累计工作量");
        pick(field<QComboBox>(w, "cboZJ"), StraightLine);
        EXPECT_EQ(field(w, "Txtlnum")->text(), "0");
        w.ClearDirtyFlags();
    });
}

// A stored card whose texts are longer than their boxes' limits (a census card's) shows them
// whole and keeps them whole when only another box was typed.
TEST_F(frmKVELTest, LongStoredTextsStayWholeWhenAnotherBoxIsTyped)
{
    const QString longText = QString(70, u'长') + QStringLiteral("-end");
    const QStringList columns = {"e_name", "E_Type", "E_Unit", "user_man", "Manager", "operator"};
    addCard("A1", "NO.KPZ07-00001", "1");
    exec("UPDATE fix_card SET " + columns.join(" = ?, ") + " = ?", Params(columns.size(), longText));
    run("A", [&](frmKVEL& w) {
        w.FindCard(1);
        for (const char* box : {"txtName1", "txtType", "TxtUnit", "TxtUser", "TxtManager", "TxtOperator"})
            EXPECT_EQ(field(w, box)->text(), longText) << box;
        type(field(w, "txtPlace"), "三楼");
        w.m_save_Click();
        EXPECT_FALSE(w.HasPendingChanges());
    });
    EXPECT_EQ(scalar("SELECT " + columns.join(" || '|' || ") + " FROM fix_card").toString(),
              QStringList(columns.size(), longText).join('|'));
    EXPECT_EQ(scalar("SELECT e_place FROM fix_card").toString(), "三楼");
}

TEST_F(frmKVELTest, FailedSaveKeepsTheEntryAndTheWindow)
{
    run("A", [&](frmKVEL& w) {
        type(field(w, "txtName1"), "电脑");
        dialogs_.answer(vbOK);
        w.m_save_Click();
        EXPECT_EQ(dialogs_.last().text, "资产来源不能为空！");
        EXPECT_TRUE(w.HasPendingChanges());
        EXPECT_EQ(field(w, "txtName1")->text(), "电脑");
        // Closing: Yes saves, the save fails again, so the window stays.
        dialogs_.answer(vbYes).answer(vbOK);
        w.close();
        EXPECT_TRUE(w.isVisible());
        dialogs_.answer(vbNo);
    });
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card").toInt(), 0);
}

TEST_F(frmKVELTest, FailedSaveBeforeAQueryKeepsTheTypedCardAndOpensNoQuery)
{
    exec("ALTER TABLE fix_card ADD COLUMN T1 VARCHAR(60)");
    exec("INSERT INTO fix_card_items (card_code, card_name, card_datatype) VALUES ('T1','产地','文字')");
    addCard("A1", "NO.KPZ07-00001", "1");
    bool queried = false;
    FormRegistry::AddFilter("frmGdQ1", [&](QString&) { return queried = true; });
    run("A", [&](frmKVEL& w) {
        w.FindCard(1);
        type(field(w, "TxtUser"), "李四");
        QPointer<QLineEdit> extra = w.findChild<QLineEdit*>("txtfield(0)");
        ASSERT_TRUE(extra);
        extra->setText("上海");
        field<DateW>(w, "TxtJkDate")->setDateText("2007-04-30");   // outside the period: the save fails
        dialogs_.answer(vbYes).answer(vbOK);
        w.m_Query_Click();
        EXPECT_TRUE(dialogs_.last().text.startsWith("建卡日期应在"));
        EXPECT_FALSE(queried);
        EXPECT_TRUE(w.HasPendingChanges());
        EXPECT_EQ(field(w, "TxtUser")->text(), "李四");
        ASSERT_TRUE(extra);
        EXPECT_EQ(extra->text(), "上海");
        dialogs_.answer(vbNo);   // closing gives the card up
    });
    FormRegistry::AddFilter("frmGdQ1", {});
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card WHERE user_man='李四' OR T1='上海'").toInt(), 0);
}

TEST_F(frmKVELTest, EveryLoadKeepsAReadOnlyUsersLock)
{
    setRight("wang", "bd05", -1, 1);
    addCard("A1", "NO.KPZ07-00001", "1");
    addCard("A2", "NO.KPZ07-00002", "1");
    run("A", [&](frmKVEL& w) {
        for (const char* card : {"A1", "A2"}) {
            EXPECT_EQ(field(w, "txtCode1")->text(), card);
            EXPECT_TRUE(field(w, "txtName1")->isReadOnly()) << card;
            EXPECT_TRUE(field(w, "Txt_value")->isReadOnly()) << card;
            EXPECT_FALSE(field<DateW>(w, "TxtJkDate")->isEnabled()) << card;
            w.FindCard(3);
        }
        EXPECT_FALSE(w.HasPendingChanges());
    });
}

TEST_F(frmKVELTest, AFullValueBoxStillTakesTheEditingKeys)
{
    run("A", [&](frmKVEL& w) {
        QLineEdit* value = field(w, "Txt_value");
        type(value, "12345678901234");
        EXPECT_EQ(value->text(), "1234567890123") << "no growth past 13 places";
        QTest::keyClick(value, Qt::Key_Backspace);
        EXPECT_EQ(value->text(), "123456789012");
        QTest::keyClicks(value, "35");
        EXPECT_EQ(value->text(), "1234567890123");
        value->selectAll();
        QTest::keyClicks(value, "8");
        EXPECT_EQ(value->text(), "8") << "typing over a selection";
        w.ClearDirtyFlags();
    });
}

TEST_F(frmKVELTest, DecreaseModeOnEmptyTableAndOnACard)
{
    CurFunId = "bd06";
    run("S", [&](frmKVEL& w) {
        EXPECT_EQ(w.windowTitle(), "固定资产减少");
        EXPECT_EQ(w.editstate, "m");
        EXPECT_TRUE(action(w, "m_hf")->isVisible());
        EXPECT_FALSE(action(w, "m_hf")->isEnabled());
        EXPECT_FALSE(action(w, "m_Add")->isEnabled());
        EXPECT_FALSE(action(w, "m_copy")->isVisible());
        EXPECT_FALSE(action(w, "Toolbar1.copy")->isVisible());
        auto* ways = field<QComboBox>(w, "cboAddType");
        ASSERT_EQ(ways->count(), 1);
        EXPECT_EQ(ways->itemText(0), "报废");
    });

    addCard("A1", "NO.KPZ07-00001", "1");
    run("S", [&](frmKVEL& w) {
        EXPECT_EQ(field(w, "txtCode1")->text(), "A1");
        EXPECT_EQ(field(w, "txtyear")->text(), "5");
        EXPECT_EQ(field(w, "Txtmonth")->text(), "5");
        EXPECT_EQ(action(w, "m_save")->text(), "减少(&S)");
        EXPECT_EQ(field<QLabel>(w, "lblAddType")->text(), "减少方式");
        EXPECT_TRUE(field<DateW>(w, "TxtBfDate")->isEnabled());
        EXPECT_FALSE(field(w, "txtName1")->isEnabled());
        EXPECT_FALSE(field(w, "TxtJe")->isEnabled()) << "the amount is not for typing here";
        field<DateW>(w, "TxtBfDate")->setDateText("2007-05-20");
        field<QComboBox>(w, "cboAddType")->setCurrentIndex(0);
        shoot(w, "modeS");
        dialogs_.answer(vbOK);
        w.m_save_Click();
        EXPECT_EQ(dialogs_.last().text, "确定要减少固定资产A1?");
        EXPECT_TRUE(field<QLabel>(w, "lbldec")->isHidden() == false);
        EXPECT_TRUE(action(w, "m_hf")->isEnabled());
        EXPECT_FALSE(field<DateW>(w, "TxtBfDate")->isEnabled());
    });
    EXPECT_EQ(scalar("SELECT dec_date FROM fix_card").toString(), "2007-05-20");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_change WHERE add_flag='d'").toInt(), 1);
}

TEST_F(frmKVELTest, ADecreaseFromAStaleFormTakesTheCardAsStoredAndShowsIt)
{
    CurFunId = "bd06";
    addCard("A1", "NO.KPZ07-00001", "1");
    run("S", [&](frmKVEL& w) {
        ASSERT_EQ(field(w, "txtCode1")->text(), "A1");
        asOtherUser([] { exec("UPDATE fix_card SET value=1700, Dept_Id='02' WHERE card='A1'"); });
        field<DateW>(w, "TxtBfDate")->setDateText("2007-05-20");
        field<QComboBox>(w, "cboAddType")->setCurrentIndex(0);
        dialogs_.answer(vbOK);
        w.m_save_Click();
        EXPECT_EQ(field<QComboBox>(w, "cboDept")->currentText(), "02 财务科");
        EXPECT_FALSE(field<QLabel>(w, "lbldec")->isHidden());
        EXPECT_TRUE(action(w, "m_hf")->isEnabled());
    });
    EXPECT_EQ(scalar("SELECT a_e_place || '/' || a_chan_info FROM fix_change WHERE add_flag='d'").toString(), "02/1700");
}

// Another workstation closes or reopens the month while this one edits a card of it: the
// save and the delete say that the month moved, not what the stale month's checks would.
TEST_F(frmKVELTest, AfterAnotherWorkstationMovesTheMonthSaveAndDeleteSaySoAndNothingElse)
{
    addCard("A1", "NO.KPZ07-00001", "1");
    for (const QString month : {"06", "04"}) {
        SCOPED_TRACE(month.toStdString());
        backToMay();
        run("A", [&](frmKVEL& w) {
            w.FindCard(1);
            ASSERT_EQ(field(w, "txtCode1")->text(), "A1");
            type(field(w, "txtName1"), "扫描仪");
            moveMonthElsewhere("2007", month);
            for (const auto command : {&frmKVEL::m_save_Click, &frmKVEL::m_delete_Click}) {
                CurMonth = "05";   // signed in before the move
                dialogs_.clear();
                dialogs_.answer(vbOK);
                (w.*command)();
                ASSERT_EQ(dialogs_.boxes().size(), 1u);
                EXPECT_EQ(dialogs_.last().text, PeriodMovedText.arg(QStringLiteral("2007"), month));
                EXPECT_EQ(CurMonth, month);
            }
            dialogs_.answer(vbNo);   // closing: the typed name is not saved
        });
        EXPECT_EQ(scalar("SELECT e_name FROM fix_card").toString(), "打印机");
    }
}

// The initial cards' editor left open while another workstation closes the start month, the
// last of its year: the save says that the month moved, then that the initial cards are
// closed, never that the card number wants the new year; reopened, the card is saved as typed.
TEST_F(frmKVELTest, AnInitialCardLeftOpenAcrossTheStartMonthsClosingIsToldWhyAndSavedOnceItReopens)
{
    CurFunId = "cs01";
    StartMonth = "12";
    FixStartDate = "2007-12-01";
    openMonth("2007", "12");
    run("I", [&](frmKVEL& w) {
        ASSERT_EQ(field(w, "TxtCardCode")->text(), "NO.KPZ07-00001");
        typeComputer(w);
        field(w, "txtPlace")->setFocus();
        const StaleTry tries[] = {
            {"2008-01", {PeriodMovedText.arg("2008", "01")}},
            {"2008-01", {InitialCardsClosedText}},
            {"2007-12", {}},
        };
        for (const StaleTry& t : tries)
            tryAfterMove(t, [&] { w.m_save_Click(); });
        EXPECT_FALSE(w.HasPendingChanges());
    });
    EXPECT_EQ(scalar("SELECT CardCode || '/' || fix_state || '/' || add_date FROM fix_card").toString(),
              "NO.KPZ07-00001/0/2007-11-30");
}

// The decrease window left open while another workstation closes the month and then reopens
// it: told that the month moved, then what a window opened in June would say of a May date;
// once May is open again the decrease is made as typed. Its restore likewise.
TEST_F(frmKVELTest, ADecreaseLeftOpenAcrossAClosingAndItsReopeningIsToldWhatANewWindowWouldAndIsMade)
{
    CurFunId = "bd06";
    addCard("A1", "NO.KPZ07-00001", "1");
    run("S", [&](frmKVEL& w) {
        ASSERT_EQ(field(w, "txtCode1")->text(), "A1");
        field<DateW>(w, "TxtBfDate")->setDateText("2007-05-20");
        field<QComboBox>(w, "cboAddType")->setCurrentIndex(0);
        const QString asked = QStringLiteral("确定要减少固定资产A1?");
        const StaleTry tries[] = {
            {"2007-06", {PeriodMovedText.arg("2007", "06")}},
            {"2007-06", {asked, QStringLiteral("报废日期应在2007-06-01和2007-06-30之间！")}},
            {"2007-05", {asked}},
        };
        for (const StaleTry& t : tries)
            tryAfterMove(t, [&] { w.m_save_Click(); });
        EXPECT_FALSE(field<QLabel>(w, "lbldec")->isHidden());
        EXPECT_EQ(scalar("SELECT chan_date || '/' || copyyear || copy_month FROM fix_change WHERE add_flag='d'").toString(),
                  "2007-05-20/200705");
        const StaleTry restores[] = {
            {"2007-06", {PeriodMovedText.arg("2007", "06")}},
            {"2007-05", {}},
        };
        for (const StaleTry& t : restores)
            tryAfterMove(t, [&] { w.m_hf_Click(); });
        EXPECT_TRUE(field<QLabel>(w, "lbldec")->isHidden());
    });
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_change WHERE add_flag='d'").toInt(), 0);
}

// A stored card's save writes the boxes the user edited, as typed, with what the form derives
// from them, and leaves every other column as stored, in both modes that edit cards; 金额 takes
// no typing in either.
TEST_F(frmKVELTest, ASaveWritesTheBoxesEditedAndTheAmountTakesNoTyping)
{
    const struct {
        const char* mode;
        const char* state;
        const char* fun;
        const char* date;
    } modes[] = {{"A", "1", "bd05", "2007-05-03"}, {"I", "0", "cs01", "2007-04-30"}};
    const QString stored = "SELECT e_name || '|' || E_Type || '|' || sal_ratio || '|' || fix_dj || '|' || Value0 || '|' "
                           "|| value || '|' || dec0 FROM fix_card";
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        CurFunId = m.fun;
        exec("DELETE FROM fix_card");
        addCard("A1", "NO.KPZ07-00001", m.state);
        exec("UPDATE fix_card SET E_Type=' 型号 ', sal_ratio=3.125, fix_dj=1000.125, Value0=1000.125, value=1000.125, "
             "dec0=26.045, add_date=?, acc_date=?, start_date=?",
             {m.date, m.date, m.date});
        const auto edit = [&](const std::function<void(frmKVEL&)>& typing) {
            run(m.mode, [&](frmKVEL& w) {
                w.FindCard(1);
                ASSERT_EQ(field(w, "txtCode1")->text(), "A1");
                auto* je = field(w, "TxtJe");
                EXPECT_TRUE(je->isReadOnly());
                je->setFocus();
                QTest::keyClicks(je, "1500");
                EXPECT_EQ(je->text(), "1000.13");
                typing(w);
                w.m_save_Click();
                EXPECT_FALSE(w.HasPendingChanges());
            });
        };
        edit([&](frmKVEL& w) {
            // Passing through the ratio and the amounts rewrites none of them.
            field<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
            EXPECT_EQ(field(w, "txtCZL")->text(), "3.125") << "shown whole";
            for (const char* name : {"txtCZL", "Txt_value", "txtdec", "txtCZ"})
                field(w, name)->setFocus();
            field<QTabWidget>(w, "SSTab1")->setCurrentIndex(0);
            type(field(w, "txtName1"), "扫描仪");
        });
        EXPECT_EQ(scalar(stored).toString(), "扫描仪| 型号 |3.125|1000.125|1000.125|1000.125|26.045");
        edit([&](frmKVEL& w) {
            type(field(w, "TxtDj"), "1000.13");   // what the box shows
            field(w, "txtPlace")->setFocus();
        });
        EXPECT_EQ(scalar(stored).toString(), "扫描仪| 型号 |3.125|1000.13|1000.13|1000.13|26.045");
    }
}

// The salvage ratio and the salvage are typed key by key on a stored card with a current
// value: each derives the other and never rewrites the box being typed, and the save stores
// what was typed.
TEST_F(frmKVELTest, TheRatioAndTheSalvageTakeEveryKeyAndEachDerivesOnlyTheOther)
{
    const struct {
        const char* box;
        const char* keys;
        const char* ratioShown;
        const char* salvageShown;
        const char* stored;
    } cases[] = {
        {"txtCZL", "3.12", "3.12", "37.44", "3.12"},
        {"txtCZL", "12.5", "12.5", "150.00", "12.5"},
        {"txtCZ", "30", "2.50", "30", "2.5"},
        {"txtCZ", "37.5", "3.13", "37.5", "3.13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.keys);
        exec("DELETE FROM fix_card");
        addCard("A1", "NO.KPZ07-00001", "1");
        addCard("A2", "NO.KPZ07-00002", "1");
        exec("UPDATE fix_card SET sal_ratio = 3.125 WHERE card = 'A2'");
        run("A", [&](frmKVEL& w) {
            w.FindCard(1);
            field<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
            auto* box = field(w, c.box);
            box->setFocus();
            box->selectAll();
            for (const QChar key : QString::fromLatin1(c.keys)) {
                QTest::keyClick(box, key.toLatin1());
                EXPECT_TRUE(c.keys == box->text() || QString::fromLatin1(c.keys).startsWith(box->text()))
                    << "after " << key.toLatin1() << " the box shows " << box->text().toStdString();
            }
            EXPECT_EQ(field(w, "txtCZL")->text(), c.ratioShown);
            EXPECT_EQ(field(w, "txtCZ")->text(), c.salvageShown);
            w.m_save_Click();
            EXPECT_FALSE(w.HasPendingChanges());
            // The next card shown keeps its own ratio when only its name is typed.
            w.FindCard(3);
            ASSERT_EQ(field(w, "txtCode1")->text(), "A2");
            type(field(w, "txtName1"), "扫描仪");
            w.m_save_Click();
        });
        EXPECT_EQ(scalar("SELECT sal_ratio || '|' || Value0 || '|' || value || '|' || fix_dj FROM fix_card "
                         "WHERE card = 'A1'")
                      .toString(),
                  QString(c.stored) + "|1200.0|1200.0|1200.0");
        EXPECT_EQ(scalar("SELECT sal_ratio || e_name FROM fix_card WHERE card = 'A2'").toString(), "3.125扫描仪");
    }
}

// What the user cannot type stays locked after every load, whatever a lock of the whole form
// undid: the quantity, the amount, the accumulated depreciation and the name on the repairs.
TEST_F(frmKVELTest, TheLockedBoxesStayLockedAfterEveryLoad)
{
    addCard("A1", "NO.KPZ07-00001", "1");
    addCard("A2", "NO.KPZ07-00002", "1");
    run("A", [&](frmKVEL& w) {
        for (int move : {1, 3, 2}) {
            w.FindCard(move);
            for (const char* name : {"txt_num", "TxtJe", "TxtLjDec", "TxtZcmc"})
                EXPECT_TRUE(field(w, name)->isReadOnly()) << name << " after move " << move;
        }
        w.SetFormReadOnly(true);
        w.SetFormReadOnly(false);
        for (const char* name : {"txt_num", "TxtJe", "TxtLjDec", "TxtZcmc"})
            EXPECT_TRUE(field(w, name)->isReadOnly()) << name << " after the form's lock was undone";
    });
}

// The text boxes count a Chinese character as two bytes, as their columns do: the room of
// 40 bytes takes 20 of them.
TEST_F(frmKVELTest, TheCardsTextBoxesTakeAsManyBytesAsTheirColumns)
{
    const struct {
        const char* box;
        int bytes;
    } boxes[] = {{"txtCode1", 20}, {"txtName1", 40}, {"txtType", 20},    {"TxtUnit", 10},
                 {"txtPlace", 60}, {"TxtUser", 40},  {"TxtManager", 40}, {"TxtOperator", 40}};
    run("A", [&](frmKVEL& w) {
        for (const auto& b : boxes) {
            auto* box = field(w, b.box);
            box->setFocus();
            TypeOver(box, QString(b.bytes, u'资'));
            EXPECT_EQ(box->text(), QString(b.bytes / 2, u'资')) << b.box;
        }
        w.ClearDirtyFlags();
    });
}

TEST_F(frmKVELTest, ADeleteOfACardAnotherUserChangedIsRefusedAndShowsItAgain)
{
    addCard("A1", "NO.KPZ07-00001", "1");
    run("A", [&](frmKVEL& w) {
        w.FindCard(1);
        ASSERT_EQ(field(w, "txtCode1")->text(), "A1");
        asOtherUser([] { exec("UPDATE fix_card SET e_name='扫描仪' WHERE card='A1'"); });
        dialogs_.answer(vbOK).answer(vbOK).answer(vbOK);
        w.m_delete_Click();
        EXPECT_EQ(dialogs_.last().text, "已有人修改此记录, 或记录已被删除。");
        EXPECT_EQ(field(w, "txtName1")->text(), "扫描仪") << "shown as stored";

        // Seen, it deletes.
        dialogs_.answer(vbOK).answer(vbOK);
        w.m_delete_Click();
    });
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card").toInt(), 0);
}

TEST_F(frmKVELTest, EscInTheDecreaseModeClosesAskingAboutChanges)
{
    CurFunId = "bd06";
    addCard("A1", "NO.KPZ07-00001", "1");
    bool closed = false;
    run("S", [&](frmKVEL& w) {
        auto* date = field<DateW>(w, "TxtBfDate");
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, "20070520");
        ASSERT_EQ(date->dateText(), "2007-05-20");
        dialogs_.answer(vbCancel);
        QTest::keyClick(date, Qt::Key_Escape);
        EXPECT_EQ(dialogs_.last().text, "数据已修改，是否保存？");
        EXPECT_TRUE(w.isVisible());
        dialogs_.answer(vbNo);
        QTest::keyClick(date, Qt::Key_Escape);
        closed = !w.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(scalar("SELECT dec_date FROM fix_card").isNull());
}

TEST_F(frmKVELTest, InitialModeAfterTheStartShowsTheFirstCardLocked)
{
    CurFunId = "cs01";
    addCard("I2", "NO.KPZ07-00002", "0");
    addCard("I1", "NO.KPZ07-00001", "0");
    run("I", [&](frmKVEL& w) {
        // Only viewed: neither saving nor any box, the figures shown read-only among them, looks usable.
        const auto onlyViewed = [&] {
            for (const char* name : {"txtName1", "txt_num", "TxtJe", "TxtZcmc"})
                EXPECT_FALSE(field(w, name)->isEnabled()) << name;
            for (const char* name : {"m_save", "Toolbar1.save", "m_Add"})
                EXPECT_FALSE(action(w, name)->isEnabled()) << name;
        };
        EXPECT_EQ(field(w, "txtCode1")->text(), "I1");
        onlyViewed();
        EXPECT_FALSE(action(w, "m_hf")->isVisible());
        EXPECT_FALSE(w.findChild<QMenu*>("m_In")->menuAction()->isVisible());
        shoot(w, "modeI");
        w.FindCard(3);
        EXPECT_EQ(field(w, "txtCode1")->text(), "I2");
        onlyViewed();
        w.FindCard(3);   // nothing after the last: stays
        EXPECT_EQ(field(w, "txtCode1")->text(), "I2");
    }, true);
}

TEST_F(frmKVELTest, PendingQuestionGuardsPaging)
{
    addCard("A1", "NO.KPZ07-00001", "1");
    addCard("A2", "NO.KPZ07-00002", "1");
    CurMonth = "05";
    exec("UPDATE fix_card SET acc_date='2007-05-03', start_date='2007-05-03'");
    run("A", [&](frmKVEL& w) {
        w.FindCard(1);
        EXPECT_EQ(field(w, "txtCode1")->text(), "A1");
        EXPECT_EQ(field(w, "Txt_value")->text(), "1200.00");
        EXPECT_EQ(field(w, "TxtDj")->text(), "1200.00");
        type(field(w, "TxtUser"), "李四");
        dialogs_.answer(vbCancel);
        w.FindCard(3);
        EXPECT_EQ(field(w, "txtCode1")->text(), "A1");
        dialogs_.answer(vbNo);
        w.FindCard(3);
        EXPECT_EQ(field(w, "txtCode1")->text(), "A2");
        EXPECT_EQ(field(w, "TxtUser")->text(), "");
    });
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card WHERE user_man='李四'").toInt(), 0);
}

TEST_F(frmKVELTest, ReadOnlyViewDoesNotLeak)
{
    addCard("A1", "NO.KPZ07-00001", "1", "2007-05-20");
    run("S", [&](frmKVEL& w) {
        EXPECT_TRUE(ReadOnlyForm);
        EXPECT_FALSE(w.findChild<QMenu*>("m_edit")->menuAction()->isVisible());
        EXPECT_FALSE(action(w, "Toolbar1.save")->isVisible());
        EXPECT_TRUE(action(w, "Toolbar1.Print")->isVisible());
        EXPECT_FALSE(field(w, "txtCode1")->isEnabled());
        EXPECT_TRUE(field<QLabel>(w, "lbldec")->isHidden() == false);
        EXPECT_EQ(field<DateW>(w, "TxtBfDate")->dateText(), "2007-05-20");
        EXPECT_FALSE(w.HasPendingChanges());
    }, false, true, "NO.KPZ07-00001", "A1");
    EXPECT_FALSE(ReadOnlyForm);
}

TEST_F(frmKVELTest, GridsComputeAmountsAndMarkTheirChanges)
{
    run("A", [&](frmKVEL& w) {
        auto* att = field<FlexGrid>(w, "VSFlexGrid1");
        auto* repair = field<FlexGrid>(w, "VSFlexGrid2");
        ASSERT_EQ(att->Rows(), 6);
        typeCell(att, 1, 0, "显示器");
        typeCell(att, 1, 4, "3");
        typeCell(att, 1, 5, "2.5");
        EXPECT_EQ(att->TextMatrix(1, 6), "7.5");
        EXPECT_TRUE(w.att_modified);
        dialogs_.answer(vbOK);
        typeCell(att, 2, 0, "键盘");
        typeCell(att, 2, 4, "1000000");
        typeCell(att, 2, 5, "1000000");
        EXPECT_EQ(dialogs_.last().text, "您的输入数据超出范围。");
        EXPECT_EQ(att->TextMatrix(2, 5), "");
        for (int row = 3; row <= 5; ++row)
            typeCell(att, row, 0, "行" + QString::number(row));   // typing into the last row adds one
        EXPECT_EQ(att->Rows(), 7);

        field<QTabWidget>(w, "SSTab1")->setCurrentIndex(2);
        typeCell(repair, 1, 1, "甲");
        w.repair_modified = false;
        repair->setCurrentCell(1, 1);
        QTest::keyClick(repair, Qt::Key_Delete);
        EXPECT_EQ(repair->TextMatrix(1, 1), "");
        EXPECT_TRUE(w.repair_modified);
        w.ClearDirtyFlags();
    });
}

// The attached rows are known by the rows they were loaded from, never by their texts: two
// alike rows stay two, a row edited takes what was typed and what derives from it, the others
// keep their stored places and Nulls, and a row whose name was emptied goes.
TEST_F(frmKVELTest, TheAttachedRowsAreKnownByTheRowsTheyWereLoadedFrom)
{
    addCard("A1", "NO.KPZ07-00001", "1");
    for (const char* name : {"已删", "键盘", "键盘", "鼠标"})
        exec("INSERT INTO fix_att (card, att_name, att_type, att_amt, att_price, att_money) VALUES "
             "('A1', ?, NULL, 2, 1000.125, 2000.25)",
             {name});
    exec("DELETE FROM fix_att WHERE att_name = '已删'");   // the rows' ids are not their places
    const auto stored = [] {
        return scalar("SELECT group_concat(quote(att_name) || quote(att_type) || quote(att_price) || quote(att_money), "
                      "'|') FROM (SELECT * FROM fix_att ORDER BY rowid)")
            .toString();
    };
    const auto edit = [&](const std::function<void(FlexGrid*)>& typing) {
        run("A", [&](frmKVEL& w) {
            w.FindCard(1);
            typing(field<FlexGrid>(w, "VSFlexGrid1"));
            w.m_save_Click();
            EXPECT_FALSE(w.HasPendingChanges());
        });
    };
    edit([](FlexGrid* att) { typeCell(att, 2, 1, "K2"); });
    EXPECT_EQ(stored(), "'键盘'NULL1000.1252000.25|'键盘''K2'1000.1252000.25|'鼠标'NULL1000.1252000.25");
    edit([](FlexGrid* att) { typeCell(att, 3, 5, "1000.13"); });
    EXPECT_EQ(stored(), "'键盘'NULL1000.1252000.25|'键盘''K2'1000.1252000.25|'鼠标'NULL1000.132000.26");
    edit([](FlexGrid* att) {
        att->setCurrentCell(1, 0);
        QTest::keyClick(att, Qt::Key_Delete);
    });
    EXPECT_EQ(stored(), "'键盘''K2'1000.1252000.25|'鼠标'NULL1000.132000.26");
}

TEST_F(frmKVELTest, ExtraFieldsMapByCodeAndSaveWithTheCard)
{
    exec("ALTER TABLE fix_card ADD COLUMN P1 REAL");
    exec("ALTER TABLE fix_card ADD COLUMN T1 VARCHAR(60)");
    // Listed in another order than their columns: values still go by code.
    exec("INSERT INTO fix_card_items (card_code, card_name, card_datatype) VALUES ('T1','产地','文字'), ('P1','估值','数字')");
    // A column that is no item after them, as a later version of the file adds its own.
    exec("ALTER TABLE fix_card ADD COLUMN Q9 VARCHAR(60)");
    addCard("A1", "NO.KPZ07-00001", "1");
    exec("UPDATE fix_card SET T1='北京', P1=5, Q9='外'");
    run("A", [&](frmKVEL& w) {
        w.FindCard(1);
        auto* p1 = w.findChild<QLineEdit*>("txtfield(0)");
        auto* t1 = w.findChild<QLineEdit*>("txtfield(1)");
        ASSERT_TRUE(p1 && t1);
        EXPECT_EQ(p1->text(), "5");
        EXPECT_EQ(t1->text(), "北京");
        // A number item refuses text that is no number rather than keeping its leading part;
        // full-width digits are read as typed and keep their places.
        p1->setText("12abc");
        t1->setText("");
        dialogs_.answer(vbOK);
        w.m_save_Click();
        EXPECT_EQ(dialogs_.last().text, "估值必须为数字。");
        EXPECT_TRUE(w.HasPendingChanges());
        EXPECT_EQ(scalar("SELECT P1 FROM fix_card").toDouble(), 5.0);
        p1->setText("１２．３４５");
        w.m_save_Click();
        EXPECT_FALSE(w.HasPendingChanges());
    });
    EXPECT_EQ(scalar("SELECT P1 FROM fix_card").toDouble(), 12.345);
    EXPECT_TRUE(scalar("SELECT T1 FROM fix_card").isNull());
    exec("UPDATE fix_card SET P1=0.00001425");
    run("A", [&](frmKVEL& w) {
        w.FindCard(1);
        EXPECT_EQ(w.findChild<QLineEdit*>("txtfield(0)")->text(), "0.00001425") << "plain decimals, no exponent";
    });
}

// Another workstation changes the card items while a card's items are typed: a renamed item
// (the same code and kind) takes its value, one deleted or made again of the other kind is
// named and the rest of the card saved, an added one stays empty; the next load lists them anew.
TEST_F(frmKVELTest, CardItemsChangedElsewhereWhileTypedSaveWhatStillStandsAndNameWhatWent)
{
    for (const char* column : {"T1 VARCHAR(60)", "ys VARCHAR(60)", "K1 VARCHAR(60)", "P1 REAL DEFAULT 0"})
        exec(QStringLiteral("ALTER TABLE fix_card ADD COLUMN ") + column);
    exec("INSERT INTO fix_card_items (card_code, card_name, card_datatype, card_type) VALUES "
         "('T1','产地','文字','1'), ('ys','颜色','文字','1'), ('K1','型号','文字','1'), ('P1','估值','数字','1')");
    addCard("A1", "NO.KPZ07-00001", "1");
    run("A", [&](frmKVEL& w) {
        w.FindCard(1);
        const QStringList typed = {"北京", "红", "", "5"};
        for (int i = 0; i < typed.size(); ++i)
            w.findChild<QLineEdit*>(QStringLiteral("txtfield(%1)").arg(i))->setText(typed[i]);
        type(field(w, "txtName1"), "扫描仪");
        asOtherUser([] {
            WriteBooks([] {
                DataExecute("UPDATE fix_card_items SET card_name='原产地' WHERE card_code='T1'");
                for (const char* gone : {"ys", "K1", "P1"}) {
                    DropItemColumn(*DataConn, "fix_card", gone);
                    DataExecute("DELETE FROM fix_card_items WHERE card_code=?", {gone});
                }
                DataConn->AddColumn("fix_card", "P1 VARCHAR(60)");
                DataConn->AddColumn("fix_card", "N1 VARCHAR(60)");
                DataExecute("INSERT INTO fix_card_items (card_code, card_name, card_datatype, card_type) VALUES "
                            "('P1','估值','文字','1'), ('N1','新项','文字','1')");
            });
        });
        dialogs_.answer(vbOK);
        w.m_save_Click();
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.last().text, "自定义项目“颜色”、“估值”已被其他工作站删除，其内容没有保存。");
        EXPECT_FALSE(w.HasPendingChanges());
        QStringList labels;
        QTimer::singleShot(0, &w, [&] {
            auto* extra = w.findChild<QDialog*>("frmFJXX");
            ASSERT_TRUE(extra && extra->isVisible());
            for (const QLabel* l : extra->findChildren<QLabel*>(QRegularExpression("^lblfield")))
                labels << l->text();
            extra->close();
        });
        w.m_FJXX_Click();
        EXPECT_EQ(labels, QStringList({"原产地:", "估值:", "新项:"}));
    });
    EXPECT_EQ(scalar("SELECT e_name || '/' || T1 || '/' || ifnull(P1, '-') || '/' || ifnull(N1, '-') FROM fix_card")
                  .toString(),
              "扫描仪/北京/-/-");
}

// The 附加信息 rows of the editor as "label=value", in their order.
static QString shownItems(frmKVEL& w)
{
    QStringList rows;
    for (int i = 0;; ++i) {
        auto* label = w.findChild<QLabel*>(QStringLiteral("lblfield(%1)").arg(i));
        auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtfield(%1)").arg(i));
        if (!label || !box)
            return rows.join(' ');
        rows << label->text() + '=' + box->text();
    }
}

// Items sa, sb, sc and sd hold A, B, C and D on two cards. While the editor shows the first,
// the item list changes at another workstation or in this program: sa deleted, sb renamed, sc
// deleted and made again as a number, se added. The editor shows the next card with each
// item's own value, and a value typed into one box is saved under its item alone. A read-only
// view opened after sb went too shows the rest as saved.
TEST_F(frmKVELTest, ACardShowsAndSavesItsOwnItemValuesWhateverBecameOfTheItemList)
{
    addCard("A1", "NO.KPZ07-00001", "1");
    addCard("A2", "NO.KPZ07-00002", "1");
    for (const bool elsewhere : {true, false}) {
        SCOPED_TRACE(elsewhere ? "another workstation" : "this program");
        const auto change = [&](const std::function<void()>& work) { elsewhere ? asOtherUser(work) : work(); };
        onlyTextItems({"sa", "sb", "sc", "sd"});
        exec("UPDATE fix_card SET sa='A', sb='B', sc='C', sd='D'");
        run("A", [&](frmKVEL& w) {
            w.FindCard(1);
            EXPECT_EQ(shownItems(w), "sa项:=A sb项:=B sc项:=C sd项:=D");
            change([] {
                dropItem("sa");
                renameItem("sb", "乙项");
                dropItem("sc");
                addItem("sc", "丙项", false);
                addItem("se", "戊项", true);
            });
            w.FindCard(4);
            EXPECT_EQ(field(w, "txtCode1")->text(), "A2");
            EXPECT_EQ(shownItems(w), "乙项:=B sd项:=D 丙项:=0 戊项:=");
            w.findChild<QLineEdit*>("txtfield(1)")->setText("D2");
            w.m_save_Click();
            EXPECT_FALSE(w.HasPendingChanges());
        });
        EXPECT_EQ(scalar("SELECT group_concat(sb || '/' || sd || '/' || sc || '/' || ifnull(se, '-'), ' ') FROM "
                         "(SELECT * FROM fix_card ORDER BY card)")
                      .toString(),
                  "B/D/0.0/- B/D2/0.0/-");
        change([] { dropItem("sb"); });
        QString viewed;
        run("A", [&](frmKVEL& w) {
            QTimer::singleShot(0, &w, [&] {
                auto* extra = w.findChild<QDialog*>("frmFJXX");
                ASSERT_TRUE(extra && extra->isVisible());
                viewed = shownItems(w);
                extra->close();
            });
            w.m_FJXX_Click();
        }, false, true, "NO.KPZ07-00002", "A2");
        EXPECT_EQ(viewed, "sd项:=D2 丙项:=0 戊项:=");
    }
}

// Another workstation deletes the item ep and makes it again under its code, kind and name
// while a value is typed for it: the save names it as gone and writes nothing into the new
// one; the next load lists the new one, and a value typed for it then is saved under it.
TEST_F(frmKVELTest, AValueTypedForAnItemMadeAgainElsewhereIsNotWrittenIntoTheNewOne)
{
    addCard("A1", "NO.KPZ07-00001", "1");
    addCard("A2", "NO.KPZ07-00002", "1");
    onlyTextItems({"ep"});
    run("A", [&](frmKVEL& w) {
        w.FindCard(1);
        w.findChild<QLineEdit*>("txtfield(0)")->setText("甲");
        asOtherUser([] {
            dropItem("ep");
            addItem("ep", "ep项", true);
        });
        dialogs_.answer(vbOK);
        w.m_save_Click();
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.last().text, "自定义项目“ep项”已被其他工作站删除，其内容没有保存。");
        EXPECT_EQ(scalar("SELECT count(ep) FROM fix_card").toInt(), 0);
        w.FindCard(4);
        EXPECT_EQ(field(w, "txtCode1")->text(), "A2");
        EXPECT_EQ(shownItems(w), "ep项:=");
        w.findChild<QLineEdit*>("txtfield(0)")->setText("乙");
        w.m_save_Click();
        EXPECT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_FALSE(w.HasPendingChanges());
    });
    EXPECT_EQ(scalar("SELECT group_concat(ifnull(ep, '-')) FROM (SELECT ep FROM fix_card ORDER BY card)").toString(),
              "-,乙");
}

// Another workstation deletes every item the editor listed while their values are typed: the
// card is saved with what else was typed, and the items that went are named.
TEST_F(frmKVELTest, ASaveAfterEveryListedItemWentElsewhereSavesTheCardAndNamesThem)
{
    addCard("A1", "NO.KPZ07-00001", "1");
    onlyTextItems({"sa", "sb"});
    run("A", [&](frmKVEL& w) {
        w.FindCard(1);
        w.findChild<QLineEdit*>("txtfield(0)")->setText("甲");
        w.findChild<QLineEdit*>("txtfield(1)")->setText("乙");
        type(field(w, "txtName1"), "扫描仪");
        asOtherUser([] {
            dropItem("sa");
            dropItem("sb");
        });
        dialogs_.answer(vbOK);
        w.m_save_Click();
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.last().text, "自定义项目“sa项”、“sb项”已被其他工作站删除，其内容没有保存。");
        EXPECT_FALSE(w.HasPendingChanges());
    });
    EXPECT_EQ(scalar("SELECT e_name FROM fix_card").toString(), "扫描仪");
}

// A department deleted at another workstation after the editor listed it: the save names it,
// nothing is written, and the card is saved once another department is chosen.
TEST_F(frmKVELTest, ADepartmentDeletedElsewhereIsNamedAndAnotherSaves)
{
    run("A", [&](frmKVEL& w) {
        typeComputer(w);
        ASSERT_EQ(field<QComboBox>(w, "cboDept")->currentText(), "01 办公室");
        asOtherUser([] { exec("DELETE FROM dept_info WHERE dept_id='01'"); });
        dialogs_.answer(vbOK);
        w.m_save_Click();
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.last().text, "使用部门01已不存在，请重新选择！");
        EXPECT_TRUE(w.HasPendingChanges());
        EXPECT_EQ(scalar("SELECT count(*) FROM fix_card").toInt(), 0);
        field<QComboBox>(w, "cboDept")->setCurrentIndex(1);
        ASSERT_EQ(field<QComboBox>(w, "cboDept")->currentText(), "02 财务科");
        w.m_save_Click();
        EXPECT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_FALSE(w.HasPendingChanges());
    });
    EXPECT_EQ(scalar("SELECT Dept_Id FROM fix_card").toString(), "02");
}

// The editor left open in December while another workstation closes into the new year: the
// card number it proposed is proposed again for the file's year, so the save is refused for
// the date alone and then saved; a number the user typed is judged as typed.
TEST_F(frmKVELTest, ACardNumberTheEditorProposedFollowsTheFileIntoANewYear)
{
    const NewYearNumber cases[] = {
        {"", "建卡日期应在2008-01-01和2008-01-31之间！", "NO.KPZ08-00001"},
        {"NO.KPZ07-00009", "编号从第7位必须是08(当前年)-xxxxx！", "NO.KPZ07-00009"},
    };
    for (const NewYearNumber& c : cases) {
        SCOPED_TRACE(c.typed);
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_change");
        backToDecember();
        run("A", [&](frmKVEL& w) {
            ASSERT_EQ(field(w, "TxtCardCode")->text(), "NO.KPZ07-00001");
            typeComputer(w);
            if (*c.typed)
                type(field(w, "TxtCardCode"), c.typed);
            saveAcrossNewYear(c.told, [&] { w.m_save_Click(); });
            EXPECT_EQ(field(w, "TxtCardCode")->text(), c.shown);
            if (*c.typed) {
                dialogs_.answer(vbNo);   // closing: not saved
                return;
            }
            field<DateW>(w, "TxtJkDate")->setDateText("2008-01-05");
            tryAfterMove({"2008-01", {}}, [&] { w.m_save_Click(); });
            EXPECT_FALSE(w.HasPendingChanges());
        });
        EXPECT_EQ(scalar("SELECT ifnull(max(CardCode), '-') FROM fix_card").toString(), *c.typed ? "-" : c.shown);
    }
}

}  // namespace zcgl::test
