/*
 * Drives the window that keeps an account set's units, with the own level on the first tab and the
 * federations below on the second. Selecting a row loads it into the fields, an edit marks the
 * form dirty, and SaveUnit, AddUnit and DeleteUnit act on the loaded unit. A save writes the unit
 * and its rows in three statistics tables together or not at all. Both save and delete are refused
 * when another user has changed the unit since it was loaded. The account set type and the
 * signed-in function are globals, set before the window is opened.
 */
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <gtest/gtest.h>

#include "platform/TypingLimit.h"
#include "WritesWhileAsked.h"
#include "codes/frmUnitInfo.h"
#include "common/AccountSetFixture.h"
#include "platform/DataTable.h"
#include "shell/Rights.h"
#include "support/QtPrinters.h"

using namespace zcgl;

namespace {

// Own unit 110000 (the municipality's federation) with an affiliated unit, and two district
// federations below it, one with statistics rows.
class UnitInfoWindow : public test::AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        signIn();
        CurFunId = "co01";
        CopyType = "总工会单位";
        OwnUnitName = copy_.unitName;
        // Manager is given as an empty string because unit() joins the columns, and a NULL in one
        // of them would turn the whole text into NULL.
        exec("INSERT INTO UnitInfo (UnitCode, Unitname, Manager, UnitLevel, IfSelf, IfTraUnit, IfOther, UnitXz) VALUES "
             "('110000001', '机关工会', '李四', 0, 0, 0, 0, 2), "
             "('110101', '东城区总工会', '', 1, 0, -1, 0, 0), "
             "('110102', '西城区总工会', '', 1, 0, -1, 0, 0)");
        // Four rows for 110101: two in TjZcQk, for 2006 and 2007, and one in each of the other
        // tables. The rename cases expect four entries for that reason.
        for (const char* sql : {"INSERT INTO TjZcQk (TjYear, UnitCode, UnitName, JyLx, IfSum) VALUES "
                                "('2006', '110101', '东城区总工会', '0', '0'), ('2007', '110101', '东城区总工会', '1', '1')",
                                "INSERT INTO TjZcFlQk (TjYear, UnitCode, Unitname, IfSum, ZcType) VALUES "
                                "('2007', '110101', '东城区总工会', '0', '101')",
                                "INSERT INTO TjFsDw (TjYear, UnitCode, Unitname, UnitType, IfSum) VALUES "
                                "('2007', '110101', '东城区总工会', 1, '0')"})
            exec(sql);
    }

    std::unique_ptr<frmUnitInfo> open() { return std::make_unique<frmUnitInfo>(); }

    static QStringList column(const DataTable* list, int col)
    {
        QStringList out;
        for (int r = 0; r < list->Rows(); ++r) out << list->CellText(r, col);
        return out;
    }
    // "code name" of every row of the three statistics tables, in table order.
    static QString statistics()
    {
        // UNION ALL keeps equal rows, so four renamed rows show as four entries; a plain UNION
        // would fold them into one.
        return scalar("SELECT group_concat(c, ';') FROM (SELECT UnitCode || ' ' || UnitName AS c FROM TjZcQk "
                      "UNION ALL SELECT UnitCode || ' ' || Unitname FROM TjZcFlQk "
                      "UNION ALL SELECT UnitCode || ' ' || Unitname FROM TjFsDw)")
            .toString();
    }
    // Gives an empty text for a code that does not exist, which the cases use to show that a unit
    // is gone or was never written.
    static QString unit(const QString& code)
    {
        return scalar("SELECT Unitname || '|' || Manager || '|' || UnitXz FROM UnitInfo WHERE UnitCode = ?", {code})
            .toString();
    }
};

TEST_F(UnitInfoWindow, OpensOnTheOwnLevelWithTheFirstUnitShownAndItsCodeLocked)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "单位信息设置");
    EXPECT_EQ(w->SSTab1->count(), 2);
    EXPECT_EQ(column(w->dtUnit[0], 0), QStringList({"110000", "110000001"}));
    EXPECT_EQ(column(w->dtUnit[1], 0), QStringList({"110101", "110102"}));
    EXPECT_EQ(w->BaseCode, "110000");
    EXPECT_EQ(w->CodePrefix, "11");
    EXPECT_EQ(w->CodeSuffix, "");
    EXPECT_EQ(w->txtUnitCode->text(), "110000");
    // The own unit's code is locked here, while the affiliated unit selected further down can have
    // its code edited.
    EXPECT_TRUE(w->txtUnitCode->isReadOnly());
    EXPECT_TRUE(w->chkSelf->isChecked());
    EXPECT_FALSE(w->IsDirty);

    w->dtUnit[0]->setCurrentRow(1);
    EXPECT_EQ(w->txtManager->text(), "李四");
    // The combo shows the stored UnitXz of 2 as 报社.
    EXPECT_EQ(w->CboUnitType->currentText(), "报社");
    EXPECT_FALSE(w->txtUnitCode->isReadOnly());
}

