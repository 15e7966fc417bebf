/*
 * Describes the list of construction-completion bills for BillListWindow, which gets the spec from
 * the constructor. Each row joins a bill with one of its project lines and with the department
 * named on the bill; StartWindow starts the list with a condition text.
 */
#include "queries/frmQCons.h"

#include "common/AssetSettings.h"
#include "queries/FrmBConsBCx.h"

namespace zcgl {

ListSpec frmQCons::Spec()
{
    ListSpec s;
    s.caption = QStringLiteral("基本建设竣工(入帐)单查询");
    // These are inner joins: a bill without lines, or with a dept_id that is not in dept_info,
    // gives no row.
    s.from = QStringLiteral(" from BConStru,BConStruInfo,dept_info a  where BConStru.BillCode=BConStruInfo.BillCode and "
                            "BConStru.dept_id=a.dept_id ");
    // One text shared by the four funding columns, so that their group heading is the same for
    // each.
    const QString funds = QStringLiteral("经费来源");
    s.columns = {
        {"单据编号", {}, "BConStruInfo.BillCode", ListColumn::Plain, {}, nullptr, 1700},
        {"基建部门", {}, "a.dept_name"},
        {"工程项目", {}, "BConStruInfo.AssetName", ListColumn::Plain, {}, nullptr, 1800},
        {"单位", {}, "BConStruInfo.AsseUnit", ListColumn::Plain, {}, nullptr, 700},
        {"建筑面积(㎡)", {}, "BConStruInfo.StruArea", ListColumn::Plain, {}, &GridMoneyFormat2},
        {"政府补助", funds, "BConStruInfo.GovtM", ListColumn::Plain, {}, &MoneyFormat},
        {"工会补助", funds, "BConStruInfo.UnionM", ListColumn::Plain, {}, &MoneyFormat},
        {"自筹经费", funds, "BConStruInfo.SelfM", ListColumn::Plain, {}, &MoneyFormat},
        {"其它经费", funds, "BConStruInfo.OthM", ListColumn::Plain, {}, &MoneyFormat},
        {"土地证号", {}, "BConStruInfo.SoilNo"},
        {"房产证号", {}, "BConStruInfo.HouseNo"},
        {"用途", {}, "BConStruInfo.Used"},
        {"备注", {}, "BConStruInfo.Notes", ListColumn::Plain, {}, nullptr, 2000},
    };
    s.billWindow = QStringLiteral("FrmBConsB.StartWindow");
    s.billCaption = QStringLiteral("竣工单");
    // Goes with the group texts above: the funding columns have a heading over their own.
    s.twoLevel = true;
    s.getWhere = [](QString& where) { return FrmBConsBCx::Default()->GetWhere(where); };
    return s;
}

frmQCons::frmQCons(QWidget* parent) : BillListWindow(Spec(), parent) {}

void frmQCons::StartWindow(const QString& strSqlWhere) { Start(new frmQCons, strSqlWhere); }

}  // namespace zcgl
