/*
 * Exercises codeselfrm, one picker that serves several kinds of code. The caller sets CheckType,
 * and where needed totalsql, initsql and curitem, before showing it; the kind then decides the
 * statement, the key column, the texts and the editor. Choosing hides the picker and leaves code
 * and name in PickedCode and PickedName, while closing unloads it, so the next Instance() starts
 * with empty inputs.
 */
#include <QLabel>
#include <QRadioButton>

#include "platform/TypingLimit.h"
#include "PickerTestSupport.h"
#include "codes/codeselfrm.h"

using namespace zcgl;
using namespace zcgl::test;

namespace {

class CodeselfrmTest : public PickerTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the table below needs the account set to be open.
        PickerTest::SetUp();
        exec("CREATE TABLE IF NOT EXISTS dept_info (dept_id TEXT PRIMARY KEY, dept_name TEXT)");
    }
    // The name is derived from the code, so 01 is listed as 部门01.
    void addDepts(const QStringList& codes)
    {
        for (const QString& code : codes)
            exec("INSERT INTO dept_info (dept_id, dept_name) VALUES (?, ?)", {code, "部门" + code});
    }
};

TEST_F(CodeselfrmTest, QueryFollowsTheKind)
{
    codeselfrm& p = codeselfrm::Instance();
    // The leading blank and the descending order tell this text apart from the built-in department
    // statement. Products, item types and departments use their own statement; 单位 and 项目 take this
    // one over unchanged.
    p.totalsql = " select * from dept_info order by dept_id desc";
    const struct {
        const char* kind;
        const char* sql;
        const char* key;
    } cases[] = {
        {"产品", "select fitemid,FItemname from ProductStructure,icitem where ProductStructure.CPSPCode= icitem.fitemid ",
         "FitemId"},
        {"存货类别", "select * from icitemtype where fifdetail=1 ", "ftypeid"},
        {"部门", "select * from dept_info order by dept_id", "dept_id"},   // the caller's totalsql is not read
        {"单位", " select * from dept_info order by dept_id desc", "UnitCode"},
        {"项目", " select * from dept_info order by dept_id desc", "check_item"},
    };
    for (const auto& c : cases) {
        p.CheckType = c.kind;
        const auto q = p.QueryFor();
        EXPECT_EQ(q.sql, c.sql) << c.kind;
        EXPECT_EQ(q.keyColumn, c.key) << c.kind;
        EXPECT_TRUE(q.params.isEmpty());
    }
    // With totalsql empty, 项目 falls back to a statement on check_items, and initsql is joined to
    // it as a further condition.
    p.totalsql.clear();
    p.initsql = "check_item_name <> ''";
    // The quotes show that the kind is passed as a bound parameter: the statement keeps its
    // question mark and the text arrives whole in params.
    p.CheckType = "项目' OR '1'='1";
    const auto q = p.QueryFor();
    EXPECT_EQ(q.sql, "select * from check_items where check_type=? and check_item_name <> '' order by check_item");
    EXPECT_EQ(q.params, (Params{"项目' OR '1'='1"}));
}

