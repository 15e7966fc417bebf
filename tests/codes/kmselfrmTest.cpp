/*
 * Drives the account picker window against a small chart of accounts written to the test's data
 * file. Settings go in through the window's fields and two statics, show() fills the list from
 * them, and keys, clicks or close commands then act on it. Results are read from the list and from
 * PickedCode and PickedName. The fields go with the window when it unloads, but the statics
 * outlast it.
 */
#include <QLabel>
#include <QRadioButton>

#include "platform/TypingLimit.h"
#include "PickerTestSupport.h"
#include "codes/kmselfrm.h"

using namespace zcgl;
using namespace zcgl::test;

namespace {

class KmselfrmTest : public PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // Both are static, so a value left by one test would filter the next one's list.
        kmselfrm::initsql.clear();
        kmselfrm::acchs = false;
    }
    // code, name, check flag, check type 2
    void addAccount(const QString& id, const QString& name, int checkFlag = 0, const QString& check = {})
    {
        // Without a check type the column gets NULL, not an empty string.
        exec("INSERT INTO acc_chart (acc_id, acc_comment, check_flag, checktype2) VALUES (?, ?, ?, ?)",
             {id, name, checkFlag, check.isEmpty() ? QVariant() : QVariant(check)});
    }
    void addChart()
    {
        addAccount("1001", "现金");
        // 1001 has no check of its own, but its code begins 100101, which makes it the account on
        // the way there.
        addAccount("100101", "人民币", 1, "部门");
        addAccount("1002", "银行存款", 1, "客户");
        addAccount("2101", "短期借款");
        addAccount("3100", "Abc项目");
    }
};

TEST_F(KmselfrmTest, CheckTypeListsTheAccountsOnTheWayOnce)
{
    addChart();
    kmselfrm& p = kmselfrm::Instance();
    p.CheckType = "部门";
    p.show();
    EXPECT_EQ(column(p.List, 0), (QStringList{"1001", "100101"}));
    EXPECT_EQ(column(p.List, 1), (QStringList{"现金", "人民币"}));
    EXPECT_EQ(p.List->CurrentRow(), -1);
    EXPECT_EQ(scalar("SELECT acc_name FROM acc_chart WHERE acc_id = '100101'").toString(), "人民币")
        << "the name under its other spelling";
    p.hide();

    // The list is filled anew at each show(), so the same window can be hidden, given other
    // settings and shown again. With acchs set, 1002 joins although its check is 客户; 2101 and
    // 3100, with check flag 0, stay out.
    kmselfrm::acchs = true;
    p.show();
    EXPECT_EQ(column(p.List, 0), (QStringList{"1001", "100101", "1002"}));
    p.hide();

    p.CheckType.clear();   // acchs is not read then: the whole chart in code order
    p.show();
    EXPECT_EQ(column(p.List, 0), (QStringList{"1001", "100101", "1002", "2101", "3100"}));
    p.hide();

    kmselfrm::acchs = false;
    // Codes compare as text: '2101' is not below '2', while the longer '100101' is.
    kmselfrm::initsql = "acc_id >= '2'";
    p.show();
    EXPECT_EQ(column(p.List, 0), (QStringList{"2101", "3100"}));
    p.hide();

    p.CheckType = "部门') OR ('1'='1";   // bound, never part of the statement
    kmselfrm::initsql.clear();
    p.show();
    EXPECT_EQ(p.List->Rows(), 0);
    EXPECT_FALSE(p.Menus.value("selectmenu")->isEnabled());
}

TEST_F(KmselfrmTest, IncrementalSearchFindsTheTextAnywhere)
{
    addAccount("0900", "材料");
    addAccount("2101", "Abc借款");
    addAccount("3100", "abc费用");
    kmselfrm& p = kmselfrm::Instance();
    p.show();
    EXPECT_EQ(p.SearchBox->objectName(), "Textkm");
    EXPECT_EQ(TypingLimit::of(p.SearchBox)->limit(), 15);
    p.SearchBox->setFocus();

    // Rows stand in code order: 0900, 2101, 3100. Both 2101 and 3100 contain 10, and the first
    // match wins.
    QTest::keyClicks(p.SearchBox, "10");
    EXPECT_EQ(p.List->CurrentRow(), 1) << "2101 holds 10";
    QTest::keyClick(p.SearchBox, Qt::Key_Backspace);
    QTest::keyClick(p.SearchBox, Qt::Key_Backspace);
    // ? stands for one character of whatever kind, so the first row matches.
    QTest::keyClicks(p.SearchBox, "?");
    EXPECT_EQ(p.List->CurrentRow(), 0);
    QTest::keyClicks(p.SearchBox, "99");   // "?99" matches nothing: the row stays
    EXPECT_EQ(p.List->CurrentRow(), 0);

    QTest::mouseClick(p.Option2, Qt::LeftButton);
    EXPECT_EQ(p.SearchLabel->text(), "科目名称");
    EXPECT_EQ(TypingLimit::of(p.SearchBox)->limit(), 130);
    QTest::keyClicks(p.SearchBox, "abc");
    EXPECT_EQ(p.List->CurrentRow(), 2) << "case counts";
    QTest::keyClicks(p.SearchBox, "[");
    EXPECT_EQ(p.List->CurrentRow(), 2) << "an unclosed bracket matches nothing";
    p.SearchBox->clear();
    EXPECT_EQ(p.List->CurrentRow(), 0) << "an empty text matches the first row";
}

