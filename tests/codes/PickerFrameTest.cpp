/*
 * Drives the three pickers frmGB1, frmCode1 and frmCard1 with keys, clicks and direct calls, and
 * reads the outcome from their lists and from the globals PickedCode and PickedName. Rows go into
 * the account set first, because a picker reads its list when it is shown or activated again.
 * Choosing hides a picker and keeps it loaded, so a test may show the same object again; leaving
 * it any other way unloads it, and the next Instance() call makes a new one.
 */
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>

#include "platform/TypingLimit.h"
#include "PickerTestSupport.h"
#include "codes/frmCard1.h"
#include "codes/frmCode1.h"
#include "codes/frmGB1.h"

using namespace zcgl;
using namespace zcgl::test;

namespace {

class PickerFrameTest : public PickerTest {
protected:
    // Codes are padded to four digits so that text order equals number order: class i stands on
    // row i - 1, for example 0031 on row 30.
    void addClasses(int count)
    {
        for (int i = 1; i <= count; ++i)
            exec("INSERT INTO fix_code (code, name, sub_id_flag) VALUES (?, ?, 0)",
                 {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("类别%1").arg(i)});
    }
    // The cards go in out of code order, so a list reading 0001, 0002, 0003 proves sorting. By
    // date 0003 and 0001 come before February 2007 and 0002 after it, which the filter test relies
    // on.
    void addCards()
    {
        exec("INSERT INTO fix_card (card, e_name, add_date) VALUES ('0003', '电脑', '2007-01-02'), "
             "('0001', '桌子', '2006-05-01'), ('0002', '椅子', '2007-03-01')");
    }
};

TEST_F(PickerFrameTest, EmptyStatementDisablesChooseAndMovesOnly)
{
    exec("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('01', '土地', 1)");   // not a leaf
    frmGB1& p = frmGB1::Instance();
    p.show();
    EXPECT_EQ(p.List->Rows(), 0);
    // These five need a row to act on. Editing and refreshing, checked below, stay enabled because
    // they are the way to get rows into an empty list.
    for (const char* name : {"selectmenu", "findfirstmenu", "findpremenu", "findnextmenu", "findlastmenu"})
        EXPECT_FALSE(p.Menus.value(name)->isEnabled()) << name;
    for (const char* key : {"Select", "First", "Prior", "Next", "Last"})
        EXPECT_FALSE(p.Buttons.value(key)->isEnabled()) << key;
    for (const char* name : {"editmenu", "refreshmenu", "m_about", "closemenu"})
        EXPECT_TRUE(p.Menus.value(name)->isEnabled()) << name;
    for (const char* key : {"edit", "Help", "Exit"})
        EXPECT_TRUE(p.Buttons.value(key)->isEnabled()) << key;
    // SetUp left "old code" here, so the empty text shows that the picker cleared it.
    EXPECT_EQ(PickedCode, "");

    // Enter does nothing while choose is disabled; a double click chooses nothing and hides.
    QTest::keyClick(p.List, Qt::Key_Return);
    EXPECT_TRUE(p.isVisible());
    doubleClickList(p);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(PickedCode, "");
    EXPECT_EQ(&frmGB1::Instance(), &p) << "choosing keeps the picker loaded";
}

TEST_F(PickerFrameTest, MembersTextsAndSearchLimits)
{
    const struct {
        PickerFrame* picker;
        const char* caption;
        const char* heading0;
        const char* heading1;
        const char* codeLabel;
        const char* nameLabel;
        // Limit while searching by code; searching by name has the limit 20 in all three pickers.
        int codeLimit;
        bool hasEdit;
    } members[] = {
        {&frmGB1::Instance(), "选择国标代码", "国标代码", "国标名称", "分类代码", "分类名称", 9, true},
        {&frmCode1::Instance(), "选择分类代码", "分类代码", "分类名称", "分类代码", "分类名称", 9, true},
        {&frmCard1::Instance(), "选择资产编号", "代码", "名称", "资产编号", "资产名称", 20, false},
    };
    for (const auto& m : members) {
        PickerFrame& p = *m.picker;
        p.show();
        EXPECT_EQ(p.windowTitle(), m.caption);
        EXPECT_EQ(p.List->objectName(), "dt1");
        EXPECT_EQ(p.List->Heading(0), m.heading0);
        EXPECT_EQ(p.List->Heading(1), m.heading1);
        EXPECT_EQ(p.Buttons.contains("edit"), m.hasEdit);
        EXPECT_EQ(p.Menus.contains("editmenu"), m.hasEdit);
        EXPECT_EQ(p.SearchBox->objectName(), "txt1");
        EXPECT_EQ(p.SearchLabel->text(), m.codeLabel);
        EXPECT_EQ(TypingLimit::of(p.SearchBox)->limit(), m.codeLimit);

        p.SearchBox->setFocus();
        QTest::keyClicks(p.SearchBox, "a'b\"");
        EXPECT_EQ(p.SearchBox->text(), "ab\"") << "a single quote is dropped, a double quote kept";
        // Three characters are already in the box, so with a limit of 9 only six of the thirty are
        // taken, and with 20 only seventeen.
        QTest::keyClicks(p.SearchBox, QString(30, 'x'));
        EXPECT_EQ(p.SearchBox->text().size(), m.codeLimit);

        QTest::mouseClick(p.Option2, Qt::LeftButton);
        EXPECT_EQ(p.SearchLabel->text(), m.nameLabel);
        EXPECT_EQ(TypingLimit::of(p.SearchBox)->limit(), 20);
        EXPECT_EQ(p.SearchBox->text(), "") << "a mode change empties the search box";
    }
    EXPECT_EQ(frmCode1::Instance().Menus.value("editmenu")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(frmGB1::Instance().Menus.value("editmenu")->text(), "编辑(&A)");
}

// PickedName is set to "kept" as a marker before the other two pickers run. It must survive both
// their showing and their choosing, whereas frmCode1 overwrites it even when it has nothing to
// choose.
TEST_F(PickerFrameTest, OnlyTheClassPickerWritesTheName)
{
    addClasses(3);
    exec("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('01', '土地', 0)");
    addCards();

    frmCode1& code = frmCode1::Instance();
    code.show();
    code.List->setCurrentRow(1);
    code.selectmenu_Click();
    EXPECT_EQ(PickedCode, "0002");
    EXPECT_EQ(PickedName, "类别2");
    EXPECT_FALSE(code.isVisible());

    PickedName = "kept";
    frmGB1& gb = frmGB1::Instance();
    gb.show();
    QTest::keyClick(gb.List, Qt::Key_Return);   // Enter on the list chooses
    EXPECT_EQ(PickedCode, "01");
    EXPECT_EQ(PickedName, "kept");

    frmCard1& card = frmCard1::Instance();
    card.show();
    EXPECT_EQ(column(card.List, 0), (QStringList{"0001", "0002", "0003"}));
    EXPECT_EQ(column(card.List, 1), (QStringList{"桌子", "椅子", "电脑"}));
    // Showing makes row 0 current, so "Last" has to move to row 2 before "Select" can yield 0003.
    card.Toolbar1_ButtonClick("Last");
    card.Toolbar1_ButtonClick("Select");
    EXPECT_EQ(PickedCode, "0003");
    EXPECT_EQ(PickedName, "kept");

    // An empty class list chooses an empty name too.
    exec("DELETE FROM fix_code");
    code.show();
    code.selectmenu_Click();
    EXPECT_EQ(PickedCode, "");
    EXPECT_EQ(PickedName, "");
}

TEST_F(PickerFrameTest, LeavingWithoutChoosingUnloadsWithNothingPicked)
{
    addClasses(2);
    // Way 0 is Escape in the search box, way 1 the Exit button, way 2 closing the window. Each
    // round gets a new picker, since the round before unloaded its own.
    for (const int way : {0, 1, 2}) {
        PickedCode = "old";
        QPointer<frmCode1> p = &frmCode1::Instance();
        runModal(*p, [&] {
            // With a row current, an empty PickedCode afterwards comes from leaving, not from a
            // lack of anything to choose.
            p->List->setCurrentRow(1);
            if (way == 0)
                QTest::keyClick(p->SearchBox, Qt::Key_Escape);
            else if (way == 1)
                p->Toolbar1_ButtonClick("Exit");
            else
                p->close();   // the close box
        });
        EXPECT_EQ(PickedCode, "") << way;
        // A deletion posted with deleteLater() waits for the event loop, so it is delivered here
        // before the QPointer is tested.
        flushDeletes();
        EXPECT_TRUE(p.isNull()) << "closing unloads the picker, way " << way;
    }
}

TEST_F(PickerFrameTest, ChoosingInsideTheModalRunReturnsTheRow)
{
    addClasses(3);
    frmCode1& p = frmCode1::Instance();
    runModal(p, [&] {
        p.List->setCurrentRow(2);
        // The click always lands at point (5, 5) of the list, yet row 2's code is expected: the
        // current row is chosen, not the one under the mouse.
        doubleClickList(p);
    });
    EXPECT_EQ(PickedCode, "0003");
    EXPECT_EQ(PickedName, "类别3");

    // The next showing loads afresh: row 0 current, by code, nothing picked yet.
    QTest::mouseClick(p.Option2, Qt::LeftButton);
    runModal(p, [&] {
        EXPECT_EQ(PickedCode, "");
        EXPECT_EQ(p.List->CurrentRow(), 0);
        EXPECT_TRUE(p.ByCode());
        p.hide();
    });
}

TEST_F(PickerFrameTest, ComingBackToThePickerLoadsItAgain)
{
    addClasses(3);
    frmCode1& p = frmCode1::Instance();
    p.show();
    p.activateWindow();
    // The reload hangs on the window being activated, so the test stops here if the window system
    // does not grant it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    // Name mode, row 2 and a foreign PickedCode all differ from a fresh load, so each check at the
    // end proves one part of the reset.
    QTest::mouseClick(p.Option2, Qt::LeftButton);
    p.List->setCurrentRow(2);
    PickedCode = "chosen elsewhere";

    QWidget other;   // as the About box takes and gives back the activation
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    exec("INSERT INTO fix_code (code, name) VALUES ('0000', '新类别')");
    EXPECT_FALSE(p.ByCode()) << "losing the activation does nothing";
    other.hide();
    p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    // Three classes plus the one added while the other window was active.
    EXPECT_EQ(p.List->Rows(), 4);
    EXPECT_EQ(p.List->CurrentRow(), 0);
    EXPECT_TRUE(p.ByCode());
    EXPECT_EQ(PickedCode, "");
}

TEST_F(PickerFrameTest, EditOpensTheEditorAndReloads)
{
    addClasses(1);
    registerEditor("frmBm_Type", [] { DataExecute("INSERT INTO fix_code (code, name) VALUES ('0000', '新类别')"); });
    frmCode1& p = frmCode1::Instance();
    p.show();
    QTest::mouseClick(p.Option2, Qt::LeftButton);
    // Editing needs no current row, unlike choosing and moving.
    p.List->setCurrentRow(-1);
    p.Toolbar1_ButtonClick("edit");
    // The editor's row is listed, so the reload comes after the editor has done its work; 0000
    // sorts ahead of 0001.
    EXPECT_EQ(column(p.List, 0), (QStringList{"0000", "0001"}));
    EXPECT_EQ(p.List->CurrentRow(), 0);
    EXPECT_TRUE(p.ByCode());

    // frmBm_Gb is not registered: nothing happens.
    frmGB1& gb = frmGB1::Instance();
    gb.show();
    QTest::mouseClick(gb.Option2, Qt::LeftButton);
    gb.Edit();
    // A reload would have gone back to searching by code, so name mode still being set shows there
    // was none.
    EXPECT_FALSE(gb.ByCode());
}

TEST_F(PickerFrameTest, LocateFindsTheFirstMatchAndCentresIt)
{
    addClasses(100);
    frmCode1& p = frmCode1::Instance();
    p.show();
    const int n = p.List->VisibleRows();
    // Row 3 must fit on the first screenful for the check of TopRow() 0 further down.
    ASSERT_GT(n, 3);

    p.SearchBox->setFocus();
    QTest::keyClicks(p.SearchBox, "0031");
    QTest::keyClick(p.SearchBox, Qt::Key_Return);
    EXPECT_EQ(p.List->CurrentRow(), 30);
    // A match below the first screenful is brought to the middle: with n = 10 the top row is 30 -
    // 10 + 5 = 25, which puts row 30 sixth of ten.
    EXPECT_EQ(p.List->TopRow(), 30 - n + n / 2);
    EXPECT_EQ(p.focusWidget(), p.List);

    QTest::mouseClick(p.Option2, Qt::LeftButton);
    p.SearchBox->setText("类别4");
    QTest::keyClick(p.SearchBox, Qt::Key_Return);
    EXPECT_EQ(p.List->CurrentRow(), 3);
    EXPECT_EQ(p.List->TopRow(), 0);
    // The moves step through the matches: 类别4, 类别40 ... 类别49.
    p.findcode(3);
    EXPECT_EQ(p.List->CurrentRow(), 39);
    p.findcode(4);
    EXPECT_EQ(p.List->CurrentRow(), 48);
    p.findcode(2);
    EXPECT_EQ(p.List->CurrentRow(), 47);

    // Without a match no row stays current, and choosing then yields an empty code instead of the
    // row that was current before.
    p.SearchBox->setText("无此类别");
    p.findcode(1);
    EXPECT_EQ(p.List->CurrentRow(), -1);
    EXPECT_EQ(p.List->TopRow(), 0);
    p.selectmenu_Click();
    EXPECT_EQ(PickedCode, "");

    // An empty search box leaves the moves plain: next is the row below.
    p.show();
    p.findcode(3);
    p.findcode(3);
    EXPECT_EQ(p.List->CurrentRow(), 2);
}

TEST_F(PickerFrameTest, CardPickerServesEachCallerItsOwnList)
{
    addCards();
    frmCard1& p = frmCard1::Instance();
    // A statement of blanks counts as none, so the full list in code order appears.
    p.inisql = "   ";
    p.show();
    EXPECT_EQ(column(p.List, 0), (QStringList{"0001", "0002", "0003"}));
    p.hide();

    // 0002 is dated 2007-03-01 and falls out; the descending order puts 0003 on row 0, the row
    // chosen below.
    p.inisql = "select * from fix_card where add_date < '2007-02-01' order by card desc";
    p.show();
    EXPECT_EQ(column(p.List, 0), (QStringList{"0003", "0001"}));
    p.selectmenu_Click();
    EXPECT_EQ(PickedCode, "0003");

    // The card editor sets nothing and gets every card, not the last caller's list.
    p.show();
    EXPECT_EQ(column(p.List, 0), (QStringList{"0001", "0002", "0003"}));
}

TEST_F(PickerFrameTest, LoadFailureReportsAndPicksNothing)
{
    addCards();
    QPointer<frmCard1> p = &frmCard1::Instance();
    p->inisql = "select card from fix_card";   // no e_name
    // The answer is queued first because the box comes up inside the modal run, where the test
    // cannot step in.
    dialogs_.answer(vbOK);
    runModal(*p, [] {});
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(dialogs_.last().text.startsWith("在程序中\n发生类型")) << dialogs_.last().text.toStdString();
    EXPECT_EQ(PickedCode, "");
    flushDeletes();
    // The failed load closed the picker by itself; the five-second guard in runModal only hides it
    // and would leave it loaded.
    EXPECT_TRUE(p.isNull());

    frmCard1::Instance().inisql = "select * from nosuch";
    dialogs_.answer(vbOK);
    runModal(frmCard1::Instance(), [] {});
    // The boxes add up over the test, so two means exactly one more for the unknown table.
    EXPECT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(PickedCode, "");
}

}  // namespace
