/*
 * Describes the list of decrease and requisition bills for BillListWindow. The bill lines supply
 * only the use and the note; name, model, unit, quantity and value are read from the card itself
 * through the join on card, and the class name from the card's code.
 */
#include "queries/frmQDec.h"

#include "common/AssetSettings.h"
#include "queries/FrmBDecBCx.h"

namespace zcgl {

ListSpec frmQDec::Spec()
{
    ListSpec s;
    s.caption = QStringLiteral("固定资产减少、领用（出库）单查询");
    // With inner joins, a line whose card is no longer in fix_card drops out of the list.
    s.from = QStringLiteral(" from BDelB,BDelBInfo,dept_info,fix_card,fix_code where BDelBInfo.BillCode=BDelB.BillCode "
                            "and dept_info.dept_id=BDelB.dept_id and bdelbinfo.card=fix_card.card and "
                            "fix_code.code=fix_card.code ");
    // Unit price and amount both start from fix_card.value; the price column also names
    // fix_card.Numb as its quantity.
    s.columns = {
        {"单据类型", {}, "BDelB.BillType", ListColumn::Plain, {}, nullptr, 900},
        {"单据编号", {}, "BDelBInfo.BillCode", ListColumn::Plain, {}, nullptr, 1700},
        {"使用部门", {}, "dept_info.dept_name"},
        {"资产类别", {}, "fix_code.name"},
        {"资产名称", {}, "fix_card.e_Name", ListColumn::Plain, {}, nullptr, 1800},
        {"规格型号", {}, "fix_card.e_Type"},
        {"计量单位", {}, "fix_card.e_Unit", ListColumn::Plain, {}, nullptr, 900},
        {"资产数量", {}, "fix_card.Numb", ListColumn::Qty, {}, &QtyFormat},
        {"原值单价", {}, "fix_card.value", ListColumn::UnitPrice, "fix_card.Numb", &PriceFormat, 1500},
        {"原值金额", {}, "fix_card.value", ListColumn::Money, {}, &MoneyFormat, 1500},
        {"资产用途", {}, "BDelBInfo.AsseUse"},
        {"备注", {}, "BDelBInfo.AsseNote", ListColumn::Plain, {}, nullptr, 2000},
    };
    // Counted from 0: the bill type takes column 0, so the bill code is in column 1.
    s.billCodeColumn = 1;
    s.billWindow = QStringLiteral("FrmBDecB.StartWindow");
    s.billCaption = QStringLiteral("减少单");
    s.getWhere = [](QString& where) { return FrmBDecBCx::Default()->GetWhere(where); };
    return s;
}

frmQDec::frmQDec(QWidget* parent) : BillListWindow(Spec(), parent) {}

void frmQDec::StartWindow(const QString& strSqlWhere) { Start(new frmQDec, strSqlWhere); }

}  // namespace zcgl
