/*
 * Works the condition dialog through its widgets: six lines of lists and boxes, the confirm and
 * cancel buttons, and the schemes that store and restore all lines. A confirmed dialog leaves its
 * condition in strSqlLink and sets blnOk; a refused one stays open with a message. Several tests
 * create a second dialog on the same data, because schemes and code lists are read from the
 * database and must be right in a fresh window.
 */
#include "queries/frmQueryLink.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "QueryFixture.h"

namespace zcgl::test {

namespace {

// Catalogue positions of the seeded card fields.
constexpr int Name = 3, Dept = 6, AddDate = 13, Life = 23;

// Gives -1 when the text is not in the list, which as an index means that nothing is chosen.
int indexOf(QComboBox* list, const QString& text) { return list->findText(text); }

// A scheme picked by the user, as the list reports it.
void pick(frmQueryLink& d, const QString& name)
{
    const int index = d.cmbQueryName->findText(name);
    d.cmbQueryName->setCurrentIndex(index);
    // Qt does not emit activated when the index is set by code, so the signal is sent by hand. It
    // also arrives when the index has not changed, as when a user picks the shown entry again.
    emit d.cmbQueryName->activated(index);
}

void save(frmQueryLink& d, const QString& name)
{
    // The button shows the name box; the handler is then called directly instead of sending a
    // Return key.
    d.cmdSave->click();
    d.txtQueryName->setText(name);
    d.txtQueryName_Enter();
}

}  // namespace

class frmQueryLinkTest : public QueryFixture {};

TEST_F(frmQueryLinkTest, LoadedLinesAndALineTypedAsAUserDoes)
{
    frmQueryLink d("fix_card");
    EXPECT_EQ(d.windowTitle(), QStringLiteral("查询条件"));
    EXPECT_EQ(d.cmbBjnr[0]->count(), 27);
    EXPECT_EQ(d.cmbBjnr[0]->currentIndex(), -1);
    EXPECT_TRUE(d.cmbBjnr[0]->isEnabled());
    EXPECT_FALSE(d.cmbBjnr[1]->isEnabled());
    EXPECT_FALSE(d.cmbQueryName->isEnabled());   // no scheme yet
    d.show();
    d.cmbBjnr[0]->setCurrentIndex(Name);
    d.cmbBjgx[0]->setCurrentIndex(indexOf(d.cmbBjgx[0], "包含"));
    d.txtBjz[0]->setFocus();
    // Real key strokes are used since it is typing that opens the next line. The quote must come
    // out doubled in the SQL text below.
    QTest::keyClicks(d.txtBjz[0], "a'b");
    EXPECT_TRUE(d.cmbLjgx[1]->isEnabled());   // typing opens the next line with "且"
    EXPECT_EQ(d.cmbLjgx[1]->currentText(), QStringLiteral("且"));
    // line 1: a department list on "全部" with "大于" is compared for equality with every code
    d.cmbLjgx[1]->setCurrentIndex(1);
    d.cmbBjnr[1]->setCurrentIndex(Dept);
    EXPECT_TRUE(d.txtBjz[1]->isHidden());
    EXPECT_EQ(d.cmbBjz[1]->currentText(), QStringLiteral("全部"));
    // 全部 and the two seeded departments.
    EXPECT_EQ(d.cmbBjz[1]->count(), 3);
    d.cmbBjgx[1]->setCurrentIndex(indexOf(d.cmbBjgx[1], "大于"));
    // A picture of the dialog is saved when this variable names a folder; otherwise the step is
    // skipped.
    if (const QString dir = qEnvironmentVariable("ZCGL_SHOT_DIR"); !dir.isEmpty())
        d.grab().save(dir + "/frmQueryLink.png");
    d.cmdSure->click();
    EXPECT_TRUE(d.blnOk);
    // The brackets left untouched add nothing here, so the blank in front of each condition seen
    // in the model tests is missing.
    EXPECT_EQ(d.strSqlLink,
              QStringLiteral(" (fix_card.e_name like '%a''b%' or fix_card.Dept_Id in ('01','02')) "));
    // The change from 大于 to 等于 is shown in the list too, so the user sees the comparison that was
    // really made.
    EXPECT_EQ(d.cmbBjgx[1]->currentText(), QStringLiteral("等于"));
    // K1 and K4 are in department 01 and K2 is in 02. K3 with department 99 is left out, and no
    // name contains a'b.
    EXPECT_EQ(scalar("select count(*) from fix_card where " + d.strSqlLink).toInt(), 3);
}

TEST_F(frmQueryLinkTest, RefusalsAndTheQuestions)
{
    frmQueryLink d("fix_card");
    d.show();
    // nothing filled: the all-cards question; No stays
    dialogs_.answer(vbNo);
    d.cmdSure->click();
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("确实要查看所有卡片吗？"));
    EXPECT_TRUE(d.isVisible());
    // The field is year_total, a whole number, so 40000 is out of range and its box is emptied.
    d.cmbBjnr[0]->setCurrentIndex(Life);
    d.txtBjz[0]->setText("40000");
    dialogs_.answer(vbOK);
    d.cmdSure->click();
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("请输入-32768到+32767之间的整数。"));
    EXPECT_TRUE(d.txtBjz[0]->text().isEmpty());
    EXPECT_FALSE(d.blnOk);
    d.txtBjz[0]->setText("3.5");
    d.cmbBjnr[1]->setCurrentIndex(AddDate);
    d.cmbLjgx[1]->setCurrentIndex(0);
    d.txtBjz[1]->setText("2007-02-30");
    dialogs_.answer(vbOK);
    d.cmdSure->click();
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("输入日期时间错误"));
    // The date on the second line was refused, so nothing was built and the first line still shows
    // 3.5. Rounded values are put back when the whole condition succeeds, as seen below.
    EXPECT_EQ(d.txtBjz[0]->text(), "3.5");
    d.txtBjz[1]->setText("2007-2-1");
    d.cmbYxj[0]->setCurrentIndex(1);   // "(" never closed
    dialogs_.answer(vbOK);
    d.cmdSure->click();
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("语法错误"));
    // The lines at index 0 and 1 are filled; the bracket list of the line after them closes the
    // condition.
    d.cmbYxj[2]->setCurrentIndex(indexOf(d.cmbYxj[2], ")"));
    d.cmdSure->click();
    EXPECT_TRUE(d.blnOk);
    EXPECT_EQ(d.txtBjz[0]->text(), "4");
    // 3.5 goes to the even neighbour 4, and the short date 2007-2-1 is written with two-digit
    // month and day.
    EXPECT_EQ(d.strSqlLink, "(fix_card.year_total=4 and fix_card.add_date='2007-02-01')");
    // Cancel asks under the dialog's caption
    frmQueryLink again("fix_card");
    again.show();
    dialogs_.answer(vbYes);
    again.cmdCancle->click();
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("确实要取消查询吗？"));
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("查询条件"));
    EXPECT_FALSE(again.isVisible());
    EXPECT_FALSE(again.blnOk);
}

