/*
 * Fills the four bill list windows (increase, construction, decrease and self-made) from the
 * fixture's bills and reads the grids back as text. LoadList takes an SQL condition, runs the
 * window's query and puts the rows into dt1. The other tests drive the same windows through their
 * toolbar and menu commands. Starters in FormRegistry and the default FrmBAddBCx dialog are shared
 * by the whole process, so TearDown resets them between tests.
 */
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "BillQueryFixture.h"
#include "platform/DataTable.h"
#include "platform/SystemPrinter.h"
#include "print/PrintFixture.h"
#include "print/TableTitle.h"
#include "queries/FrmBAddBCx.h"
#include "queries/frmQAdd.h"
#include "queries/frmQCons.h"
#include "queries/frmQDec.h"
#include "queries/frmQSelf.h"
#include "shell/FormRegistry.h"

namespace zcgl {
namespace {

using test::column;
using test::row;

class BillLists : public test::BillQueryFixture {
protected:
    void TearDown() override
    {
        // The bill command test registers a lambda that captures its local variable by reference,
        // so that starter must not stay registered once the test body has ended.
        for (const char* starter : {"FrmBAddB.StartWindow", "FrmBDecB.StartWindow"})
            FormRegistry::AddStarter(starter, {});
        FrmBAddBCx::Unload();
        // No event loop is running here to carry out deferred deletes. Sending them by hand
        // destroys the pending objects before the account set is torn down.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BillQueryFixture::TearDown();
    }

};

TEST_F(BillLists, EachListShowsOneRowPerLineWithItsPartnerRows)
{
    frmQAdd add;
    add.LoadList(QString());
    EXPECT_EQ(add.windowTitle(), "固定资产增加（入帐、入库）单查询");
    // RK1's three lines; RK2's line of an unknown class and the lineless RK3 are left out
    EXPECT_EQ(column(add.dt1, 0), QStringList({"RK1", "RK1", "RK1"}));
    EXPECT_EQ(row(add.dt1, 1), QStringList({"RK1", "设备", "车床", "C6140", "台", "2", "1234.5", "2469", "购入", "旧"}));
    // The increase list keeps the plain number in the cell, 2469, and puts the money format on the
    // column. The decrease list below already has formatted text such as 1,000.00 in its cells.
    EXPECT_EQ(add.dt1->ColFormat(7), MoneyFormat);
    // A condition starts with " and " because it is joined to the conditions the list already has.
    // An empty string adds none.
    add.LoadList(" and AssetName  like  '%电%'");
    EXPECT_EQ(column(add.dt1, 2), QStringList({"电脑"}));

    frmQCons cons;
    cons.LoadList(QString());
    EXPECT_EQ(column(cons.dt1, 2), QStringList({"办公楼", "车库"}));   // JG2 has no department row
    EXPECT_EQ(row(cons.dt1, 0).mid(0, 9),
              QStringList({"JG1", "办公室", "办公楼", "栋", "1200.5", "100", "20", "30", "0"}));

    frmQDec dec;
    dec.LoadList(QString());
    // one row a card; the gone card and the card of an unknown class are left out; a
    // quantity of 0 gives no unit price
    ASSERT_EQ(dec.dt1->Rows(), 2);
    // The unit price is worked out from the card's present value, not read from its stored price
    // of 400: 1000 / 3 gives 333.33.
    EXPECT_EQ(row(dec.dt1, 0), QStringList({"减少", "JS1", "办公室", "设备", "车床", "C6140", "台", "3.0000", "333.33",
                                            "1,000.00", "生产", ""}));
    EXPECT_EQ(row(dec.dt1, 1).mid(7, 3), QStringList({"0.0000", "", "300.00"}));
    // the card as it is now
    exec("UPDATE fix_card SET value=1500 WHERE card='C1'");
    dec.LoadList(" and BDelB.BillCode>= 'JS1' and BDelBInfo.Card='C1'");
    ASSERT_EQ(dec.dt1->Rows(), 1);
    // The bill itself is unchanged, yet the row follows the card: 1500 / 3 = 500.00.
    EXPECT_EQ(row(dec.dt1, 0).mid(7, 3), QStringList({"3.0000", "500.00", "1,500.00"}));

    frmQSelf self;
    self.LoadList(QString());
    ASSERT_EQ(self.dt1->Rows(), 1);
    // The planned date is stored with a time of 00:00:00 and shown as a date alone. The last cell
    // compared, column 11, is the actual date, which is NULL and shows as empty.
    EXPECT_EQ(row(self.dt1, 0).mid(0, 12), QStringList({"ZZ1", "车间", "设备", "机床", "M1", "2007-03-01", "台", "2", "100",
                                                       "200", "李", ""}));
    // Columns 16 to 19 are the costs. Columns 12 to 15, the actual unit, quantity, price and
    // amount, are not compared here.
    EXPECT_EQ(row(self.dt1, 0).mid(16, 4), QStringList({"150", "50", "20", "220"}));
}

// A decrease bill whose department is stored in another case than the list's is listed
// under the department's name.
TEST_F(BillLists, ADecreaseBillsDepartmentIsFoundByTheFold)
{
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('B1', '机房')");
    exec("UPDATE BDelB SET dept_id = 'b1' WHERE BillCode = 'JS1'");
    frmQDec dec;
    dec.LoadList(QString());
    // Both lines of JS1 must still be there: a join that compared the case of the department code
    // would drop them.
    ASSERT_EQ(dec.dt1->Rows(), 2);
    EXPECT_EQ(column(dec.dt1, 2), QStringList({"机房", "机房"}));
}

TEST_F(BillLists, TwoLevelListsGroupTheirHeadings)
{
    // A heading that stands over one column counts as a group too. In the self-made list columns 0
    // to 4 take indices 0 to 4, so index 5 spans columns 5 to 10 and index 6 starts at column 11.
    struct Group {
        int index;
        const char* main;
        int from, to;
        QStringList subs;
    };
    frmQCons cons;
    frmQSelf self;
    const std::pair<BillListWindow*, std::vector<Group>> lists[] = {
        {&cons, {{5, "经费来源", 5, 8, {"政府补助", "工会补助", "自筹经费", "其它经费"}}, {4, "建筑面积(㎡)", 4, 4, {}}}},
        {&self,
         {{5, "计划", 5, 10, {"计划时间", "计划单位", "计划数量", "计划单价", "计划金额", "负责人"}},
          {6, "实际", 11, 15, {"实际时间", "实际单位", "实际数量", "实际单价", "实际金额"}},
          {7, "费用", 16, 19, {"材料费", "人工费", "其他费", "合计"}},
          {8, "备注", 20, 20, {}}}},
    };
    for (const auto& [list, groups] : lists) {
        for (const Group& g : groups) {
            QString main;
            std::optional<QStringList> subs;
            // The bounds start at -1, which is no column, so a GetTitle that left them unset would
            // fail the comparison.
            int from = -1, to = -1;
            ASSERT_TRUE(list->title->GetTitle(g.index, main, subs, from, to)) << g.main;
            EXPECT_EQ(main, QString::fromUtf8(g.main));
            EXPECT_EQ(std::pair(from, to), std::pair(g.from, g.to)) << g.main;
            EXPECT_EQ(subs.value_or(QStringList()), g.subs);
        }
        // activation builds the same groups again, not twice
        const int count = list->title->count();
        list->Form_Activate();
        EXPECT_EQ(list->title->count(), count);
    }
    // Five single columns, three groups with subheadings and the remark column make 9.
    EXPECT_EQ(self.title->count(), 9);
}

TEST_F(BillLists, TheBillCommandOpensTheRowsBillReadOnly)
{
    QVariantList opened;
    FormRegistry::AddStarter("FrmBDecB.StartWindow", [&](const QVariantList& args) { opened = args; });
    frmQDec dec;
    dec.LoadList(" and BDelB.BillCode='JS9'");
    dec.Toolbar1_ButtonClick("BPD");   // no row: nothing
    EXPECT_TRUE(opened.isEmpty());
    dec.LoadList(QString());
    // Row 1 is the second line of JS1, so the bill opened is still JS1. The command name is
    // accepted in different cases, as the two spellings used here show.
    dec.dt1->setCurrentRow(1);
    dec.Toolbar1_ButtonClick("Bpd");
    EXPECT_EQ(opened, QVariantList({true, "JS1"}));
    EXPECT_EQ(dec.dt1->CurrentRow(), 1);
}

TEST_F(BillLists, QueryRefillsOnlyWhenTheFilterIsConfirmed)
{
    ListSpec spec = frmQAdd::Spec();
    bool confirm = false;
    // The stub stands in for the filter dialog. It writes a condition even when it returns false,
    // so the three rows that remain after the first query prove that the return value decides, not
    // the text.
    spec.getWhere = [&](QString& where) {
        where = " and AssetName  like  '%车%'";
        return confirm;
    };
    BillListWindow list(spec);
    list.LoadList(QString());
    list.Toolbar1_ButtonClick("query");
    EXPECT_EQ(list.dt1->Rows(), 3);
    confirm = true;
    list.Toolbar1_ButtonClick("Query");
    EXPECT_EQ(column(list.dt1, 2), QStringList({"车床"}));
    EXPECT_EQ(list.dt1->Heading(2), "资产名称");

    // a condition the database refuses is reported and leaves the grid empty
    dialogs_.answer(vbOK);
    EXPECT_FALSE(list.LoadList(" and nosuch=1"));
    EXPECT_EQ(list.dt1->Rows(), 0);
    EXPECT_TRUE(dialogs_.last().text.contains("nosuch")) << dialogs_.last().text.toStdString();
}

TEST_F(BillLists, OpeningAndClosingLeavesTwoLogRowsAndQuitUnloadsTheIncreaseFilter)
{
    // Clears what was logged before, so that the rows counted below come from this window alone.
    SysConn->Execute("DELETE FROM syslogs");
    // A QPointer turns null by itself when its object is destroyed, which makes the deletion
    // visible at the end.
    const QPointer<FrmBAddBCx> dialog = FrmBAddBCx::Default();
    {
        frmQAdd add;
        EXPECT_EQ(add.property("Tag").toString(), QString::number(add.LogId()));
        add.show();
        add.findChild<QAction*>("m_Quit")->trigger();
        EXPECT_FALSE(add.isVisible());
    }
    // The inner query sorts by log_id so that the texts are joined in that order. The digit after
    // the colon is 1 once out_date is filled: the ld01 row is still open, the gd03 row is closed.
    EXPECT_EQ(SysConn->Scalar("SELECT group_concat(fun_id || ':' || (out_date IS NOT NULL), ',') FROM "
                              "(SELECT * FROM syslogs ORDER BY log_id)")
                  .toString(),
              "ld01:0,gd03:1");
    EXPECT_FALSE(FrmBAddBCx::IsLoaded()) << "the next opening starts from the defaults";
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(BillLists, PreviewWithoutAPrinterPrintAndSetupStop)
{
    test::PrintEngineScope engine;
    SystemPrinter().DeviceName.clear();
    frmQSelf self;
    self.LoadList(QString());
    QString shown;
    // The modal preview blocks the call that opens it. The timer is therefore set first and fires
    // inside the preview's own event loop, where it notes the name and closes the window;
    // otherwise the test would hang.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* view = QApplication::activeModalWidget()) {
            shown = view->objectName();
            view->close();
        }
    });
    self.Toolbar1_ButtonClick("prnview");
    EXPECT_EQ(shown, "frmBPrnView");
    EXPECT_EQ(scalar("SELECT count(*) FROM PrnFormat WHERE for_id = ?", {self.windowTitle()}).toInt(), 1);
    dialogs_.answer(vbOK);
    self.findChild<QAction*>("m_Print")->trigger();
    EXPECT_EQ(dialogs_.last().text, "未安装打印机！");
    // Page setup lays the page out on the session's paper: it needs no printer.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* setup = QApplication::activeModalWidget()) {
            shown = setup->objectName();
            setup->close();
        }
    });
    self.findChild<QAction*>("m_Printer")->trigger();
    // The variable still held the preview's name, so this passes only if the second timer really
    // found the setup window.
    EXPECT_EQ(shown, "frmPSetup");
    // The one box is the refusal to print; neither the preview nor page setup raised another.
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
}

}  // namespace
}  // namespace zcgl
