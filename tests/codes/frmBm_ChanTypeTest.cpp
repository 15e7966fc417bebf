/*
 * Drives the change-type code window through its commands and fields, then compares the grid, the
 * fields and the stored rows. The window loads its list when it is built, so a test puts rows and
 * rights in place first; writing to the table after that plays the part of another user. Answers
 * to message boxes are queued before the command that raises them, because the command does not
 * return until its boxes are closed. Refused saves and deletes are also checked for leaving data
 * and transaction level as they were.
 */
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/Typing.h"

#include "CodeListFixture.h"
#include "codes/frmBm_ChanType.h"

using namespace zcgl;

namespace {

class ChanTypes : public test::CodeListFixture {
protected:
    void SetUp() override
    {
        CodeListFixture::SetUp();
        signIn("co04");
        // The codes go in out of order, so a listing in insertion order would fail. Flags a and d
        // are the ones the list shows; the rows flagged e and g are there to be left out.
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('02', '调入', 'a'), ('01', '购入', 'a'), "
             "('11', '出售', 'd'), ('05', '评估增值', 'e'), ('06', '计提', 'g')");
    }
    // Fills the three inputs without saving. On an editable combo box setCurrentText accepts text
    // its list does not hold, which is how the tests try a kind such as 调整 or a single blank.
    static void fill(frmBm_ChanType& w, const QString& code, const QString& name, const QString& type)
    {
        test::TypeOver(w.txtCode, code);
        test::TypeOver(w.txtType, name);
        w.cbotype->setCurrentText(type);
    }
    // Returns name and flag as one string, such as 购入/a, so a single comparison covers both
    // columns.
    static QString stored(const QString& code)
    {
        return scalar("SELECT chan_type || '/' || add_flag FROM fix_chan_type WHERE code = ?", {code}).toString();
    }
};

TEST_F(ChanTypes, ListsWaysInThenWaysOutByCode)
{
    frmBm_ChanType w;
    EXPECT_EQ(w.windowTitle(), "变动方式编码");
    // Five rows are stored, but 05 (flag e) and 06 (flag g) do not appear.
    EXPECT_EQ(column(w.dt1), QStringList({"01", "02", "11"}));
    EXPECT_EQ(gridRow(w.dt1, 2), QStringList({"11", "出售", "减少"}));
    EXPECT_EQ(w.EditState(), "m");
    EXPECT_EQ(w.txtType->text(), "购入");
    // The kind is locked while a stored row is being modified; the add state unlocks it. Save
    // stays disabled until something is edited.
    EXPECT_FALSE(w.cbotype->isEnabled());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_EQ(openLogs(), 1);
    // Opening the window writes one log entry, and reading the list again must not write a second.
    w.Refresh();
    EXPECT_EQ(openLogs(), 1);
}

TEST_F(ChanTypes, OnlyValueChangeAndDepreciationRowsOpenEmpty)
{
    // Rows 05 and 06 remain in the table but are not listed, so the window behaves as if the table
    // were empty: it starts in the add state with the kind unlocked and preset to 增加.
    exec("DELETE FROM fix_chan_type WHERE add_flag IN ('a', 'd')");
    frmBm_ChanType w;
    EXPECT_EQ(w.dt1->Rows(), 0);
    EXPECT_EQ(w.EditState(), "a");
    EXPECT_EQ(w.cbotype->currentText(), "增加");
    EXPECT_TRUE(w.cbotype->isEnabled());
}

TEST_F(ChanTypes, ANewRowIsAppendedLastUntilRefresh)
{
    frmBm_ChanType w;
    w.AddCommand();
    // The blanks around code and name are trimmed before storing, so the row is found under 03.
    fill(w, " 03 ", " 捐赠 ", "增加");
    EXPECT_TRUE(w.SaveCommand());
    EXPECT_EQ(stored("03"), "捐赠/a");
    // Three rows were listed, so the appended one has index 3, below 11, although its code sorts
    // before it.
    EXPECT_EQ(gridRow(w.dt1, 3), QStringList({"03", "捐赠", "增加"}));
    EXPECT_EQ(w.dt1->CurrentRow(), 3);
    // After an insert the window stays in the add state with empty fields, ready for the next row.
    EXPECT_EQ(w.EditState(), "a");
    EXPECT_TRUE(w.txtCode->text().isEmpty());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    w.Refresh();
    EXPECT_EQ(column(w.dt1), QStringList({"01", "02", "03", "11"}));
}

TEST_F(ChanTypes, TypedKindsMapToTheirFlagsAndOthersAreRefused)
{
    frmBm_ChanType w;
    w.AddCommand();
    // This kind is stored as flag e, the same flag that keeps 05 out of the list when the window
    // opens.
    fill(w, "07", "重估", "原值变动");
    EXPECT_TRUE(w.SaveCommand());
    EXPECT_EQ(stored("07"), "重估/e");
    EXPECT_TRUE(dialogs_.boxes().empty());

    // The previous save left the window in the add state, so no second AddCommand is needed.
    fill(w, "08", "其他", "调整");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(dialogs_.last().text, "变动类型只能是增加、减少、原值变动或计提折旧！");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_chan_type WHERE code = '08'").toInt(), 0);
}

TEST_F(ChanTypes, RequiredFieldsInOrder)
{
    frmBm_ChanType w;
    w.AddCommand();
    // Each case blanks one field and keeps the other two valid, so the message can only come from
    // that field. Blanks alone count as empty, as in the first and third case.
    const struct {
        const char *code, *name, *type, *message;
    } cases[] = {
        {"  ", "x", "增加", "代码不得为空！"},
        {"09", "", "增加", "变动方式不得为空！"},
        {"09", "x", " ", "变动类型不得为空！"},
    };
    for (const auto& c : cases) {
        fill(w, c.code, c.name, c.type);
        dialogs_.answer(vbOK);
        EXPECT_FALSE(w.SaveCommand());
        EXPECT_EQ(dialogs_.last().text, c.message);
        EXPECT_EQ(dialogs_.last().title, "");
    }
    EXPECT_EQ(DataConn->TransLevel(), 0);
}