TEST_F(frmQueryLinkTest, SchemesSavedLoadedAndDeleted)
{
    {
        frmQueryLink d("fix_card");
        d.show();
        d.cmdSave->click();   // line 0 is not filled: nothing happens
        EXPECT_TRUE(d.txtQueryName->isHidden());
        d.cmbBjnr[0]->setCurrentIndex(Name);
        d.cmbBjgx[0]->setCurrentIndex(indexOf(d.cmbBjgx[0], "不为空"));
        d.cmbLjgx[1]->setCurrentIndex(1);
        d.cmbBjnr[1]->setCurrentIndex(Dept);
        d.cmbBjz[1]->setCurrentIndex(2);
        // This line has no field chosen, but its text is saved all the same and must come back.
        d.txtBjz[3]->setText("O'Brien");
        d.cmdSave->click();
        ASSERT_FALSE(d.txtQueryName->isHidden());
        // The blanks around the name are dropped before saving, so the entry is "mine".
        QTest::keyClicks(d.txtQueryName, " mine ");
        QTest::keyClick(d.txtQueryName, Qt::Key_Return);
        EXPECT_TRUE(d.txtQueryName->isHidden());
        EXPECT_EQ(d.cmbQueryName->count(), 1);
        EXPECT_EQ(d.cmbQueryName->itemText(0), "mine");
        d.cmdSave->click();
        QTest::keyClicks(d.txtQueryName, "mine");
        dialogs_.answer(vbOK);
        QTest::keyClick(d.txtQueryName, Qt::Key_Return);
        EXPECT_EQ(dialogs_.last().text, QStringLiteral("与原有查询名称重复，请更改。"));
        EXPECT_EQ(dialogs_.last().title, QStringLiteral("查询方案名称重复"));
        // After a duplicate name the box stays open so that another name can be typed.
        EXPECT_FALSE(d.txtQueryName->isHidden());
    }
    // a scheme of the same name under another bill key is never loaded
    exec("INSERT INTO Querys (QueryName, QueryBill, Bjnr0, BjzText0) VALUES ('mine', 'BAddB', 0, 'other')");
    frmQueryLink d("fix_card");
    d.show();
    EXPECT_TRUE(d.cmbQueryName->isEnabled());
    pick(d, "mine");
    // The other scheme has position 0 for this line, so finding Name here shows that the bill key
    // was respected.
    EXPECT_EQ(d.cmbBjnr[0]->currentIndex(), Name);
    EXPECT_EQ(d.cmbBjgx[0]->currentText(), QStringLiteral("不为空"));
    EXPECT_EQ(d.cmbLjgx[1]->currentText(), QStringLiteral("或"));
    EXPECT_EQ(d.cmbBjnr[1]->currentIndex(), Dept);
    EXPECT_EQ(d.cmbBjz[1]->currentText(), QStringLiteral("02 财务科"));
    EXPECT_EQ(d.txtBjz[3]->text(), "O'Brien");
    EXPECT_FALSE(d.cmbBjnr[1]->isEnabled());   // enabling starts again at line 0
    d.cmdSure->click();
    EXPECT_EQ(d.strSqlLink, QStringLiteral(" (fix_card.e_name is not null  or fix_card.Dept_Id='02') "));
    // a stored position beyond the list is passed over
    exec("UPDATE Querys SET Bjnr0 = 99, Bjgx0 = 99 WHERE QueryBill = 'fix_card'");
    pick(d, "mine");
    EXPECT_EQ(d.cmbBjnr[0]->currentIndex(), Name);
    dialogs_.answer(vbYes);
    d.cmdDelete->click();
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("确实要删除查询方案“mine”吗？"));
    EXPECT_EQ(d.cmbQueryName->count(), 0);
    // Both keys held a scheme named "mine"; deleting the one shown must leave the other.
    EXPECT_EQ(scalar("SELECT count(*) FROM Querys WHERE QueryBill = 'BAddB'").toInt(), 1);
}

