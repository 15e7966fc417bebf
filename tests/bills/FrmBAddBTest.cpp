/*
 * Drives the increase bill's window the way a user would and checks both the window and the stored
 * rows. Prepare opens a new bill or a given one, Step moves between stored bills, SaveBill or the
 * m_save command writes, and Unload closes the window. Dialog answers are queued before the step
 * that asks, because the window waits for them while it runs. Several tests change the data as
 * another user in between, to check that a window showing old data neither overwrites nor deletes
 * newer rows.
 */
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/BillTemplates.h"
#include "bills/FrmBAddB.h"
#include "platform/CellWorkbook.h"
#include "platform/DateW.h"
#include "platform/FlexGrid.h"
#include "platform/SystemPrinter.h"
#include "shell/FormRegistry.h"

using namespace zcgl;

namespace {

class FrmBAddBTest : public test::BillFixture {
protected:
    // A stored bill of one line on the date.
    static void storeBill(const QString& code, const QString& date, const QString& cls = "02")
    {
        // The name 王五 is the stored value that tests compare with after a refused or dropped edit.
        exec("INSERT INTO BAddB (BillCode, ADDate, UnitPer) VALUES (?, ?, '王五')", {code, date});
        exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, AsseUnit, Numb, Price, AsseMoney, "
             "AsseSource) VALUES (?, 1, ?, '电脑', '台', 2, 10, 20, '购入')",
             {code, cls});
    }

    // Writes straight into the cells without an editor, so none of the work done on typing
    // happens. The amount is therefore worked out here: a quantity of 3 at 10 gives 30.
    static void fillLine(FlexGrid* g, int row, const QString& name, const QString& qty, const QString& price)
    {
        const QString cells[] = {"02", name, "", "台", qty, price, "", "购入"};
        for (int col = 0; col < 8; ++col)
            g->setTextMatrix(row, col, cells[col]);
        g->setTextMatrix(row, 6, QString::number(qty.toDouble() * price.toDouble()));
    }
};

TEST_F(FrmBAddBTest, OpensOnANewNumberedBillAndLogsItsUse)
{
    // The highest serial belongs to 2006. The next bill takes 2007 as its year and 42 as its
    // serial.
    exec("INSERT INTO BAddB (BillCode) VALUES ('RK200600041')");
    BizDate = QDate(2007, 5, 18);
    {
        // The window lives in its own block, so the last check runs after it has been unloaded and
        // destroyed.
        FrmBAddB w;
        w.Prepare(false, QString());
        EXPECT_EQ(w.TxtYno->text(), "RK200700042") << "the serial runs on across years";
        EXPECT_FALSE(w.TxtYno->isReadOnly());
        EXPECT_EQ(w.txtdate->text(), "2007-05-18") << "a date of the open period, without a time";
        EXPECT_TRUE(w.IsNew());
        EXPECT_FALSE(w.IsChanged());
        EXPECT_EQ(w.VfgSJ->Rows(), 9);
        EXPECT_TRUE(w.VfgSJ->Editable());
        EXPECT_TRUE(w.TemplateOpen());
        EXPECT_TRUE(w.Command("m_insert")->isEnabled());
        // The use is logged as an open row on entry, and Unload fills in its out_date.
        EXPECT_EQ(SysConn->Scalar("SELECT count(*) FROM syslogs WHERE fun_id='bd01' AND out_date IS NULL").toInt(), 1);
        w.Unload();
    }
    EXPECT_EQ(SysConn->Scalar("SELECT count(*) FROM syslogs WHERE fun_id='bd01' AND out_date IS NOT NULL").toInt(), 1);
}

