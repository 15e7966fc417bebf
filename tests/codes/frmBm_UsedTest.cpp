/*
 * Tests the small code list of usage states, from typing limits to saving, deleting and picking.
 * One test starts with no rows and follows a state through its life: added, refused as a
 * duplicate, kept while a card uses it, then deleted. Rights are set before the window opens, and
 * a refused command must leave both table and fields alone.
 */
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/Typing.h"

#include "CodeListFixture.h"
#include "common/PickerResult.h"
#include "codes/frmBm_Used.h"

using namespace zcgl;

namespace {

class UsageStates : public test::CodeListFixture {
protected:
    void SetUp() override
    {
        CodeListFixture::SetUp();
        signIn("co03");
    }
};

TEST_F(UsageStates, TheCodeBoxTakesTwoBytes)
{
    frmBm_Used w;
    w.show();
    // The box counts bytes, two for a Chinese character. After the letter a one byte is left, so 中
    // no longer fits, while alone it fills the box.
    EXPECT_EQ(typed(w.txtCode, "abc"), "ab");
    EXPECT_EQ(typed(w.txtCode, "a中"), "a");
    EXPECT_EQ(typed(w.txtCode, "中"), "中");
    EXPECT_EQ(typed(w.txtName, "在'用"), "在用");
}

TEST_F(UsageStates, EmptyListSavesAndDeletes)
{
    frmBm_Used w;
    EXPECT_EQ(w.dt1->Rows(), 0);
    EXPECT_FALSE(w.cmdSave->isEnabled());
    w.AddCommand();
    test::TypeOver(w.txtCode, "01");
    test::TypeOver(w.txtName, " 在用 ");
    EXPECT_TRUE(w.SaveCommand());
    EXPECT_EQ(scalar("SELECT code || used_type FROM fix_used").toString(), "01在用");
    EXPECT_EQ(w.EditState(), "a");
    // The window is still in the add state after the save. The code is new, so the name causes the
    // refusal.
    test::TypeOver(w.txtCode, "02");
    test::TypeOver(w.txtName, "在用");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(dialogs_.last().text, "代码或使用情况已存在！");

    // Cards refer to a state by its name, not its code.
    exec("INSERT INTO fix_card (card, used_type) VALUES ('0001', '在用')");
    w.dt1->setCurrentRow(0);
    // The first answer confirms the delete, the second closes the notice that the state is in use.
    // Once the card is gone only the question remains.
    dialogs_.answer(vbOK).answer(vbOK);
    w.DeleteCommand();
    EXPECT_EQ(dialogs_.last().text, "此使用情况已使用，不能删除！");
    exec("DELETE FROM fix_card");
    dialogs_.answer(vbOK);
    w.DeleteCommand();
    // With the last row deleted, the window falls back to the add state with empty fields, just as
    // it opened.
    EXPECT_EQ(w.dt1->Rows(), 0);
    EXPECT_EQ(w.EditState(), "a");
    EXPECT_TRUE(w.txtCode->text().isEmpty());
}

TEST_F(UsageStates, DeleteWithoutTheRightKeepsTheRowInTheFields)
{
    // No columns are named, so the values depend on the table's order: code first, then name.
    exec("INSERT INTO fix_used VALUES ('01', '在用'), ('02', '停用')");
    setRight("wang", "co03", -1, 0);
    frmBm_Used w;
    w.dt1->setCurrentRow(1);
    dialogs_.answer(vbOK);
    w.DeleteCommand();
    EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能");
    // The refused delete leaves the selected row in the fields.
    EXPECT_EQ(w.txtCode->text(), "02");
    EXPECT_EQ(w.txtName->text(), "停用");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_used").toInt(), 2);

    PickedCode.clear();
    emit w.dt1->doubleClicked(w.dt1->currentIndex());
    EXPECT_EQ(PickedCode, "02");
}

}  // namespace
