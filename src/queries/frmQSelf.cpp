/*
 * Builds the ListSpec for a query on BSelfAssetIn and opens it in a list window. Spec() joins in
 * the names for asset type and department, groups the columns under three shared captions and sets
 * the filter callbacks; the constructor and StartWindow then pass the result to BillListWindow.
 */
#include "queries/frmQSelf.h"

#include "common/AssetSettings.h"
#include "queries/FrmBSelfBcx.h"

namespace zcgl {

ListSpec frmQSelf::Spec()
{
    ListSpec s;
    s.caption = QStringLiteral("自制(更新、改造、大修)固定资产报告(入账、入库)单查询");
    // Both joins are inner: a report whose assettype or dept_id finds no match is not listed.
    // Aliases a and b are used again in the column expressions.
    s.from = QStringLiteral("  from BSelfAssetIn,fix_code a,dept_info b  where BSelfAssetIn.assettype=a.code and "
                            "BSelfAssetIn.dept_id=b.dept_id ");
    const QString plan = QStringLiteral("计划"), fact = QStringLiteral("实际"), cost = QStringLiteral("费用");
    // Prefixes a column with its table, so in("planM") gives BSelfAssetIn.planM.
    const auto in = [](const char* column) { return QStringLiteral("BSelfAssetIn.") + QString::fromLatin1(column); };
    s.columns = {
        {"单据编号", {}, in("BillCode"), ListColumn::Plain, {}, nullptr, 1900},
        {"制造部门", {}, "b.dept_name"},
        {"资产类别", {}, "a.name"},
        {"资产名称", {}, in("AssetName"), ListColumn::Plain, {}, nullptr, 1800},
        {"规格型号", {}, in("AsseSpec")},
        {"计划时间", plan, in("planDate"), ListColumn::Date},
        {"计划单位", plan, in("planUnit"), ListColumn::Plain, {}, nullptr, 900},
        {"计划数量", plan, in("planNum"), ListColumn::Plain, {}, &QtyFormat},
        {"计划单价", plan, in("planPrice"), ListColumn::Plain, {}, &PriceFormat},
        {"计划金额", plan, in("planM"), ListColumn::Plain, {}, &GridMoneyFormat},
        {"负责人", plan, in("planMan"), ListColumn::Plain, {}, nullptr, 900},
        {"实际时间", fact, in("FactDate"), ListColumn::Date},
        {"实际单位", fact, in("FactUnit"), ListColumn::Plain, {}, nullptr, 900},
        {"实际数量", fact, in("FactNum"), ListColumn::Plain, {}, &QtyFormat},
        {"实际单价", fact, in("FactPrice"), ListColumn::Plain, {}, &PriceFormat},
        {"实际金额", fact, in("FactM"), ListColumn::Plain, {}, &GridMoneyFormat},
        {"材料费", cost, in("MaterM")},
        {"人工费", cost, in("ManM")},
        {"其他费", cost, in("OthM")},
        {"合计", cost, in("TotalM")},
        {"备注", {}, in("Notes"), ListColumn::Plain, {}, nullptr, 2000},
    };
    s.billWindow = QStringLiteral("FrmBSelfB.StartWindow");
    s.billCaption = QStringLiteral("报告单");
    s.twoLevel = true;
    // The filter form is looked up at each call, so the spec holds no pointer to it.
    s.getWhere = [](QString& where) { return FrmBSelfBcx::Default()->GetWhere(where); };
    // Unload is the counterpart to Default() above and goes through the same class.
    s.unloadFilter = [] { FrmBSelfBcx::Unload(); };
    return s;
}

// Spec() is static, so it can run before the base class is constructed.
frmQSelf::frmQSelf(QWidget* parent) : BillListWindow(Spec(), parent) {}

void frmQSelf::StartWindow(const QString& strSqlWhere) { Start(new frmQSelf, strSqlWhere); }

}  // namespace zcgl
