/*
 * Drives the options form and the functions beneath it against a test account set, and checks the
 * outcome in three places: the widgets, the rows in the data file and the global settings. Two
 * plain tests feed the rule functions directly; the rest run on a fixture that signs in, resets
 * the globals and reads stored rows back as short texts. A form takes its settings from the data
 * file when constructed and writes them through CmdOK, so a test stores rows first, then builds
 * the form, then clicks. An answer to a message box is queued before the action that raises it.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "AccountSetFixture.h"
#include "common/AssetSettings.h"
#include "common/CodeLevels.h"
#include "common/frm_xx.h"
#include "platform/UserSettings.h"
#include "shell/Rights.h"
#include "support/BareConnection.h"

using namespace zcgl;

namespace {

class Options : public test::AccountSetFixture {
protected:
    // Saves in these tests change DeprOn, DeprCycleMonths, ContinuousAdd and FirstStart, which are
    // global. They are set here so that no test starts from what an earlier one left behind.
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        signIn();
        CurFunId = "co08";
        FirstStart = false;
        DeprOn = false;
        DeprCycleMonths = 0;
        ContinuousAdd = 0;
        InitFixCopy();
        exec("UPDATE copys SET acc_manager = '张主管'");
    }

    // Two classes with different methods, so a save that rewrites both to one method shows up in
    // methods(). Their presence also locks the level boxes, which is why the test that edits
    // levels does not call this.
    static void addClasses()
    {
        exec("INSERT INTO fix_code (code, name, dec_method) VALUES ('101', '房屋', '平均年限法'), "
             "('102', '车辆', '工作量法')");
    }
    static QString methods() { return scalar("SELECT group_concat(dec_method, ',') FROM fix_code").toString(); }
    // The parts are the switch, the six level lengths, the cycle, IfAuto, the number kind and the
    // serial length. In SQLite a Null in one column makes the whole concatenation Null, which
    // reads here as an empty text. IfAuto runs against its name: 0 goes with automatic numbers, -1
    // with manual ones.
    static QString settingsRow()
    {
        return scalar("SELECT group_concat(ifdec || '|' || index1 || Index2 || Index3 || Index4 || index5 || index6 "
                      "|| '|' || dec_month || '|' || IfAuto || '|' || auto_type || '|' || nolen) FROM fix_copys")
            .toString();
    }
    // Stays -1 until a save succeeds, which turns it to 0.
    static int firstStartFlag() { return scalar("SELECT iffirstgd FROM copys").toInt(); }
    // No test here calls show on a form, so focus does not arrive by itself. The event is sent
    // straight to the widget, and its handler has finished when sendEvent returns.
    static void focusIn(QWidget* w)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
    }
    // A decimal box corrects its text when it is left, so the test of those boxes depends on this
    // event.
    static void focusOut(QWidget* w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }
};

// The month shown is the first multiple of the cycle at or after the current month. From 05 a
// cycle of 3 gives 6, from 07 a cycle of 6 gives 12, and 06 with a cycle of 6 is itself a multiple
// and stays. The result drops the leading zero.
TEST(OptionsRules, NextAllocationMonth)
{
    const struct {
        const char* month;
        int cycle;
        const char* shown;
    } cases[] = {
        {"12", 1, "2007.12"}, {"12", 3, "2007.12"}, {"05", 12, "2007.12"}, {"05", 2, "2007.6"},
        {"05", 3, "2007.6"},  {"05", 1, "2007.5"},  {"01", 1, "2007.1"},   {"06", 6, "2007.6"},
        {"07", 6, "2007.12"}, {"11", 4, "2007.12"}, {"01", 12, "2007.12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.month) + " / " + std::to_string(c.cycle));
        EXPECT_EQ(NextAllocationMonth("2007", c.month, c.cycle), c.shown);
    }
}

TEST(OptionsRules, LimitsOfLevelsSerialAndDecimals)
{
    EXPECT_EQ(ClassLevelFault("", 12), "分类编码应在1—9之间!");
    EXPECT_EQ(ClassLevelFault("4", 16), "分类编码总长度不应大于15!");
    EXPECT_EQ(ClassLevelFault("4", 15), "");

    // With a class code of 13 digits, kind 0 still allows twenty digits, kind 1 gives up the class
    // code's share (20 - 13 = 7), and kind 2 allows 12.
    EXPECT_EQ(SerialLenMax(0, 13), 20);
    EXPECT_EQ(SerialLenMax(1, 13), 7);
    EXPECT_EQ(SerialLenMax(2, 13), 12);

    // Too many places are cut to 8 and an empty text counts as 0; neither raises a message.
    EXPECT_EQ(DecimalPlacesText("9"), "8");
    EXPECT_EQ(DecimalPlacesText("8"), "8");
    EXPECT_EQ(DecimalPlacesText(""), "0");
    EXPECT_EQ(DecimalPlacesText("3"), "3");
}

TEST_F(Options, OpeningShowsTheStoredSettingsAndWritesNothingButTheLog)
{
    addClasses();
    // The levels add up to 9 + 1 + 1 + 1 + 1 + 1 = 14, one below the limit of 15. Setting the
    // boxes one at a time over other values could pass through a total above 15.
    exec("UPDATE fix_copys SET ifdec = 1, dec_month = 3, IfAuto = 0, auto_type = 1, nolen = 6, "
         "index1 = 9, Index2 = 1, Index3 = 1, Index4 = 1, index5 = 1, index6 = 1");
    // Id 2 holds the decimals of prices and id 3 those of quantities; other rows keep their
    // length.
    exec("UPDATE copysys SET sys_len = CASE sys_id WHEN 2 THEN 3 WHEN 3 THEN 1 ELSE sys_len END");
    ContinuousAdd = 1;
    const QString before = settingsRow();

    frm_xx w;
    EXPECT_EQ(w.windowTitle(), "选项");
    EXPECT_EQ(w.LblZWcode->text(), "001");
    EXPECT_EQ(w.LblZWname->text(), copy_.name);
    EXPECT_EQ(w.Lblname->text(), "张主管");
    EXPECT_EQ(w.LblYN->text(), "是");
    EXPECT_EQ(w.LblMonth->text(), "2007.05");
    EXPECT_TRUE(w.Chkdec->isChecked());
    EXPECT_EQ(w.Cbomonth->currentText(), "3");
    EXPECT_EQ(w.LblZJmon->text(), "2007.6");
    EXPECT_TRUE(w.Cbomonth->isEnabled());
    EXPECT_TRUE(w.Optauto->isChecked());
    EXPECT_TRUE(w.cbonotype->isEnabled());
    EXPECT_EQ(w.cbonotype->currentIndex(), 1);
    EXPECT_EQ(w.Txtnolen->text(), "6");   // the stored length, not the kind's default
    EXPECT_EQ(w.UpDown->maximum(), 20 - 14);
    QStringList levels;
    for (QLineEdit* box : w.Txt)
        levels << box->text();
    EXPECT_EQ(levels.join(""), "911111");   // filled as a whole: no box is checked against old neighbours
    EXPECT_EQ(w.LblZ->text(), "14");
    EXPECT_EQ(w.txtunit->text(), "3");
    EXPECT_EQ(w.txtnum->text(), "1");
    EXPECT_TRUE(w.ChIfConAdd->isChecked());
    EXPECT_TRUE(w.cmdnext->isHidden());
    EXPECT_TRUE(w.CmdHelp->isHidden());
    EXPECT_TRUE(w.CmdOK->isEnabled());
    EXPECT_EQ(w.CmdOK->text(), "确定(&O)");
    // classes exist: the structure is fixed
    EXPECT_FALSE(w.Frame3->isEnabled());
    for (QLineEdit* box : w.Txt)
        EXPECT_FALSE(box->isEnabled());

    EXPECT_EQ(methods(), "平均年限法,工作量法");
    EXPECT_EQ(settingsRow(), before);
    EXPECT_TRUE(dialogs_.boxes().empty());
    // The log row is written at opening, with out_date still Null and shown as '-'. Closing the
    // form fills that date in.
    EXPECT_EQ(SysConn->Scalar("SELECT fun_id || copy_id || copy_year || ifnull(out_date, '-') FROM syslogs"),
              "co080012007-");
    w.reject();
    EXPECT_FALSE(SysConn->Scalar("SELECT out_date FROM syslogs").isNull());
}

// A save rewrites the methods of the classes only if the switch differs from the stored one.
// Turned on, both classes become 平均年限法, even the one that had 工作量法; turned off, both become 不计提折旧.
// A click alone, or leaving by CmdExit, writes nothing.
TEST_F(Options, DepreciationSwitchActsOnlyThroughTheSave)
{
    addClasses();
    {
        frm_xx w;
        w.Chkdec->click();
        EXPECT_TRUE(w.Chkdec->isChecked());
        EXPECT_TRUE(w.Cbomonth->isEnabled());
        EXPECT_EQ(methods(), "平均年限法,工作量法");
        w.CmdExit->click();
    }
    EXPECT_EQ(methods(), "平均年限法,工作量法");
    EXPECT_EQ(scalar("SELECT ifdec FROM fix_copys").toInt(), 0);
    EXPECT_EQ(firstStartFlag(), -1);

    {
        frm_xx w;
        w.Chkdec->click();
        w.Cbomonth->setCurrentText("6");
        w.CmdOK->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(methods(), "平均年限法,平均年限法");
    EXPECT_EQ(scalar("SELECT ifdec || '|' || dec_month FROM fix_copys").toString(), "1|6");
    EXPECT_TRUE(DeprOn);
    EXPECT_EQ(DeprCycleMonths, 6);

    // Switching off and on again is no switch: the classes keep their own methods.
    exec("UPDATE fix_code SET dec_method = '工作量法' WHERE code = '102'");
    {
        frm_xx w;
        w.Chkdec->click();
        EXPECT_FALSE(w.Cbomonth->isEnabled());
        EXPECT_FALSE(w.Frame2->isEnabled());
        w.Chkdec->click();
        w.CmdOK->click();
    }
    EXPECT_EQ(methods(), "平均年限法,工作量法");

    {
        frm_xx w;
        w.Chkdec->click();
        w.CmdOK->click();
    }
    EXPECT_EQ(methods(), "不计提折旧,不计提折旧");
    EXPECT_FALSE(DeprOn);
}

// Once the current month is marked in fix_deprlist with ifdec = 1, the cycle is frozen. Clicking
// the switch there and back must not bring the box to life again, whichever state was stored.
TEST_F(Options, DueDepreciationFreezesTheCycle)
{
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 1)");
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        exec("UPDATE fix_copys SET ifdec = ?, dec_month = 2", {stored});
        frm_xx w;
        EXPECT_FALSE(w.Cbomonth->isEnabled());
        EXPECT_FALSE(w.Frame2->isEnabled());
        w.Chkdec->click();
        w.Chkdec->click();
        EXPECT_FALSE(w.Cbomonth->isEnabled());
        EXPECT_FALSE(w.Frame2->isEnabled());
    }
    // The loop ended with the switch stored as on and a cycle of 2, so with the mark gone the box
    // is usable and May leads to June.
    exec("UPDATE fix_deprlist SET ifdec = 0");
    frm_xx w;
    EXPECT_TRUE(w.Cbomonth->isEnabled());
    EXPECT_EQ(w.Cbomonth->currentText(), "2");
    EXPECT_EQ(w.LblZJmon->text(), "2007.6");
}

TEST_F(Options, LevelBoxesKeepOneToNineAndATotalOfFifteen)
{
    frm_xx w;
    QLineEdit* first = w.Txt[0];
    ASSERT_TRUE(first->isEnabled());
    // The default lengths are 3, 2, 2, 2, 2, 2, which add up to 13.
    EXPECT_EQ(w.LblZ->text(), "13");

    // Keys other than 1 to 9 never reach the box.
    focusIn(first);
    for (Qt::Key key : {Qt::Key_0, Qt::Key_A, Qt::Key_Backspace, Qt::Key_Return}) {
        first->selectAll();
        QTest::keyClick(first, key);
        EXPECT_EQ(first->text(), "3");
    }

    // Deleting the digit: refused, the digit comes back.
    dialogs_.answer(vbOK);
    first->selectAll();
    QTest::keyClick(first, Qt::Key_Delete);
    EXPECT_EQ(dialogs_.last().text, "分类编码应在1—9之间!");
    EXPECT_EQ(dialogs_.last().title, "错误提示");
    EXPECT_EQ(dialogs_.last().icon, vbExclamation);
    EXPECT_EQ(first->text(), "3");
    EXPECT_EQ(first->selectedText(), "3");

    // 15 is accepted, 16 is not.
    first->selectAll();
    // Going from 3 to 5 raises the total from 13 to 15, exactly the limit. The fifth box going
    // from 2 to 3 would then make 16, so its old digit returns and the total stays at 15.
    QTest::keyClick(first, Qt::Key_5);
    EXPECT_EQ(first->text(), "5");
    EXPECT_EQ(w.LblZ->text(), "15");
    // The array counts from 0 and the object names from 1.
    QLineEdit* fifth = w.Txt[4];
    EXPECT_EQ(fifth->objectName(), "txt5");
    focusIn(fifth);
    fifth->selectAll();
    dialogs_.answer(vbOK);
    QTest::keyClick(fifth, Qt::Key_3);
    EXPECT_EQ(dialogs_.last().text, "分类编码总长度不应大于15!");
    EXPECT_EQ(dialogs_.last().title, "错误提示");
    EXPECT_EQ(fifth->text(), "2");
    EXPECT_EQ(w.LblZ->text(), "15");
    EXPECT_EQ(dialogs_.boxes().size(), 2u);

    QTest::keyClick(fifth, Qt::Key_1);
    EXPECT_EQ(w.LblZ->text(), "14");
    w.CmdOK->click();
    // The first element is the number of levels, stored in the column Index, and the six lengths
    // follow: 5 + 2 + 2 + 2 + 1 + 2 = 14.
    EXPECT_EQ(ClassCodeLens, (CodeLens<6>{6, 5, 2, 2, 2, 1, 2}));
    EXPECT_EQ(scalar("SELECT \"Index\" || index1 || Index2 || Index3 || Index4 || index5 || index6 FROM fix_copys"),
              "6522212");
}

TEST_F(Options, SerialLengthFollowsTheKindOfNumber)
{
    exec("UPDATE fix_copys SET nolen = 8");
    frm_xx w;
    EXPECT_TRUE(w.Optauto->isChecked());
    EXPECT_EQ(w.Txtnolen->text(), "8");
    EXPECT_EQ(w.UpDown->maximum(), 20);

    // Changing the kind sets a new limit at once and brings the length within it: the stored 8
    // becomes 7. Stepping up from there does nothing.
    w.cbonotype->setCurrentIndex(1);   // total 13
    EXPECT_EQ(w.Txtnolen->text(), "7");
    EXPECT_EQ(w.UpDown->maximum(), 7);
    w.UpDown->stepBy(1);
    EXPECT_EQ(w.Txtnolen->text(), "7");
    w.UpDown->stepBy(-2);
    EXPECT_EQ(w.Txtnolen->text(), "5");

    w.cbonotype->setCurrentIndex(2);
    EXPECT_EQ(w.Txtnolen->text(), "5");
    EXPECT_EQ(w.UpDown->maximum(), 12);
    w.cbonotype->setCurrentIndex(0);
    EXPECT_EQ(w.Txtnolen->text(), "10");
    EXPECT_EQ(w.UpDown->maximum(), 20);

    // typed keys are dropped; the arrows step it
    QTest::keyClicks(w.Txtnolen, "3");
    QTest::keyClick(w.Txtnolen, Qt::Key_Up);
    EXPECT_EQ(w.Txtnolen->text(), "11");

    // Manual numbers have no kind, but they still have a length, so only the combo box goes dead.
    w.Opthand->click();
    EXPECT_FALSE(w.cbonotype->isEnabled());
    EXPECT_TRUE(w.UpDown->isEnabled());
    w.Optauto->click();
    EXPECT_TRUE(w.cbonotype->isEnabled());
}

TEST_F(Options, DecimalBoxesTakeDigitsUpToEight)
{
    frm_xx w;
    const struct {
        const char* typed;
        const char* left;
    } cases[] = {{"9", "8"}, {"", "0"}, {"x", "0"}, {"5", "5"}};
    for (QLineEdit* box : {w.txtunit, w.txtnum}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + c.typed);
            // Cleared first, so the result comes from the typed key alone: "x" leaves nothing
            // usable and ends as 0, just like typing nothing.
            box->clear();
            QTest::keyClicks(box, c.typed);
            focusOut(box);
            EXPECT_EQ(box->text(), c.left);
        }
    }
    // A box not left before the save is still held to eight places.
    w.txtunit->setText("9");
    EXPECT_EQ(w.Options().priceDecimals, 8);
}

TEST_F(Options, SaveWritesEverySettingInOneGo)
{
    FirstStart = true;
    AssetOptions o;
    o.levels = {4, 3, 2, 2, 1, 1};
    o.deprOn = true;
    o.cycleMonths = 3;
    o.manualNo = true;
    o.noType = 2;
    o.noLen = 12;
    o.priceDecimals = 3;
    o.qtyDecimals = 0;
    o.continuousAdd = true;
    EXPECT_EQ(SaveAssetOptions(o), OptionsSave::Saved);

    EXPECT_EQ(firstStartFlag(), 0);
    // IfAuto is -1 because manualNo is set. The length 12 is the most that kind 2 allows.
    EXPECT_EQ(settingsRow(), "1|432211|3|-1|2|12");
    EXPECT_EQ(scalar("SELECT \"Index\" FROM fix_copys").toInt(), 6);
    EXPECT_EQ(scalar("SELECT group_concat(sys_len, ',') FROM (SELECT sys_len FROM copysys ORDER BY sys_id)"),
              "4,3,0");
    EXPECT_FALSE(FirstStart);
    EXPECT_TRUE(DeprOn);
    EXPECT_EQ(DeprCycleMonths, 3);
    EXPECT_EQ(ClassCodeLens, (CodeLens<6>{6, 4, 3, 2, 2, 1, 1}));
    EXPECT_EQ(ContinuousAdd, 1);
    EXPECT_EQ(GetSetting(ProgramSettingsName(), "Gz", "set"), "1");
    EXPECT_EQ(PriceFormat, "#,##0.000");
    EXPECT_EQ(QtyFormat, "#,##0");
    // Rereads the card number settings from what was stored, which shows that the saved row and
    // the globals agree.
    LoadCardNoSettings();
    EXPECT_TRUE(CardManualNo);
    EXPECT_EQ(CardNoType, 2);
    EXPECT_EQ(CardNoLen, 12);

    o.continuousAdd = false;
    EXPECT_EQ(SaveAssetOptions(o), OptionsSave::Saved);
    EXPECT_EQ(GetSetting(ProgramSettingsName(), "Gz", "set"), "0");
    EXPECT_EQ(ContinuousAdd, 0);
    EXPECT_TRUE(dialogs_.boxes().empty());
}

// A zero length is refused before the data is touched; the other two attempts fail in the middle
// or at the start of the write. After all three, the rows and the globals must be as before, so
// the globals may change only once the write has succeeded.
TEST_F(Options, RefusedOrFailedSaveLeavesEverythingAsItWas)
{
    addClasses();
    FirstStart = true;
    const QString before = settingsRow();
    AssetOptions o;
    o.deprOn = true;
    o.noLen = 0;
    dialogs_.answer(vbOK);
    EXPECT_EQ(SaveAssetOptions(o), OptionsSave::SerialLenZero);
    EXPECT_EQ(dialogs_.last().text, "序号长度不能为零");
    EXPECT_EQ(dialogs_.last().title, "错误提示");
    EXPECT_EQ(dialogs_.last().icon, vbExclamation);

    // The last step fails: the earlier ones, the class methods among them, are undone.
    o.noLen = 10;
    exec("CREATE TRIGGER no_decimals BEFORE UPDATE ON copysys BEGIN SELECT RAISE(ABORT, 'refused'); END");
    dialogs_.answer(vbOK);
    EXPECT_EQ(SaveAssetOptions(o), OptionsSave::Failed);
    EXPECT_EQ(dialogs_.last().title, "错误信息");
    EXPECT_EQ(dialogs_.last().icon, vbExclamation);
    EXPECT_TRUE(dialogs_.last().text.startsWith("在程序中\n发生类型"));
    EXPECT_TRUE(dialogs_.last().text.contains("refused"));
    // Dropping the trigger is itself a write, so it has to come before the other connection takes
    // the write lock.
    exec("DROP TRIGGER no_decimals");

    // Another workstation holds the file.
    test::BareConnection other(dataFilePath());
    other.exec("BEGIN IMMEDIATE");
    // Shortens the wait for the lock, so the save gives up after about 50 ms.
    DataConn->setBusyTimeout(50);
    dialogs_.answer(vbOK);
    EXPECT_EQ(SaveAssetOptions(o), OptionsSave::Failed);
    EXPECT_EQ(dialogs_.last().text, "网上其他用户正在编辑！");
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    other.exec("ROLLBACK");

    // A failed save must also close its transaction; one left open would hold up later writes.
    EXPECT_EQ(DataConn->TransLevel(), 0);
    EXPECT_EQ(firstStartFlag(), -1);
    EXPECT_EQ(settingsRow(), before);
    EXPECT_EQ(methods(), "平均年限法,工作量法");
    EXPECT_TRUE(FirstStart);
    EXPECT_FALSE(DeprOn);
}

// On the first start one tab is usable at a time, and only cmdnext and cmdprev move between them.
// CmdOK becomes usable on the last page, so no page can be skipped before the save.
TEST_F(Options, WizardLeadsThroughThePagesInOrder)
{
    FirstStart = true;
    frm_xx w;
    // One character for each tab: "010" means that only the second can be selected.
    auto usableTabs = [&w] {
        QString s;
        for (int k = 0; k < w.SSTab1->count(); ++k)
            s += w.SSTab1->isTabEnabled(k) ? '1' : '0';
        return s;
    };
    EXPECT_FALSE(w.cmdnext->isHidden());
    EXPECT_FALSE(w.cmdprev->isHidden());
    EXPECT_EQ(w.CmdOK->text(), "完成");
    // Each row gives the button to press and the state expected afterwards; the first presses
    // nothing and checks the opening state. Going back and forward again shows that the state
    // follows from the page, not from the path to it.
    const struct {
        QPushButton* press;
        int page;
        const char* tabs;
        bool prev, next, ok;
    } steps[] = {
        {nullptr, 0, "100", false, true, false},   {w.cmdnext, 1, "010", true, true, false},
        {w.cmdnext, 2, "001", true, false, true},  {w.cmdprev, 1, "010", true, true, false},
        {w.cmdprev, 0, "100", false, true, false}, {w.cmdnext, 1, "010", true, true, false},
        {w.cmdnext, 2, "001", true, false, true},
    };
    for (const auto& s : steps) {
        if (s.press)
            s.press->click();
        SCOPED_TRACE(s.page);
        EXPECT_EQ(w.SSTab1->currentIndex(), s.page);
        EXPECT_EQ(usableTabs(), s.tabs);
        EXPECT_EQ(w.cmdprev->isEnabled(), s.prev);
        EXPECT_EQ(w.cmdnext->isEnabled(), s.next);
        EXPECT_EQ(w.CmdOK->isEnabled(), s.ok);
    }
    w.CmdOK->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(firstStartFlag(), 0);
    EXPECT_FALSE(FirstStart);
}

TEST_F(Options, ReadOnlyUserLooksButChangesNothing)
{
    FirstStart = true;
    setRight("wang", "co08", -1, 0);
    frm_xx w;
    EXPECT_TRUE(ReadOnlyForm);
    EXPECT_TRUE(w.Txt[0]->isReadOnly());
    EXPECT_TRUE(w.txtunit->isReadOnly());
    EXPECT_FALSE(w.Chkdec->isEnabled());
    EXPECT_FALSE(w.Optauto->isEnabled());
    EXPECT_FALSE(w.UpDown->isEnabled());
    // Paging through to the last page and pressing CmdOK must leave the first-start mark in the
    // file and in the global.
    w.cmdnext->click();
    w.cmdnext->click();
    w.CmdOK->click();
    EXPECT_EQ(firstStartFlag(), -1);
    EXPECT_TRUE(FirstStart);
}

}  // namespace