TEST_F(FrmBAddBTest, ABillTypedAndSavedAsAUserWouldIsStored)
{
    FrmBAddB w;
    w.Prepare(false, QString());
    w.show();
    typeText(w.TxtAtt, "2");
    typeText(w.TxtUnitPer, "张三");
    w.txtdate->setDateText("2007-05-10");
    FlexGrid* g = w.VfgSJ;
    // Typing the class also fills the unit. The cell holds the bare code 02 and displays it with
    // the class's name.
    typeCell(g, 1, 0, "02");
    EXPECT_EQ(g->TextMatrix(1, 0), "02");
    EXPECT_EQ(g->TextMatrix(1, 3), "台") << "the class's unit";
    EXPECT_EQ(g->TextDisplay(1, 0), "02 设备");
    typeCell(g, 1, 1, "电脑");
    typeCell(g, 1, 4, "3");
    typeCell(g, 1, 5, "12.5");
    EXPECT_EQ(g->TextMatrix(1, 6), "37.5") << "quantity times unit price";
    // 出售 is in the list of change ways but takes assets away, so the cell is emptied and the line
    // still needs a source.
    typeCell(g, 1, 7, "出售");
    EXPECT_EQ(g->TextMatrix(1, 7), "") << "a decrease way is no source";
    typeCell(g, 1, 7, "购入");
    // Row 2 is still blank here, so the edit call opens no editor in row 3.
    g->setCurrentCell(3, 1);
    g->edit(g->currentIndex());
    EXPECT_EQ(g->findChild<QLineEdit*>(), nullptr) << "row 3 waits for row 2";
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).startsWith("叁拾柒元伍角"));
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("   ￥ 37.50"));
    EXPECT_TRUE(w.IsChanged());

    w.Command("m_save")->trigger();
    // Attis is stored as a real number, which is why the typed 2 reads back as 2.0.
    EXPECT_EQ(scalar("SELECT UnitPer || '/' || Attis || '/' || ADDate FROM BAddB WHERE BillCode='RK200700001'").toString(),
              "张三/2.0/2007-05-10");
    EXPECT_EQ(scalar("SELECT AssetType || AssetName || AsseUnit || Numb || '/' || Price || '/' || AsseMoney || AsseSource "
                     "FROM BAddBInfo WHERE BillCode='RK200700001' AND BillNo=1")
                  .toString(),
              "02电脑台3.0/12.5/37.5购入");
    // Saving turns the new bill into a stored one: its number can no longer be edited, and the
    // next save updates it.
    EXPECT_FALSE(w.IsChanged());
    EXPECT_FALSE(w.IsNew());
    EXPECT_TRUE(w.TxtYno->isReadOnly());
    EXPECT_EQ(w.CurrentCode(), "RK200700001");

    // 3 lines in the grid's 8 rows print as 8 ruled rows.
    w.FillPrintTemplate();
    CellWorkbook* book = w.Template();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetCellString(1, 4, 0), "02 设备");
    // Lines take rows 4 to 11 whether they are filled or not, so the totals stand in row 12.
    EXPECT_EQ(AddBillTotalsRow(*book), 12);
    w.Unload();
}

TEST_F(FrmBAddBTest, AmountCellsRefuseDigitsPastTheirLimitAsTypedAndCanBeTypedOver)
{
    FrmBAddB w;
    w.Prepare(false, QString());
    w.show();
    // The keys below go to the widget that has the focus, and there is one only while the window
    // is active.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    FlexGrid* g = w.VfgSJ;
    typeCell(g, 1, 0, "02");
    typeCell(g, 1, 1, "电脑");
    // Typed as a user does: the cell chosen, then the keys, the first of which opens it;
    // each key goes where the focus is.
    const auto typeKeys = [](const QString& keys) {
        // keyClick takes a single Latin-1 character, which is enough for digits. The focus is
        // looked up for each key, because the first one opens an editor that takes the focus over
        // from the grid.
        for (const QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    };
    g->setFocus();
    g->setCurrentCell(1, 6);
    typeKeys(QStringLiteral("123456789012345678901234567890"));
    // Looked up after the typing, since the editor did not exist before the first key.
    auto* editor = g->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "123456789012") << "the thirteenth digit is refused as it is typed";
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g->TextMatrix(1, 6), "123456789012");

    // A full cell is typed over: the new digits replace it.
    g->setCurrentCell(1, 6);
    typeKeys(QStringLiteral("4500"));
    editor = g->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g->TextMatrix(1, 6), "4500");

    // A product past the cell is shown in plain digits, never an exponent, for the check to name.
    typeCell(g, 1, 4, "9999");
    // Queued before the price is typed, as the message appears during the Enter that ends the
    // cell.
    dialogs_.answer(vbOK);
    typeCell(g, 1, 5, "999999999999");
    EXPECT_EQ(dialogs_.last().text, "您的输入错误。") << "the total refuses it";
    // The exact product of 9999 and 999999999999 is 9998999999990001. The cell shows its sixteenth
    // digit as 0.
    EXPECT_EQ(g->TextMatrix(1, 6), "9998999999990000");
    w.Unload();
}