TEST_F(CodeselfrmTest, EachKindListsItsRows)
{
    // Added in reverse, so the order 01, 02 in the list comes from the statement.
    addDepts({"02", "01"});
    // Each table also holds a row that must stay out: 原料 has fifdetail 0, M1 is missing from
    // ProductStructure, 客户 is of another check_type, and 110002 has UnitLevel 1.
    exec("INSERT INTO icitemtype (ftypeid, fname, fifdetail) VALUES ('1', '原料', 0), ('101', '钢材', 1)");
    exec("INSERT INTO icitem (fitemid, FItemname) VALUES ('P1', '机床'), ('P2', '车床'), ('M1', '螺丝')");
    exec("INSERT INTO ProductStructure (CPSPCode) VALUES ('P2'), ('P1')");
    exec("INSERT INTO check_items (check_item, check_item_name, check_type) VALUES "
         "('B', '乙项目', '项目'), ('A', '甲项目', '项目'), ('X', '客户', '客户')");
    exec("INSERT INTO UnitInfo (UnitCode, Unitname, UnitLevel) VALUES ('110001', '一分厂', 0), ('110002', '二分厂', 1)");

    codeselfrm& p = codeselfrm::Instance();
    const struct {
        const char* kind;
        const char* totalsql;
        QStringList codes;
        QStringList names;
    } cases[] = {
        {"部门", "", {"01", "02"}, {"部门01", "部门02"}},
        {"存货类别", "", {"101"}, {"钢材"}},
        {"项目", "", {"A", "B"}, {"甲项目", "乙项目"}},
        {"单位", "select * from UnitInfo where UnitLevel=0 and UnitCode <> '110000' order by UnitCode", {"110001"}, {"一分厂"}},
    };
    for (const auto& c : cases) {
        p.CheckType = c.kind;
        // Set for every kind, empty ones included, because the same picker is shown again and
        // would keep the earlier text.
        p.totalsql = c.totalsql;
        p.show();
        EXPECT_EQ(column(p.List, 0), c.codes) << c.kind;
        EXPECT_EQ(column(p.List, 1), c.names) << c.kind;
        EXPECT_EQ(p.List->CurrentRow(), -1) << "without curitem no row is made current";
        p.hide();
    }
    p.CheckType = "产品";
    p.show();
    QStringList products = column(p.List, 0);
    // The product statement has no ORDER BY, so the order of its rows is open and they are sorted
    // before comparing.
    products.sort();
    EXPECT_EQ(products, (QStringList{"P1", "P2"}));
}

TEST_F(CodeselfrmTest, TextsFollowTheKind)
{
    codeselfrm& p = codeselfrm::Instance();
    p.CheckType = "单位";
    // The condition 0 matches no row; the texts depend on the kind alone.
    p.totalsql = "select * from UnitInfo where 0";
    p.show();
    EXPECT_EQ(p.windowTitle(), "选择单位代码");
    EXPECT_EQ(p.List->objectName(), "Dt1");
    EXPECT_EQ(p.List->Heading(0), "单位代码");
    EXPECT_EQ(p.List->Heading(1), "单位名称");
    EXPECT_EQ(p.SearchLabel->objectName(), "Labelkm");
    EXPECT_EQ(p.SearchLabel->text(), "单位代码");
    // Codes are limited to 8 characters here and names to 20, so the limit has to change along
    // with the label.
    EXPECT_EQ(TypingLimit::of(p.SearchBox)->limit(), 8);
    QTest::mouseClick(p.Option2, Qt::LeftButton);
    EXPECT_EQ(p.SearchLabel->text(), "单位名称");
    EXPECT_EQ(TypingLimit::of(p.SearchBox)->limit(), 20);
    QTest::keyClicks(p.SearchBox, "a'b");
    EXPECT_EQ(p.SearchBox->text(), "ab");
    EXPECT_EQ(p.Menus.value("modify")->text(), "编辑(&M)");
    EXPECT_EQ(p.Buttons.value("edit")->toolTip(), "编辑");
}

TEST_F(CodeselfrmTest, CurItemPositionsOnTheFirstKeyBeginningWithIt)
{
    QStringList codes;
    for (int i = 1; i <= 50; ++i)
        codes << QStringLiteral("00%1").arg(i, 2, 10, QLatin1Char('0'));
    // The percent sign sorts before the digits, so 0%01 takes row 0, 0001 to 0050 take rows 1 to
    // 50, and 0101 lands on row 51 ahead of 0201.
    addDepts(codes + QStringList{"0101", "0201", "0%01"});
    codeselfrm& p = codeselfrm::Instance();
    p.CheckType = "部门";
    p.curitem = "01";
    p.show();
    const int n = p.List->VisibleRows();
    // Row 51 has to lie below the first screenful, or the list would have no reason to scroll.
    ASSERT_LT(n, 50);
    EXPECT_EQ(p.List->CurrentRow(), 51);   // after 0%01 and 0001 ... 0050
    EXPECT_EQ(p.List->CellText(51, 0), "0101");
    // With n = 10 the top row would be 51 - 10 + 5 = 46.
    EXPECT_EQ(p.List->TopRow(), 51 - n + n / 2) << "centred: it lay below the first screenful";
    p.hide();

    // A curitem is text, not a pattern: "0%" begins only "0%01".
    p.curitem = "0%";
    p.show();
    EXPECT_EQ(p.List->CellText(p.List->CurrentRow(), 0), "0%01");
    p.hide();

    // No key begins with 9, so no row becomes current, just as when curitem is empty.
    p.curitem = "9";
    p.show();
    EXPECT_EQ(p.List->CurrentRow(), -1);
}

