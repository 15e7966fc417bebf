/*
 * Turns a self-made asset report between its BSelfAssetIn row and a map of texts keyed by column
 * name. One column table drives the reading, the number checks and the writing, so a column
 * entered there takes part in all three. The stamp taken at reading travels with the texts and
 * comes back at the save, where GuardBill gets it and where its being empty means a new report.
 * CheckSelfBill belongs before WriteSelfBill, because the write converts the texts without naming
 * a field to the user. The last functions compute the totals and products that the amount boxes
 * show.
 */
#include "bills/SelfBillData.h"

#include <QDate>
#include <cmath>

#include "common/BooksWrite.h"
#include "common/Formatting.h"
#include "common/ListSpelling.h"
#include "common/Periods.h"
#include "platform/AmountEntry.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

const BillTables& SelfBillTables()
{
    static const BillTables tables{QStringLiteral("BSelfAssetIn"), QString(), QStringLiteral("BSelfCard")};
    return tables;
}

const QList<SelfColumn>& SelfBillColumns()
{
    using K = SelfKind;
    // The order matters twice: a save adds the columns in it, and the number loop of CheckSelfBill
    // names the first fault in it. The caption is the wording of that fault and the control is
    // where the focus goes.
    static const QList<SelfColumn> columns = {
        {"dept_id", K::Text, "CboDept", "制造部门"},         {"Attis", K::Number, "TxtAtt", "附件"},
        {"BillCode", K::Text, "TxtYno", "编号"},             {"Principal1", K::Text, "TxtPrincipal1", "负责人"},
        {"TransPer1", K::Text, "TxtTransPer1", "经办人"},    {"CwDate", K::Date, "TxtDate1", "日期"},
        {"Principal2", K::Text, "TxtPrincipal2", "负责人"},  {"TransPer2", K::Text, "TxtTransPer2", "经办人"},
        {"ZcDate", K::Date, "TxtDate2", "日期"},             {"Principal3", K::Text, "TxtPrincipal3", "负责人"},
        {"TransPer3", K::Text, "TxtTransPer3", "经办人"},    {"JjDate", K::Date, "TxtDate3", "日期"},
        {"AssetName", K::Text, "Text1", "资产名称"},         {"AssetType", K::Text, "Combo1", "类别"},
        {"AsseSpec", K::Text, "Text6", "规格型号"},          {"planDate", K::Date, "DateW1", "批准日期"},
        {"planUnit", K::Text, "Text3", "计划单位"},          {"planNum", K::Number, "Text4", "计划数量"},
        {"planPrice", K::Number, "Text2", "计划单价"},       {"planM", K::Number, "Text5", "计划金额"},
        {"planMan", K::Text, "Text7", "批准依据"},           {"FactUnit", K::Text, "Text8", "实际单位"},
        {"FactNum", K::Number, "Text9", "实际数量"},         {"FactPrice", K::Number, "Text10", "实际单价"},
        {"FactM", K::Number, "Text11", "实际金额"},          {"FactDate", K::Date, "DateW2", "完工日期"},
        {"MaterM", K::Number, "Text12", "材料费"},           {"ManM", K::Number, "Text13", "人工费"},
        {"OthM", K::Number, "Text14", "其他费"},             {"TotalM", K::Number, "Text15", "合计"},
        {"Notes", K::Text, "Text16", "备注"},
    };
    return columns;
}

QString SelfAmountText(double value)
{
    // Two decimals and no thousands separator: 1234.5 gives "1234.50" and 0 gives "0.00". A caller
    // that wants a blank for 0 must test for it first, as SelfProduct does.
    return Format(QVariant(value), QStringLiteral("###0.00"));
}

