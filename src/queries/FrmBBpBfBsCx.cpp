/*
 * Describes the filter dialog for scrap and loss bills: its fields with their SQL clauses, the
 * rows they stand in, and a unit list that depends on the login state. The constructor passes this
 * to the base dialog, runs Form_Load and then empties the unit field.
 */
#include "queries/FrmBBpBfBsCx.h"

#include "shell/LoginState.h"

namespace zcgl {

using F = FilterField;

FilterSpec FrmBBpBfBsCx::Spec()
{
    FilterSpec s;
    s.caption = QStringLiteral("报废、报损及非正常损失报批（入帐）单查询设置");
    // Bills and their lines are joined on unit as well as number, so equal bill numbers of two
    // units are not mixed.
    s.testSelect = QStringLiteral("select BBpBfBs.BillCode from BBpBfBs,BBpBfBsInfo where BBpBfBs.BillCode= "
                                  "BBpBfBsInfo.BillCode  and  BBpBfBs.BpUnit= BBpBfBsInfo.BpUnit ");
    // Unless OwnIsTraUnit is set, units with a nonzero IfTraUnit are left out of the list.
    const QString units = OwnIsTraUnit ? QStringLiteral("UnitLevel=0 and IfOther =0")
                                       : QStringLiteral("UnitLevel=0 and IfTraUnit =0 and IfOther =0");
    s.fields = {
        {"CboDw", F::CodeList, " and BBpBfBs.BpUnit  =  ", F::Quoted, UnitListSql(units)},
        {"TxtCode1", F::Text, " and BBpBfBs.BillCode>= "},
        {"TxtCode2", F::Text, " and BBpBfBs.BillCode<= "},
        {"cboZcLb", F::CodeList, " and AssetType  like  ", F::Prefix,
         QStringLiteral("select code, name from fix_code order by code"), {}, false, true},
        {"txtZcMc", F::Text, " and AssetName  like  ", F::Contains},
        {"txtJe1", F::Amount, " and AsseM>= ", F::Number},
        {"txtJe2", F::Amount, " and AsseM<= ", F::Number},
    };
    s.rows = {
        {"单    位：", "CboDw"},
        {"资产类别：", "cboZcLb"},
        {"资产名称：", "txtZcMc"},
        {"单据编号：", "TxtCode1", "TxtCode2"},
        {"金    额：", "txtJe1", "txtJe2"},
    };
    return s;
}

FrmBBpBfBsCx::FrmBBpBfBsCx(QWidget* parent) : BillFilterDialog(Spec(), parent)
{
    Form_Load();
    SetField(QStringLiteral("CboDw"), QString());
}

}  // namespace zcgl
