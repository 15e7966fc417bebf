/*
 * Describes the filter dialog for increase bills as data: the fields with the SQL clause each
 * contributes, their layout in rows, and the date range. The constructor hands that description to
 * the base dialog, runs Form_Load and then presets the two dates.
 */
#include "queries/FrmBAddBCx.h"

#include <QDate>

#include "common/Formatting.h"

namespace zcgl {

using F = FilterField;

FilterSpec FrmBAddBCx::Spec()
{
    FilterSpec s;
    s.caption = QStringLiteral("固定资产增加（入帐、入库）单查询设置");
    // Ends inside its where clause, so the " and" clauses of the fields can follow directly.
    s.testSelect = QStringLiteral("select BAddB.BillCode from BAddB,BAddBInfo where BAddB.BillCode= BAddBInfo.BillCode  ");
    const QString classes = QStringLiteral("select code, name from fix_code order by code");
    s.fields = {
        {"txtdate1", F::Date, " and ADDate   >="},
        {"txtdate2", F::Date, " and ADDate   <="},
        {"TxtCode1", F::Text, " and BAddB.BillCode>= "},
        {"TxtCode2", F::Text, " and BAddB.BillCode<= "},
        {"cboZcLb", F::CodeList, " and AssetType  like  ", F::Prefix, classes, {}, false, true},
        {"cboSource", F::NameList, " and AsseSource  =  ", F::Quoted,
         QStringLiteral("select code, chan_type from fix_chan_type order by code"), {}, false, true},
        {"txtZcMc", F::Text, " and AssetName  like  ", F::Contains},
        {"txtJe1", F::Amount, " and AsseMoney>= ", F::Number},
        {"txtJe2", F::Amount, " and AsseMoney<= ", F::Number},
        {"txtspec", F::Text, " and AsseSpec like ", F::Prefix},
    };
    // Rows refer to fields by the names given above, so a renamed field has to change here and in
    // the date range too. The asset name row pairs two different fields and gives the second its
    // own label.
    s.rows = {
        {"日    期：", "txtdate1", "txtdate2"},
        {"单据编号：", "TxtCode1", "TxtCode2"},
        {"资产类别：", "cboZcLb"},
        {"资产名称： ", "txtZcMc", "txtspec", "规格型号："},
        {"来    源：", "cboSource"},
        {"金    额： ", "txtJe1", "txtJe2"},
    };
    FilterDateRange dates{"txtdate1", "txtdate2"};
    dates.required = true;
    s.dates = {dates};
    return s;
}

FrmBAddBCx::FrmBAddBCx(QWidget* parent) : BillFilterDialog(Spec(), parent)
{
    Form_Load();
    // From the first of this month to today, by the computer's clock.
    const QDate today = QDate::currentDate();
    // On 15 March the range runs from 1 March to 15 March. Both ends come from one reading of the
    // clock, so they cannot fall in different months at midnight.
    SetField(QStringLiteral("txtdate1"), DateText(QDate(today.year(), today.month(), 1)));
    SetField(QStringLiteral("txtdate2"), DateText(today));
}

}  // namespace zcgl