TEST_F(KmselfrmTest, SearchScrollsOnlyWhenTheRowIsOutOfView)
{
    // The rows in view run from top to top + visible - 1. With top 0 and 10 visible, row 5 leaves
    // the top alone, while row 10 is the first one below the view and becomes the top itself, as
    // does row 3 above a top of 20.
    const struct {
        int row, top, visible, expected;
    } cases[] = {
        {30, 0, 10, 30}, {5, 0, 10, 0}, {0, 0, 10, 0}, {10, 0, 10, 10}, {3, 20, 10, 3}, {20, 20, 10, 20}, {25, 20, 10, 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchTopRow(c.row, c.top, c.visible), c.expected) << c.row << " " << c.top;
}

TEST_F(KmselfrmTest, EnterInTheSearchBoxGoesToTheListAndTheNextEnterChooses)
{
    addChart();
    kmselfrm::initsql = "a.acc_id like '1%'";
    kmselfrm::acchs = true;
    QPointer<kmselfrm> p = &kmselfrm::Instance();
    p->CheckType = "部门";
    p->curkm = "10";
    runModal(*p, [&] {
        EXPECT_EQ(p->List->CellText(p->List->CurrentRow(), 0), "1001") << "curkm positions the list";
        p->SearchBox->setFocus();
        QTest::keyClick(p->SearchBox, Qt::Key_Return);
        EXPECT_EQ(p->focusWidget(), p->List);
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(PickedCode, "");
        // The choice below is 100101, no longer the 1001 that curkm stood on.
        p->findkm(3);
        QTest::keyClick(p->List, Qt::Key_Return);
    });
    EXPECT_EQ(PickedCode, "100101");
    EXPECT_EQ(PickedName, "人民币");
    // The deletion is deferred and has to run before the QPointer can turn null.
    flushDeletes();
    EXPECT_TRUE(p.isNull()) << "choosing unloads";
    EXPECT_FALSE(kmselfrm::acchs);
    EXPECT_EQ(kmselfrm::initsql, "a.acc_id like '1%'");
    // Instance() now gives a new window with empty fields.
    EXPECT_EQ(kmselfrm::Instance().CheckType, "");
    EXPECT_EQ(kmselfrm::Instance().curkm, "");
}

TEST_F(KmselfrmTest, CurkmOutsideTheListLeavesNoRowCurrent)
{
    addChart();
    kmselfrm& p = kmselfrm::Instance();
    p.CheckType = "部门";
    // The list holds only 1001 and 100101, so the search for curkm finds nothing and must neither
    // select a row nor scroll.
    p.curkm = "2";   // 2101 is in the chart but not in the list
    p.show();
    EXPECT_EQ(p.List->CurrentRow(), -1);
    EXPECT_EQ(p.List->TopRow(), 0);
}

TEST_F(KmselfrmTest, EmptyListIgnoresEnterAndDoubleClick)
{
    kmselfrm& p = kmselfrm::Instance();
    p.show();
    QTest::keyClick(p.List, Qt::Key_Return);
    doubleClickList(p);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(PickedCode, "");
    EXPECT_EQ(PickedName, "");

    // The close command resets acchs; the close box keeps it.
    kmselfrm::acchs = true;
    p.close();
    EXPECT_TRUE(kmselfrm::acchs);
    // From here on the window is fetched through Instance() again, as p would dangle once its
    // window is deleted.
    flushDeletes();
    kmselfrm::Instance().show();
    kmselfrm::Instance().closemenu_Click();
    EXPECT_FALSE(kmselfrm::acchs);
}

}  // namespace
