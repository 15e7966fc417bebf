/*
 * Tests the department list: order and contents of the grid, saving new and changed departments,
 * refusals, and deletion. A save goes through the key remembered in OldKey, which is why the tests
 * watch that key after a code has been changed. A department used by a card or a change record
 * keeps its code and cannot be deleted, though its name may change. Boxes are answered from a
 * queue filled before each command.
 */
#include <QAction>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/Typing.h"

#include "CodeListFixture.h"
#include "common/CodeUsage.h"
#include "codes/frmBm_dept.h"

using namespace zcgl;

namespace {

class Departments : public test::CodeListFixture {
protected:
    void SetUp() override
    {
        CodeListFixture::SetUp();
        signIn("co02");
        // The managers cover the three cases NULL, filled and empty, and the codes are not in
        // order.
        exec("INSERT INTO dept_info (dept_id, dept_name, manager) VALUES ('02', '财务处', NULL), "
             "('01', '办公室', '李主任'), ('03', '后勤处', '')");
    }
    static void fill(frmBm_dept& w, const QString& code, const QString& name, const QString& manager)
    {
        test::TypeOver(w.txtDept, code);
        test::TypeOver(w.txtName, name);
        test::TypeOver(w.txtManager, manager);
    }
    static int count(const QString& code)
    {
        return scalar("SELECT count(*) FROM dept_info WHERE dept_id = ?", {code}).toInt();
    }
};

TEST_F(Departments, ListsByCodeWithEmptyManagers)
{
    frmBm_dept w;
    EXPECT_EQ(w.windowTitle(), "部门编码");
    EXPECT_EQ(column(w.dt1), QStringList({"01", "02", "03"}));
    // A NULL manager appears as an empty cell.
    EXPECT_EQ(gridRow(w.dt1, 1), QStringList({"02", "财务处", ""}));
    EXPECT_EQ(w.EditState(), "m");
    EXPECT_EQ(w.OldKey(), "01");
    EXPECT_EQ(w.txtManager->text(), "李主任");
}

TEST_F(Departments, SavesAppendLastAndChangesKeepTheirPlace)
{
    frmBm_dept w;
    w.AddCommand();
    fill(w, " 00 ", " 厂部 ", " ");
    EXPECT_TRUE(w.SaveDept());
    // The manager typed as a blank is stored as empty text; a NULL would make the whole joined
    // string NULL.
    EXPECT_EQ(scalar("SELECT dept_name || '|' || manager || '|' FROM dept_info WHERE dept_id = '00'").toString(), "厂部||");
    // The new row goes to the end although 00 sorts first. Only Refresh, at the end of the test,
    // puts the rows in code order.
    EXPECT_EQ(column(w.dt1), QStringList({"01", "02", "03", "00"}));
    EXPECT_EQ(w.dt1->CurrentRow(), 3);
    EXPECT_EQ(w.EditState(), "a");
    EXPECT_TRUE(w.txtDept->text().isEmpty());

    // The code changes from 01 to 09, yet the row stays at index 0 until the list is read again.
    w.dt1->setCurrentRow(0);
    fill(w, "09", "办公室", "王主任");
    EXPECT_TRUE(w.SaveDept());
    EXPECT_EQ(count("09"), 1);
    EXPECT_EQ(w.OldKey(), "09");
    EXPECT_EQ(gridRow(w.dt1, 0), QStringList({"09", "办公室", "王主任"}));
    test::TypeOver(w.txtName, "总经理办公室");
    EXPECT_TRUE(w.SaveDept());   // the new code is the key now
    EXPECT_EQ(scalar("SELECT dept_name FROM dept_info WHERE dept_id = '09'").toString(), "总经理办公室");
    w.Refresh();
    EXPECT_EQ(column(w.dt1), QStringList({"00", "02", "03", "09"}));
}

TEST_F(Departments, RefusalsOfTheSave)
{
    frmBm_dept w;
    // The window is in the modify state on 01 throughout. In the third case 02 is the code of
    // another department, so the change would create a duplicate.
    const struct {
        const char *code, *name, *message;
    } cases[] = {{"   ", "x", "请录入部门代码！"}, {"05", " ", "请录入部门名称！"}, {"02", "财务", "部门应唯一！"}};
    for (const auto& c : cases) {
        fill(w, c.code, c.name, "");
        dialogs_.answer(vbOK);
        EXPECT_FALSE(w.SaveDept());
        EXPECT_EQ(dialogs_.last().text, c.message);
        EXPECT_EQ(dialogs_.last().title, "提示信息");
    }
    EXPECT_EQ(count("01"), 1);
    EXPECT_EQ(w.txtDept->text(), "02");   // the input stays
    EXPECT_EQ(DataConn->TransLevel(), 0);
}

// A save of a stored department writes the field typed, as typed, and keeps the others as
// stored, blanks and all.
TEST_F(Departments, WhatTheUserDidNotEditStaysAsStored)
{
    exec("INSERT INTO dept_info (dept_id, dept_name, manager) VALUES ('04', ' 仓库 ', ' 赵 ')");
    frmBm_dept w;
    w.dt1->setCurrentRow(3);
    // Stops the test if row 3 is not the department with the blanks, since the saves below would
    // then change another one.
    ASSERT_EQ(w.OldKey(), "04");
    // Saving with nothing edited succeeds and must not trim what is stored.
    EXPECT_TRUE(w.SaveDept());
    test::TypeOver(w.txtManager, "钱");
    EXPECT_TRUE(w.SaveDept());
    EXPECT_EQ(scalar("SELECT quote(dept_name) || quote(manager) FROM dept_info WHERE dept_id = '04'").toString(),
              "' 仓库 ''钱'");
}

TEST_F(Departments, RowsChangedElsewhereGiveTheTwoSpellings)
{
    frmBm_dept w;
    // Deleted behind the window's back, so the grid still offers a row that neither save nor
    // delete can find.
    exec("DELETE FROM dept_info WHERE dept_id = '01'");
    test::TypeOver(w.txtName, "新名");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveDept());
    EXPECT_EQ(dialogs_.last().text, "此记录已被修改，请刷新后再执行！");
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    // Yes to the question, OK to the notice. The delete's message uses half-width punctuation and
    // the save's full-width, so the two texts differ.
    dialogs_.answer(vbYes).answer(vbOK);
    EXPECT_FALSE(w.DeleteDept());
    EXPECT_EQ(dialogs_.last().text, "此记录已被修改, 请刷新后再执行!");
    EXPECT_EQ(DataConn->TransLevel(), 0);
    EXPECT_EQ(w.dt1->Rows(), 3);
}