TEST_F(FrmBAddBTest, SaveChecksTellAndKeepTheBill)
{
    FrmBAddB w;
    w.Prepare(false, QString());
    w.txtdate->setDateText("2007-05-10");
    fillLine(w.VfgSJ, 1, "电脑", "2.5", "10");
    // fillLine does not count as an edit, so the change is marked by hand; the check below shows
    // that a refused save keeps the mark.
    w.MarkChanged();
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveBill());
    EXPECT_EQ(dialogs_.last().text, "数量必须是整数！");
    // The refused cell becomes the current one: row 1, and column 4 with the quantity 2.5.
    EXPECT_EQ(std::make_pair(w.VfgSJ->Row(), w.VfgSJ->Col()), std::make_pair(1, 4));
    EXPECT_TRUE(w.IsChanged());

    // Each earlier mistake is corrected before the next is made, so every message comes from its
    // own check.
    fillLine(w.VfgSJ, 1, "电脑", "3", "10");
    // From the third character on the number must carry the current year. Here 2006 follows RK.
    w.TxtYno->setText("RK200600001");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveBill());
    EXPECT_EQ(dialogs_.last().text, "编号从第3位必须是2007(当前年)！");
    EXPECT_EQ(scalar("SELECT count(*) FROM BAddB").toInt(), 0);

    w.TxtYno->setText("RK200700001");
    // The bill is dated 2007-05-10, so closing May makes a valid bill unsavable.
    closeMonth("05");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(w.SaveBill());
    EXPECT_EQ(dialogs_.last().text, "日期必须控制在未结帐的会计期内！");
    w.Unload();
}

TEST_F(FrmBAddBTest, SteppingAsksBeforeLeavingAChangedBill)
{
    for (const char* code : {"RK200700001", "RK200700002", "RK200700003"})
        storeBill(code, "2007-05-10");
    FrmBAddB w;
    w.Prepare(false, QString());
    w.Step(StepFirst);
    EXPECT_EQ(w.TxtYno->text(), "RK200700001");
    EXPECT_EQ(w.TxtUnitPer->text(), "王五");
    EXPECT_EQ(w.VfgSJ->Cols(), 9) << "no cell holds a line's number";
    EXPECT_FALSE(w.IsChanged()) << "loading is no edit";

    // Typing marks the bill changed, and leaving it now raises the question. Cancel stays on the
    // bill with the edit, No steps on and drops it, Yes saves first and then steps.
    retype(w.TxtUnitPer, "赵六");
    dialogs_.answer(vbCancel);
    w.Step(StepNext);
    EXPECT_EQ(dialogs_.last().text, "数据已更改，是否保存！");
    EXPECT_EQ(w.TxtYno->text(), "RK200700001");
    EXPECT_EQ(w.TxtUnitPer->text(), "赵六");
    dialogs_.answer(vbNo);
    w.Step(StepNext);
    EXPECT_EQ(w.TxtYno->text(), "RK200700002");
    EXPECT_EQ(scalar("SELECT UnitPer FROM BAddB WHERE BillCode='RK200700001'").toString(), "王五");

    retype(w.TxtUnitPer, "赵六");
    dialogs_.answer(vbYes);
    w.Step(StepNext);
    EXPECT_EQ(w.TxtYno->text(), "RK200700003");
    EXPECT_EQ(scalar("SELECT UnitPer FROM BAddB WHERE BillCode='RK200700002'").toString(), "赵六");
    w.Step(StepNext);
    EXPECT_EQ(w.TxtYno->text(), "RK200700003") << "the last bill again";

    // A filter from the bill query narrows the steps; a cancelled search changes nothing.
    bool give = true;
    // The function registered here takes the place of the query window: it fills in a condition
    // and says whether the user confirmed. It refers to local variables and must be removed before
    // they go out of scope.
    FormRegistry::AddFilter("FrmBAddBCx", [&](QString& where) {
        where = " and BAddB.BillCode>= '" "RK200700002" "'";
        return give;
    });
    w.Step(StepFirst);
    w.numfind_Click();
    EXPECT_EQ(w.TxtYno->text(), "RK200700002");
    // The condition is still filled in, but the answer is now false, so the earlier filter has to
    // stay in force.
    give = false;
    w.numfind_Click();
    // RK200700001 lies outside the filter, so there is no earlier bill to step to.
    w.Step(StepPrevious);
    EXPECT_EQ(w.TxtYno->text(), "RK200700002");
    // An empty function takes the filter away, so that later tests do not call one whose variables
    // are gone.
    FormRegistry::AddFilter("FrmBAddBCx", {});
    w.Unload();
}

