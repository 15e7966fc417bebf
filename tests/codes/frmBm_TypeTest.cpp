/*
 * Tests the editor for asset classes, whose codes form a tree by length, through its click
 * handlers and text boxes. A case selects a class or starts a new one, types over some fields,
 * queues the answers to the expected boxes and saves or deletes; the result is read back from
 * fix_code, fix_card, the grid and the tree. Beyond the field checks, the tests pin down how a
 * save treats columns nobody edited, rows changed by another user, and cards that hang on a class
 * when it gets its first sub-class. Questions must be asked with no transaction open, and what was
 * written while they waited must still count.
 */
#include <QApplication>
#include <functional>
#include <QComboBox>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "CodeEditorFixture.h"
#include "WritesWhileAsked.h"
#include "common/PickerResult.h"
#include "codes/frmBm_Type.h"
#include "shell/FormRegistry.h"
#include "shell/DataAccess.h"
#include "support/Typing.h"

using namespace zcgl;

namespace {

class ClassEditor : public test::CodeEditorFixture {
protected:
    void SetUp() override
    {
        CodeEditorFixture::SetUp();
        // Code 01 has a code below it and 011 is a detail code. A class may refer to the second
        // but not to the first.
        exec("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('01', '土地', 1), ('011', '耕地', 0)");
    }
    // Lists the classes in code order as code:flag, joined by bars, such as 101:-1|10101:0. The
    // flag tells whether a class has sub-classes.
    static QString classes()
    {
        return values("SELECT code || ':' || sub_id_flag AS v FROM fix_code ORDER BY code");
    }
    // Shows for each card the class it belongs to, such as K1>10101, which makes a move of cards
    // visible.
    static QString cardClasses() { return values("SELECT card || '>' || code AS v FROM fix_card ORDER BY card"); }
    // Switches to the add state before typing, because the same boxes otherwise modify the
    // selected class. It does not save, and it leaves the unit and the national-standard code
    // alone, so a test can still set those. The default ratio of 5 passes the range check.
    void typeClass(frmBm_Type& w, const QString& code, const QString& name, const QString& ratio = "5")
    {
        w.m_add_Click();
        test::TypeOver(w.txtCode, code);
        test::TypeOver(w.txtName, name);
        test::TypeOver(w.txtRatio, ratio);
    }
};

TEST_F(ClassEditor, OpensWithTheRuleAndTheStoredClasses)
{
    // The second class has a NULL unit and a NULL standard code, so opening also covers empty
    // columns.
    exec("INSERT INTO fix_code (code, name, unit, dec_method, salvage_ratio, gb_code, sub_id_flag) VALUES "
         "('101', '房屋', '栋', '工作量法', 2.5, '011', -1), ('10101', '楼房', NULL, '平均年限法', 0, NULL, 0)");
    frmBm_Type w;
    EXPECT_EQ(w.windowTitle(), "固定资产分类编码");
    // The widths add up to the valid code lengths 3, 5, 7, 9, 11 and 13, so 101 is at the first
    // level and 10101 at the second, below 101.
    EXPECT_EQ(w.lbl1->text(), "编码规则：  6级 (3-2-2-2-2-2 )");
    EXPECT_EQ(tree(w), "101:1(10101:3)");
    EXPECT_EQ(w.Node("101")->text(0), "101  房屋");
    EXPECT_EQ(w.dt1->Heading(4), "预计净残值率(%)");
    // The grid shows the ratio with two places, 2.50, while the text box shows 2.5.
    EXPECT_EQ(w.dt1->model()->index(0, 4).data().toString(), "2.50");
    EXPECT_EQ(w.EditState, "m");
    EXPECT_EQ(w.txtRatio->text(), "2.5");
    EXPECT_EQ(w.cboMethod->currentText(), "工作量法");
    EXPECT_EQ(w.txtGB->text(), "011");
    EXPECT_FALSE(w.cmdSave->isEnabled());
}

TEST_F(ClassEditor, FieldChecksInTheirOrder)
{
    frmBm_Type w;
    // Each case has one fault and is valid otherwise. 1011 has four digits, between the lengths 3
    // and 5. Full-width １００ is read as 100 and so is out of range; 1e400 is too large for a double
    // but still gets the range message, whereas 5% is not a number at all. The last case is long
    // enough for level two, but no class 101 exists.
    const struct {
        const char* code;
        const char* name;
        const char* ratio;
        const char* gb;
        const char* message;
        const char* title;
    } cases[] = {
        {"", "房屋", "5", "", "代码不得为空！", ""},
        {"1011", "房屋", "5", "", "代码长度错误！", ""},
        {"101", " ", "5", "", "名称不得为空！", ""},
        {"101", "房屋", "100", "", "预计净残值率应在0到100%之间！", ""},
        {"101", "房屋", "１００", "", "预计净残值率应在0到100%之间！", ""},
        {"101", "房屋", "1e400", "", "预计净残值率应在0到100%之间！", ""},
        {"101", "房屋", "5%", "", "预计净残值率必须为数字。", ""},
        {"101", "房屋", "5", "02", "国标代码不存在！", "提示信息"},
        {"101", "房屋", "5", "01", "国标应为明细代码！", "提示信息"},
        {"10101", "房屋", "5", "011", "无上级代码！", "提示信息"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        typeClass(w, c.code, c.name, c.ratio);
        // Typed after typeClass, which does not touch this box.
        test::TypeOver(w.txtGB, c.gb);
        dialogs_.answer(vbOK);
        w.cmdSave_Click();
        EXPECT_EQ(dialogs_.last().text, c.message);
        EXPECT_EQ(dialogs_.last().title, c.title);
        EXPECT_EQ(dialogs_.last().icon, vbExclamation);
    }
    // None of the refused cases may leave a row or an open transaction behind.
    EXPECT_EQ(classes(), "");
    EXPECT_EQ(DataConn->TransLevel(), 0);
}

TEST_F(ClassEditor, RatioBelowOneHundredIsSavedAsANumber)
{
    frmBm_Type w;
    // Zero is allowed and one hundred is not, so 99.99 is the largest ratio with two places. An
    // empty box is stored as 0, and full-width digits are converted: ５．５ becomes 5.5.
    const struct {
        const char* code;
        const char* ratio;
        double stored;
    } accepted[] = {{"101", "99.99", 99.99}, {"102", "0", 0}, {"103", "", 0}, {"104", "５．５", 5.5}};
    for (const auto& a : accepted) {
        SCOPED_TRACE(a.ratio);
        typeClass(w, a.code, QString("类") + a.code, a.ratio);
        // The comparison goes through std::string because comparing two char pointers would
        // compare addresses. Only 101 gets a standard code; the other three must be stored with
        // NULL there.
        test::TypeOver(w.txtGB, a.code == std::string("101") ? "011" : "");
        w.cmdSave_Click();
        EXPECT_DOUBLE_EQ(scalar("SELECT salvage_ratio FROM fix_code WHERE code = ?", {a.code}).toDouble(), a.stored);
    }
    EXPECT_TRUE(dialogs_.boxes().empty());
    // The ifnull makes a NULL visible, since joining NULL to text gives NULL in SQL. The method
    // was never chosen, so the stored one is the default.
    EXPECT_EQ(values("SELECT ifnull(gb_code, 'null') || ':' || dec_method AS v FROM fix_code ORDER BY code"),
              "011:平均年限法|null:平均年限法|null:平均年限法|null:平均年限法");
    EXPECT_EQ(w.dt1->CellText(0, 4), "99.99");

    // Changing a class writes a national-standard code that was cleared as Null.
    select(w, "101");
    test::TypeOver(w.txtGB, "");
    w.cmdSave_Click();
    EXPECT_TRUE(scalar("SELECT gb_code FROM fix_code WHERE code = '101'").isNull());
}

// A stored ratio with more places than the box keeps stays when the class is renamed; a
// ratio typed is stored as typed.
TEST_F(ClassEditor, ARatioIsWrittenOnlyWhenTyped)
{
    exec("INSERT INTO fix_code (code, name, dec_method, salvage_ratio, sub_id_flag) VALUES "
         "('201', '普查类', '平均年限法', 3.125, 0)");
    frmBm_Type w;
    // The cases work on the same row one after the other. Renaming alone keeps 3.125; typing 3.13
    // stores it; typing 3.125 is rounded to two places and gives 3.13, not 3.12.
    const struct {
        const char* code;
        const char* ratio;   // typed, or null for none; a box keeps two places
        const char* stored;
    } cases[] = {{"201", nullptr, "3.125"}, {"201", "3.13", "3.13"}, {"201", "3.125", "3.13"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        select(w, c.code);
        // The name changes in every round, so there is something to save even when no ratio is
        // typed.
        test::TypeOver(w.txtName, w.txtName->text() + "改");
        if (c.ratio)
            test::TypeOver(w.txtRatio, c.ratio);
        w.cmdSave_Click();
        // The quote function returns the value as an SQL literal. All stored places show, and a
        // ratio stored as text would stand in quote marks and fail the comparison.
        EXPECT_EQ(scalar("SELECT quote(salvage_ratio) FROM fix_code WHERE code = ?", {c.code}).toString(), c.stored);
    }
}

// A class form left open while another workstation saves the class is refused, and what
// the other saved stays; loaded again, or after its own save, the form saves.
TEST_F(ClassEditor, AStaleFormIsRefusedAndTheOtherSaveStays)
{
    exec("INSERT INTO fix_code (code, name, dec_method, salvage_ratio, sub_id_flag) VALUES "
         "('101', '房屋', '平均年限法', 5, 0)");
    frmBm_Type w;
    select(w, "101");
    // The form was loaded before this update, so what it remembers of the row no longer matches
    // the table.
    asOtherUser([] { exec("UPDATE fix_code SET name = '他的', salvage_ratio = 4 WHERE code = '101'"); });
    const auto stored = [] { return values("SELECT name || '/' || salvage_ratio AS v FROM fix_code"); };
    test::TypeOver(w.txtName, "我的");
    dialogs_.answer(vbOK);
    w.cmdSave_Click();
    EXPECT_EQ(dialogs_.last().text, "此记录已被修改，请刷新后再执行！");
    EXPECT_EQ(stored(), "他的/4.0");

    // Clicking the node reads the row again. The following save then goes through and keeps the
    // ratio 4 set by the other user, because only the name was typed.
    w.Treview_NodeClick(w.Node("101"));
    test::TypeOver(w.txtName, "我的");
    w.cmdSave_Click();
    EXPECT_EQ(stored(), "我的/4.0");
    // Saved again without reloading. This works only if the form takes its own save as the new
    // state to compare with; otherwise it would refuse its own change as foreign.
    test::TypeOver(w.txtRatio, "3");
    w.cmdSave_Click();
    EXPECT_EQ(stored(), "我的/3.0");
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
}

// A save of a stored class writes what the user edited and keeps every other column as
// stored, blanks and a method the list does not hold included; the name takes as many bytes
// as its column.
TEST_F(ClassEditor, WhatTheUserDidNotEditStaysAsStored)
{
    // Every column holds something the form would alter if it wrote back what it shows: blanks at
    // the ends, a method outside the list, a third decimal place.
    exec("INSERT INTO fix_code (code, name, unit, dec_method, salvage_ratio, gb_code, sub_id_flag) VALUES "
         "('201', ' 普查类 ', ' 套 ', '其他方法', 3.125, ' 011 ', 0)");
    // Quoting each value keeps the blanks at its ends visible in the joined string.
    const QString stored = "SELECT quote(name) || quote(unit) || quote(dec_method) || quote(salvage_ratio) || "
                           "quote(gb_code) FROM fix_code WHERE code = '201'";
    frmBm_Type w;
    // The cases build on each other: the unit set in the second is still expected in the third and
    // fourth. In the first nothing is edited, yet the save raises no box, so the blanks around 011
    // do not make it an unknown code. In the last, forty characters are cut to the ten that fit
    // the column.
    const struct {
        const char* what;
        std::function<void()> edit;
        const char* stored;
    } cases[] = {
        {"nothing", [] {}, "' 普查类 '' 套 ''其他方法'3.125' 011 '"},
        {"the unit", [&] { test::TypeOver(w.Txtunit, "台"); }, "' 普查类 ''台''其他方法'3.125' 011 '"},
        {"the ratio", [&] { test::TypeOver(w.txtRatio, "4.5"); }, "' 普查类 ''台''其他方法'4.5' 011 '"},
        {"the name past its bytes", [&] { test::TypeOver(w.txtName, QString(40, u'类')); },
         "'类类类类类类类类类类''台''其他方法'4.5' 011 '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        select(w, "201");
        c.edit();
        w.cmdSave_Click();
        EXPECT_TRUE(dialogs_.boxes().empty());
        EXPECT_EQ(scalar(stored).toString(), QString::fromUtf8(c.stored));
    }
}

TEST_F(ClassEditor, TheFirstSubClassTakesItsParentsCardsOnce)
{
    exec("INSERT INTO fix_code (code, name, dec_method) VALUES ('101', '房屋', '平均年限法')");
    // K4 belongs to another class and must stay where it is in every step.
    exec("INSERT INTO fix_card (card, code) VALUES ('K1', '101'), ('K2', '101'), ('K3', '101'), ('K4', '102')");
    frmBm_Type w;

    typeClass(w, "10101", "楼房");
    // Answering No writes nothing: 101 keeps flag 0 and 10101 is not added.
    dialogs_.answer(vbNo);
    w.cmdSave_Click();
    EXPECT_EQ(dialogs_.last().text,
              "101分类代码已使用，若增加下级分类代码，则属于本分类的固定资产卡片全部转到分类代码10101中，是否继续？");
    EXPECT_EQ(dialogs_.last().buttons, vbYesNo);
    EXPECT_EQ(dialogs_.last().title, "");
    EXPECT_EQ(classes(), "101:0");
    EXPECT_EQ(w.txtCode->text(), "10101") << "the panel keeps what was typed";

    // The same input is saved again without retyping, since the panel still holds it.
    dialogs_.answer(vbYes);
    w.cmdSave_Click();
    // One save adds the sub-class, marks 101 as having sub-classes and moves its three cards, so
    // that no card stays on a class that is no longer a detail class.
    EXPECT_EQ(classes(), "101:-1|10101:0");
    EXPECT_EQ(cardClasses(), "K1>10101|K2>10101|K3>10101|K4>102");

    typeClass(w, "10102", "平房");
    w.cmdSave_Click();
    EXPECT_EQ(dialogs_.boxes().size(), 2u) << "the second sub-class asks nothing";
    EXPECT_EQ(cardClasses(), "K1>10101|K2>10101|K3>10101|K4>102");
    EXPECT_EQ(tree(w), "101:1(10101:3 10102:3)");
}

// No box of the class editor waits inside its write: another workstation can write while
// a question is open, and the write that follows takes what it wrote into account.
TEST_F(ClassEditor, QuestionsWaitOutsideTheWriteAndWhatChangedMeanwhileCounts)
{
    exec("INSERT INTO fix_code (code, name, dec_method, sub_id_flag) VALUES ('101', '房屋', '平均年限法', 0), "
         "('102', '车辆', '平均年限法', 0)");
    exec("INSERT INTO fix_card (card, code) VALUES ('K1', '101')");
    frmBm_Type w;
    {
        // Inserts K2 while the question is open and notes the transaction level of each box as one
        // digit. The value 0 therefore means one box, asked outside a transaction.
        test::WritesWhileAsked dialogs("INSERT INTO fix_card (card, code) VALUES ('K2', '101')");
        typeClass(w, "10101", "楼房");
        dialogs.answer(vbYes);
        w.cmdSave_Click();
        EXPECT_TRUE(dialogs.wrote);
        EXPECT_EQ(dialogs.levels, "0");
        // K2 did not exist when the question was asked, so the cards to move must be picked after
        // the answer.
        EXPECT_EQ(cardClasses(), "K1>10101|K2>10101") << "the card added meanwhile moves too";
    }
    {
        test::WritesWhileAsked dialogs("INSERT INTO fix_card (card, code) VALUES ('K3', '102')");
        select(w, "102");
        // When the delete starts, 102 has no card, so the question comes first. K3 arrives while
        // it is open, and the usage found afterwards turns the confirmed delete into a refusal,
        // which needs the second answer.
        dialogs.answer(vbOK).answer(vbOK);
        w.m_delete_Click();
        EXPECT_TRUE(dialogs.wrote);
        EXPECT_EQ(dialogs.levels, "00");
        EXPECT_EQ(dialogs.last().text, "此代码已使用，不能删除！");
        EXPECT_EQ(classes(), "101:-1|10101:0|102:0");
    }
}

TEST_F(ClassEditor, UsedClassesAndDuplicateNamesAreRefused)
{
    exec("INSERT INTO fix_code (code, name, dec_method, sub_id_flag) VALUES ('101', '房屋', '平均年限法', -1), "
         "('10101', '楼房', '平均年限法', 0), ('102', '车辆', '平均年限法', 0)");
    exec("INSERT INTO fix_card (card, code) VALUES ('K1', '10101')");
    frmBm_Type w;

    select(w, "10101");
    // A single answer is queued, as the card is already there when the delete starts and the
    // notice is the box expected.
    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(dialogs_.last().text, "此代码已使用，不能删除！");
    select(w, "101");
    // Class 101 has no card of its own. The card on 10101 below it is enough to keep the code from
    // changing.
    test::TypeOver(w.txtCode, "103");
    dialogs_.answer(vbOK);
    w.cmdSave_Click();
    EXPECT_EQ(dialogs_.last().text, "此代码已使用，不能修改！");

    // Code 103 is free, so the refusal comes from the name, which 102 already has.
    typeClass(w, "103", "车辆");
    dialogs_.answer(vbOK);
    w.cmdSave_Click();
    EXPECT_EQ(dialogs_.last().text, "类别代码或类别名称已存在！");
    EXPECT_EQ(w.txtName->text(), "车辆");
    EXPECT_EQ(classes(), "101:-1|10101:0|102:0");
    EXPECT_EQ(gridCodes(w), "101|10101|102");

    // An unused class goes, and the delete shows it in the panel first.
    select(w, "102");
    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(dialogs_.last().text, "确定要删除代码102？");
    EXPECT_EQ(classes(), "101:-1|10101:0");
}

TEST_F(ClassEditor, WithoutDepreciationEveryClassIsNotDepreciated)
{
    // Set before the window is built, because the method box is expected to be locked and filled
    // as soon as it opens.
    DeprOn = false;
    frmBm_Type w;
    EXPECT_FALSE(w.cboMethod->isEnabled());
    EXPECT_EQ(w.cboMethod->currentText(), "不计提折旧");
    typeClass(w, "101", "房屋");
    w.cmdSave_Click();
    EXPECT_EQ(scalar("SELECT dec_method FROM fix_code").toString(), "不计提折旧");
    // Saving clears the panel for the next class, which must not unlock the method box.
    EXPECT_FALSE(w.cboMethod->isEnabled());
}

TEST_F(ClassEditor, ThePickerFillsTheNationalStandardCode)
{
    frmBm_Type w;
    w.cmdGB_Click();   // no picker yet: nothing happens
    QString choice = "011";
    // Registers a dialog under the name the button looks up. The zero timer fires once the event
    // loop runs, so the choice is made and the dialog closed while the click handler is still
    // waiting for it.
    FormRegistry::AddForm("frmGB1", [&] {
        auto* picker = new QDialog;
        QTimer::singleShot(0, picker, [picker, &choice] {
            PickedCode = choice;
            picker->close();
        });
        return picker;
    });
    w.cmdGB_Click();
    EXPECT_EQ(w.txtGB->text(), "011");
    // An empty choice means the picker was left without picking, and the code already in the box
    // must survive that.
    choice.clear();   // left without a choice
    w.cmdGB_Click();
    EXPECT_EQ(w.txtGB->text(), "011");
    // The registry outlives this test, while the registered function refers to a local variable.
    // Replacing it with an empty one keeps a later test from calling it.
    FormRegistry::AddForm("frmGB1", {});
}

}  // namespace