TEST_F(CodeselfrmTest, ChooseHidesAndTheNextShowingStartsEmpty)
{
    addDepts({"01", "02"});
    codeselfrm& p = codeselfrm::Instance();
    p.CheckType = "部门";
    // Makes row 1 current on showing; without it no row would be current and Enter would have
    // nothing to choose.
    p.curitem = "02";
    runModal(p, [&] { QTest::keyClick(p.List, Qt::Key_Return); });
    EXPECT_EQ(PickedCode, "02");
    EXPECT_EQ(PickedName, "部门02");
    runModal(p, [&] {
        EXPECT_EQ(PickedCode, "");
        EXPECT_EQ(PickedName, "");
        p.hide();
    });

    // Enter or a double click on an empty list leave both results empty and hide.
    exec("DELETE FROM dept_info");
    // Enter leaves this picker even when the list is empty, whereas in frmGB1 it does nothing
    // then.
    for (const bool enter : {true, false}) {
        PickedCode = PickedName = "old";
        runModal(p, [&] {
            if (enter)
                QTest::keyClick(p.List, Qt::Key_Return);
            else
                doubleClickList(p);
        });
        EXPECT_EQ(PickedCode, "");
        EXPECT_EQ(PickedName, "");
        EXPECT_FALSE(p.isVisible());
    }
}

TEST_F(CodeselfrmTest, EditOpensTheKindsEditorAndReloads)
{
    addDepts({"01"});
    // The editor is found by its form name, frmBm_dept for the kind 部门. Its row 03 can only show
    // up in the list if the picker reloads after the editor has run.
    registerEditor("frmBm_dept", [] { DataExecute("INSERT INTO dept_info (dept_id, dept_name) VALUES ('03', '新部门')"); });
    codeselfrm& p = codeselfrm::Instance();
    p.CheckType = "部门";
    p.show();
    p.Toolbar1_ButtonClick("edit");
    EXPECT_EQ(column(p.List, 0), (QStringList{"01", "03"}));

    // No unit window is registered: the edit command does nothing.
    p.CheckType = "单位";
    p.totalsql = "select UnitCode, Unitname from UnitInfo order by UnitCode";
    p.show();
    // This row goes into the table behind the list's back, so a reload would raise the count and
    // the unchanged count shows there was none.
    exec("INSERT INTO UnitInfo (UnitCode, Unitname) VALUES ('110009', '九分厂')");
    const int before = p.List->Rows();
    p.Edit();
    EXPECT_EQ(p.List->Rows(), before);
}

TEST_F(CodeselfrmTest, ClosingUnloadsAndForgetsTheInputs)
{
    codeselfrm* p = &codeselfrm::Instance();
    p->CheckType = "部门";
    p->curitem = "01";
    // Turns null when the picker is deleted, which makes the unloading visible; p itself must not
    // be used after that.
    QPointer<codeselfrm> guard(p);
    runModal(*p, [&] { p->Toolbar1_ButtonClick("Exit"); });
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
    // Instance() builds a new picker here, so the kind and curitem set on the old one are gone and
    // a caller has to set them again.
    EXPECT_EQ(codeselfrm::Instance().CheckType, "");
    EXPECT_EQ(codeselfrm::Instance().curitem, "");
}

}  // namespace
