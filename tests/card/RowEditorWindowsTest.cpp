/*
 * Drives the repair and equipment row windows through their own boxes and commands, then checks
 * the grid cells, the mode and the messages raised. A row goes from the boxes through
 * cmdSave_Click into dt1, and comes back into the boxes through dt1_Click. Mode "a" stands for a
 * new row and "m" for one loaded from the grid. An answer has to be queued in dialogs_ before the
 * command that raises its box.
 */
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "CardFixture.h"
#include "card/frmDXL.h"
#include "card/frmFSSB.h"
#include "platform/DataTable.h"
#include "platform/DateW.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"

namespace zcgl::test {

class RowEditorWindowsTest : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        signIn();
        // The signed-in user starts with both rights; a test that wants a refusal sets the last
        // one to 0 afterwards.
        setRight("wang", "bd05", -1, -1);
        CurFunId = "bd05";
        BizDate = QDate(2007, 4, 20);
    }
    static QStringList row(const DataTable* t, int r)
    {
        QStringList cells;
        for (int c = 0; c < t->Cols(); ++c)
            cells << t->CellText(r, c);
        return cells;
    }
    // Add and Save are two commands with a right check each, so a user without the write right
    // meets two boxes in one call.
    static void addRepair(frmDXL& w, const QString& date, const QString& cost, const QString& note)
    {
        w.m_add_Click();
        w.txtdate->setDateText(date);
        w.txtXLFY->setText(cost);
        w.txtXLSM->setText(note);
        w.cmdSave_Click();
    }
    // Typed text, a character a key, as an input method hands it over.
    static void type(QLineEdit* box, const QString& text)
    {
        // Each character goes to the box as an event of its own, so a limit is met at the exact
        // character that passes it instead of on the text as a whole.
        for (const QChar ch : text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &key);
        }
    }
    // Presses no Add: the window must already be in new-row mode, as it is after loading and after
    // each stored row.
    static void addEquipment(frmFSSB& w, const QString& name, const QString& qty, const QString& price)
    {
        w.txtMC->setText(name);
        w.txtSL->setText(qty);
        w.TxtDJ->setText(price);
        w.cmdSave_Click();
    }
};

TEST_F(RowEditorWindowsTest, RepairDatesMustLieFrom1900ToTheDayBeforeTheBooksStart)
{
    frmDXL w;
    w.Form_Load();
    const struct {
        const char* date;
        const char* refusal;   // nullptr: stored
    } cases[] = {{"2007-05-01", "变动日期应在起始日期之前!"}, {"2007-06-01", "变动日期应在起始日期之前!"},
                 {"1899-12-31", "日期错误！"}, {"", "日期错误！"}, {"2007-04-30", nullptr}};
    // Counts stored rows only, so a refused date that still reached the grid fails at its own
    // case.
    int rows = 0;
    for (const auto& c : cases) {
        if (c.refusal)
            dialogs_.answer(vbOK);
        // The blanks around the note and the single decimal are deliberate: the row is stored as
        // "换轴承" and "12.50".
        addRepair(w, c.date, "12.5", " 换轴承 ");
        if (c.refusal) {
            EXPECT_EQ(dialogs_.last().text, QString(c.refusal)) << c.date;
            EXPECT_EQ(dialogs_.last().title, "提示信息");
        } else {
            ++rows;
        }
        ASSERT_EQ(w.dt1->Rows(), rows) << c.date;
    }
    EXPECT_EQ(row(w.dt1, 0), (QStringList{"2007-04-30", "12.50", "换轴承"}));
    EXPECT_TRUE(w.Modified);
    EXPECT_EQ(w.Mode(), "a");
    EXPECT_EQ(w.txtdate->dateText(), "2007-04-20");   // cleared to the business date
    // Cost and note may be left out; an empty cost stays empty and does not become 0.00.
    addRepair(w, "2007-04-01", "", "");
    EXPECT_EQ(row(w.dt1, 1), (QStringList{"2007-04-01", "", ""}));
}