TEST_F(FrmBAddBTest, ReSavingKeepsLineNumbersAndCardedLinesStay)
{
    storeBill("RK200700001", "2007-05-10");
    exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, Numb, Price, AsseMoney, AsseSource) "
         "VALUES ('RK200700001', 2, '02', '打印机', 1, 5, 5, '购入')");
    exec("INSERT INTO BAddBCard (BillCode, BillNo, card) VALUES ('RK200700001', 2, '00001')");
    FrmBAddB w;
    w.Prepare(false, QString());
    w.Step(StepFirst);
    FlexGrid* g = w.VfgSJ;
    EXPECT_EQ(g->TextMatrix(2, 1), "打印机");

    // The carded line can be neither edited nor removed.
    g->setCurrentCell(2, 1);
    dialogs_.answer(vbOK);
    w.Command("m_undo")->trigger();
    EXPECT_EQ(dialogs_.last().text, CardedLineText);
    EXPECT_EQ(g->TextMatrix(2, 1), "打印机");

    // Removing line 1 and inserting a new line above the carded one renumbers nothing.
    g->setCurrentCell(1, 1);
    // The carded line moves up to grid row 1 but keeps its stored number 2, because its card
    // refers to it by that number.
    w.Command("m_undo")->trigger();
    EXPECT_EQ(g->Rows(), 9) << "the grid keeps its rows";
    EXPECT_EQ(g->TextMatrix(1, 1), "打印机");
    EXPECT_EQ(g->TextMatrix(1, 6), "5") << "totals follow";
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("5.00"));
    g->setCurrentCell(1, 0);
    w.Command("m_insert")->trigger();
    EXPECT_EQ(g->Row(), 2);
    fillLine(g, 2, "扫描仪", "1", "8");
    EXPECT_TRUE(w.SaveBill());
    // The new line gets 3, one past the highest number in use. The 1 freed by the removed line is
    // not given out again.
    EXPECT_EQ(scalar("SELECT group_concat(BillNo || AssetName, ',') FROM (SELECT * FROM BAddBInfo ORDER BY BillNo)")
                  .toString(),
              "2打印机,3扫描仪");
    typeCell(g, 2, 4, "2");
    EXPECT_TRUE(w.SaveBill());
    EXPECT_EQ(scalar("SELECT group_concat(BillNo || AssetName || Numb, ',') FROM (SELECT * FROM BAddBInfo ORDER BY BillNo)")
                  .toString(),
              "2打印机1.0,3扫描仪2.0")
        << "the row keeps the number given";

    // Deleting a bill with cards is refused.
    dialogs_.answer(vbOK).answer(vbOK);
    // Two answers are queued: the first confirms the deletion, the second closes the refusal that
    // follows.
    w.Command("m_delete")->trigger();
    EXPECT_EQ(dialogs_.last().text, CardedBillText);
    EXPECT_EQ(scalar("SELECT count(*) FROM BAddBInfo").toInt(), 2);
    w.Unload();
}

TEST_F(FrmBAddBTest, ASaveOfABillAnotherUserChangedIsRefusedAndOffersToShowItAgain)
{
    storeBill("RK200700001", "2007-05-10");
    FrmBAddB w;
    w.Prepare(false, QString());
    w.Step(StepFirst);
    ASSERT_EQ(w.CurrentCode(), "RK200700001");
    // The other user adds a line and leaves the bill's head as it was. This alone must count as a
    // change of the bill.
    asOtherUser([] {
        exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, Numb, Price, AsseMoney, AsseSource) "
             "VALUES ('RK200700001', 2, '02', '打印机', 1, 5, 5, '购入')");
    });
    const QString question = "已有人修改此记录, 或记录已被删除。\n是否放弃本次修改，重新读取该单据？";
    retype(w.TxtUnitPer, "赵六");
    dialogs_.answer(vbNo);
    EXPECT_FALSE(w.SaveBill());
    EXPECT_EQ(dialogs_.last().text, question);
    EXPECT_EQ(w.TxtUnitPer->text(), "赵六") << "kept on No";
    // The query joins the name to the number of lines, so 王五2 means the old name and both lines.
    EXPECT_EQ(scalar("SELECT UnitPer || count(*) FROM BAddB JOIN BAddBInfo USING (BillCode)").toString(), "王五2");

    dialogs_.answer(vbYes);
    // Saying Yes reads the bill again and saves nothing, so the result is still false and the edit
    // is dropped.
    EXPECT_FALSE(w.SaveBill());
    EXPECT_EQ(w.TxtUnitPer->text(), "王五") << "shown again as stored";
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 1), "打印机");
    EXPECT_FALSE(w.IsChanged());

    // Shown again, it saves, and saves once more after that.
    retype(w.TxtUnitPer, "赵六");
    EXPECT_TRUE(w.SaveBill());
    retype(w.TxtWareHouPer, "孙七");
    // The first save changes the stored bill itself. The second one succeeds because the window
    // then goes by what it has just written.
    EXPECT_TRUE(w.SaveBill());
    EXPECT_EQ(scalar("SELECT UnitPer || WareHouPer || count(*) FROM BAddB JOIN BAddBInfo USING (BillCode)").toString(),
              "赵六孙七2");
    w.Unload();
}

