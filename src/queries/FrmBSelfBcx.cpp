/*
 * Supplies the self-made asset report filter as a spec that the base dialog gets in the
 * constructor. It reads a single table, with planned and actual figures side by side in the same
 * row, so no join is needed.
 */
#include "queries/FrmBSelfBcx.h"

namespace zcgl {

using F = FilterField;

FilterSpec FrmBSelfBcx::Spec()
{
    FilterSpec s;
    s.caption = QStringLiteral("自制固定资产报告(入账、入库)单查询");
    // The comparison of BillCode with itself holds for any row that has a code. It is there to
    // open a where clause, since the field conditions all start with " And ".
    s.testSelect = QStringLiteral("select BillCode from BSelfAssetIn Where BillCode= BillCode ");
    s.fields = {
        {"TxtJhDate1", F::Date, " And planDate   >="},
        {"TxtJhDate2", F::Date, " And planDate   <="},
        {"CboDept", F::CodeList, " And BSelfAssetIn.dept_id=", F::Quoted,
         QStringLiteral("select Dept_Id, Dept_Name from dept_info order by Dept_Id")},
        {"txtSpec", F::Text, " And AsseSpec like ", F::Prefix},
        {"TxtSJDate1", F::Date, " And FactDate   >="},
        {"TxtSJDate2", F::Date, " And FactDate   <="},
        {"TxtCode1", F::Text, " And BillCode>= "},
        {"TxtCode2", F::Text, " And BillCode<= "},
        {"cboZcLb", F::CodeList, " And AssetType  like  ", F::Prefix,
         QStringLiteral("select code, name from fix_code order by code")},
        {"txtZcMc", F::Text, " And AssetName  like  ", F::Prefix},
        {"txtJhJe1", F::Amount, " And planM>= ", F::Number},
        {"txtJhJe2", F::Amount, " And planM<= ", F::Number},
        {"txtSjJe1", F::Amount, " And FactM>= ", F::Number},
        {"txtSjJe2", F::Amount, " And FactM<= ", F::Number},
        {"txtCbJe1", F::Amount, " And TotalM>=", F::Number},
        {"txtCbJe2", F::Amount, " And TotalM<=", F::Number},
    };
    s.rows = {
        {"单据编号：", "TxtCode1", "TxtCode2"},
        {"制造部门：", "CboDept"},
        {"资产类别：", "cboZcLb"},
        {"资产名称：", "txtZcMc", "txtSpec", "规格型号："},
        {"批准日期：", "TxtJhDate1", "TxtJhDate2"},
        {"计划金额：", "txtJhJe1", "txtJhJe2"},
        {"完工日期：", "TxtSJDate1", "TxtSJDate2"},
        {"实际金额：", "txtSjJe1", "txtSjJe2"},
        {"成本合计：", "txtCbJe1", "txtCbJe2"},
    };
    // The planned and the finishing dates are two independent ranges, each with its own texts for
    // a malformed date and for a start after the end. The box names must match those in s.fields.
    FilterDateRange plan{"TxtJhDate1", "TxtJhDate2", false, "计划日期格式错误", "计划起始时间不能大于计划终止时间！", true};
    FilterDateRange fact{"TxtSJDate1", "TxtSJDate2", false, "完工日期格式错误", "完工起始时间不能大于完工终止时间！", true};
    s.dates = {plan, fact};
    return s;
}

FrmBSelfBcx::FrmBSelfBcx(QWidget* parent) : BillFilterDialog(Spec(), parent)
{
    Form_Load();
}

}  // namespace zcgl
