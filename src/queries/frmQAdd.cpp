/*
 * Describes the list of increase bills as data: the tables, the columns, the bill window to open
 * and the condition dialog. Spec gathers this, the constructor hands it to BillListWindow, and
 * StartWindow starts a new list with a condition text.
 */
#include "queries/frmQAdd.h"

#include "common/AssetSettings.h"
#include "queries/FrmBAddBCx.h"

namespace zcgl {

ListSpec frmQAdd::Spec()
{
    ListSpec s;
    s.caption = QStringLiteral("固定资产增加（入帐、入库）单查询");
    s.from = QStringLiteral(" from BAddB,BAddBInfo,fix_code b where BAddB.BillCode=BAddBInfo.BillCode and "
                            "BAddBInfo.assettype=b.code ");
    // The fields are positional, so a column that sets only a width must still fill those before
    // it. A column that stops after its expression takes the defaults for the rest.
    s.columns = {
        {"单据编号", {}, "BAddBInfo.BillCode", ListColumn::Plain, {}, nullptr, 1700},
        {"资产类别", {}, "b.name"},
        {"资产名称", {}, "BAddBInfo.AssetName", ListColumn::Plain, {}, nullptr, 1800},
        {"规格型号", {}, "BAddBInfo.AsseSpec"},
        {"计量单位", {}, "BAddBInfo.AsseUnit", ListColumn::Plain, {}, nullptr, 900},
        {"资产数量", {}, "BAddBInfo.Numb", ListColumn::Plain, {}, &QtyFormat},
        {"原值单价", {}, "BAddBInfo.Price", ListColumn::Plain, {}, &PriceFormat, 1500},
        {"原值金额", {}, "BAddBInfo.AsseMoney", ListColumn::Plain, {}, &MoneyFormat, 1500},
        {"资产来源", {}, "BAddBInfo.AsseSource"},
        {"备注", {}, "BAddBInfo.AsseNote", ListColumn::Plain, {}, nullptr, 2000},
    };
    s.billWindow = QStringLiteral("FrmBAddB.StartWindow");
    s.billCaption = QStringLiteral("增加单");
    s.billTip = QStringLiteral("查看增加单");
    // Default() is called only when the list asks for a condition, not while the spec is built.
    s.getWhere = [](QString& where) { return FrmBAddBCx::Default()->GetWhere(where); };
    s.unloadFilter = [] { FrmBAddBCx::Unload(); };
    return s;
}

frmQAdd::frmQAdd(QWidget* parent) : BillListWindow(Spec(), parent) {}

void frmQAdd::StartWindow(const QString& strSqlWhere) { Start(new frmQAdd, strSqlWhere); }

}  // namespace zcgl