TEST_F(RowEditorWindowsTest, RepairRowsNeedTheWriteRightAndAnEditableWindow)
{
    frmDXL w;
    w.editstate = false;
    w.Form_Load();
    EXPECT_FALSE(w.txtXLFY->isEnabled());
    EXPECT_FALSE(w.m_add->isEnabled());
    // Called directly, the toolbar handler gets past the disabled action, so it has to refuse by
    // itself, and without a message.
    w.Toolbar1_ButtonClick("Add");
    w.Toolbar1_ButtonClick("Delete");
    EXPECT_TRUE(dialogs_.boxes().empty());

    frmDXL v;
    v.Form_Load();
    // The right is withdrawn after the window has loaded, which shows that the commands check it
    // when they run.
    setRight("wang", "bd05", -1, 0);
    dialogs_.answer(vbOK).answer(vbOK);
    addRepair(v, "2007-04-02", "1", "");   // Add and Save are refused
    EXPECT_EQ(v.dt1->Rows(), 0);
}

TEST_F(RowEditorWindowsTest, DeletingTheOnlyRepairClearsButOneOfSeveralKeepsTheFields)
{
    frmDXL w;
    w.Form_Load();
    addRepair(w, "2007-04-01", "1", "一");
    addRepair(w, "2007-04-02", "2", "二");
    w.dt1_Click(0);
    EXPECT_EQ(w.Mode(), "m");
    EXPECT_EQ(w.txtXLFY->text(), "1.00");
    EXPECT_FALSE(w.cmdSave->isEnabled());

    dialogs_.answer(vbCancel);
    w.m_delete_Click();
    EXPECT_EQ(w.dt1->Rows(), 2);
    dialogs_.answer(vbOK);
    // Row 0 goes and the second repair moves up into its place, yet the boxes are not reloaded
    // from it.
    w.m_delete_Click();
    EXPECT_EQ(dialogs_.last().text, "确定要删除这条记录？");
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    EXPECT_EQ(row(w.dt1, 0), (QStringList{"2007-04-02", "2.00", "二"}));
    EXPECT_EQ(w.Mode(), "m");
    EXPECT_EQ(w.txtXLSM->text(), "一");   // the deleted row still shows

    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(w.dt1->Rows(), 0);
    EXPECT_EQ(w.Mode(), "a");
    EXPECT_EQ(w.txtXLSM->text(), "");
}

TEST_F(RowEditorWindowsTest, DownOnTheLastRowStartsANewRowAndEscOnlyHides)
{
    frmDXL w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    addRepair(w, "2007-04-01", "1", "一");
    addRepair(w, "2007-04-02", "2", "二");
    w.dt1->setCurrentRow(0);
    w.dt1->setFocus();
    QTest::keyClick(w.dt1, Qt::Key_Down);
    EXPECT_EQ(w.dt1->CurrentRow(), 1);
    EXPECT_EQ(w.Mode(), "m");
    // The first Down moved from row 0 to row 1 and loaded it; with no row below, the second one
    // clears the boxes for a new row.
    QTest::keyClick(w.dt1, Qt::Key_Down);
    EXPECT_EQ(w.Mode(), "a");
    EXPECT_EQ(w.txtXLSM->text(), "");

    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // Hidden is not unloaded: the window can be shown again, as the next step does.
    EXPECT_FALSE(w.Unloaded());
    w.show();
    w.close();   // modified: the close box only hides
    EXPECT_FALSE(w.Unloaded());
}

