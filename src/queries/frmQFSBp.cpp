/*
 * Describes the list of approval bills for scrapped, damaged and lost assets for BillListWindow.
 * Each row is one bill line, joined with its bill, the unit that owns the asset and the asset
 * class; StartWindow starts the list with a condition text.
 */
#include "queries/frmQFSBp.h"

#include "common/AssetSettings.h"
#include "queries/FrmBBpBfBsCx.h"

namespace zcgl {

ListSpec frmQFSBp::Spec()
{
    ListSpec s;
    s.caption = QStringLiteral("报废、报损及非正常损失报批（入帐）单查询");
    // Code and unit together tie the lines to a bill, so two units may use the same bill code
    // without mixing their lines. A line with an unknown unit or asset class gives no row.
    s.from = QStringLiteral(" from BBpBfBs,BBpBfBsInfo,fix_code a,UnitInfo b where "
                            " BBpBfBs.BillCode=BBpBfBsInfo.BillCode and BBpBfBs.BpUnit=BBpBfBsInfo.BpUnit "
                            " and BBpBfBs.BpUnit=b.UnitCode and BBpBfBsInfo.assettype=a.code ");
    // Saves repeating the table name: line("price") gives BBpBfBsInfo.price.
    const auto line = [](const char* column) { return QStringLiteral("BBpBfBsInfo.") + QString::fromLatin1(column); };
    s.columns = {
        {"单据编号", {}, "BBpBfBs.BillCode", ListColumn::Plain, {}, nullptr, 1900},
        {"资产单位", {}, CodeAndNameExpr("BBpBfBs.BpUnit", "b.Unitname"), ListColumn::Plain, {}, nullptr, 2000},
        {"资产类别", {}, "a.name"},
        {"资产名称", {}, line("AssetName"), ListColumn::Plain, {}, nullptr, 1800},
        {"规格型号", {}, line("AsseSpec")},
        {"计量单位", {}, line("AsseUnit"), ListColumn::Plain, {}, nullptr, 900},
        {"资产数量", {}, line("AsseNum"), ListColumn::Plain, {}, &QtyFormat},
        {"原值单价", {}, line("price"), ListColumn::Plain, {}, &PriceFormat, 1500},
        {"原值金额", {}, line("AsseM"), ListColumn::Plain, {}, &MoneyFormat, 1500},
        {"已用时间", {}, line("UseTime")},
        {"废损备注", {}, line("AsseNote"), ListColumn::Plain, {}, nullptr, 1800},
        {"废损原因", {}, line("Resume"), ListColumn::Plain, {}, nullptr, 1800},
    };
    // Must name both columns of the join above, since the bill code alone need not be unique.
    s.keys = {QStringLiteral("BBpBfBs.BillCode"), QStringLiteral("BBpBfBs.BpUnit")};
    s.billWindow = QStringLiteral("FrmBBpBfBs.StartWindow");
    s.billCaption = QStringLiteral("报批单");
    s.getWhere = [](QString& where) { return FrmBBpBfBsCx::Default()->GetWhere(where); };
    return s;
}

frmQFSBp::frmQFSBp(QWidget* parent) : BillListWindow(Spec(), parent) {}

void frmQFSBp::StartWindow(const QString& strSqlWhere) { Start(new frmQFSBp, strSqlWhere); }

}  // namespace zcgl
