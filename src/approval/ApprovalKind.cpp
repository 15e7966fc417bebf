/*
 * Fills in three fixed descriptions of approval bills: scrapping, transfer and stocktake. Each one
 * is plain data that ApprovalFrame takes by reference, so the differences between the bills sit in
 * these tables and not in the window's logic. Two small helpers build the grid columns, and the
 * builders then add totals, checks and the template cell map. The total, check and zero-shown
 * lists refer to columns by position, counted from 0, so moving a column means renumbering those
 * lists in the same builder.
 */
#include "approval/ApprovalKind.h"

namespace zcgl {

namespace {

const QString ErrorTitle = QStringLiteral("错误提示");

// Fills the column entry by position, which keeps the two adjacent bools out of the tables, where
// swapping them would still compile. Without a lower heading the title is used for both, so
// text("单位", 600, 10) has 单位 in both heading places.
ApprovalColumn text(const QString& title, int width, int maxLength, const QString& lower = QString())
{
    return {title, lower.isEmpty() ? title : lower, width, false, true, QString(), maxLength};
}

// The numeric counterpart of text(): the first bool turns true, left is off unless asked for, and
// the length is fixed at 0. The format is a word such as "qty", not a number pattern.
ApprovalColumn number(const QString& title, const QString& lower, int width, const QString& format, bool left = false)
{
    return {title, lower, width, true, left, format, 0};
}

}  // namespace

// Callers share one object and must not expect a copy; ApprovalFrame stores the reference in
// kind_, so the object has to outlive every window.
const ApprovalKind& ScrapBillKind()
{
    // The lambda lets the object be filled field by field and still end up const. A local static
    // is initialised once, on the first call, even if threads race for it. The inner k is a
    // separate local that is returned into the static one.
    static const ApprovalKind k = [] {
        ApprovalKind k;
        k.tables = ScrapBillTables();
        k.filterForm = QStringLiteral("FrmBBpBfBsCx");
        k.sendMenu = QStringLiteral("numSend");
        k.exchangeKind = QStringLiteral("报废报损报批单");
        // Positions run from 0 (资产类别) to 9 (备注); 数量 is 4, 单价 5 and 金额 6.
        k.columns = {text("资产类别", 1800, 0),        text("资产名称", 1500, 20),
                     text("规格型号", 900, 20),        text("单位", 600, 10),
                     number("数量", "数量", 1200, "qty"), number("单价", "单价", 1200, "price"),
                     number("金额", "金额", 1200, "money"), text("已使用时间", 1200, 30),
                     text("报废损失原因", 1800, 200),  text("备注", 1200, 200)};
        k.totalCaptions = {QStringLiteral("合计金额（大写）")};
        // Position 6 is 金额. Its caption is entry 0 above, and the template fetches the same row
        // through "#sum0".
        k.totalColumns = {6};
        k.totalRangeText = QStringLiteral("您的输入数据超出范围。");
        k.opinionBoxes = {"TxtLedger1", "TxtPrincipal1", "TxtLedger2", "TxtTransPer2",
                          "TxtPrincipal3", "TxtTransPer3", "TxtPrincipal4", "TxtTransPer4"};
        // Only TxtDate4 carries the texts for a missing date and for a date outside the open
        // periods. emptyLockDateText below speaks of that same date, so the two must change
        // together.
        k.dates = {{"TxtDate1", "澜岳意见日期格式错误", {}, {}, {}},
                   {"TxtDate2", "单位意见日期格式错误", {}, {}, {}},
                   {"TxtDate3", "技术部门日期格式错误", {}, {}, {}},
                   {"TxtDate4", "资产部门意见日期格式错误", "请录入资产部门意见日期",
                    "资产部门意见日期必须控制在未结帐的会计期内！", ErrorTitle}};
        k.emptyLockDateText = QStringLiteral("资产部门意见日期不能为空！");
        // Each entry starts with a column position: 4 is 数量 and 6 is 金额, the two flagged true
        // here.
        k.lineChecks = {{0, false, "请录入资产类别"}, {1, false, "请录入资产名称"}, {4, true, "请录入数量"},
                        {6, true, "请录入金额"}};
        k.insertBefore = false;
        k.windowHeight = 7065;
        k.print.file = QStringLiteral("固定资产报废、报损报批单.cll");
        k.print.firstDetailRow = 5;
        k.print.emptyRows = 10;
        // Columns 5 to 7 line up with grid positions 4 to 6 (数量, 单价, 金额) when the template's
        // columns are counted from one.
        k.print.amountFirst = 5;
        k.print.amountLast = 7;
        k.print.linesEnd = 5;
        k.print.resetTop = 5;
        // The 5 matches the foot row of the "#sum0" cell below and also linesEnd, so moving the
        // total row touches all three.
        k.print.mergedFoot = {5};
        k.print.alignFirstFoot = true;
        // Field names must match the names the window's controls are registered under, since
        // FieldText finds the value by name. In entries flagged true the row numbers fall from the
        // total at 5 to the dates at 1. Most entries repeat their label at the end, while the
        // "#sum0" entry leaves that place empty.
        k.print.cells = {
            {1, 3, false, "单位：", "CboDw", {}, "单位："},
            {6, 3, false, "附件：", "TxtAtt", " 张", "附件："},
            {9, 3, false, "编号：", "TxtYno", {}, "编号："},
            {1, 5, true, "合计金额(大写）:", "#sum0", {}, {}},
            {1, 3, true, "主管领导：", "TxtLedger1", {}, "主管领导："},
            {1, 2, true, "资产负责人：", "TxtPrincipal1", {}, "资产负责人："},
            {1, 1, true, "日  期：", "TxtDate1", {}, "日  期："},
            {3, 3, true, "主管领导：", "TxtLedger2", {}, "主管领导："},
            {3, 2, true, "经办人：", "TxtTransPer2", {}, "经办人："},
            {3, 1, true, "日  期：", "TxtDate2", {}, "日  期："},
            {5, 3, true, "负责人：", "TxtPrincipal3", {}, "负责人："},
            {5, 2, true, "经办人：", "TxtTransPer3", {}, "经办人："},
            {5, 1, true, "日  期：", "TxtDate3", {}, "日  期："},
            {8, 3, true, "负责人：", "TxtPrincipal4", {}, "负责人："},
            {8, 2, true, "经办人：", "TxtTransPer4", {}, "经办人："},
            {8, 1, true, "日  期：", "TxtDate4", {}, "日  期："},
        };
        return k;
    }();
    return k;
}

const ApprovalKind& TransferBillKind()
{
    static const ApprovalKind k = [] {
        ApprovalKind k;
        k.tables = TransferBillTables();
        k.filterForm = QStringLiteral("FrmBBpDbBmCx");
        // Written with a small s here and a capital S in the other two kinds; a case-sensitive
        // lookup needs exactly this spelling.
        k.sendMenu = QStringLiteral("numsend");
        k.exchangeKind = QStringLiteral("调拨变卖报批单");
        // 原值 and 现值 are lower headings under a shared title: positions 6 and 7 are the unit
        // prices, 8 and 9 the amounts. 数量 is the one numeric column that asks for left.
        k.columns = {text("资产类别", 1800, 0),
                     text("资产名称", 1500, 20),
                     text("规格型号", 900, 20),
                     text("单位", 600, 10),
                     number("数量", "数量", 600, "qty", true),
                     text("已使用时间", 1200, 30),
                     number("单价（元）", "原值", 1200, "price"),
                     number("单价（元）", "现值", 1200, "price"),
                     number("金额（元）", "原值", 1200, "money"),
                     number("金额（元）", "现值", 1200, "money"),
                     text("备注", 1200, 50)};
        // Three captions stand against two total columns. Rows 0 and 1 pair with positions 8 and
        // 9, while row 2 holds the reason and has no column to add up; it still prints, through
        // "#sum2".
        k.totalCaptions = {QStringLiteral("原值合计金额（大写）"), QStringLiteral("现值合计金额（大写）"),
                           QStringLiteral("    理       由")};
        k.totalColumns = {8, 9};
        k.totalRangeText = QStringLiteral("您的输入错误。");
        k.opinionBoxes = {"TxtPrincipal1", "TxtTransPer1", "TxtLedger2", "TxtPrincipal2",
                          "TxtLedger3", "TxtPrincipal3", "TxtTransPer3"};
        k.dates = {{"TxtDate1", "接收单位日期格式错误", {}, {}, {}},
                   {"TxtDate2", "澜岳日期格式错误", {}, {}, {}},
                   {"TxtDate3", "原单位日期格式错误", "请录入原单位日期", "原单位意见日期必须控制在未结帐的会计期内！",
                    QStringLiteral("提示信息")}};
        k.emptyLockDateText = QStringLiteral("原单位意见日期不能为空！");
        // The list does not follow column order: the amount at 8 comes before the quantity at 4.
        k.lineChecks = {{0, false, "请录入类别"}, {1, false, "请录入资产名称"}, {8, true, "请录入原值金额"},
                        {4, false, "请录入数量"}};
        k.insertBefore = true;
        k.windowHeight = 7515;
        k.print.file = QStringLiteral("固定资产调拨报批单.cll");
        k.print.firstDetailRow = 6;
        k.print.emptyRows = 14;
        k.print.amountFirst = 5;
        k.print.amountLast = 10;
        k.print.linesEnd = 6;
        k.print.resetTop = 3;
        // One entry for each "#sum" cell below: 8 and 7 are the two totals and 6 is the reason.
        // The last of them equals linesEnd.
        k.print.mergedFoot = {8, 7, 6};
        k.print.alignFirstFoot = false;
        // The third opinion block has one signature more than the first two, so its date sits at
        // foot row 1 while theirs sit at 2.
        k.print.cells = {
            {10, 2, false, "单据类型：", "CboDjLx", {}, "单据类型："},
            {1, 3, false, "原单位：", "CboYdw", {}, "原单位："},
            {4, 3, false, "接受单位：", "CboJsDw", {}, "接受单位："},
            {8, 3, false, "附件：", "TxtAtt", " 张", "附件："},
            {10, 3, false, "编号：", "TxtYno", {}, "编号："},
            {1, 8, true, "原值合计金额（大写）:", "#sum0", {}, {}},
            {1, 7, true, "现值合计金额（大写）:", "#sum1", {}, {}},
            {1, 6, true, "理      由:", "#sum2", {}, {}},
            {1, 4, true, "单位负责人：", "TxtPrincipal1", {}, "单位负责人："},
            {1, 3, true, "经  办  人：", "TxtTransPer1", {}, "经  办  人："},
            {1, 2, true, "日  期：", "TxtDate1", {}, "日  期："},
            {4, 4, true, "主管领导：", "TxtLedger2", {}, "主管领导："},
            {4, 3, true, "资产负责人：", "TxtPrincipal2", {}, "资产负责人："},
            {4, 2, true, "日  期：", "TxtDate2", {}, "日  期："},
            {8, 4, true, "主管领导：", "TxtLedger3", {}, "主管领导："},
            {8, 3, true, "资产负责人：", "TxtPrincipal3", {}, "资产负责人："},
            {8, 2, true, "经  办  人：", "TxtTransPer3", {}, "经  办  人："},
            {8, 1, true, "日  期：", "TxtDate3", {}, "日  期："},
        };
        return k;
    }();
    return k;
}

const ApprovalKind& StocktakeBillKind()
{
    static const ApprovalKind k = [] {
        ApprovalKind k;
        k.tables = StocktakeBillTables();
        k.filterForm = QStringLiteral("FrmBBpPyPkCx");
        k.sendMenu = QStringLiteral("numSend");
        k.exchangeKind = QStringLiteral("盘盈盘亏报批单");
        // Four pairs of quantity and amount follow the unit price at 4: 帐存 at 5 and 6, 实存 at 7 and
        // 8, 盘盈 at 9 and 10, 盘亏 at 11 and 12.
        k.columns = {text("资产类别", 1800, 0),           text("资产名称", 1500, 20),
                     text("规格型号", 900, 20),           text("单位", 600, 10),
                     number("单价", "单价", 600, "price"),  number("帐存", "数量", 900, "qty"),
                     number("帐存", "原值", 1200, "money"), number("实存", "数量", 900, "qty"),
                     number("实存", "原值", 1200, "money"), number("盘盈", "数量", 900, "qty"),
                     number("盘盈", "原值", 1200, "money"), number("盘亏", "数量", 900, "qty"),
                     number("盘亏", "原值", 1200, "money"), text("原因", 1200, 200)};
        k.totalCaptions = {QStringLiteral("合计金额（大写）")};
        // The surplus amount (10) and the shortage amount (12) share a single caption, which is
        // why oneTotal is set here. In the transfer bill, two columns have two captions.
        k.totalColumns = {10, 12};
        k.oneTotal = true;
        k.blankOutOfRange = true;
        k.totalRangeText = QStringLiteral("您的输入数据超出范围。");
        k.opinionBoxes = {"TxtLedger1", "TxtPrincipal1", "TxtPrincipal2", "TxtTransPer2", "TxtLedger3",
                          "TxtPrincipal3", "TxtTransPer3", "TxtPrincipal4", "TxtTransPer4"};
        k.dates = {{"TxtDate1", "澜岳意见日期格式错误", {}, {}, {}},
                   {"TxtDate2", "财务（审计）部门意见日期格式错误", {}, {}, {}},
                   {"TxtDate3", "单位意见日期格式错误", "请录入原单位日期", "原单位意见日期必须控制在未结帐的会计期内！",
                    QStringLiteral("提示信息")},
                   {"TxtDate4", "使用部门意见日期格式错误", {}, {}, {}}};
        k.emptyLockDateText = QStringLiteral("原单位意见日期不能为空！");
        k.lineChecks = {{0, false, "请录入资产类别"}, {1, false, "请录入资产名称"}, {5, false, "请录入帐存数量"},
                        {7, false, "请录入实存数量"}};
        // The same two quantities, 帐存 and 实存, that lineChecks asks for: a count of 0 is a real
        // stocktake result and has to stay distinguishable from an empty cell.
        k.zeroShownColumns = {5, 7};
        k.insertBefore = false;
        k.windowHeight = 6900;
        k.print.file = QStringLiteral("固定资产盘盈盘亏报批（入账）单.cll");
        k.print.firstDetailRow = 6;
        k.print.emptyRows = 12;
        k.print.amountFirst = 5;
        k.print.amountLast = 13;
        k.print.linesEnd = 6;
        k.print.resetTop = 7;
        // Foot row 6 is where the "#sum0" cell below sits, one row further from the end than in
        // the scrapping bill.
        k.print.mergedFoot = {6};
        k.print.alignFirstFoot = true;
        k.print.cells = {
            {13, 2, false, "单据类型：", "CboDjLx", {}, "单据类型："},
            {1, 3, false, "单位：", "CboDw", {}, "单位："},
            {6, 3, false, "附件：", "TxtAtt", " 张", "附件："},
            {13, 3, false, "编号：", "TxtYno", {}, "编号："},
            {1, 6, true, "合计金额(大写）:", "#sum0", {}, {}},
            {1, 4, true, "主管领导：", "TxtLedger1", {}, "主管领导："},
            {1, 3, true, "资产负责人：", "TxtPrincipal1", {}, "资产负责人："},
            {1, 2, true, "日  期：", "TxtDate1", {}, "日  期："},
            {4, 4, true, "负责人：", "TxtPrincipal2", {}, "负责人："},
            {4, 3, true, "经办人：", "TxtTransPer2", {}, "经办人："},
            {4, 2, true, "日  期：", "TxtDate2", {}, "日  期："},
            {8, 4, true, "主管领导：", "TxtLedger3", {}, "主管领导："},
            {8, 3, true, "资产部门负责人：", "TxtPrincipal3", {}, "资产部门负责人："},
            {8, 2, true, "经  办  人：", "TxtTransPer3", {}, "经  办  人："},
            {8, 1, true, "日  期：", "TxtDate3", {}, "日  期："},
            {12, 4, true, "负责人：", "TxtPrincipal4", {}, "负责人："},
            {12, 3, true, "经办人：", "TxtTransPer4", {}, "经办人："},
            {12, 2, true, "日  期：", "TxtDate4", {}, "日  期："},
        };
        return k;
    }();
    return k;
}

}  // namespace zcgl