TEST_F(RowEditorWindowsTest, TheAmountIsQuantityTimesPriceWhateverIsTyped)
{
    // Text that is empty or no number counts as 0. The last case guards against binary rounding:
    // 0.1 times 0.2 in doubles is slightly more than 0.02, and that must not show.
    const struct {
        const char *qty, *price, *amount;
    } cases[] = {{"3", "2.5", "7.5"}, {"2", "3.5", "7"}, {"", "2", "0"}, {"abc", "2", "0"}, {"1.5", "", "0"},
                 {"0.1", "0.2", "0.02"}};
    for (const auto& c : cases)
        EXPECT_EQ(frmFSSB::AmountText(c.qty, c.price), QString(c.amount)) << c.qty << " x " << c.price;

    frmFSSB w;
    w.Form_Load();
    w.txtSL->setText("");
    w.TxtDJ->setText("4");
    EXPECT_EQ(w.txtJE->text(), "0");
    addEquipment(w, "  ", "3", "2.5");   // a name of blanks passes and is stored empty
    EXPECT_EQ(row(w.dt1, 0), (QStringList{"", "", "", "3", "2.5", "7.5", ""}));
    EXPECT_FALSE(w.cmdSave->isEnabled());
    // The grid holds the figures as typed, 2.5 and 7.5; loading the row into the boxes gives them
    // two places.
    w.dt1_Click(0);
    EXPECT_EQ(w.TxtDJ->text(), "2.50");
    EXPECT_EQ(w.txtJE->text(), "7.50");
}

TEST_F(RowEditorWindowsTest, EquipmentNeedsANameAndAQuantity)
{
    frmFSSB w;
    w.Form_Load();
    dialogs_.answer(vbOK).answer(vbOK);
    addEquipment(w, "", "1", "1");
    EXPECT_EQ(dialogs_.last().text, "附属设备名称不能为空！");
    EXPECT_EQ(dialogs_.last().title, "");
    addEquipment(w, "泵", "", "1");
    EXPECT_EQ(dialogs_.last().text, "附属设备数量不能为空！");
    EXPECT_EQ(w.dt1->Rows(), 0);
}

TEST_F(RowEditorWindowsTest, ClickingAnotherRowWithUnsavedFieldsAsksFirst)
{
    frmFSSB w;
    w.Form_Load();
    EXPECT_EQ(w.cmdSave->text(), "确定(&O)");
    addEquipment(w, "泵", "1", "10");
    addEquipment(w, "阀", "2", "5");
    w.dt1_Click(0);
    w.txtMC->setText("水泵");
    // No drops the typed 水泵: row 0 keeps 泵 and the clicked row is loaded.
    dialogs_.answer(vbNo);
    w.dt1_Click(1);
    EXPECT_EQ(dialogs_.last().text, "数据已经改变，是否保存记录？");
    EXPECT_EQ(w.txtMC->text(), "阀");
    EXPECT_EQ(w.dt1->CellText(0, 0), "泵");

    w.txtMC->setText("球阀");
    // Yes saves into the row being left, row 1, before the clicked row 0 is loaded.
    dialogs_.answer(vbYes);
    w.dt1_Click(0);
    EXPECT_EQ(w.dt1->CellText(1, 0), "球阀");
    EXPECT_EQ(w.txtMC->text(), "泵");
    EXPECT_FALSE(w.cmdSave->isEnabled());

    dialogs_.answer(vbOK);
    w.m_delete_Click();   // rows left: the new current row is loaded
    EXPECT_EQ(dialogs_.last().title, "");
    EXPECT_EQ(w.Mode(), "m");
    EXPECT_EQ(w.txtMC->text(), "球阀");
}

TEST_F(RowEditorWindowsTest, EquipmentQuitUnloadsUntilARowChangedAndTextLimitsCountBytes)
{
    frmFSSB w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.txtMC->setFocus();
    // Twelve characters are typed and ten stay, since a Chinese character counts as two bytes: ten
    // take 20.
    type(w.txtMC, QStringLiteral("一二三四五六七八九十甲乙"));
    EXPECT_EQ(w.txtMC->text(), "一二三四五六七八九十");
    w.TxtLY->setFocus();
    // Seven characters take 14 bytes and the eighth would need 16, so it is refused whole.
    type(w.TxtLY, QStringLiteral("一二三四五六七八"));
    EXPECT_EQ(w.TxtLY->text(), "一二三四五六七");
    // Text typed but not stored does not hold the window back; a stored row, as in the second
    // window, does.
    w.m_quit_Click();
    EXPECT_TRUE(w.Unloaded());

    frmFSSB v;
    v.Form_Load();
    addEquipment(v, "泵", "1", "1");
    v.m_quit_Click();
    EXPECT_FALSE(v.Unloaded());
}

}  // namespace zcgl::test
