/*
 * Tests the unit editor, where a unit's place in the tree follows from the length and leading
 * digits of its code. The tests add, rename and refuse units and compare table, tree and grid
 * after it. They also cover a code another user has taken since the window loaded, and a right
 * withdrawn while the window is open.
 */
#include <QLabel>
#include <gtest/gtest.h>

#include "support/Typing.h"

#include "CodeEditorFixture.h"
#include "codes/frmBm_Unit.h"
#include "shell/DataAccess.h"

using namespace zcgl;

namespace {

// Units under the rule 2-2-2.
class UnitEditor : public test::CodeEditorFixture {
protected:
    // Removes the units already in the table, so the expected strings hold only what a test adds.
    void SetUp() override
    {
        CodeEditorFixture::SetUp();
        exec("DELETE FROM UnitInfo");
    }
    // Gives code:flag:manager for each unit. Without the ifnull a unit with no manager would turn
    // the whole string into NULL.
    static QString units()
    {
        return values("SELECT UnitCode || ':' || sub_id_flag || ':' || ifnull(Manager, '') AS v FROM UnitInfo "
                      "ORDER BY UnitCode");
    }
};

TEST_F(UnitEditor, KeepsUnitsAsACodeTree)
{
    frmBm_Unit w;
    EXPECT_EQ(w.windowTitle(), "单位编码");
    // The widths 2, 2 and 2 allow codes of 2, 4 or 6 digits.
    EXPECT_EQ(w.lbl1->text(), "编码规则 ：  3级 ( 2- 2- 2- 0 )");
    EXPECT_EQ(SysConn->Scalar("SELECT fun_id FROM syslogs").toString(), "gd05");

    add(w, "11", "北京总会");
    w.m_add_Click();
    test::TypeOver(w.txtCode, "1101");
    test::TypeOver(w.txtName, "东城");
    test::TypeOver(w.Txtunit, "李四");
    w.cmdSave_Click();
    // Adding 1101 also changed its parent: the flag of 11 is now 1.
    EXPECT_EQ(units(), "11:1:|1101:0:李四");
    EXPECT_EQ(tree(w), "11:1(1101:3)");
    EXPECT_EQ(w.dt1->CellText(1, 2), "李四");
    EXPECT_EQ(w.dt1->CellText(1, 3), "") << "说明 stays empty";

    dialogs_.answer(vbOK);
    add(w, "110101", "");
    EXPECT_EQ(dialogs_.last().text, "名称不能为空！");
    dialogs_.answer(vbOK);
    // Eight digits would be a fourth level.
    add(w, "11010101", "过深");
    EXPECT_EQ(dialogs_.last().text, "代码长度错误！") << "the rule has three levels";

    select(w, "11");
    // Renaming a unit carries the codes below it along: 1101 becomes 1201 and keeps its manager.
    test::TypeOver(w.txtCode, "12");
    w.cmdSave_Click();
    EXPECT_EQ(units(), "12:1:|1201:0:李四");
    EXPECT_EQ(tree(w), "12:1(1201:3)");
}

TEST_F(UnitEditor, SaveErrorsRollBackAndRightsAreChecked)
{
    frmBm_Unit w;
    add(w, "11", "北京总会");
    // Another user added the same code meanwhile; the window does not list it.
    exec("INSERT INTO UnitInfo (UnitCode, Unitname) VALUES ('12', '天津')");
    dialogs_.answer(vbOK);
    add(w, "12", "天津总会");
    EXPECT_EQ(dialogs_.last().text, "代码已存在！");
    EXPECT_EQ(DataConn->TransLevel(), 0);
    EXPECT_EQ(gridCodes(w), "11");

    // Withdrawn with the window open; each of the three commands must check the right itself when
    // called.
    setRight("wang", "co01", -1, 0);
    for (auto command : {&frmBm_Unit::m_add_Click, &frmBm_Unit::cmdSave_Click, &frmBm_Unit::m_delete_Click}) {
        dialogs_.answer(vbOK);
        (w.*command)();
        EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能");
    }
    EXPECT_EQ(units(), "11:0:|12:0:");
}

}  // namespace