std::optional<SelfBill> ReadSelfBill(const QString& code)
{
    // Taken before the row. A change that falls between the two reads can then leave an old stamp
    // beside new texts, but not a new stamp beside old ones.
    const BillStamp stamp = ReadBillStamp(SelfBillTables(), code);
    Recordset rs;
    // Left joins keep the report readable when its class or department code is no longer listed;
    // inner joins would make such a report look as if it did not exist.
    DataOpenRsVar(rs,
                  QStringLiteral("Select a.*, b.name as ClassName, d.dept_name as DeptName From BSelfAssetIn a "
                                 "Left Join fix_code b On a.AssetType=b.code "
                                 "Left Join dept_info d On a.dept_id=d.dept_id Where a.BillCode=?"),
                  {code});
    if (rs.Eof())
        return std::nullopt;
    // Quantities keep the decimals they were stored with; the "0.00" of the amounts would cut
    // 1.375 to two places.
    static const QStringList asStored = {"planNum", "FactNum"};
    SelfBill bill;
    bill.stamp = stamp;
    for (const SelfColumn& c : SelfBillColumns()) {
        const QVariant v = rs[c.column].value();
        // A Null number takes this branch too, so it shows as empty and not as "0.00".
        if (c.kind != SelfKind::Number || v.isNull())
            bill[c.column] = NullText(v);
        else if (c.column == QLatin1String("Attis"))
            bill[c.column] = v.toDouble() > 0 ? ValueText(v) : QString();
        else if (asStored.contains(c.column))
            bill[c.column] = ValueText(v);
        else
            bill[c.column] = Format(v, QStringLiteral("0.00"));
    }
    // These two names are for display. They are not in SelfBillColumns, so a save does not write
    // them back.
    bill["DeptName"] = NullText(rs["DeptName"].value());
    bill["ClassName"] = NullText(rs["ClassName"].value());
    return bill;
}

