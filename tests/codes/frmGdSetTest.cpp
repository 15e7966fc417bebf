/*
 * Drives the window that adds, renames and deletes user-made items of the fixed-asset card,
 * against a test database. Such an item lives in two places that must agree: a row in
 * fix_card_items and a column of the same code in fix_card. The cases fill the window's fields and
 * call its commands, or call AddCardItem and DropCardItem directly, and then read both tables by
 * SQL. Answers to message boxes are queued before the command that raises them. Changes from
 * another workstation run after the window has listed its items, so the grid is stale by then, and
 * a refused write must leave no transaction open.
 */
#include <QComboBox>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "CodeListFixture.h"
#include "codes/CardItems.h"
#include "codes/frmGdSet.h"
#include "support/BareConnection.h"

using namespace zcgl;

namespace {

class CardItems : public test::CodeListFixture {
protected:
    void SetUp() override
    {
        CodeListFixture::SetUp();
        signIn("co06");
        // Three cards stand before a column is added, so the cases can see what an added column
        // holds in rows that already exist.
        exec("INSERT INTO fix_card (card) VALUES ('0001'), ('0002'), ('0003')");
        // A built-in item has card_type '0' and a user item '1'. This one row is why counts over
        // the whole table start at 1 and why the queries filter on card_type.
        exec("INSERT INTO fix_card_items (card_code, card_name, card_datatype, card_type) VALUES ('e_name', '名称', '文字', '0')");
    }
    static bool hasColumn(const QString& name)
    {
        return scalar("SELECT count(*) FROM pragma_table_info('fix_card') WHERE name = ?", {name}).toInt() == 1;
    }
    // The identity of the user item of that code, as the grid's hidden column holds it.
    static QString idOf(const QString& code)
    {
        return scalar("SELECT item_id FROM fix_card_items WHERE card_code = ? AND card_type = '1'", {code}).toString();
    }
    // Only fills the form; the caller saves, so that it can queue the answer to an expected
    // refusal first.
    static void add(frmGdSet& w, const QString& code, const QString& name, const QString& type)
    {
        w.AddCommand();
        w.txtCode->setText(code);
        w.txtName->setText(name);
        w.cboType->setCurrentText(type);
    }
};

TEST_F(CardItems, ANumberItemIsAColumnHoldingZeroUntilDeleted)
{
    frmGdSet w;
    EXPECT_EQ(w.dt1->Rows(), 0);   // the built-in items are not listed
    add(w, "P1", "估值", "数字");
    EXPECT_TRUE(w.SaveCommand());
    // The text reads 估值, 数字, length 60, card_type 1, table fix_card. In SQLite a NULL in any part
    // would turn the whole text into NULL, so the comparison also proves each part is filled.
    EXPECT_EQ(scalar("SELECT card_name || card_datatype || card_datalen || card_type || card_table FROM fix_card_items "
                     "WHERE card_code = 'P1'")
                  .toString(),
              "估值数字601fix_card");
    EXPECT_TRUE(hasColumn("P1"));
    // P1 = 0 does not hold for NULL, so the count of 3 shows that the cards already there were
    // filled with zero.
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card WHERE P1 = 0").toInt(), 3);
    // The insert does not name P1, so the value read next is what the column itself supplies.
    exec("INSERT INTO fix_card (card) VALUES ('0004')");
    EXPECT_EQ(scalar("SELECT P1 FROM fix_card WHERE card = '0004'").toDouble(), 0.0);
    EXPECT_EQ(gridRow(w.dt1, 0), QStringList({"P1", "估值", "数字", idOf("P1")}));
    EXPECT_TRUE(w.dt1->ColHidden(3));

    // The signal is emitted by hand, on the row the save left current, to load that item into the
    // form.
    emit w.dt1->clicked(w.dt1->currentIndex());
    // The code is also the column's name, so it is locked once the item is listed.
    EXPECT_FALSE(w.txtCode->isEnabled());
    dialogs_.answer(vbOK);
    w.DeleteCommand();   // zeros are no data: one question
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_FALSE(hasColumn("P1"));
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card_items WHERE card_type <> '0'").toInt(), 0);
    EXPECT_EQ(w.dt1->Rows(), 0);
    EXPECT_EQ(w.EditState(), "a");
    // Deleting an item takes a column, not cards: the three from SetUp and 0004 are still there.
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card").toInt(), 4);
}

TEST_F(CardItems, DeletingAnItemWithDataAsksTwice)
{
    frmGdSet w;
    add(w, "T1", "产地", "文字");
    EXPECT_TRUE(w.SaveCommand());
    // A text item starts as NULL in existing cards, where a number item starts as zero.
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card WHERE T1 IS NULL").toInt(), 3);
    // An empty string counts as data, so this single card is enough to bring the second question.
    exec("UPDATE fix_card SET T1 = '' WHERE card = '0002'");
    // The first answer agrees to the delete, the second backs out at the data warning, and the
    // column must survive that.
    dialogs_.answer(vbOK).answer(vbCancel);
    w.DeleteCommand();
    EXPECT_EQ(dialogs_.last().text, "本固定资产项中有数据。删除本项目将失去本项目的所有数据，是否删除？");
    EXPECT_TRUE(hasColumn("T1"));
}

TEST_F(CardItems, ARenameTouchesOnlyTheName)
{
    frmGdSet w;
    add(w, "P2", "残值", "数字");
    ASSERT_TRUE(w.SaveCommand());
    // A value to lose: if the rename rebuilt the column, the sum below would be 0 instead of 5 + 0
    // + 0.
    exec("UPDATE fix_card SET P2 = 5 WHERE card = '0001'");
    emit w.dt1->clicked(w.dt1->currentIndex());
    w.txtName->setText("净残值");
    EXPECT_TRUE(w.SaveCommand());
    EXPECT_EQ(scalar("SELECT card_code || card_name || card_datatype FROM fix_card_items WHERE card_type = '1'").toString(),
              "P2净残值数字");
    EXPECT_EQ(scalar("SELECT sum(P2) FROM fix_card").toDouble(), 5.0);
    EXPECT_EQ(gridRow(w.dt1, 0), QStringList({"P2", "净残值", "数字", idOf("P2")}));
    EXPECT_EQ(w.dt1->CurrentRow(), 0);

    // The row goes behind the window's back while the form still shows it, so the next save has no
    // row to change.
    exec("DELETE FROM fix_card_items WHERE card_code = 'P2'");
    w.txtName->setText("残值2");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(dialogs_.last().text, "此记录已被修改, 请刷新后再执行!");
    EXPECT_EQ(DataConn->TransLevel(), 0);
}

// The window lists the item T1 holding data; another workstation deletes it, or deletes it and
// makes it again, of either type, with data of its own. A rename or a delete from the window
// is refused in words and leaves the other workstation's item and its data as they are.
TEST_F(CardItems, AnItemChangedElsewhereSinceTheWindowListedItIsNeitherRenamedNorDropped)
{
    const auto remade = [](const char* name, const QString& type, const QVariant& value) {
        // Captures by value because the returned function runs after remade has returned. idOf is
        // called inside it, so the id is looked up at the time of the change and not when the
        // table of cases is built.
        return [=] {
            DropCardItem(idOf("T1").toLongLong());
            AddCardItem("T1", name, type);
            exec("UPDATE fix_card SET T1 = ? WHERE card = '0002'", {value});
        };
    };
    const struct {
        const char* change;
        std::function<void()> elsewhere;
        const char* left;   // the items then, as code, name and type
    } cases[] = {
        {"deleted", [] { DropCardItem(idOf("T1").toLongLong()); }, ""},
        {"made again as a number", remade("产值", CardItemNumber, 5), "T1产值数字"},
        {"made again as a text", remade("产区", CardItemText, "上海"), "T1产区文字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        AddCardItem("T1", "产地", CardItemText);
        exec("UPDATE fix_card SET T1 = '北京' WHERE card = '0001'");
        // The window must be built before the other user acts; built after, it would list the new
        // item and have nothing stale to refuse.
        frmGdSet w;
        asOtherUser(c.elsewhere);
        // With the item deleted there is no column T1 to select, hence the test for an empty left.
        // ifnull keeps a place for cards holding NULL, which group_concat would skip.
        const QString data = *c.left ? scalar("SELECT group_concat(ifnull(T1, '-')) FROM fix_card").toString() : QString();
        emit w.dt1->clicked(w.dt1->currentIndex());
        w.txtName->setText("原产地");
        dialogs_.answer(vbOK);
        EXPECT_FALSE(w.SaveCommand());
        EXPECT_EQ(dialogs_.last().text, "此记录已被修改, 请刷新后再执行!");
        // Two answers: one for the delete question and one for the refusal.
        dialogs_.answer(vbOK).answer(vbOK);
        w.DeleteCommand();
        EXPECT_EQ(dialogs_.last().text, "此记录已被修改, 请刷新后再执行!");
        // group_concat over no rows gives NULL; ifnull turns it into the empty text that the
        // deleted case expects.
        EXPECT_EQ(scalar("SELECT ifnull(group_concat(card_code || card_name || card_datatype), '') FROM fix_card_items "
                         "WHERE card_type = '1'").toString(),
                  c.left);
        if (*c.left)
            EXPECT_EQ(scalar("SELECT group_concat(ifnull(T1, '-')) FROM fix_card").toString(), data);
        EXPECT_EQ(DataConn->TransLevel(), 0);
        // Clears the remade item, since the next pass adds T1 again and a code can be taken only
        // once.
        if (*c.left)
            DropCardItem(idOf("T1").toLongLong());
    }
    // An item another workstation added since the window listed them is not added twice.
    frmGdSet w;
    // The window above is already open, so its grid does not show P1 and the refusal has to come
    // from the database.
    asOtherUser([] { AddCardItem("P1", "估值", CardItemNumber); });
    add(w, "P1", "估值", "数字");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(dialogs_.last().text, "固定资产卡片已有此项目代码！");
}

TEST_F(CardItems, CodesAndTypesThatCannotNameAColumnAreRefused)
{
    // One rule per case: a leading digit, a hyphen, reserved words in either letter case, and a
    // type that is neither text nor number under a code that is itself acceptable.
    const struct {
        const char *code, *type, *message;
    } cases[] = {
        {"1a", "数字", "项目代码只能由字母、数字和下划线组成，且不能以数字开头！"},
        {"a-", "数字", "项目代码只能由字母、数字和下划线组成，且不能以数字开头！"},
        {"IN", "数字", "项目代码不能是数据库的保留字！"},
        {"or", "文字", "项目代码不能是数据库的保留字！"},
        {"AS", "数字", "项目代码不能是数据库的保留字！"},
        {"X1", "日期", "类型只能是文字或数字！"},
    };
    frmGdSet w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        add(w, c.code, "某项", c.type);
        dialogs_.answer(vbOK);
        EXPECT_FALSE(w.SaveCommand());
        EXPECT_EQ(dialogs_.last().text, c.message);
    }
    // Only the built-in row from SetUp is left, so none of the refused saves wrote anything.
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card_items").toInt(), 1);
    // The one item row is e_name, so this clash is found elsewhere than in fix_card_items, and
    // without regard to case.
    EXPECT_EQ(CardItemCodeFault("E_TYPE"), "固定资产卡片已有此项目代码！");
    add(w, "P1", "估值", "数字");
    ASSERT_TRUE(w.SaveCommand());
    // SQLite ignores case in column names, so p1 would be the same column as P1.
    add(w, "p1", "估价", "数字");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(dialogs_.last().text, "固定资产卡片已有此项目代码！");
    // An empty result means no fault. A Chinese character passes as a letter, and an underscore
    // may come first.
    EXPECT_TRUE(CardItemCodeFault("价").isEmpty());
    EXPECT_TRUE(CardItemCodeFault("_a").isEmpty());

    add(w, "A1", "A1", "数字");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(dialogs_.last().text, "项目代码与项目名称不得相同！");
}

TEST_F(CardItems, AFailedAddColumnLeavesNoRow)
{
    // A code the window would refuse: the column exists, so the ALTER fails after the row.
    EXPECT_THROW(AddCardItem("value", "原值", CardItemNumber), DbError);
    // The row was inserted before the ALTER failed; its absence shows that both steps are undone
    // together.
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card_items WHERE card_code = 'value'").toInt(), 0);
    EXPECT_EQ(DataConn->TransLevel(), 0);

    AddCardItem("Q1", "数量", CardItemNumber);
    EXPECT_THROW(AddCardItem("Q2", "数量", CardItemNumber), DbError);   // the name is taken
    EXPECT_FALSE(hasColumn("Q2"));
    // The same clash of names that throws from AddCardItem reaches the user of the window as a
    // message.
    frmGdSet w;
    add(w, "Q3", "数量", "数字");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(dialogs_.last().text, "项目代码，项目名称不能重复！");
    EXPECT_EQ(dialogs_.last().title, "提示信息");
}

// Another workstation deletes the item and makes it again of the same type while this one's
// data question waits: the drop's own write finds the item listed gone and drops nothing.
TEST_F(CardItems, AnItemMadeAgainWhileItsDataQuestionWaitsIsNotDropped)
{
    AddCardItem("T1", "产地", CardItemText);
    exec("UPDATE fix_card SET T1 = '北京' WHERE card = '0001'");
    frmGdSet w;
    emit w.dt1->clicked(w.dt1->currentIndex());
    test::ActsWhileAsked dialogs;
    dialogs.asked = "本固定资产项中有数据。删除本项目将失去本项目的所有数据，是否删除？";
    dialogs.meanwhile = [] {
        asOtherUser([] {
            DropCardItem(idOf("T1").toLongLong());
            AddCardItem("T1", "产区", CardItemText);
            exec("UPDATE fix_card SET T1 = '上海' WHERE card = '0002'");
        });
    };
    // Answers for the delete question, the data question and the refusal. Agreeing to both
    // questions is still not enough to drop the remade item.
    dialogs.answer(vbOK).answer(vbOK).answer(vbOK);
    w.DeleteCommand();
    EXPECT_EQ(dialogs.last().text, "此记录已被修改, 请刷新后再执行!");
    EXPECT_EQ(scalar("SELECT card_name FROM fix_card_items WHERE card_code = 'T1'").toString(), "产区");
    // 北京 went with the first column and 上海 was written to the second card of the new one, so the
    // order is card 1, 2, 3.
    EXPECT_EQ(scalar("SELECT group_concat(ifnull(T1, '-')) FROM fix_card").toString(), "-,上海,-");
    EXPECT_EQ(w.dt1->Rows(), 1);
    EXPECT_EQ(DataConn->TransLevel(), 0);
}

// An item row whose column is gone (another program dropped it) is no standing item: the
// window says the record changed rather than failing on the missing column.
TEST_F(CardItems, AnItemWhoseColumnIsGoneDoesNotStand)
{
    const qint64 item = AddCardItem("T1", "产地", CardItemText);
    frmGdSet w;
    emit w.dt1->clicked(w.dt1->currentIndex());
    // Drops the column straight in the database and leaves the item's row, so the two halves of
    // the item disagree.
    test::BareConnection(DataConn->path()).exec("ALTER TABLE fix_card DROP COLUMN T1");
    EXPECT_FALSE(CardItemStands(item));
    dialogs_.answer(vbOK).answer(vbOK);
    w.DeleteCommand();
    EXPECT_EQ(dialogs_.last().text, "此记录已被修改, 请刷新后再执行!");
    dialogs_.answer(vbOK);
    // Called without the window, the drop still reports through a message box and does not throw.
    DropCardItem(item);
    EXPECT_EQ(dialogs_.last().text, "此记录已被修改, 请刷新后再执行!");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card_items WHERE card_code = 'T1'").toInt(), 1);
}

}  // namespace