TEST_F(UnitInfoWindow, OnlyAFederationAccountSetWithSubordinatesHasTheSecondTabAndAdds)
{
    // CopyType counts when a window is opened, so each half of this case opens its own.
    CopyType = "行政事业单位";
    auto plain = open();
    EXPECT_EQ(plain->SSTab1->count(), 1);
    EXPECT_FALSE(plain->Buttons.value("add")->isVisible());
    EXPECT_FALSE(plain->Menus.value("增加(&A)")->isVisible());

    CopyType = "总工会单位";
    // Removing the districts first frees the code 110101, which the own unit takes in the next
    // statement. Its account set is still a federation's, but at that level there is no second
    // tab.
    exec("DELETE FROM UnitInfo WHERE UnitLevel = 1");
    exec("UPDATE UnitInfo SET UnitCode = '110101' WHERE UnitCode = '110000'");
    auto county = open();
    EXPECT_EQ(county->BaseCode, "110101");
    EXPECT_EQ(county->SSTab1->count(), 1);
}

TEST_F(UnitInfoWindow, ChangingAUnitRenamesItsStatisticsRowsInTheSameSave)
{
    auto w = open();
    w->SSTab1->setCurrentIndex(1);
    ASSERT_EQ(w->txtUnitCode->text(), "110101");
    // Units on the second tab have six-digit codes, and the field's typing limit matches that.
    EXPECT_EQ(TypingLimit::of(w->txtUnitCode)->limit(), 6);
    w->txtUnitCode->setText("110105");
    // The spaces around the name are there to be trimmed, as the expected texts show.
    w->txtUnitName->setText(" 朝阳区总工会 ");
    w->SaveUnit();

    EXPECT_EQ(unit("110105"), "朝阳区总工会||0");
    EXPECT_EQ(unit("110101"), "");
    EXPECT_EQ(statistics(), "110105 朝阳区总工会;110105 朝阳区总工会;110105 朝阳区总工会;110105 朝阳区总工会");
    // The re-coded unit keeps its place in the list, so 110105 stands before 110102 until the list
    // is loaded again.
    EXPECT_EQ(column(w->dtUnit[1], 0), QStringList({"110105", "110102"}));
    EXPECT_FALSE(w->IsDirty);

    // Only the accounting chief changes: the statistics rows are written all the same.
    exec("UPDATE TjZcQk SET UnitName = 'stale'");
    w->txtManager->setText("赵六");
    w->SaveUnit();
    EXPECT_EQ(unit("110105"), "朝阳区总工会|赵六|0");
    // The name 'stale' is gone from both TjZcQk rows although neither the code nor the name was
    // edited before this save.
    EXPECT_EQ(statistics(), "110105 朝阳区总工会;110105 朝阳区总工会;110105 朝阳区总工会;110105 朝阳区总工会");
}

TEST_F(UnitInfoWindow, AFailingStatisticsUpdateRollsTheWholeSaveBack)
{
    // 110105 already has a row under the key the renamed row would take.
    exec("INSERT INTO TjZcQk (TjYear, UnitCode, UnitName, JyLx, IfSum) VALUES ('2006', '110105', '朝阳区总工会', '0', '0')");
    // UnitInfo itself has no 110105, so the unit's own update meets no clash. It is the 2006 row
    // of TjZcQk, moving from 110101 to 110105, that collides with the row inserted above.
    auto w = open();
    w->SSTab1->setCurrentIndex(1);
    w->txtUnitCode->setText("110105");
    dialogs_.answer(vbOK);
    w->SaveUnit();

    EXPECT_EQ(dialogs_.last().text, "单位编码已存在。");
    EXPECT_EQ(unit("110101"), "东城区总工会||0");
    // The unit's new code has been undone along with the failed statistics update.
    EXPECT_EQ(unit("110105"), "");
    EXPECT_EQ(column(w->dtUnit[1], 0), QStringList({"110101", "110102"}));
    // The form stays dirty after a failed save, so what was typed still counts as unsaved.
    EXPECT_TRUE(w->IsDirty);
}