TEST_F(FrmBAddBTest, ADeleteOfABillAnotherUserChangedIsRefusedAndShowsItAgain)
{
    storeBill("RK200700001", "2007-05-10");
    FrmBAddB w;
    w.Prepare(false, QString());
    w.Step(StepFirst);
    asOtherUser([] {
        exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, Numb, Price, AsseMoney, AsseSource) "
             "VALUES ('RK200700001', 2, '02', '打印机', 1, 5, 5, '购入')");
    });
    // One answer confirms the question, the other closes the message that the bill has changed.
    dialogs_.answer(vbOK).answer(vbOK);
    w.Command("m_delete")->trigger();
    EXPECT_EQ(dialogs_.last().text, "已有人修改此记录, 或记录已被删除。");
    EXPECT_EQ(scalar("SELECT count(*) FROM BAddB JOIN BAddBInfo USING (BillCode)").toInt(), 2) << "nothing deleted";
    EXPECT_EQ(w.CurrentCode(), "RK200700001");
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 1), "打印机") << "shown as stored";

    // Seen, it deletes with both lines.
    dialogs_.answer(vbOK);
    // The refusal has loaded the new line, so the bill on show matches the stored one and the
    // deletion goes through.
    w.Command("m_delete")->trigger();
    EXPECT_EQ(scalar("SELECT count(*) FROM BAddB").toInt() + scalar("SELECT count(*) FROM BAddBInfo").toInt(), 0);
    w.Unload();
}

TEST_F(FrmBAddBTest, DeleteStepsOnAndContinuousEntryStartsTheNextBill)
{
    storeBill("RK200700001", "2007-05-10");
    FrmBAddB w;
    w.Prepare(false, QString());
    w.Step(StepLast);
    dialogs_.answer(vbOK);
    w.Command("m_delete")->trigger();
    EXPECT_EQ(dialogs_.last().text, "确定要删除当前单据吗？");
    EXPECT_EQ(dialogs_.last().icon, vbQuestion);
    EXPECT_EQ(scalar("SELECT count(*) FROM BAddB").toInt() + scalar("SELECT count(*) FROM BAddBInfo").toInt(), 0);
    EXPECT_TRUE(w.IsNew()) << "nothing left: a new bill";
    // With no bill left in the table, the serial starts at 1 again.
    EXPECT_EQ(w.TxtYno->text(), "RK200700001");

    // This setting belongs to the whole program. The fixture puts it back to 0 before each test.
    ContinuousAdd = 1;
    w.txtdate->setDateText("2007-05-10");
    fillLine(w.VfgSJ, 1, "电脑", "1", "10");
    EXPECT_TRUE(w.SaveBill());
    // With continuous entry on, a successful save goes straight to an empty bill with the next
    // number.
    EXPECT_TRUE(w.IsNew());
    EXPECT_EQ(w.TxtYno->text(), "RK200700002");
    EXPECT_EQ(w.VfgSJ->TextMatrix(1, 1), "");
    w.Unload();
}

