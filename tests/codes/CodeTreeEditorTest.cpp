/*
 * Drives the code tree editor through the national-standard code window and checks that the table,
 * the tree and the grid agree after adding, re-coding, deleting, refreshing and printing. Most
 * tests put rows in by SQL, open the window, select a row, set the dialog answer and call the
 * click handler directly, then read the table back as text. The rows must stand before the window
 * is built, since it loads them then and again on refresh. Sign-in, dialogs and database come from
 * the fixture.
 */
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/Typing.h"

#include "CodeEditorFixture.h"
#include "WritesWhileAsked.h"
#include "codes/frmBm_Gb.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "print/PrintFixture.h"
#include "shell/DataAccess.h"

using namespace zcgl;

namespace {

// The frame's behaviour, seen through the national-standard code editor (rule 2-1-1-2).
class CodeTree : public test::CodeEditorFixture {
protected:
    // Gives each row as code:flag in code order: "01:1|011:0" is 01 with sub-codes and 011 with
    // none. An empty table gives an empty text, as group_concat over no rows is Null.
    static QString codes() { return values("SELECT code || ':' || sub_id_flag AS v FROM fix_gb_code ORDER BY code"); }
    static int openLogRows()
    {
        return SysConn->Scalar("SELECT count(*) FROM syslogs WHERE out_date IS NULL").toInt();
    }
};

TEST_F(CodeTree, AddingCodesBuildsTheTreeAndSetsParentFlags)
{
    frmBm_Gb w;
    w.show();
    EXPECT_EQ(w.EditState, "a") << "an empty table opens ready for a new code";
    EXPECT_EQ(w.lbl1->text(), "编码规则 ：  4级 ( 2- 1- 1- 2 )");

    add(w, "01", "房屋");
    // Image 3 is a code with nothing below it; the same node shows 1 further down, once 011 stands
    // under it.
    EXPECT_EQ(tree(w), "01:3");
    EXPECT_EQ(w.EditState, "a");
    EXPECT_TRUE(w.txtCode->text().isEmpty());
    EXPECT_FALSE(w.cmdSave->isEnabled());

    add(w, "011", "办公用房");
    add(w, "0111", "楼房");
    add(w, "0112", "平房");
    EXPECT_EQ(codes(), "01:1|011:1|0111:0|0112:0");
    EXPECT_EQ(tree(w), "01:1(011:1(0111:3 0112:3))");
    EXPECT_EQ(gridCodes(w), "01|011|0111|0112");
    EXPECT_TRUE(dialogs_.boxes().empty());

    // Refusals leave the table as it was and the panel as typed.
    const struct {
        // The rule 2-1-1-2 adds up to codes of 2, 3, 4 or 6 characters, so lengths 1, 5 and 0
        // fail. 021 has a proper length, but its parent 02 is not there.
        const char* code;
        const char* message;
    } refused[] = {
        {"0", "代码长度错误！"},      {"01111", "代码长度错误！"}, {"", "代码长度错误！"},
        {"021", "无上级编码！"},      {"0111", "代码重复！"},      {"0112", "代码已存在！"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.code);
        // The answer is set before the click, since the message box opens and is answered inside
        // the save.
        dialogs_.answer(vbOK);
        add(w, r.code, "名称");
        EXPECT_EQ(dialogs_.last().text, r.message);
        EXPECT_EQ(dialogs_.last().title, "提示信息");
        EXPECT_EQ(w.txtCode->text(), r.code);
    }
    EXPECT_EQ(codes(), "01:1|011:1|0111:0|0112:0");
    // Level 0 means that no refusal left a transaction open.
    EXPECT_EQ(DataConn->TransLevel(), 0);

    // Nodes added later stand in code order among their siblings.
    add(w, "0110", "其他");
    EXPECT_EQ(tree(w), "01:1(011:1(0110:3 0111:3 0112:3))");
}

TEST_F(CodeTree, RecodingAParentCarriesItsDescendantsInOneTransaction)
{
    exec("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('01', '房屋', 1), ('011', '办公', 1), "
         "('0111', '楼房', 1), ('011101', '砖楼', 0), ('0112', '平房', 0)");
    frmBm_Gb w;
    select(w, "011");

    // Re-coding swaps the leading 011 for 012 and keeps the rest of each descendant's code, so
    // 011101 becomes 012101, two levels further down.
    test::TypeOver(w.txtCode, "012");
    w.cmdSave_Click();
    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_EQ(codes(), "01:1|012:1|0121:1|012101:0|0122:0");
    EXPECT_EQ(tree(w), "01:1(012:1(0121:1(012101:3) 0122:3))");
    EXPECT_EQ(gridCodes(w), "01|012|0121|012101|0122");
    EXPECT_EQ(w.Node("0121")->text(0), "0121  楼房");
    // Rows count from 0: 01, 012 and 0121 come before 012101. The old codes must be gone from both
    // lookups, which give nullptr and -1.
    EXPECT_EQ(w.GridRow("012101"), 3);
    EXPECT_EQ(w.Node("0111"), nullptr);
    EXPECT_EQ(w.GridRow("011101"), -1);
    EXPECT_EQ(w.EditState, "m");

    // The code's own update fails after its descendants were re-coded: nothing stays changed,
    // in the table, the tree or the grid.
    exec("CREATE TRIGGER refuse BEFORE UPDATE OF code ON fix_gb_code WHEN old.code = '012' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    select(w, "012");
    test::TypeOver(w.txtCode, "013");
    dialogs_.answer(vbOK);
    w.cmdSave_Click();
    EXPECT_EQ(dialogs_.last().title, "错误信息");
    EXPECT_EQ(codes(), "01:1|012:1|0121:1|012101:0|0122:0");
    EXPECT_EQ(tree(w), "01:1(012:1(0121:1(012101:3) 0122:3))");
    EXPECT_EQ(gridCodes(w), "01|012|0121|012101|0122");
    EXPECT_EQ(DataConn->TransLevel(), 0);
}

TEST_F(CodeTree, ACodeStaysOnItsLevelAndUnderItsParent)
{
    exec("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('01', '甲', 1), ('010', '乙', 1), "
         "('0101', '丙', 0), ('02', '丁', 1), ('020', '戊', 0)");
    frmBm_Gb w;
    // 0201 keeps the length of 0101 but would move from 010 to 020, and 021 would move up to the
    // third character's level. 01011 has 5 characters, which is no level at all, so the length
    // message comes instead.
    for (const char* to : {"0201", "021", "01011"}) {
        SCOPED_TRACE(to);
        select(w, "0101");
        test::TypeOver(w.txtCode, to);
        dialogs_.answer(vbOK);
        w.cmdSave_Click();
        EXPECT_EQ(dialogs_.last().text, std::string(to) == "01011" ? "代码长度错误！" : "代码不可跨级修改！");
    }
    select(w, "0101");
    // 0102 keeps both the length and the parent 010, so code and name are saved together.
    test::TypeOver(w.txtCode, "0102");
    test::TypeOver(w.txtName, "丙二");
    w.cmdSave_Click();
    EXPECT_EQ(codes(), "01:1|010:1|0102:0|02:1|020:0");
    EXPECT_EQ(w.dt1->CellText(w.GridRow("0102"), 1), "丙二");
}

TEST_F(CodeTree, PatternCharactersInACodeAreJustCharacters)
{
    // With LIKE, "0_" would take every code of two characters and more as its own.
    exec("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('0_', '甲', 1), ('0_1', '乙', 0), "
         "('01', '丙', 1), ('011', '丁', 0)");
    frmBm_Gb w;
    select(w, "0_");
    test::TypeOver(w.txtCode, "03");
    w.cmdSave_Click();
    EXPECT_EQ(codes(), "01:1|011:0|03:1|031:0");

    // 031 is the last code below 03, so deleting it also turns the flag of 03 to 0.
    select(w, "031");
    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(codes(), "01:1|011:0|03:0") << "01 and 011 are no sub-codes of 03";
}

TEST_F(CodeTree, DeletingClearsTheParentFlagWithItsLastSubCode)
{
    exec("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('01', '房屋', 1), ('011', '办公', 1), "
         "('0111', '楼房', 0), ('0112', '平房', 0)");
    frmBm_Gb w;
    // Opened now so that the closed node found after its last sub-code is gone is a change and not
    // the state it started in.
    w.Node("011")->setExpanded(true);

    select(w, "011");
    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(dialogs_.last().text, "有下级代码，不能删除！");

    select(w, "0111");
    dialogs_.answer(vbCancel);
    w.m_delete_Click();
    EXPECT_EQ(dialogs_.last().text, "确定要删除国标代码0111？");
    EXPECT_EQ(dialogs_.last().buttons, vbOKCancel);
    EXPECT_EQ(codes(), "01:1|011:1|0111:0|0112:0");

    // The cancelled delete left 0111 selected, so the same click can be repeated with the other
    // answer.
    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(codes(), "01:1|011:1|0112:0");
    EXPECT_EQ(w.txtCode->text(), "0112") << "the next row is loaded";
    EXPECT_EQ(w.EditState, "m");

    // No select is needed: the delete before this one loaded 0112, and that row goes now. With it
    // 011 loses its last sub-code, while 01 keeps its flag because 011 is still there.
    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(codes(), "01:1|011:0");
    EXPECT_EQ(tree(w), "01:1(011:3)");
    EXPECT_FALSE(w.Node("011")->isExpanded());

    // The sub-code goes first, as 01 would be refused while 011 exists. The emptied table puts the
    // window back to adding.
    for (int i = 0; i < 2; ++i) {
        select(w, i == 0 ? "011" : "01");
        dialogs_.answer(vbOK);
        w.m_delete_Click();
    }
    EXPECT_EQ(codes(), "");
    EXPECT_EQ(w.EditState, "a");
    EXPECT_TRUE(w.txtCode->text().isEmpty());
}

// While the user decides on a delete, another user can still write: no lock is held.
TEST_F(CodeTree, NoLockIsHeldWhileTheDeleteIsAsked)
{
    exec("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('01', '房屋', 0)");
    frmBm_Gb w;
    select(w, "01");
    test::WritesWhileAsked dialogs("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('02', '构筑物', 0)");
    dialogs.answer(vbOK);
    w.m_delete_Click();
    EXPECT_TRUE(dialogs.wrote);
    // 02 alone is left when both writes went through: the insert made during the question and the
    // delete confirmed after it.
    EXPECT_EQ(codes(), "02:0");
}

TEST_F(CodeTree, AnotherUsersChangeIsReportedAndNothingChanges)
{
    exec("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('01', '房屋', 1), ('011', '办公', 0), "
         "('012', '平房', 0)");
    frmBm_Gb w;

    // Deleted by someone else after it was shown: the delete and the update both say so.
    select(w, "011");
    // Plain SQL goes past the window, so the grid still shows 011 and the handlers work from a
    // stale row.
    exec("DELETE FROM fix_gb_code WHERE code = '011'");
    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(dialogs_.last().text, "此记录已被修改，请刷新后再执行！");
    // The refused delete keeps the row loaded, which lets the update be tried on the same missing
    // record.
    test::TypeOver(w.txtName, "新名");
    dialogs_.answer(vbOK);
    w.cmdSave_Click();
    EXPECT_EQ(dialogs_.last().text, "此记录已被修改，请刷新后再执行！");
    EXPECT_EQ(gridCodes(w), "01|011|012");

    // The parent went away before a sub-code was added below it.
    exec("DELETE FROM fix_gb_code WHERE code = '01'");
    dialogs_.answer(vbOK);
    // The grid still lists 01 here, so the refusal shows that the parent is looked up in the table
    // and not in what is displayed.
    add(w, "013", "新");
    EXPECT_EQ(dialogs_.last().text, "无上级编码！");
    EXPECT_EQ(codes(), "012:0");
    EXPECT_EQ(DataConn->TransLevel(), 0);
}

TEST_F(CodeTree, UsedCodesCanBeNeitherDeletedNorRecoded)
{
    exec("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('01', '房屋', 1), ('011', '办公', 0), "
         "('02', '车辆', 0)");
    // This row's gb_code is what makes 011 a used code.
    exec("INSERT INTO fix_code (code, name, gb_code) VALUES ('101', '房屋', '011')");
    frmBm_Gb w;

    select(w, "011");
    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(dialogs_.last().text, "此代码已使用，不能删除！");

    for (const char* used : {"011", "01"}) {   // itself, or through a sub-code
        SCOPED_TRACE(used);
        select(w, used);
        // The new codes are free and on the same level, 03 for 01 and 012 for 011, so that the use
        // is the one thing to refuse. Re-coding 01 would carry the used 011 along with it.
        test::TypeOver(w.txtCode, std::string(used) == "01" ? "03" : "012");
        dialogs_.answer(vbOK);
        w.cmdSave_Click();
        EXPECT_EQ(dialogs_.last().text, "此代码已使用，不能修改！");
    }
    EXPECT_EQ(codes(), "01:1|011:0|02:0");

    // A name may still change, and an unused code may be re-coded.
    select(w, "011");
    // The code stays as it was, so its use does not stand in the way of the new name.
    test::TypeOver(w.txtName, "办公用房");
    w.cmdSave_Click();
    select(w, "02");
    test::TypeOver(w.txtCode, "03");
    w.cmdSave_Click();
    EXPECT_EQ(values("SELECT code || name AS v FROM fix_gb_code ORDER BY code"), "01房屋|011办公用房|03车辆");
}

TEST_F(CodeTree, RefreshReloadsAndKeepsOneOpenLogRow)
{
    // Held by pointer so that the window can be destroyed in the middle of the test and the log
    // looked at afterwards.
    auto w = std::make_unique<frmBm_Gb>();
    EXPECT_EQ(openLogRows(), 1);
    exec("INSERT INTO fix_gb_code (code, name) VALUES ('01', '房屋')");
    w->m_refresh_Click();
    EXPECT_EQ(gridCodes(*w), "01");
    EXPECT_EQ(w->EditState, "m");
    // The refresh closes the log row of the opening and starts a second: two in all, one without
    // an out_date. Closing the window fills in that date, and destroying it later adds no row.
    EXPECT_EQ(SysConn->Scalar("SELECT count(*) FROM syslogs").toInt(), 2);
    EXPECT_EQ(openLogRows(), 1);
    w->reject();
    EXPECT_EQ(openLogRows(), 0);
    w.reset();
    EXPECT_EQ(SysConn->Scalar("SELECT count(*) FROM syslogs").toInt(), 2);
}

TEST_F(CodeTree, WithoutTheWriteRightTheWindowIsLockedAndRefuses)
{
    exec("INSERT INTO fix_gb_code (code, name) VALUES ('01', '房屋')");
    // The right is stored for co07, so CurFunId has to name co07 as well; the fixture leaves it
    // empty.
    setRight("wang", "co07", -1, 0);
    CurFunId = "co07";
    frmBm_Gb w;
    EXPECT_TRUE(w.txtCode->isReadOnly());
    EXPECT_TRUE(w.txtcomment->isReadOnly());

    // The handlers are called directly, past any disabled button, so each has to check the right
    // by itself.
    for (auto command : {&frmBm_Gb::m_add_Click, &frmBm_Gb::cmdSave_Click, &frmBm_Gb::m_delete_Click}) {
        dialogs_.answer(vbOK);
        (w.*command)();
        EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能");
    }
    EXPECT_EQ(codes(), "01:0");
}

TEST_F(CodeTree, ATreeNodeClickLoadsItsRow)
{
    exec("INSERT INTO fix_gb_code (code, name, unit, Comment) VALUES ('01', '房屋', '栋', NULL), "
         "('02', '车辆', '辆', '运输')");
    frmBm_Gb w;
    EXPECT_EQ(w.txtcomment->text(), " ") << "a Null remark shows as one blank";
    w.Treview_NodeClick(w.Node("02"));
    EXPECT_EQ(w.dt1->CurrentRow(), 1);
    EXPECT_EQ(w.txtName->text(), "车辆");
    EXPECT_EQ(w.Txtunit->text(), "辆");
    EXPECT_EQ(w.txtcomment->text(), "运输");
    // Filling the boxes from a row must not count as an edit, so Save stays disabled.
    EXPECT_FALSE(w.cmdSave->isEnabled());

    // Row -1 is no row: the loaded record and the edit state stay as they are.
    w.dt1_RowChange(-1);
    EXPECT_EQ(w.EditState, "m");
    EXPECT_EQ(w.txtName->text(), "车辆");
}

TEST_F(CodeTree, PreviewPrintsTheGridUnderTheCaption)
{
    exec("INSERT INTO fix_gb_code (code, name, unit) VALUES ('01', '房屋', '栋')");
    frmBm_Gb w;
    {
        test::PrintEngineScope engine;
        // Without a device name the print command ends in a message.
        SystemPrinter().DeviceName.clear();
        dialogs_.answer(vbOK);
        w.m_print_Click();
        EXPECT_EQ(dialogs_.last().text, "未安装打印机！");
    }
    test::PrintEngineScope engine;
    QString shown;
    // The preview is modal, so the click below returns only after it closes. The timer is queued
    // beforehand and fires inside the preview's own event loop, where it notes the window's name
    // and closes it; without it the test would hang.
    QTimer::singleShot(0, [&] {
        if (QWidget* view = QApplication::activeModalWidget()) {
            shown = view->objectName();
            view->close();
        }
    });
    w.m_preview_Click();
    EXPECT_EQ(shown, "frmBPrnView");
    EXPECT_EQ(PrnReportName, "国标编码");
    // An assert, because the next line reads the fourth column and fewer would put the index out
    // of range.
    ASSERT_EQ(PrnColumns.size(), 4u);
    EXPECT_EQ(PrnColumns[3].caption, "说明");
    EXPECT_EQ(scalar("SELECT count(*) FROM PrnFormat WHERE for_id = '国标编码'").toInt(), 1);
}

}  // namespace