TEST_F(UnitInfoWindow, RenamingTheOwnUnitUpdatesTheSignedInOwnUnit)
{
    auto w = open();
    // The window opens on the own unit, so no row has to be selected first.
    w->txtUnitName->setText("北京市总工会");
    w->SaveUnit();
    // The signed-in name is a global that other windows can read; the save updates it along with
    // the table.
    EXPECT_EQ(OwnUnitCode, "110000");
    EXPECT_EQ(OwnUnitName, "北京市总工会");
    EXPECT_EQ(unit("110000"), "北京市总工会||0");
}

TEST_F(UnitInfoWindow, NamesOfTwentyChineseCharactersAreTheLongestSaved)
{
    auto w = open();
    w->dtUnit[0]->setCurrentRow(1);
    // A Chinese character counts as two: 21 of them make 42, over the limit of 40.
    w->txtUnitName->setText(QString(21, QChar(0x5DE5)));
    dialogs_.answer(vbOK);
    w->SaveUnit();
    EXPECT_EQ(dialogs_.last().text, "单位名称最多可以是四十个字符或二十个汉字。");
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    EXPECT_EQ(unit("110000001"), "机关工会|李四|2");

    // 20 characters make exactly 40, the longest name that is accepted.
    w->txtUnitName->setText(QString(20, QChar(0x5DE5)));
    w->SaveUnit();
    EXPECT_EQ(unit("110000001"), QString(20, QChar(0x5DE5)) + "|李四|2");
}

TEST_F(UnitInfoWindow, LeavingAChangedUnitAsksAndYesSavesThatUnitNotTheRowMovedTo)
{
    auto w = open();
    w->dtUnit[0]->setCurrentRow(1);
    w->txtManager->setText("王五");
    dialogs_.answer(vbYes);
    // The question comes up while the list is already moving to the other row, so the save has to
    // use the unit that was loaded and not the current row.
    w->dtUnit[0]->setCurrentRow(0);

    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.last().text, "单位（代码为：110000001）信息已修改，是否保存？");
    EXPECT_EQ(dialogs_.last().buttons, vbYesNo);
    EXPECT_EQ(dialogs_.last().icon, vbQuestion);
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    EXPECT_EQ(unit("110000001"), "机关工会|王五|2");
    // Had the save gone by the current row, 王五 would now stand under 110000.
    EXPECT_EQ(unit("110000"), "演示单位||0");
    EXPECT_EQ(w->txtUnitCode->text(), "110000");

    // No gives the change up; switching tabs drops it without a question.
    w->txtManager->setText("钱七");
    dialogs_.answer(vbNo);
    w->dtUnit[0]->setCurrentRow(1);
    EXPECT_EQ(unit("110000"), "演示单位||0");
    w->txtManager->setText("孙八");
    w->SSTab1->setCurrentIndex(1);
    // Still the two boxes from the row changes: switching tabs raised none, and 孙八 was not saved.
    EXPECT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(unit("110000001"), "机关工会|王五|2");
}

TEST_F(UnitInfoWindow, AChangeAskedAboutOnRefreshIsSavedOntoTheUnitItWasMadeTo)
{
    auto w = open();
    w->dtUnit[0]->setCurrentRow(1);
    w->txtManager->setText("王五");
    dialogs_.answer(vbYes);
    w->Toolbar1_ButtonClick("Refresh");   // the list is at its first row when the question comes

    EXPECT_EQ(dialogs_.last().text, "单位（代码为：110000001）信息已修改，是否保存？");
    EXPECT_EQ(unit("110000001"), "机关工会|王五|2");
    EXPECT_EQ(unit("110000"), "演示单位||0");
    // After the save the refresh goes on and shows the first unit.
    EXPECT_EQ(w->txtUnitCode->text(), "110000");
    EXPECT_FALSE(w->IsDirty);
}