TEST_F(FrmBAddBTest, ClosedMonthsAndReadOnlyUsersStayLocked)
{
    storeBill("RK200700001", "2007-03-10");
    storeBill("RK200700002", "2007-05-10");
    // March is closed and May stays open, so stepping between the two bills must lock and unlock
    // the window each time.
    closeMonth("03");
    {
        FrmBAddB w;
        w.Prepare(false, QString());
        w.Step(StepFirst);
        EXPECT_TRUE(w.TxtUnitPer->isReadOnly());
        EXPECT_FALSE(w.VfgSJ->Editable());
        EXPECT_FALSE(w.Command("m_delete")->isEnabled());
        EXPECT_FALSE(w.Command("Toolbar1.undo")->isEnabled());
        w.Step(StepNext);
        EXPECT_FALSE(w.TxtUnitPer->isReadOnly());
        EXPECT_TRUE(w.Command("m_delete")->isEnabled());
        // Goes back to the locked bill first, so that the new bill has to lift an existing lock.
        w.Step(StepPrevious);
        w.m_add_Click();
        EXPECT_FALSE(w.TxtUnitPer->isReadOnly()) << "a new bill is open again";
        EXPECT_TRUE(w.VfgSJ->Editable());
        w.Unload();
    }
    // The right is changed before the next window is prepared, and it applies to a new bill as
    // well as to stored ones.
    setRight("wang", "bd01", -1, 0);
    FrmBAddB w;
    w.Prepare(false, QString());
    EXPECT_TRUE(w.TxtUnitPer->isReadOnly());
    w.Step(StepLast);
    EXPECT_TRUE(w.TxtUnitPer->isReadOnly()) << "a bill of an open month stays locked for a reader";
    // The fields are locked, so the change is marked by hand to reach the save behind the
    // question.
    w.MarkChanged();
    dialogs_.answer(vbYes).answer(vbOK);
    w.Step(StepFirst);
    EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能") << "the save behind the question checks the right";
    // The save failed, so the step is given up and the window stays on its bill.
    EXPECT_EQ(w.TxtYno->text(), "RK200700002");
    w.Unload();
}

TEST_F(FrmBAddBTest, ReadOnlyViewPrintsOnly)
{
    storeBill("RK200700001", "2007-05-10");
    FrmBAddB w;
    // The first argument asks for viewing and the second names the bill to show. Unlike a closed
    // month, this also takes away the menus and buttons for editing and stepping.
    w.Prepare(true, "RK200700001");
    EXPECT_EQ(w.TxtYno->text(), "RK200700001");
    EXPECT_EQ(w.VfgSJ->TextMatrix(1, 1), "电脑");
    EXPECT_TRUE(w.TxtUnitPer->isReadOnly());
    EXPECT_FALSE(w.txtdate->isEnabled());
    EXPECT_FALSE(w.VfgSJ->Editable());
    EXPECT_FALSE(w.findChild<QMenu*>("m_edit")->menuAction()->isVisible());
    EXPECT_FALSE(w.findChild<QMenu*>("m_que")->menuAction()->isVisible());
    EXPECT_FALSE(w.Command("Toolbar1.next")->isVisible());
    EXPECT_TRUE(w.Command("Toolbar1.print")->isVisible());
    EXPECT_TRUE(w.Command("Toolbar1.exit")->isVisible());
    w.Unload();
}

TEST_F(FrmBAddBTest, AMissingTemplateStopsPrintingOnly)
{
    // Removed before Prepare, which is the step that opens the template.
    QFile::remove(templates_.filePath("固定资产增加（入帐、入库）单.cll"));
    SystemPrinter().DeviceName = "测试打印机";
    FrmBAddB w;
    w.Prepare(false, QString());
    EXPECT_FALSE(w.TemplateOpen());
    dialogs_.answer(vbOK);
    w.Command("m_print")->trigger();
    EXPECT_TRUE(dialogs_.last().text.startsWith("找不到打印模板"));
    w.Unload();
    // Unload writes the template back if one was opened; here it must not create a file.
    EXPECT_FALSE(QFile::exists(templates_.filePath("固定资产增加（入帐、入库）单.cll"))) << "nothing written back";
    SystemPrinter().DeviceName.clear();
}

TEST_F(FrmBAddBTest, ColumnWidthsLiveInTheTemplate)
{
    {
        FrmBAddB w;
        w.Prepare(false, QString());
        EXPECT_EQ(w.VfgSJ->columnWidth(1), 100);
        // The new width reaches the file when the window is unloaded, and the second window below
        // reads it from there.
        w.VfgSJ->setColumnWidth(1, 160);
        // The totals grid takes its widths from the line grid, so it is laid out again after a
        // column has changed.
        w.LayoutTotalsRow();
        EXPECT_EQ(w.VfgSum->columnWidth(0), w.VfgSJ->columnWidth(0));
        w.Unload();
    }
    FrmBAddB w;
    w.Prepare(false, QString());
    EXPECT_EQ(w.VfgSJ->columnWidth(1), 160);
    w.Unload();
    CellWorkbook book;
    ASSERT_EQ(book.Open(templates_.filePath("固定资产增加（入帐、入库）单.cll")), 1);
    // The same unloading resets the template, so the file keeps the widths but none of a bill's
    // text.
    EXPECT_EQ(book.GetRows(0), 6) << "the labels are back, the lines gone";
    EXPECT_EQ(book.GetCellString(8, 2, 0), "编号：");
}

}  // namespace
