/*
 * Describes one joined query as a ListSpec and shows it in a list window. Spec() supplies the FROM
 * clause, columns, keys, bill window name and filter callback; the constructor passes them to
 * BillListWindow, and StartWindow hands a new window and the caller's condition to Start. The
 * column expressions rely on the table names and the aliases a and b set in the FROM text, so both
 * must change together.
 */
#include "queries/frmQPyPkBp.h"

#include "common/AssetSettings.h"
#include "queries/FrmBBpPyPkCx.h"

namespace zcgl {

ListSpec frmQPyPkBp::Spec()
{
    ListSpec s;
    s.caption = QStringLiteral("盘盈盘亏报批（入帐）单查询");
    // The text already holds a WHERE with its joins. They are inner joins: a line whose assettype
    // has no fix_code row, or whose BpUnit has no UnitInfo row, drops out of the list.
    s.from = QStringLiteral(" from BBpPyPk,BBpPyPkInfo,fix_code a,UnitInfo b where "
                            " BBpPyPk.BillCode=BBpPyPkInfo.BillCode and BBpPyPk.BpUnit=BBpPyPkInfo.BpUnit "
                            " and BBpPyPk.BpUnit=b.UnitCode and BBpPyPkInfo.assettype=a.code ");
    const auto line = [](const char* column) { return QStringLiteral("BBpPyPkInfo.") + QString::fromLatin1(column); };
    // Price, book and actual figures show nothing for 0; surplus and deficit show 0 for none.
    const auto blankZero = [&](const char* column) { return "nullif(" + line(column) + ",0)"; };
    const auto zeroNull = [&](const char* column) { return "ifnull(" + line(column) + ",0)"; };
    // The qty and value captions occur four times, so the second caption of each entry is what
    // tells the pairs apart.
    const QString book = QStringLiteral("  账  存  "), fact = QStringLiteral("  实  存  "),
                  surplus = QStringLiteral("  盘  盈  "), deficit = QStringLiteral("  盘  亏  "),
                  qty = QStringLiteral("  数 量  "), value = QStringLiteral("  原 值  ");
    s.columns = {
        {"单据类型", {}, "case BBpPyPk.BillType when 0 then '盘盈' when 1 then '盘亏' else BBpPyPk.BillType end",
         ListColumn::Plain, {}, nullptr, 900},
        {"单据编号", {}, "BBpPyPk.BillCode", ListColumn::Plain, {}, nullptr, 1900},
        {"报批单位", {}, CodeAndNameExpr("BBpPyPk.BpUnit", "b.Unitname"), ListColumn::Plain, {}, nullptr, 2000},
        {"资产类别", {}, "a.name"},
        {"资产名称", {}, line("AssetName"), ListColumn::Plain, {}, nullptr, 1800},
        {"规格型号", {}, line("AsseSpec")},
        {"计量单位", {}, line("AsseUnit"), ListColumn::Plain, {}, nullptr, 900},
        {"资产单价", {}, blankZero("price"), ListColumn::Plain, {}, &PriceFormat, 1300},
        {qty, book, blankZero("AccNum"), ListColumn::Plain, {}, &QtyFormat, 1000},
        {value, book, blankZero("AccM"), ListColumn::Plain, {}, &GridMoneyFormat, 1400},
        {qty, fact, blankZero("FactNum"), ListColumn::Plain, {}, &QtyFormat, 1000},
        {value, fact, blankZero("FactM"), ListColumn::Plain, {}, &GridMoneyFormat, 1400},
        {qty, surplus, zeroNull("AddNum"), ListColumn::Plain, {}, &QtyFormat, 1000},
        {value, surplus, zeroNull("AddM"), ListColumn::Plain, {}, &GridMoneyFormat, 1400},
        {qty, deficit, zeroNull("LoseNum"), ListColumn::Plain, {}, &QtyFormat, 1000},
        {value, deficit, zeroNull("LoseM"), ListColumn::Plain, {}, &GridMoneyFormat, 1400},
        {"原因", {}, line("Resume"), ListColumn::Plain, {}, nullptr, 1800},
    };
    // Bill lines join on both columns, so the code alone does not identify a bill.
    s.keys = {QStringLiteral("BBpPyPk.BillCode"), QStringLiteral("BBpPyPk.BpUnit")};
    s.billWindow = QStringLiteral("FrmBBpPyPk.StartWindow");
    s.billCaption = QStringLiteral("报批单");
    s.twoLevel = true;
    // Default() is called when the filter runs, not when the spec is built.
    s.getWhere = [](QString& where) { return FrmBBpPyPkCx::Default()->GetWhere(where); };
    return s;
}

frmQPyPkBp::frmQPyPkBp(QWidget* parent) : BillListWindow(Spec(), parent) {}

void frmQPyPkBp::StartWindow(const QString& strSqlWhere) { Start(new frmQPyPkBp, strSqlWhere); }

}  // namespace zcgl