TEST_F(ChanTypes, ModifyingARowDeletedElsewhereLeavesNoTransactionOpen)
{
    frmBm_ChanType w;
    // The row goes after the window has loaded it, so the grid still offers 01 while the save
    // finds nothing to change.
    exec("DELETE FROM fix_chan_type WHERE code = '01'");
    test::TypeOver(w.txtType, "采购");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(dialogs_.last().text, "此记录已被修改, 请刷新后再执行!");
    EXPECT_EQ(DataConn->TransLevel(), 0);
    // The grid keeps the old name, since it may change only after a successful save.
    EXPECT_EQ(w.dt1->CellText(0, 1), "购入");

    // The failed save must not block the next one. Changing code and name together moves the key
    // from 02 to 12, and the row keeps its place at index 1.
    w.dt1->setCurrentRow(1);
    test::TypeOver(w.txtCode, "12");
    test::TypeOver(w.txtType, "调拨转入");
    EXPECT_TRUE(w.SaveCommand());
    EXPECT_EQ(stored("12"), "调拨转入/a");
    EXPECT_EQ(w.OldKey(), "12");
    EXPECT_EQ(gridRow(w.dt1, 1), QStringList({"12", "调拨转入", "增加"}));
}

TEST_F(ChanTypes, ADuplicateCodeOrNameIsRefused)
{
    frmBm_ChanType w;
    // The window opens on 01, so typing 02 over its code collides with the second row.
    test::TypeOver(w.txtCode, "02");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(dialogs_.last().text, "代码或变动方式已存在！");
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    EXPECT_EQ(stored("01"), "购入/a");
    EXPECT_EQ(w.dt1->CellText(0, 0), "01");

    w.AddCommand();
    // Code 09 is free; the name alone collides, and it does so although 出售 is stored as a decrease
    // and the new row is an increase.
    fill(w, "09", "出售", "增加");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(dialogs_.last().text, "代码或变动方式已存在！");
    EXPECT_EQ(w.txtCode->text(), "09");
}

TEST_F(ChanTypes, AWayThatCardsNameIsNotDeleted)
{
    // The change record refers to the way by its name and flag, not by its code.
    exec("INSERT INTO fix_change (card, chan_type, add_flag) VALUES ('A1', '购入', 'a')");
    frmBm_ChanType w;
    // One answer for the question whether to delete and one for the notice that the way is in use.
    dialogs_.answer(vbOK).answer(vbOK);
    w.DeleteCommand();
    EXPECT_EQ(dialogs_.boxes().at(0).text, "确定要删除01？");
    EXPECT_EQ(dialogs_.last().text, "此变动方式已使用，不可删除！");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_chan_type WHERE code = '01'").toInt(), 1);
    EXPECT_EQ(w.dt1->Rows(), 3);
    EXPECT_EQ(DataConn->TransLevel(), 0);

    dialogs_.answer(vbOK);
    // Row 2 is 11, which nothing uses. It was the last row, so the selection moves up to index 1
    // and the fields show 02.
    w.dt1->setCurrentRow(2);
    w.DeleteCommand();
    EXPECT_EQ(column(w.dt1), QStringList({"01", "02"}));
    EXPECT_EQ(w.dt1->CurrentRow(), 1);
    EXPECT_EQ(w.txtCode->text(), "02");
}

TEST_F(ChanTypes, TheDeleteKeyAsksAndACancelLeavesOnlyTheCode)
{
    frmBm_ChanType w;
    dialogs_.answer(vbCancel);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Pressing Delete in the grid asks the same question as the delete command. After a cancel the
    // code stays, but name and kind are emptied and locked against saving.
    QApplication::sendEvent(w.dt1, &del);
    EXPECT_EQ(dialogs_.last().text, "确定要删除01？");
    EXPECT_EQ(w.txtCode->text(), "01");
    EXPECT_TRUE(w.txtType->text().isEmpty());
    EXPECT_TRUE(w.cbotype->currentText().isEmpty());
    EXPECT_FALSE(w.cbotype->isEnabled());
    EXPECT_FALSE(w.cmdSave->isEnabled());
}

TEST_F(ChanTypes, TypingStopsAtTheLimits)
{
    frmBm_ChanType w;
    w.show();
    EXPECT_EQ(typed(w.txtCode, "12345"), "1234");
    // Eleven Chinese characters are cut to ten, while twenty Latin letters fit: the limit is
    // twenty bytes with two for a Chinese character. Quote marks are dropped as they are typed.
    EXPECT_EQ(typed(w.txtType, "一二三四五六七八九十十"), "一二三四五六七八九十");
    EXPECT_EQ(typed(w.txtType, "abcdefghijklmnopqrst"), "abcdefghijklmnopqrst");
    EXPECT_EQ(typed(w.txtType, "a'b\"c"), "abc");
}

TEST_F(ChanTypes, NoWriteRightChangesNothing)
{
    setRight("wang", "co04", -1, 0);
    frmBm_ChanType w;
    dialogs_.answer(vbOK).answer(vbOK);
    w.AddCommand();
    EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能");
    w.DeleteCommand();
    // One box for each command: the delete is refused before it gets to its confirming question.
    EXPECT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(w.dt1->Rows(), 3);
}

}  // namespace
