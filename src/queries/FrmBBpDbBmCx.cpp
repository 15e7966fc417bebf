/*
 * Describes the transfer and sale bill filter as data: Spec lists the fields, the condition that
 * goes with each one and the rows they stand in, and the constructor hands that spec to the base
 * dialog. The conditions begin with " and ", so they need the where clause of testSelect in front
 * of them. Once the dialog is loaded, a choice of bill type runs CboDjlx_Click, which swaps the
 * receiver list.
 */
#include "queries/FrmBBpDbBmCx.h"

#include <QComboBox>

namespace zcgl {

using F = FilterField;

namespace {

const QString OwnUnits = QStringLiteral("UnitLevel=0 and IfOther =0");

}  // namespace

FilterSpec FrmBBpDbBmCx::Spec()
{
    FilterSpec s;
    s.caption = QStringLiteral("调拨、变卖（出租、投资）报批（入帐）单查询设置");
    s.testSelect = QStringLiteral("select BBpDbBm.BillCode from BBpDbBm,BBpDbBmInfo where BBpDbBm.BillCode= "
                                  "BBpDbBmInfo.BillCode  and  BBpDbBm.OldUnit= BBpDbBmInfo.OldUnit and  "
                                  "BBpDbBm.ReciUnit= BBpDbBmInfo.ReciUnit ");
    // AssetType, AssetName, MoneyO and MoneyN carry no table name, so each may exist in only one
    // of the two joined tables. BillType is written by position, so the order of its entries
    // matters.
    s.fields = {
        {"CboYdw", F::CodeList, " and BBpDbBm.OldUnit  =  ", F::Quoted, UnitListSql(OwnUnits + u' '), {}, false, true},
        // A sale's receiver may be free text: containing the code part is enough.
        {"CboJsDw", F::CodeList, " and BBpDbBm.ReciUnit  like  ", F::Contains, UnitListSql(QStringLiteral("UnitLevel=0 ")),
         {}, true, true},
        {"CboDjlx", F::FixedList, " and BBpDbBm.BillType  =  ", F::Position, {}, {"调入", "调出", "变卖"}},
        {"TxtCode1", F::Text, " and BBpDbBm.BillCode>= "},
        {"TxtCode2", F::Text, " and BBpDbBm.BillCode<= "},
        {"cboZcLb", F::CodeList, " and AssetType  like  ", F::Prefix,
         QStringLiteral("select code, name from fix_code order by code"), {}, false, true},
        {"txtZcMc", F::Text, " and AssetName  like  ", F::Contains},
        {"txtJe1", F::Amount, " and MoneyO>= ", F::Number},
        {"txtJe2", F::Amount, " and MoneyO<= ", F::Number},
        {"TxtXzJe1", F::Amount, " and MoneyN>= ", F::Number},
        {"TxtXzJe2", F::Amount, " and MoneyN<= ", F::Number},
    };
    s.rows = {
        {"单据类型：", "CboDjlx"},
        {"原 单 位：", "CboYdw"},
        {"接受单位：", "CboJsDw"},
        {"资产类别：", "cboZcLb"},
        {"资产名称：", "txtZcMc"},
        {"单据编号：", "TxtCode1", "TxtCode2"},
        {"原值金额：", "txtJe1", "txtJe2"},
        {"现值金额：", "TxtXzJe1", "TxtXzJe2"},
    };
    return s;
}

FrmBBpDbBmCx::FrmBBpDbBmCx(QWidget* parent) : BillFilterDialog(Spec(), parent)
{
    Form_Load();
    SetField(QStringLiteral("CboYdw"), QString());
    SetField(QStringLiteral("CboJsDw"), QString());
    // activated fires for a user's choice only; code that sets the type must call CboDjlx_Click
    // itself.
    connect(qobject_cast<QComboBox*>(Field(QStringLiteral("CboDjlx"))), &QComboBox::activated, this,
            [this] { CboDjlx_Click(); });
}

void FrmBBpDbBmCx::CboDjlx_Click()
{
    const QString type = qobject_cast<QComboBox*>(Field(QStringLiteral("CboDjlx")))->currentText();
    // A blank type or 变卖 is no transfer and gets the wider list, the one Spec starts with.
    const bool transfer = type == QStringLiteral("调出") || type == QStringLiteral("调入");
    RefillList(QStringLiteral("CboJsDw"), UnitListSql(transfer ? OwnUnits : QStringLiteral("UnitLevel=0")));
}

}  // namespace zcgl