TEST_F(frmQueryLinkTest, SchemesComeBackByValueWholeAndOnEveryPick)
{
    frmQueryLink d("fix_card");
    d.show();
    d.cmbBjnr[0]->setCurrentIndex(Dept);
    // Two schemes share the first line, and one of them adds a second. Switching between them
    // later shows whether lines of the longer one are left behind.
    d.cmbBjz[0]->setCurrentIndex(indexOf(d.cmbBjz[0], "02 财务科"));
    save(d, "财务科");
    d.cmbLjgx[1]->setCurrentIndex(0);
    d.cmbBjnr[1]->setCurrentIndex(Name);
    d.txtBjz[1]->setText("车床");
    save(d, "财务科车床");

    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('015','后勤科')");   // sorts before 02
    // With 015 in between, department 02 has moved from position 2 to 3. A scheme restored by
    // position alone would now select 015 后勤科.
    frmQueryLink again("fix_card");
    again.show();
    pick(again, "财务科车床");
    EXPECT_EQ(again.cmbBjz[0]->currentText(), "02 财务科");
    EXPECT_EQ(again.txtBjz[1]->text(), "车床");
    pick(again, "财务科");   // its line 1 is empty, whatever the lines held
    EXPECT_EQ(again.cmbBjnr[1]->currentIndex(), -1);
    EXPECT_EQ(again.txtBjz[1]->text(), "");
    // The picked index stays the same, so the dialog has to act on the pick itself and not on a
    // change of index.
    again.cmbBjz[0]->setCurrentIndex(indexOf(again.cmbBjz[0], "01 办公室"));
    pick(again, "财务科");   // the scheme shown, picked again after an edit
    EXPECT_EQ(again.cmbBjz[0]->currentText(), "02 财务科");
    again.cmdSure->click();
    EXPECT_EQ(again.strSqlLink, "fix_card.Dept_Id='02'");

    exec("DELETE FROM dept_info WHERE dept_id='02'");
    frmQueryLink gone("fix_card");
    gone.show();
    dialogs_.answer(vbOK);
    pick(gone, "财务科");
    // The message gives the scheme, the line counted from 1 and the stored code. The list is then
    // left without a choice, so that no other department is taken in its place.
    EXPECT_EQ(dialogs_.last().text, "查询方案“财务科”中的以下内容已不存在，请重新选择：\n第1行的比较值“02”");
    EXPECT_EQ(gone.cmbBjz[0]->currentIndex(), -1);
}

// A scheme keeps the code it was saved with; the list may spell it in another case since, as
// a file brought from elsewhere does, and the code is still there.
TEST_F(frmQueryLinkTest, ASchemesCodeIsFoundInTheListInAnyCase)
{
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('K1','仓库')");
    {
        frmQueryLink d("fix_card");
        d.show();
        d.cmbBjnr[0]->setCurrentIndex(Dept);
        d.cmbBjz[0]->setCurrentIndex(indexOf(d.cmbBjz[0], "K1 仓库"));
        save(d, "仓库");
    }
    exec("UPDATE dept_info SET dept_id = 'k1' WHERE dept_id = 'K1'");
    frmQueryLink again("fix_card");
    again.show();
    pick(again, "仓库");   // no word of a value gone
    // The stored code is K1 and the list now holds k1; the entry appears in the spelling of the
    // list.
    EXPECT_EQ(again.cmbBjz[0]->currentText(), "k1 仓库");
}

TEST_F(frmQueryLinkTest, AnEmptyLineBeforeTheLastIsNamed)
{
    frmQueryLink d("fix_card");
    d.show();
    d.cmbBjnr[0]->setCurrentIndex(Name);
    d.txtBjz[0]->setText("车床");
    d.cmbLjgx[2]->setCurrentIndex(0);
    d.cmbBjnr[2]->setCurrentIndex(Life);
    d.txtBjz[2]->setText("60");
    dialogs_.answer(vbOK);
    d.cmdSure->click();
    EXPECT_EQ(dialogs_.last().text, "第2行没有比较内容，请选择比较内容。");
    EXPECT_FALSE(d.blnOk);
    EXPECT_TRUE(d.isVisible());
}

}  // namespace zcgl::test