TEST_F(Departments, ADepartmentInUseKeepsItsCode)
{
    // The three departments are used in three ways: 02 by a card, 01 and 03 by the two place
    // columns of a change record. Each column must count by itself.
    exec("INSERT INTO fix_card (card, Dept_Id) VALUES ('0001', '02')");
    exec("INSERT INTO fix_change (card, a_e_place, b_e_place) VALUES ('0002', '01', '03')");
    EXPECT_TRUE(CodeInUse(CodeKind::Dept, "01"));
    EXPECT_TRUE(CodeInUse(CodeKind::Dept, "02"));
    EXPECT_TRUE(CodeInUse(CodeKind::Dept, "03"));
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('04', '车队')");
    EXPECT_FALSE(CodeInUse(CodeKind::Dept, "04"));

    frmBm_dept w;
    w.dt1->setCurrentRow(1);
    dialogs_.answer(vbYes).answer(vbOK);
    w.DeleteCommand();
    EXPECT_EQ(dialogs_.boxes().at(0).text, "是否删除此部门？");
    EXPECT_EQ(dialogs_.boxes().at(0).defaultButton, 1);
    EXPECT_EQ(dialogs_.last().text, "此部门已被使用，不能删除！");
    EXPECT_EQ(count("02"), 1);

    // With a card on 02 its code may not change. Once the old code is typed back, the changed name
    // can be saved.
    test::TypeOver(w.txtDept, "12");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveDept());
    EXPECT_EQ(dialogs_.last().text, "此部门已被使用，不能修改部门代码！");
    EXPECT_EQ(count("02"), 1);
    test::TypeOver(w.txtDept, "02");
    test::TypeOver(w.txtName, "财务部");   // the name may change
    EXPECT_TRUE(w.SaveDept());
    EXPECT_EQ(scalar("SELECT dept_name FROM dept_info WHERE dept_id = '02'").toString(), "财务部");

    // Row 3 is 04, which nothing uses. After its deletion the selection falls to 03, now the last
    // row.
    w.dt1->setCurrentRow(3);
    dialogs_.answer(vbYes);
    w.DeleteCommand();
    EXPECT_EQ(count("04"), 0);
    EXPECT_EQ(w.dt1->Rows(), 3);
    EXPECT_EQ(w.EditState(), "m");
    EXPECT_EQ(w.txtDept->text(), "03");
}

TEST_F(Departments, DeletingTheLastRowAndRefreshingTheCommands)
{
    exec("DELETE FROM dept_info WHERE dept_id <> '01'");
    frmBm_dept w;
    // Answering No leaves the row in the grid and its code in the field.
    dialogs_.answer(vbNo);
    w.DeleteCommand();
    EXPECT_EQ(w.dt1->Rows(), 1);
    EXPECT_EQ(w.txtDept->text(), "01");
    dialogs_.answer(vbYes);
    w.DeleteCommand();
    EXPECT_EQ(w.dt1->Rows(), 0);
    EXPECT_EQ(w.EditState(), "a");
    EXPECT_TRUE(w.m_print->isEnabled());   // only Refresh sets them
    w.Refresh();
    // With no rows there is nothing to print, preview, delete or export, so these are disabled;
    // the import command stays available.
    for (QAction* a : {w.m_print, w.m_preview, w.m_del, w.m_out})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(w.m_in->isEnabled());
}

TEST_F(Departments, TypingLimitsInBytes)
{
    frmBm_dept w;
    w.show();
    // The name takes twenty bytes, ten Chinese characters, and the code eight. Quote marks typed
    // into the manager are dropped.
    EXPECT_EQ(typed(w.txtName, "一二三四五六七八九十一"), "一二三四五六七八九十");
    EXPECT_EQ(typed(w.txtDept, "123456789"), "12345678");
    EXPECT_EQ(typed(w.txtManager, "张'三\"丰"), "张三丰");
}

}  // namespace
