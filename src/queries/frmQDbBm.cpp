/*
 * Describes the list of transfer and sale approval lines for BillListWindow: a joined query, its
 * sort order, the columns and the keys of a bill. Spec builds it before the window exists, which
 * is why it is static, and StartWindow starts the list with a condition text.
 */
#include "queries/frmQDbBm.h"

#include "common/AssetSettings.h"
#include "queries/FrmBBpDbBmCx.h"

namespace zcgl {

ListSpec frmQDbBm::Spec()
{
    ListSpec s;
    s.caption = QStringLiteral("调拨、变卖（出租、投资）报批查询");
    // The receiver is the one outer join: a sale to a receiver that is no unit keeps its lines.
    s.from = QStringLiteral(
        " from (((BBpDbBm inner join BBpDbBmInfo on BBpDbBm.BillCode=BBpDbBmInfo.BillCode "
        " and BBpDbBm.ReciUnit= BBpDbBmInfo.ReciUnit and  BBpDbBm.OldUnit=BBpDbBmInfo.OldUnit) inner join fix_code as a"
        " on  BBpDbBmInfo.assettype=a.code) inner join UnitInfo as b on BBpDbBm.OldUnit=b.UnitCode)"
        " left join UnitInfo c on BBpDbBm.ReciUnit=c.UnitCode  where 0=0 ");
    // Sorts by the stored type, not by the word shown: 0, 1, 2 gives 调入, 调出, 变卖.
    s.order = QStringLiteral(" order by BBpDbBm.billtype,BBpDbBm.BillCode,BBpDbBm.OldUnit");
    const auto line = [](const char* column) { return QStringLiteral("BBpDbBmInfo.") + QString::fromLatin1(column); };
    const QString price = QStringLiteral("单价"), money = QStringLiteral("金额");
    // A receiver that matches no UnitCode has a null c.Unitname from the left join, so its column
    // shows the stored ReciUnit alone instead of code and name.
    s.columns = {
        {"单据类型", {},
         "case BBpDbBm.BillType when 0 then '调入' when 1 then '调出' when 2 then '变卖' else BBpDbBm.BillType end",
         ListColumn::Plain, {}, nullptr, 900},
        {"单据编号", {}, "BBpDbBm.BillCode", ListColumn::Plain, {}, nullptr, 1900},
        {"原单位", {}, CodeAndNameExpr("BBpDbBm.OldUnit", "b.Unitname"), ListColumn::Plain, {}, nullptr, 2000},
        {"接收单位", {},
         "case when c.Unitname is null then BBpDbBm.ReciUnit else " + CodeAndNameExpr("BBpDbBm.ReciUnit", "c.Unitname")
             + " end",
         ListColumn::Plain, {}, nullptr, 2000},
        {"资产类别", {}, "a.name"},
        {"资产名称", {}, line("AssetName"), ListColumn::Plain, {}, nullptr, 1800},
        {"规格型号", {}, line("AsseSpec")},
        {"计量单位", {}, line("AsseUnit"), ListColumn::Plain, {}, nullptr, 900},
        {"资产数量", {}, line("AsseNum"), ListColumn::Plain, {}, &QtyFormat},
        {"原值单价", price, line("PriceO"), ListColumn::Plain, {}, &PriceFormat, 1500},
        {"现值单价", price, line("PriceN"), ListColumn::Plain, {}, &PriceFormat, 1500},
        {"原值金额", money, line("MoneyO"), ListColumn::Plain, {}, &MoneyFormat, 1500},
        {"现值金额", money, line("MoneyN"), ListColumn::Plain, {}, &MoneyFormat, 1500},
        {"已用时间", {}, line("UseTime")},
        {"备注", {}, line("Notes"), ListColumn::Plain, {}, nullptr, 1800},
    };
    // The same three columns that tie a bill to its lines.
    s.keys = {QStringLiteral("BBpDbBm.BillCode"), QStringLiteral("BBpDbBm.OldUnit"), QStringLiteral("BBpDbBm.ReciUnit")};
    s.billWindow = QStringLiteral("FrmBBpDbBm.StartWindow");
    s.billCaption = QStringLiteral("报批单");
    s.twoLevel = true;
    s.getWhere = [](QString& where) { return FrmBBpDbBmCx::Default()->GetWhere(where); };
    s.unloadFilter = [] { FrmBBpDbBmCx::Unload(); };
    return s;
}

frmQDbBm::frmQDbBm(QWidget* parent) : BillListWindow(Spec(), parent) {}

void frmQDbBm::StartWindow(const QString& strSqlWhere) { Start(new frmQDbBm, strSqlWhere); }

}  // namespace zcgl
