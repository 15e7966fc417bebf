/*
 * Supplies the construction-completion bill filter as a spec that the base dialog gets in the
 * constructor. Bills are joined to their detail lines on the bill code alone, and the field
 * conditions are written to follow that where clause.
 */
#include "queries/FrmBConsBCx.h"

namespace zcgl {

using F = FilterField;

FilterSpec FrmBConsBCx::Spec()
{
    FilterSpec s;
    s.caption = QStringLiteral("基本建设竣工(入帐)单查询");
    s.testSelect = QStringLiteral(
        "select BConStru.BillCode from BConStru,BConStruInfo where BConStru.BillCode= BConStruInfo.BillCode  ");
    // The total is a sum of four columns: 100+50+0+0 gives 150 and passes a lower bound of 120. In
    // SQL the sum binds tighter than the comparison, so it needs no brackets, but one Null part
    // makes it Null and the row fails both bounds.
    s.fields = {
        {"TxtCode1", F::Text, " and BConStru.BillCode>= "},
        {"TxtCode2", F::Text, " and BConStru.BillCode<= "},
        // The departments in the table's own order.
        {"cboDept", F::CodeList, " and BConStru.dept_id  =  ", F::Quoted,
         QStringLiteral("select Dept_Id, dept_name from Dept_Info")},
        {"txtXmMc", F::Text, " and AssetName  like  ", F::Prefix},
        {"txtJe1", F::Amount, " and GovtM+UnionM+SelfM+OthM>= ", F::Number},
        {"txtJe2", F::Amount, " and GovtM+UnionM+SelfM+OthM<= ", F::Number},
        {"TxtSoilNo", F::Certificate, " and soilno="},
        {"TxtHouseNo", F::Certificate, " and HouseNo="},
        {"txtArea1", F::Area, " and StruArea>=", F::Number},
        {"txtArea2", F::Area, " and StruArea<=", F::Number},
        {"CboType", F::CodeList, " and AssetType like ", F::Prefix,
         QStringLiteral("select code, name from Fix_Code order by code")},
        {"TxtUsed", F::Text, " and Used  like  ", F::Prefix},
    };
    // The certificate row is no range: it pairs two separate fields, the second with its own
    // caption.
    s.rows = {
        {"单据编号：", "TxtCode1", "TxtCode2"},
        {"基建部门：", "cboDept"},
        {"项目名称：", "txtXmMc"},
        {"建筑面积：", "txtArea1", "txtArea2"},
        {"总 金 额：", "txtJe1", "txtJe2"},
        {"土地证号：", "TxtSoilNo", "TxtHouseNo", "房产证号： "},
        {"资产类别：", "CboType"},
        {"用    途：", "TxtUsed"},
    };
    return s;
}

FrmBConsBCx::FrmBConsBCx(QWidget* parent) : BillFilterDialog(Spec(), parent)
{
    Form_Load();
}

}  // namespace zcgl
