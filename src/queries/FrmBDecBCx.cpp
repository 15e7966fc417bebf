/*
 * Supplies the decrease and requisition bill filter as a spec that the base dialog gets in the
 * constructor. A bill reaches its detail lines by bill code and, through them, the asset card by
 * Card, so conditions on the card's name, class or price select bills too.
 */
#include "queries/FrmBDecBCx.h"

namespace zcgl {

using F = FilterField;

FilterSpec FrmBDecBCx::Spec()
{
    FilterSpec s;
    s.caption = QStringLiteral("固定资产减少、领用（出库）单查询设置");
    s.testSelect = QStringLiteral("select BDelB.BillCode From BDelB,BDelBInfo,Fix_Card Where BDelB.BillCode= "
                                  "BDelBInfo.BillCode And BDelBInfo.Card=Fix_Card.Card ");
    // The amount is unit price times count: a price of 1200 and a count of 3 give 3600, within
    // bounds of 3000 and 4000. The bill type is compared as quoted text, so its two entries must
    // match the stored words.
    s.fields = {
        {"txtdate1", F::Date, " and DelDate   >="},
        {"txtdate2", F::Date, " and DelDate   <="},
        {"TxtCode1", F::Text, " and BDelB.BillCode>= "},
        {"TxtCode2", F::Text, " and BDelB.BillCode<= "},
        {"CmbDept", F::CodeList, " and BDelB.Dept_Id= ", F::Quoted,
         QStringLiteral("select Dept_Id, Dept_Name from dept_info order by Dept_Id"), {}, true},
        {"CboType", F::FixedList, " and BDelB.BillType= ", F::Quoted, {}, {"减少", "领用"}, true},
        {"cboZcLb", F::CodeList, " and Fix_Card.Code like ", F::Prefix,
         QStringLiteral("select code, name from fix_code order by code")},
        {"txtZcMc", F::Text, " and Fix_Card.E_Name like ", F::Prefix},
        {"Text1", F::Text, " and Fix_Card.E_Unit like ", F::Prefix},
        {"Text2", F::Text, " and Fix_Card.E_Type like ", F::Prefix},
        {"Text3", F::Text, " and BDelBInfo.AsseUse like ", F::Prefix},
        {"Text4", F::Text, " and BDelBInfo.AsseNote like ", F::Prefix},
        {"txtJe1", F::Amount, " and Fix_Card.fix_dj*Fix_Card.numb>= ", F::Number},
        {"txtJe2", F::Amount, " and Fix_Card.fix_dj*Fix_Card.numb<= ", F::Number},
    };
    // Text2 is the model and stands before Text1, the unit; swapping them here would put the
    // captions on the wrong conditions.
    s.rows = {
        {"单据类型：", "CboType"},
        {"单据日期：", "txtdate1", "txtdate2"},
        {"单据编号：", "TxtCode1", "TxtCode2"},
        {"使用部门：", "CmbDept"},
        {"资产类别：", "cboZcLb"},
        {"资产名称： ", "txtZcMc"},
        {"资产型号：", "Text2", "Text1", "资产单位："},
        {"合计金额：", "txtJe1", "txtJe2"},
        {"用    途：", "Text3"},
        {"备    注：", "Text4"},
    };
    s.dates = {FilterDateRange{"txtdate1", "txtdate2"}};
    return s;
}

FrmBDecBCx::FrmBDecBCx(QWidget* parent) : BillFilterDialog(Spec(), parent)
{
    Form_Load();
}

}  // namespace zcgl
