/*
 * Supplies the stocktaking bill filter as a spec that the base dialog gets in the constructor. The
 * bill and its detail lines are joined on bill code and unit, and the field conditions, which
 * begin with " and ", narrow that join.
 */
#include "queries/FrmBBpPyPkCx.h"

#include "shell/LoginState.h"

namespace zcgl {

using F = FilterField;

FilterSpec FrmBBpPyPkCx::Spec()
{
    FilterSpec s;
    s.caption = QStringLiteral("固定资产盘盈盘亏报批（入帐）单查询设置");
    s.testSelect = QStringLiteral("select BBpPyPk.BillCode from BBpPyPk,BBpPyPkInfo where BBpPyPk.BillCode= "
                                  "BBpPyPkInfo.BillCode  and  BBpPyPk.BpUnit= BBpPyPkInfo.BpUnit ");
    // A login unit without the OwnIsTraUnit flag gets the narrower list, which drops the units
    // with IfTraUnit set.
    const QString units = OwnIsTraUnit ? QStringLiteral("UnitLevel=0 and IfOther =0 ")
                                       : QStringLiteral("UnitLevel=0 and IfTraUnit =0 and IfOther =0 ");
    // Surplus and deficit amounts are separate columns: txtJe1 and txtJe2 bound AddM, TxtXzJe1 and
    // TxtXzJe2 bound LoseM.
    s.fields = {
        {"CboDw", F::CodeList, " and BBpPyPk.BpUnit  = ", F::Quoted, UnitListSql(units), {}, false, true},
        {"CboDjLx", F::FixedList, " and BBpPyPk.BillType  =  ", F::Position, {}, {"盘盈", "盘亏"}},
        {"TxtCode1", F::Text, " and BBpPyPk.BillCode>= "},
        {"TxtCode2", F::Text, " and BBpPyPk.BillCode<= "},
        {"cboZcLb", F::CodeList, " and AssetType  like  ", F::Prefix,
         QStringLiteral("select code, name from fix_code order by code"), {}, false, true},
        {"txtZcMc", F::Text, " and AssetName  like  ", F::Contains},
        {"txtJe1", F::Amount, " and AddM>= ", F::Number},
        {"txtJe2", F::Amount, " and AddM<= ", F::Number},
        {"TxtXzJe1", F::Amount, " and LoseM>= ", F::Number},
        {"TxtXzJe2", F::Amount, " and LoseM<= ", F::Number},
    };
    // Rows refer to fields by name, so renaming a field means changing both lists.
    s.rows = {
        {"单据类型：", "CboDjLx"},
        {"单    位：", "CboDw"},
        {"资产类别：", "cboZcLb"},
        {"资产名称：", "txtZcMc"},
        {"单据编号：", "TxtCode1", "TxtCode2"},
        {"盘盈金额：", "txtJe1", "txtJe2"},
        {"盘亏金额：", "TxtXzJe1", "TxtXzJe2"},
    };
    return s;
}

FrmBBpPyPkCx::FrmBBpPyPkCx(QWidget* parent) : BillFilterDialog(Spec(), parent)
{
    Form_Load();
    SetField(QStringLiteral("CboDw"), QString());
}

}  // namespace zcgl
