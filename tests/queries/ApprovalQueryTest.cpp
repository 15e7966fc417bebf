/*
 * Covers the filter dialogs and list windows for three kinds of approval bills: scrap, transfer,
 * and surplus or deficit. A dialog turns its field values into a condition through its FilterSpec,
 * tries it against the stored bills and hands it back on a match; a list window loads its lines
 * into dt1 under the same kind of condition. The clause test uses no fixture, while the others
 * share the bills inserted by SetUp. Dialogs from Default() live on between calls, so TearDown has
 * to unload them.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "BillQueryFixture.h"
#include "platform/DataTable.h"
#include "platform/SystemPrinter.h"
#include "print/PrintFixture.h"
#include "print/TableTitle.h"
#include "queries/FrmBBpBfBsCx.h"
#include "queries/FrmBBpDbBmCx.h"
#include "queries/FrmBBpPyPkCx.h"
#include "queries/frmQDbBm.h"
#include "queries/frmQFSBp.h"
#include "queries/frmQPyPkBp.h"
#include "shell/FormRegistry.h"

namespace zcgl {
namespace {

using test::column;
using test::row;

// Units: the own 110000 (a transit unit), 210000, 220000 without a name, the outside unit
// 900000 and 211000 of level 1.
// Scrap BF1 (two lines), BF2 of a unit that is gone, BF3 whose line has an unknown class,
// BF4 whose line carries another unit than its header.
// Transfer DB1 (a sale to the free-text receiver "张 三"), DB2 (in, to 900000), DB3 (out,
// to 220000), and DB0 (a sale) from 220000.
// Surplus PY1 of 220000 (one line), deficit PY2 of 210000 (one line).
class ApprovalQueries : public test::BillQueryFixture {
protected:
    void SetUp() override
    {
        BillQueryFixture::SetUp();
        CurFunId = QStringLiteral("ld05");
        OwnIsTraUnit = true;
        GridMoneyFormat = QStringLiteral("#,##b.00");
        // The Null name makes 220000 appear in the unit lists as its code with a trailing blank.
        // IfOther keeps 900000 out of the lists of own units, and level 1 keeps 211000 out of the
        // lists tested here.
        exec("INSERT INTO UnitInfo (UnitCode, Unitname, UnitLevel, IfTraUnit, IfOther) VALUES"
             " ('210000','一分厂',0,0,0), ('220000',NULL,0,0,0), ('900000','外单位',0,0,1), ('211000','车间',1,0,0)");
        exec("INSERT INTO BBpBfBs (BpUnit, BillCode) VALUES ('210000','BF1'), ('990000','BF2'), ('210000','BF3'),"
             " ('210000','BF4')");
        // BF1 has a Null note on one line and a Null spec on the other, which show as empty cells.
        // Its 8000 line is the one that the AsseM conditions below find.
        exec("INSERT INTO BBpBfBsInfo (BpUnit, BillCode, BillNo, AssetType, AssetName, AsseSpec, AsseUnit, AsseNum,"
             " price, AsseM, UseTime, Resume, AsseNote) VALUES"
             " ('210000','BF1',1,'02','车床','C6140','台',2,500,1000,'5年','报废',NULL),"
             " ('210000','BF1',2,'0101','仓库',NULL,'座',1,8000,8000,NULL,'损毁','火灾'),"
             " ('990000','BF2',1,'02','刨床',NULL,NULL,1,1,1,NULL,NULL,NULL),"
             " ('210000','BF3',1,'99','无类',NULL,NULL,1,1,1,NULL,NULL,NULL),"
             " ('220000','BF4',1,'02','钻床',NULL,NULL,1,1,1,NULL,NULL,NULL)");
        exec("INSERT INTO BBpDbBm (BillType, OldUnit, ReciUnit, BillCode) VALUES (2,'210000','张 三','DB1'),"
             " (0,'210000','900000','DB2'), (1,'210000','220000','DB3'), (2,'220000','900000','DB0')");
        exec("INSERT INTO BBpDbBmInfo (BillCode, OldUnit, ReciUnit, BillNo, AssetType, AssetName, AsseNum, PriceO,"
             " PriceN, MoneyO, MoneyN, Notes) VALUES"
             " ('DB1','210000','张 三',1,'02','旧车',1,100,40,100,40,'变卖'),"
             " ('DB2','210000','900000',1,'02','机床',2,300,200,600,400,NULL),"
             " ('DB3','210000','220000',1,'0101','仓库',1,9000,7000,9000,7000,NULL),"
             " ('DB0','220000','900000',1,'02','电脑',1,5,5,5,5,NULL)");
        exec("INSERT INTO BBpPyPk (BpUnit, BillCode, BillType) VALUES ('220000','PY1',0), ('210000','PY2',1)");
        // Nulls in the surplus and deficit columns show as 0, while zeros in price and actual
        // figures show as empty cells; the two rows cover both.
        exec("INSERT INTO BBpPyPkInfo (BpUnit, BillCode, BillNo, AssetType, AssetName, price, AccNum, AccM, FactNum,"
             " FactM, AddNum, AddM, LoseNum, LoseM, Resume) VALUES"
             " ('220000','PY1',1,'02','车床',10,3,30,5,50,2,20,NULL,NULL,'多出'),"
             " ('210000','PY2',1,'02','电脑',0,1,800,0,0,NULL,NULL,1,800,'丢失')");
    }
    void TearDown() override
    {
        // A starter set by a test holds a lambda that captures a local by reference, so it is
        // replaced before a later test could call it.
        for (const char* starter : {"FrmBBpBfBs.StartWindow", "FrmBBpDbBm.StartWindow", "FrmBBpPyPk.StartWindow"})
            FormRegistry::AddStarter(starter, {});
        FrmBBpBfBsCx::Unload();
        FrmBBpDbBmCx::Unload();
        FrmBBpPyPkCx::Unload();
        // Carries out pending deleteLater calls now, while the base fixture is still set up.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BillQueryFixture::TearDown();
    }

    static QStringList items(const BillFilterDialog& d, const char* field)
    {
        auto* combo = qobject_cast<QComboBox*>(d.Field(field));
        QStringList out;
        // itemText keeps the leading blank item and trailing blanks, both of which the expected
        // lists spell out.
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
};

FilterSpec approvalSpec(const QString& dialog)
{
    // A name other than scrap or transfer gives the surplus spec, so a misspelt name in a table
    // isn't noticed here.
    if (dialog == "scrap")
        return FrmBBpBfBsCx::Spec();
    if (dialog == "transfer")
        return FrmBBpDbBmCx::Spec();
    return FrmBBpPyPkCx::Spec();
}

TEST(ApprovalFilterClauses, EachFieldAddsItsClauseAndTypesGiveTheirPlace)
{
    // The long cases list their values against the clause order, so the order in the condition has
    // to come from the spec. A picked item gives the part before its blank: 02 设备 becomes 02. Type
    // names become numbers, 调入 0, 调出 1 and 变卖 2 for transfers, 盘盈 0 and 盘亏 1 for surplus bills. A
    // quote is doubled, so 车'床 becomes 车''床.
    const struct {
        const char* dialog;
        FilterValues values;
        const char* where;
    } cases[] = {
        {"scrap", {}, ""},
        {"transfer", {{"CboDjlx", ""}, {"CboJsDw", ""}}, ""},
        {"surplus", {{"CboDjLx", ""}}, ""},
        {"scrap",
         {{"txtJe2", "9"}, {"txtJe1", "1.5"}, {"txtZcMc", "车'床"}, {"cboZcLb", "02 设备"}, {"TxtCode2", "B9"},
          {"TxtCode1", "B1"}, {"CboDw", "210000 一分厂"}},
         " and BBpBfBs.BpUnit  =  '210000' and BBpBfBs.BillCode>= 'B1' and BBpBfBs.BillCode<= 'B9'"
         " and AssetType  like  '02%' and AssetName  like  '%车''床%' and AsseM>= 1.5 and AsseM<= 9"},
        {"transfer",
         {{"TxtXzJe2", "4"}, {"TxtXzJe1", "3"}, {"txtJe2", "2"}, {"txtJe1", "1"}, {"txtZcMc", "机"}, {"cboZcLb", "01 房屋"},
          {"TxtCode2", "D9"}, {"TxtCode1", "D1"}, {"CboDjlx", "调入"}, {"CboJsDw", "900000 外单位"},
          {"CboYdw", "210000 一分厂"}},
         " and BBpDbBm.OldUnit  =  '210000' and BBpDbBm.ReciUnit  like  '%900000%' and BBpDbBm.BillType  =  0"
         " and BBpDbBm.BillCode>= 'D1' and BBpDbBm.BillCode<= 'D9' and AssetType  like  '01%'"
         " and AssetName  like  '%机%' and MoneyO>= 1 and MoneyO<= 2 and MoneyN>= 3 and MoneyN<= 4"},
        {"transfer", {{"CboDjlx", "调出"}}, " and BBpDbBm.BillType  =  1"},
        // a typed receiver without a blank is used whole
        {"transfer", {{"CboDjlx", "变卖"}, {"CboJsDw", "张三"}},
         " and BBpDbBm.ReciUnit  like  '%张三%' and BBpDbBm.BillType  =  2"},
        {"surplus",
         {{"TxtXzJe2", "4"}, {"TxtXzJe1", "3"}, {"txtJe2", "2"}, {"txtJe1", "-1"}, {"txtZcMc", "车"}, {"cboZcLb", "02 设备"},
          {"TxtCode2", "P9"}, {"TxtCode1", "P1"}, {"CboDjLx", "盘盈"}, {"CboDw", "220000"}},
         " and BBpPyPk.BpUnit  = '220000' and BBpPyPk.BillType  =  0 and BBpPyPk.BillCode>= 'P1'"
         " and BBpPyPk.BillCode<= 'P9' and AssetType  like  '02%' and AssetName  like  '%车%' and AddM>= -1"
         " and AddM<= 2 and LoseM>= 3 and LoseM<= 4"},
        {"surplus", {{"CboDjLx", "盘亏"}}, " and BBpPyPk.BillType  =  1"},
    };
    // Texts are compared exactly, double blanks included. The same field names limit different
    // columns: txtJe1 is MoneyO for transfers but AddM for surplus bills, and TxtXzJe1 is MoneyN
    // or LoseM.
    for (const auto& c : cases)
        EXPECT_EQ(BuildBillWhere(approvalSpec(c.dialog), c.values), QString::fromUtf8(c.where)) << c.dialog;

    // a lone sign or a typed text is no amount
    for (const auto& [dialog, field, text] : {std::tuple{"scrap", "txtJe1", "-"}, std::tuple{"transfer", "TxtXzJe2", "1e3"},
                                              std::tuple{"surplus", "TxtXzJe1", "1 or 1=1"}}) {
        // Amounts stand unquoted in the condition, so they are checked as plain numbers before the
        // text is used; 1e3 is refused although it could be read as a number. The fault also names
        // the field that holds the bad value.
        const auto fault = CheckBillFilter(approvalSpec(dialog), {{field, text}});
        ASSERT_TRUE(fault) << dialog;
        EXPECT_EQ(fault->message, "金额必须是数字！");
        EXPECT_EQ(fault->field, field);
    }
}

TEST_F(ApprovalQueries, TheTestSelectFindsBillsOnlyThroughLinesOfTheirWholeKey)
{
    // Conditions are tried on bills joined to their lines. The sales DB1 and DB0 have MoneyN 40
    // and 5, so a limit of 4 finds neither. PY1's LoseM is Null, which no comparison matches, so
    // the last case fails as well.
    const struct {
        const char* dialog;
        const char* where;
        bool found;
    } cases[] = {
        {"scrap", "", true},
        {"scrap", " and BBpBfBs.BillCode>= 'BF4'", false},   // its line carries 220000
        {"scrap", " and AsseM>= 8000", true},
        {"transfer", " and BBpDbBm.ReciUnit  like  '%张%'", true},
        {"transfer", " and BBpDbBm.BillType  =  2 and MoneyN<= 4", false},
        {"surplus", " and LoseM>= 800", true},
        {"surplus", " and BBpPyPk.BillType  =  0 and LoseM>= 1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnyBillMatches(approvalSpec(c.dialog), c.where), c.found) << c.dialog << c.where;
    // PY9 gets a header row and no line, so the join drops it even though its own columns match.
    exec("INSERT INTO BBpPyPk (BpUnit, BillCode, BillType) VALUES ('210000','PY9',0)");
    EXPECT_FALSE(AnyBillMatches(FrmBBpPyPkCx::Spec(), " and BBpPyPk.BillCode= 'PY9'")) << "a bill without lines";
}

TEST_F(ApprovalQueries, UnitListsFollowTheTransitFlagAndStartBlank)
{
    for (const bool transit : {true, false}) {
        // Set before the dialogs are constructed, because their unit lists are filled then.
        OwnIsTraUnit = transit;
        FrmBBpBfBsCx scrap;
        FrmBBpPyPkCx surplus;
        // With the transit flag the own unit 110000 heads the list; without it the list starts at
        // 210000. The blank item comes first either way and is the one chosen, so it must add no
        // clause.
        const QStringList expected = transit ? QStringList{"", "110000 演示单位", "210000 一分厂", "220000 "}
                                             : QStringList{"", "210000 一分厂", "220000 "};
        for (const BillFilterDialog* d : {static_cast<BillFilterDialog*>(&scrap), static_cast<BillFilterDialog*>(&surplus)}) {
            EXPECT_EQ(items(*d, "CboDw"), expected) << transit;
            EXPECT_EQ(qobject_cast<QComboBox*>(d->Field("CboDw"))->currentIndex(), 0);
            EXPECT_EQ(d->BuildWhere(), "");
        }
        EXPECT_EQ(items(surplus, "CboDjLx"), QStringList({"", "盘盈", "盘亏"}));
    }
}

TEST_F(ApprovalQueries, ChoosingATransferTypeRefillsTheReceiversAndDropsTheChosenOne)
{
    FrmBBpDbBmCx d;
    const QStringList all{"", "110000 演示单位", "210000 一分厂", "220000 ", "900000 外单位"};
    const QStringList own{"", "110000 演示单位", "210000 一分厂", "220000 "};
    EXPECT_EQ(items(d, "CboYdw"), own);
    EXPECT_EQ(items(d, "CboJsDw"), all);
    auto* types = qobject_cast<QComboBox*>(d.Field("CboDjlx"));
    EXPECT_EQ(types->currentIndex(), -1);
    // Transfers in and out offer the own units as receivers; a sale or the blank type brings back
    // the outside unit 900000.
    for (const auto& [type, receivers] : {std::pair{"调出", own}, std::pair{"变卖", all}, std::pair{"调入", own},
                                          std::pair{"", all}}) {
        // A typed receiver that is in none of the lists shows that a refill clears free text too,
        // not merely an item that has gone.
        d.SetField("CboJsDw", "张三");
        d.SetField("CboDjlx", type);
        // Choosing an item in code doesn't emit activated, which Qt sends for user choices, so it
        // is emitted here to start the refill.
        emit types->activated(types->currentIndex());
        EXPECT_EQ(items(d, "CboJsDw"), receivers) << type;
        EXPECT_EQ(d.Values().value("CboJsDw"), "") << type;
    }
}

TEST_F(ApprovalQueries, ADialogConfirmsOnlyAMatchAndTheCloseBoxIsCancel)
{
    FrmBBpPyPkCx* d = FrmBBpPyPkCx::Default();
    EXPECT_EQ(d->windowTitle(), "固定资产盘盈盘亏报批（入帐）单查询设置");
    const auto run = [d](QString& where, const std::function<void()>& body) {
        // GetWhere blocks until the dialog is done, so the body is queued first and runs from the
        // event loop that the call starts.
        QTimer::singleShot(0, d, body);
        return d->GetWhere(where);
    };
    const auto click = [d](const char* button) { QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton); };
    QString where = "kept";
    dialogs_.answer(vbOK);
    // PY1 is the one 盘盈 bill and its LoseM is Null, so nothing matches. The dialog stays open
    // after the message, and closing it leaves the caller's text alone.
    EXPECT_FALSE(run(where, [&] {
        d->SetField("CboDjLx", "盘盈");
        d->SetField("TxtXzJe1", "1");
        click("Command1");
        EXPECT_TRUE(d->isVisible());
        d->close();
    }));
    EXPECT_EQ(where, "kept");
    EXPECT_EQ(dialogs_.last().text, "没有符合条件的单据！");
    // The type 盘盈 is still set from the previous call, which is why the condition below has a
    // BillType clause though this body doesn't choose one.
    EXPECT_TRUE(run(where, [&] {
        d->SetField("TxtXzJe1", "");
        d->SetField("CboDw", "220000");
        click("Command1");
    }));
    EXPECT_EQ(where, " and BBpPyPk.BpUnit  = '220000' and BBpPyPk.BillType  =  0");
    EXPECT_EQ(FrmBBpPyPkCx::Default(), d) << "kept with the values last entered";
}

TEST_F(ApprovalQueries, EachListShowsItsLinesWithTheirUnitsAndCellRules)
{
    frmQFSBp scrap;
    scrap.LoadList(QString());
    EXPECT_EQ(scrap.windowTitle(), "报废、报损及非正常损失报批（入帐）单查询");
    // BF2's unit, BF3's class and BF4's mismatched line are left out
    ASSERT_EQ(scrap.dt1->Rows(), 2);
    EXPECT_EQ(row(scrap.dt1, 0),
              QStringList({"BF1", "210000 一分厂", "设备", "车床", "C6140", "台", "2", "500", "1000", "5年", "", "报废"}));
    // From column 9 on come use time, note and reason. The note stands before the reason here, the
    // reverse of Resume and AsseNote in the insert.
    EXPECT_EQ(row(scrap.dt1, 1).mid(9), QStringList({"", "火灾", "损毁"}));
    EXPECT_EQ(scrap.dt1->Heading(11), "废损原因");
    // A second load replaces the rows. Of BF1's two lines just the 8000 one is left, so a
    // condition picks lines and not whole bills.
    scrap.LoadList(" and AsseM>= 8000");
    EXPECT_EQ(column(scrap.dt1, 3), QStringList({"仓库"}));

    frmQDbBm transfer;
    transfer.LoadList(QString());
    // by type, number, source unit; the free-text receiver alone, a Null name as code and blank
    EXPECT_EQ(column(transfer.dt1, 0), QStringList({"调入", "调出", "变卖", "变卖"}));
    // DB0 comes before DB1 although its source unit 220000 is the higher one: within a type the
    // bill number decides first.
    EXPECT_EQ(column(transfer.dt1, 1), QStringList({"DB2", "DB3", "DB0", "DB1"}));
    EXPECT_EQ(column(transfer.dt1, 2), QStringList({"210000 一分厂", "210000 一分厂", "220000 ", "210000 一分厂"}));
    EXPECT_EQ(column(transfer.dt1, 3), QStringList({"900000 外单位", "220000", "900000 外单位", "张 三"}));
    EXPECT_EQ(row(transfer.dt1, 3).mid(4), QStringList({"设备", "旧车", "", "", "1", "100", "40", "100", "40", "", "变卖"}));
    transfer.LoadList(" and BBpDbBm.ReciUnit  like  '%900000%'");
    EXPECT_EQ(column(transfer.dt1, 1), QStringList({"DB2", "DB0"})) << "the order follows the condition";

    frmQPyPkBp surplus;
    surplus.LoadList(QString());
    ASSERT_EQ(surplus.dt1->Rows(), 2);
    // price, book and actual empty for 0; surplus and deficit 0 for none
    EXPECT_EQ(row(surplus.dt1, 0), QStringList({"盘盈", "PY1", "220000 ", "设备", "车床", "", "", "10", "3", "30", "5",
                                                "50", "2", "20", "0", "0", "多出"}));
    // Columns 7 to 15 are the price, then quantity and money for book, actual, surplus and
    // deficit. PY2 has price 0 and actual 0 and 0, so these three cells are empty, while its Null
    // surplus shows as 0 and 0.
    EXPECT_EQ(row(surplus.dt1, 1), QStringList({"盘亏", "PY2", "210000 一分厂", "设备", "电脑", "", "", "", "1", "800", "",
                                                "", "0", "0", "1", "800", "丢失"}));
    // Column 9 is the book money and column 10 the actual quantity, hence two formats side by
    // side.
    EXPECT_EQ(surplus.dt1->ColFormat(9), GridMoneyFormat);
    EXPECT_EQ(surplus.dt1->ColFormat(10), QtyFormat);
    surplus.LoadList(" and BBpPyPk.BillType  =  1");
    EXPECT_EQ(column(surplus.dt1, 1), QStringList({"PY2"}));
}

TEST_F(ApprovalQueries, TwoLevelListsGroupTheirFigures)
{
    frmQDbBm transfer;
    frmQPyPkBp surplus;
    // index counts heading groups, while from and to count grid columns; the two part once a group
    // spans two columns. In the transfer list group 9 covers columns 9 and 10, so group 10 starts
    // at 11 and group 11 at 13.
    const struct {
        BillListWindow* list;
        int index;
        const char* main;
        int from, to;
        QStringList subs;
    } groups[] = {
        {&transfer, 9, "单价", 9, 10, {"原值单价", "现值单价"}},
        {&transfer, 10, "金额", 11, 12, {"原值金额", "现值金额"}},
        {&transfer, 11, "已用时间", 13, 13, {}},
        {&surplus, 8, "  账  存  ", 8, 9, {"  数 量  ", "  原 值  "}},
        {&surplus, 11, "  盘  亏  ", 14, 15, {"  数 量  ", "  原 值  "}},
        {&surplus, 12, "原因", 16, 16, {}},
    };
    for (const auto& g : groups) {
        QString main;
        std::optional<QStringList> subs;
        // Start values that fit none of the groups, so a call that leaves them unset is seen
        // below.
        int from = -1, to = -1;
        ASSERT_TRUE(g.list->title->GetTitle(g.index, main, subs, from, to)) << g.main;
        EXPECT_EQ(main, QString::fromUtf8(g.main));
        EXPECT_EQ(std::pair(from, to), std::pair(g.from, g.to)) << g.main;
        // A group without a second level may give nothing or an empty list; value_or treats both
        // alike.
        EXPECT_EQ(subs.value_or(QStringList()), g.subs);
    }
    // 15 columns with two pairs make 13 groups. The surplus list reaches the same number from 17
    // columns with four pairs.
    EXPECT_EQ(transfer.title->count(), 13);
    EXPECT_NEAR(surplus.dt1->ColWidth(1), 1900, 15) << "the widths survive the two-level heading";
    EXPECT_EQ(surplus.title->count(), 13);
}

TEST_F(ApprovalQueries, TheBillCommandOpensTheRowsBillByItsWholeKey)
{
    // A starter gets true, the bill code and the unit, and for a transfer the receiver as well,
    // because a transfer is told apart by all three. Row 1 of the scrap list is BF1's second line
    // and still opens the bill by the same key.
    const struct {
        const char* starter;
        BillListWindow* list;
        int row;
        QVariantList args;
    } cases[] = {
        {"FrmBBpBfBs.StartWindow", new frmQFSBp, 1, {true, "BF1", "210000"}},
        // a free-text receiver holding a blank opens its bill
        {"FrmBBpDbBm.StartWindow", new frmQDbBm, 3, {true, "DB1", "210000", "张 三"}},
        {"FrmBBpPyPk.StartWindow", new frmQPyPkBp, 0, {true, "PY1", "220000"}},
    };
    for (const auto& c : cases) {
        // Takes ownership of the window created in the table above, so it is destroyed at the end
        // of its turn.
        std::unique_ptr<BillListWindow> list(c.list);
        QVariantList opened;
        FormRegistry::AddStarter(c.starter, [&](const QVariantList& args) { opened = args; });
        // 0=1 matches nothing, which leaves the list empty and the command without a row to open.
        list->LoadList(" and 0=1");
        list->Toolbar1_ButtonClick("bpd");   // no row: nothing
        EXPECT_TRUE(opened.isEmpty()) << c.starter;
        list->LoadList(QString());
        // The row has to be loaded before it can be made current. The command is then started
        // through the action m_Bpd, where the empty case went through the toolbar handler.
        list->dt1->setCurrentRow(c.row);
        list->findChild<QAction*>("m_Bpd")->trigger();
        EXPECT_EQ(opened, c.args) << c.starter;
        EXPECT_EQ(list->dt1->CurrentRow(), c.row);
        EXPECT_EQ(list->findChild<QAction*>("Toolbar1.Bpd")->text(), "报批单");
    }
}

TEST_F(ApprovalQueries, PreviewsNeedNoPrinterAndOnlyTheTransferListUnloadsItsDialog)
{
    test::PrintEngineScope engine;
    // Leaves the printer without a device name; the preview has to open all the same.
    SystemPrinter().DeviceName.clear();
    frmQDbBm transfer;
    frmQPyPkBp surplus;
    for (BillListWindow* list : {static_cast<BillListWindow*>(&transfer), static_cast<BillListWindow*>(&surplus)}) {
        list->LoadList(QString());
        QString shown;
        // The preview is modal and blocks the toolbar call, so the step that closes it is queued
        // beforehand. If no modal window comes up, shown stays empty and the check below fails.
        QTimer::singleShot(0, [&shown] {
            if (QWidget* view = QApplication::activeModalWidget()) {
                shown = view->objectName();
                view->close();
            }
        });
        list->Toolbar1_ButtonClick("prnview");
        EXPECT_EQ(shown, "frmBPrnView");
    }

    // Both dialogs are loaded first so that the two Quit calls can be told apart: the transfer
    // list unloads its dialog, the surplus list leaves its own in place.
    FrmBBpDbBmCx::Default();
    FrmBBpPyPkCx::Default();
    transfer.Quit();
    surplus.Quit();
    EXPECT_FALSE(FrmBBpDbBmCx::IsLoaded());
    EXPECT_TRUE(FrmBBpPyPkCx::IsLoaded());
}

}  // namespace
}  // namespace zcgl