TEST_F(UnitInfoWindow, ASaveFromAFormLoadedBeforeAnotherUsersChangeIsRefused)
{
    // What another user does to 110101 after this window loaded it, and what of it stays.
    const struct {
        const char* change;
        const char* kept;
    } cases[] = {
        {"UPDATE UnitInfo SET Unitname='东城区工会' WHERE UnitCode='110101'", "110101 东城区工会|"},
        {"UPDATE UnitInfo SET UnitCode='110104' WHERE UnitCode='110101'", "110104 东城区总工会|"},
        {"DELETE FROM UnitInfo WHERE UnitCode='110101'", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each pass starts from the same unit. Both codes are removed because the second case
        // leaves it as 110104.
        exec("DELETE FROM UnitInfo WHERE UnitCode IN ('110101', '110104')");
        exec("INSERT INTO UnitInfo (UnitCode, Unitname, Manager, UnitLevel, IfSelf, IfTraUnit, IfOther, UnitXz) VALUES "
             "('110101', '东城区总工会', '', 1, 0, -1, 0, 0)");
        const QString statisticsBefore = statistics();
        // Loaded before the other user writes, so the form holds the unit as it was.
        auto w = open();
        w->SSTab1->setCurrentIndex(1);
        ASSERT_EQ(w->txtUnitCode->text(), "110101");
        asOtherUser([&] { exec(c.change); });
        // Read before the save, so that the same query afterwards shows whether the save wrote
        // anything over the other user's work.
        const QString theirs = scalar("SELECT group_concat(UnitCode || ' ' || Unitname || '|' || Manager) FROM UnitInfo "
                                      "WHERE UnitCode IN ('110101', '110104')")
                                   .toString();
        EXPECT_EQ(theirs, c.kept);
        // Only the manager is edited, while the first case changes only the name. Even edits that
        // do not overlap are refused, as the unit is compared as a whole.
        w->txtManager->setText("王五");
        dialogs_.answer(vbOK);
        w->SaveUnit();
        EXPECT_EQ(dialogs_.last().text, "已有人修改此记录, 或记录已被删除。");
        EXPECT_EQ(scalar("SELECT group_concat(UnitCode || ' ' || Unitname || '|' || Manager) FROM UnitInfo "
                         "WHERE UnitCode IN ('110101', '110104')")
                      .toString(),
                  theirs)
            << "nothing written";
        EXPECT_EQ(statistics(), statisticsBefore);
        // The refused edit is kept in the form and not thrown away.
        EXPECT_TRUE(w->IsDirty);
    }

    // Refreshed, the change goes onto the unit as it is now, and a second save follows the first.
    auto w = open();
    w->SSTab1->setCurrentIndex(1);
    // The last pass deleted 110101, so 110102 is now the first row of the second tab.
    w->dtUnit[1]->setCurrentRow(0);
    ASSERT_EQ(w->txtUnitCode->text(), "110102");
    w->txtManager->setText("王五");
    w->SaveUnit();
    // The first save must refresh what the window remembers of the unit. Otherwise this one would
    // take the window's own change for another user's and be refused.
    w->txtUnitName->setText("西城区工会");
    w->SaveUnit();
    EXPECT_EQ(unit("110102"), "西城区工会|王五|0");
}

TEST_F(UnitInfoWindow, AddingEntersUnitsOneAfterAnother)
{
    auto w = open();
    w->SSTab1->setCurrentIndex(1);
    for (const auto& [code, name] : {std::pair{"110105", "朝阳区总工会"}, std::pair{"110106", "丰台区总工会"}}) {
        w->AddUnit();
        w->txtUnitCode->setText(code);
        w->txtUnitName->setText(name);
        w->SaveUnit();
        // After a save the form is ready for the next new unit, with the code field empty.
        EXPECT_TRUE(w->IsAdding);
        EXPECT_EQ(w->txtUnitCode->text(), "");
    }
    EXPECT_EQ(column(w->dtUnit[1], 0), QStringList({"110101", "110102", "110105", "110106"}));
    // Each entry is UnitLevel 1, IfTraUnit -1 and IfSelf 0 run together: the values that mark a
    // district federation, filled in by the window and not typed.
    EXPECT_EQ(scalar("SELECT group_concat(UnitLevel || IfTraUnit || IfSelf) FROM UnitInfo WHERE UnitCode IN "
                     "('110105', '110106')")
                  .toString(),
              "1-10,1-10");

    // A code that breaks the rule is refused and nothing is written.
    w->AddUnit();
    // Six digits and not in use, so it is the ending 00 alone that gets this code refused.
    w->txtUnitCode->setText("110100");
    w->txtUnitName->setText("市辖区");
    dialogs_.answer(vbOK);
    w->SaveUnit();
    EXPECT_EQ(dialogs_.last().text, "单位编码后两位不能为“00”");
    EXPECT_EQ(unit("110100"), "");
}

TEST_F(UnitInfoWindow, TheOwnUnitAndAUnitWithUnitsBelowItAreNotDeleted)
{
    // A unit entered with IfOther 1 also counts as one below 110101 and blocks the delete.
    exec("INSERT INTO UnitInfo (UnitCode, Unitname, UnitLevel, IfOther) VALUES ('110101001', '外单位', 0, 1)");
    auto w = open();
    dialogs_.answer(vbOK);
    w->DeleteUnit();
    EXPECT_EQ(dialogs_.last().text, "本单位不能删除，只能修改！");

    w->SSTab1->setCurrentIndex(1);
    dialogs_.answer(vbOK);
    // Refused before the delete question is asked: the total of four boxes at the end leaves no
    // room for one here.
    w->DeleteUnit();
    EXPECT_EQ(dialogs_.last().text, "存在下级单位，不能删除该单位！");

    w->dtUnit[1]->setCurrentRow(1);
    dialogs_.answer(vbNo);
    w->DeleteUnit();
    EXPECT_EQ(dialogs_.last().text, "确实要删除单位:西城区总工会吗？");
    EXPECT_EQ(unit("110102"), "西城区总工会||0");
    dialogs_.answer(vbYes);
    w->DeleteUnit();
    EXPECT_EQ(unit("110102"), "");
    // With its row gone from the list, the window goes back to the first unit and shows it.
    EXPECT_EQ(column(w->dtUnit[1], 0), QStringList({"110101"}));
    EXPECT_EQ(w->txtUnitCode->text(), "110101");
    EXPECT_EQ(dialogs_.boxes().size(), 4u);
}

// Another user writes while the delete is asked: the unit goes only as the list showed it,
// and what the delete refuses is checked again inside its write.
TEST_F(UnitInfoWindow, ADeleteFromAStaleListLeavesAnotherUsersEdit)
{
    // In the first case the unit itself differs from what the list showed. In the second the unit
    // is the same, but a unit has appeared below it after the first check had passed.
    const struct {
        const char* change;
        const char* refusal;
        const char* kept;
    } cases[] = {
        {"UPDATE UnitInfo SET Manager='赵六' WHERE UnitCode='110102'", "已有人修改此记录, 或记录已被删除。",
         "西城区总工会|赵六|0"},
        {"INSERT INTO UnitInfo (UnitCode, Unitname, UnitLevel, IfOther) VALUES ('110102001', '下级', 0, 1)",
         "存在下级单位，不能删除该单位！", "西城区总工会||0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Removes what the previous pass left, including the subordinate unit that would block the
        // delete at once.
        exec("DELETE FROM UnitInfo WHERE UnitCode IN ('110102', '110102001')");
        exec("INSERT INTO UnitInfo (UnitCode, Unitname, Manager, UnitLevel, IfSelf, IfTraUnit, IfOther, UnitXz) VALUES "
             "('110102', '西城区总工会', '', 1, 0, -1, 0, 0)");
        auto w = open();
        w->SSTab1->setCurrentIndex(1);
        w->dtUnit[1]->setCurrentRow(1);
        // Runs the other user's statement while the delete question is open, after the window has
        // loaded the unit and before it writes.
        test::WritesWhileAsked dialogs(c.change);
        dialogs.answer(vbYes).answer(vbOK);
        w->DeleteUnit();
        // Without this check a pass in which the other user's write did not run could be misread.
        EXPECT_TRUE(dialogs.wrote);
        EXPECT_EQ(dialogs.levels, "00");
        EXPECT_EQ(dialogs.last().text, c.refusal);
        EXPECT_EQ(unit("110102"), c.kept);
        // A refused delete keeps the unit in the list.
        EXPECT_EQ(column(w->dtUnit[1], 0), QStringList({"110101", "110102"}));
    }
}

TEST_F(UnitInfoWindow, WithoutTheWriteRightNothingIsSaved)
{
    // The right is set before the window is opened, and the flag checked below already holds once
    // it is open.
    setRight("wang", "co01", -1, 0);
    auto w = open();
    EXPECT_TRUE(ReadOnlyForm);
    w->txtUnitName->setText("改名");
    dialogs_.answer(vbOK);
    // The name field takes the new text, so it is the save that has to refuse the user without the
    // right.
    w->SaveUnit();
    EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能");
    EXPECT_EQ(unit("110000"), "演示单位||0");
}

}  // namespace