namespace {

bool IsDateText(const QString& text)
{
    // The calendar is checked as well as the form: 2023-02-29 is refused.
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

}  // namespace

// Returns at the first failure, so the order of the tests decides what the user is told. Presence
// comes before form, and form before range, which gives an empty quantity, a mistyped one and a
// zero one a message each.
BillCheck CheckSelfBill(const SelfBill& b)
{
    auto fault = [](const QString& text, const QString& field, const QString& title = QStringLiteral("错误提示")) {
        return BillFault{text, title, field};
    };
    if (b.value("dept_id").isEmpty())
        return fault(QStringLiteral("请选择制造部门！"), "CboDept");
    if (b.value("AssetName").isEmpty())
        return fault(QStringLiteral("请录入资产名称！"), "Text1");
    if (b.value("AssetType").isEmpty())
        return fault(QStringLiteral("请选择资产类别！"), "Combo1");
    if (b.value("FactNum").isEmpty())
        return fault(QStringLiteral("实际数量不能为空！"), "Text9");
    // Reads a text with the same limit the save uses, so what passes here is what EntryValue later
    // gets.
    const auto kept = [&b](const char* column) { return ReadEntry(b.value(column), LineLimit); };
    if (kept("FactNum").wrong())
        return fault(AmountWrongText(QStringLiteral("实际数量")), "Text9");
    // A too large quantity is let through on purpose: it must not be told as "not above 0". The
    // number loop further down names it with the digit limit instead.
    if (!kept("FactNum").tooLarge() && kept("FactNum").value_or(Money()) <= Money())
        return fault(QStringLiteral("实际数量必须大于0！"), "Text9");
    if (b.value("FactPrice").isEmpty())
        return fault(QStringLiteral("实际单价不能为空！"), "Text10");
    if (kept("FactPrice").wrong())
        return fault(AmountWrongText(QStringLiteral("实际单价")), "Text10");
    // Same rule as for the quantity: "0.00" is refused here, an oversized price is left to the
    // number loop.
    if (!kept("FactPrice").tooLarge() && kept("FactPrice").value_or(Money()) <= Money())
        return fault(QStringLiteral("实际单价必须大于0！"), "Text10");
    const struct {
        const char* column;
        const char* field;
        const char* text;
    } dates[] = {
        {"planDate", "DateW1", "批准日期格式错误！"},
        {"FactDate", "DateW2", "完工日期格式错误！"},
        {"CwDate", "TxtDate1", "财务部门审核日期格式错误！"},
        {"ZcDate", "TxtDate2", "资产部门验收日期格式错误！"},
    };
    // These four dates may stay empty; only a filled one has to be a real date. JjDate is tested
    // apart because it is required.
    for (const auto& d : dates) {
        const QString text = b.value(d.column);
        if (!text.isEmpty() && !IsDateText(text))
            return fault(QString::fromUtf8(d.text), d.field);
    }
    QString jj = b.value("JjDate");
    if (jj.isEmpty())
        return fault(QStringLiteral("基建部门日期不能为空！"), "TxtDate3");
    if (!IsDateText(jj))
        return fault(QStringLiteral("基建部门日期格式错误！"), "TxtDate3");
    // Told before the database is touched: the store would take any size silently.
    for (const SelfColumn& c : SelfBillColumns()) {
        if (c.kind != SelfKind::Number)
            continue;
        // Covers the whole column table, including the quantity and price whose size was passed
        // over above. Size is asked before form, so an oversized number gets the digit limit
        // message.
        const EnteredAmount m = ReadEntry(b.value(c.column), LineLimit);
        if (m.tooLarge())
            return fault(c.caption + QStringLiteral("不能超过12位整数！"), c.control);
        if (m.wrong())
            return fault(AmountWrongText(c.caption), c.control);
    }
    // Comes last, when the text is known to be a real date, and is the one fault with a different
    // title.
    if (IsFixClosedAt(jj))
        return fault(QStringLiteral("基建部门日期必须控制在未结帐的会计期内！"), "TxtDate3", QStringLiteral("提示信息"));
    return std::nullopt;
}

void WriteSelfBill(const SelfBill& bill)
{
    InBooksWrite();
    const QString code = bill.value("BillCode").trimmed();
    // Must precede the writing below: it compares the report by the stamp of its reading, and the
    // insert or update follows only if it returns.
    GuardBill(SelfBillTables(), code, bill.stamp);
    const bool isNew = bill.stamp.isEmpty();
    // A new report gets blank edits, because the window's record describes changes to a stored
    // report only.
    EditedColumns columns(isNew ? RowEdits() : bill.edits);
    for (const SelfColumn& c : SelfBillColumns()) {
        const QString text = bill.value(c.column);
        // Hands over a way to make the value, not the value itself. It refers to the text of this
        // turn of the loop, so it must not be kept and called later.
        const auto value = [&]() -> QVariant {
            // Trimmed like the code given to GuardBill and to the update's condition; otherwise
            // the stored number could differ from the one it is looked up by.
            if (c.column == QLatin1String("BillCode"))
                return text.trimmed();
            if (c.column == QLatin1String("dept_id"))
                return ListedSpelling(CodeKind::Dept, text, QStringLiteral("制造部门"));
            if (c.column == QLatin1String("AssetType"))
                return ListedSpelling(CodeKind::Class, text, QStringLiteral("资产类别"));
            if (c.kind == SelfKind::Number)
                return EntryValue(text, LineLimit).toVariant();
            if (c.kind == SelfKind::Date)
                return text.isEmpty() ? QVariant() : QVariant(text);
            return text;
        };
        columns.add(c.column, text, value);
    }
    if (isNew)
        columns.insert(QStringLiteral("BSelfAssetIn"));
    else
        columns.update(QStringLiteral("BSelfAssetIn"), QStringLiteral("BillCode=?"), {code});
}

// Parts without a readable value count as 0: "12.50", "" and "7.5" give "20.00". A part too large
// blanks the whole total, so no partial sum is shown.
QString SelfCostTotal(const QString& material, const QString& labour, const QString& other)
{
    // The sum of the parts as the save keeps them; a part past the boxes is named by the
    // check before the total is.
    Money sum;
    for (const QString& text : {material, labour, other}) {
        const EnteredAmount m = ReadEntry(text);
        if (m.tooLarge())
            return QString();
        sum += m.value_or(Money());
    }
    return sum.isZero() ? QString() : sum.toText(2);
}

QString SelfProduct(const QString& typedPrice, const QString& typedQuantity)
{
    const QString price = AsciiAmountText(typedPrice), quantity = AsciiAmountText(typedQuantity);
    // Val yields 0 for a blank or for text with no leading number, so the amount stays empty until
    // both factors are filled in.
    if (Val(price) == 0 || Val(quantity) == 0)
        return QString();
    // The product of the factors as the save keeps them, so the amount is their product.
    if (const auto amount = EntryProduct(quantity, price, Money::EntryLimit))
        return amount->toText(2);
    return SelfAmountText(Val(price) * Val(quantity));   // past the boxes: the check names it
}

}  // namespace zcgl
