/*
 * Checks the list of units outside the organisation, which shares the table UnitInfo with the
 * internal ones and shows only rows with IfOther set. The tests cover what is listed and picked,
 * which defaults an insert writes, and which commands need the write right. Names must be unique
 * across the whole table, including units the list does not show.
 */
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/Typing.h"

#include "CodeListFixture.h"
#include "common/PickerResult.h"
#include "codes/frmBm_UnitOther.h"

using namespace zcgl;

namespace {

class OutsideUnits : public test::CodeListFixture {
protected:
    void SetUp() override
    {
        CodeListFixture::SetUp();
        signIn("bp01");
        // The last row is an internal unit: it must stay out of the list but still occupies its
        // name.
        exec("INSERT INTO UnitInfo (UnitCode, Unitname, IfOther) VALUES ('900000002', '回收公司', 1), "
             "('900000001', '拍卖行', 1), ('110000001', '下属单位', 0)");
    }
};

TEST_F(OutsideUnits, ListsOnlyOutsideUnitsAndWritesNoLog)
{
    frmBm_UnitOther w;
    EXPECT_EQ(w.windowTitle(), "其它单位");
    EXPECT_EQ(column(w.dt1), QStringList({"900000001", "900000002"}));
    EXPECT_EQ(openLogs(), 0);
    // Cleared first, so that a code left by an earlier pick cannot satisfy the check.
    PickedCode.clear();
    emit w.dt1->doubleClicked(w.dt1->currentIndex());
    EXPECT_EQ(PickedCode, "900000001");
}

TEST_F(OutsideUnits, SavesWithDefaultsAndRefusesTakenNames)
{
    frmBm_UnitOther w;
    w.AddCommand();
    test::TypeOver(w.txtCode, "900000003");
    // This name belongs to the internal unit, which the user cannot see in the grid.
    test::TypeOver(w.txtName, "下属单位");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(dialogs_.last().text, "代码或名称已存在！");
    test::TypeOver(w.txtName, "旧货市场");
    EXPECT_TRUE(w.SaveCommand());
    // Reads as an empty manager, level 0 and IfOther 1. A NULL manager would make the whole joined
    // string NULL, so an empty text must have been stored.
    EXPECT_EQ(scalar("SELECT Manager || '|' || UnitLevel || IfOther FROM UnitInfo WHERE UnitCode = '900000003'").toString(),
              "|01");
    EXPECT_EQ(w.dt1->CellText(2, 0), "900000003");
}

TEST_F(OutsideUnits, DeleteNeedsTheWriteRightAndAnUnusedUnit)
{
    setRight("wang", "bp01", -1, 0);
    frmBm_UnitOther w;
    w.AddCommand();   // adding needs no right
    EXPECT_TRUE(dialogs_.boxes().empty());
    w.dt1->setCurrentRow(0);
    dialogs_.answer(vbOK);
    w.DeleteCommand();
    EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能");
    EXPECT_EQ(scalar("SELECT count(*) FROM UnitInfo WHERE IfOther = 1").toInt(), 2);

    // The window stays open while the right is granted, and the next delete succeeds, so the right
    // is looked up at each delete and not once at opening.
    setRight("wang", "bp01", -1, -1);
    dialogs_.answer(vbOK);
    w.DeleteCommand();
    EXPECT_EQ(scalar("SELECT count(*) FROM UnitInfo WHERE IfOther = 1").toInt(), 1);
    EXPECT_EQ(column(w.dt1), QStringList({"900000002"}));
}

}  // namespace
