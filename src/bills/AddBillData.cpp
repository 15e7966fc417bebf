/*
 * Loads, checks and stores increase bills, and words their totals line. ReadAddBill fills an
 * AddBill together with a stamp of the stored rows; the caller hands the edited bill back, and
 * WriteAddBill uses that stamp to tell a new bill from a stored one and to notice changes made in
 * between. The two check functions only return a fault and are not called by WriteAddBill, so a
 * save has to run them first. Lines are tied to their stored rows by billNo, not by position.
 */
#include "bills/AddBillData.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>

#include "common/BooksWrite.h"
#include "common/ChineseMoney.h"
#include "common/Formatting.h"
#include "common/InputFilters.h"
#include "common/ListSpelling.h"
#include "platform/AmountEntry.h"
#include "platform/DbError.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/StoredRows.h"

namespace zcgl {

const BillTables& AddBillTables()
{
    // Built on the first call and kept for the life of the program, so the returned reference can
    // be held.
    static const BillTables tables{QStringLiteral("BAddB"), QStringLiteral("BAddBInfo"), QStringLiteral("BAddBCard")};
    return tables;
}

namespace {

// The places of the named columns among a table's, a missing one error 3265 as a
// recordset has it.
template <size_t N>
std::array<int, N> placesOf(const QString& table, const std::array<QStringView, N>& names)
{
    // The result has the order of the names passed in, so places[i] is where names[i] stands in
    // the table. A missing column throws before any row is read.
    const QStringList columns = TableColumns(table);
    std::array<int, N> places{};
    for (size_t i = 0; i < N; ++i) {
        places[i] = ColumnPlace(columns, names[i]);
        if (places[i] < 0)
            throw DbError(DbErr::NoSuchField, QStringLiteral("在集合中找不到项目 '%1'。").arg(names[i]));
    }
    return places;
}

}  // namespace

// The two callbacks fill the bill while ReadBillRows steps through the rows, and the stamp comes
// out of the same pass.
std::optional<AddBill> ReadAddBill(const QString& code)
{
    const BillTables& t = AddBillTables();
    // Each enumerator indexes the name at the same position in the array after it. A new column
    // must be put in both at the same place, and the size raised.
    enum { Code, Date, Attis, UnitPer, AssetPer, WareHouPer };
    const auto h = placesOf<6>(t.head, {u"BillCode", u"ADDate", u"Attis", u"UnitPer", u"AssetPer", u"WareHouPer"});
    enum { BillNo, AssetType, AssetName, AsseSpec, AsseUnit, Numb, Price, AsseMoney, AsseSource, AsseNote };
    const auto l = placesOf<10>(t.lines, {u"BillNo", u"AssetType", u"AssetName", u"AsseSpec", u"AsseUnit", u"Numb",
                                          u"Price", u"AsseMoney", u"AsseSource", u"AsseNote"});
    AddBill bill;
    // Read once: the rows loaded are the rows the stamp is taken of.
    const auto head = [&](const RowReader& row) {
        bill.code = ValueText(row.value(h[Code]));
        bill.date = ValueText(row.value(h[Date]));
        const double attis = ValueNum(row.value(h[Attis]));
        // Zero or less is shown as blank.
        bill.attis = attis > 0 ? ValueText(attis) : QString();
        bill.unitPer = NullText(row.value(h[UnitPer]));
        bill.assetPer = NullText(row.value(h[AssetPer]));
        bill.wareHouPer = NullText(row.value(h[WareHouPer]));
    };
    const auto line = [&](const RowReader& row) {
        AddBillLine add;
        // Taken before the line is appended, so the first line gets 1.
        add.gridRow = int(bill.lines.size()) + 1;
        add.billNo = row.value(l[BillNo]).toInt();
        add.assetType = ValueText(row.value(l[AssetType]));
        add.assetName = ValueText(row.value(l[AssetName]));
        add.asseSpec = ValueText(row.value(l[AsseSpec]));
        add.asseUnit = NullText(row.value(l[AsseUnit]));
        add.numb = NumText(row.value(l[Numb]));
        add.price = NumText(row.value(l[Price]));
        add.money = NumText(row.value(l[AsseMoney]));
        add.source = ValueText(row.value(l[AsseSource]));
        add.note = NullText(row.value(l[AsseNote]));
        bill.lines << add;
    };
    bill.stamp = ReadBillRows(t, code, head, line);
    // The stamp is empty exactly when no head row was found; a bill without lines still has one
    // and is returned with an empty list.
    if (bill.stamp.isEmpty())
        return std::nullopt;
    return bill;
}

// Goes through the lines top down and the fields in the order below, stopping at the first fault.
// Specification, unit and note are not required.
BillCheck CheckAddBillLines(const QList<AddBillLine>& lines)
{
    auto fault = [](const AddBillLine& l, int col, const QString& text) {
        return BillFault{text, QStringLiteral("错误提示"), QString(), l.gridRow, col};
    };
    for (const AddBillLine& l : lines) {
        const EnteredAmount quantity = ReadEntry(l.numb, LineLimit);
        // Text that cannot be read becomes 0 here, so the wrong and too-large tests must come
        // before the test for a positive number; otherwise such text would be reported as a
        // quantity not above zero.
        const double numb = quantity.value_or(Money()).toDouble();
        if (l.assetType.isEmpty())
            return fault(l, 0, QStringLiteral("请录入类别"));
        if (l.assetName.isEmpty())
            return fault(l, 1, QStringLiteral("请录入资产名称"));
        if (l.numb.isEmpty())
            return fault(l, 4, QStringLiteral("请录入数量"));
        if (quantity.wrong())
            return fault(l, 4, AmountWrongText(QStringLiteral("数量")));
        if (quantity.tooLarge())
            return fault(l, 4, QStringLiteral("数量不能大于%1！").arg(QuantityLimit));
        if (numb <= 0)
            return fault(l, 4, QStringLiteral("数量必须大于0！"));
        // Told before the database is touched: the store raises no overflow of its own.
        if (numb > QuantityLimit)
            return fault(l, 4, QStringLiteral("数量不能大于%1！").arg(QuantityLimit));
        // 2.5 differs from its floor 2 and is refused, while 2 passes.
        if (numb != std::floor(numb))
            return fault(l, 4, QStringLiteral("数量必须是整数！"));
        if (l.price.isEmpty())
            return fault(l, 5, QStringLiteral("请录入单价"));
        // A price of zero is accepted, provided that it was typed; only a blank, unreadable,
        // oversized or negative one is a fault.
        const EnteredAmount price = ReadEntry(l.price, LineLimit);
        if (price.tooLarge())
            return fault(l, 5, QStringLiteral("单价不能超过12位整数！"));
        if (price.wrong())
            return fault(l, 5, AmountWrongText(QStringLiteral("单价")));
        // A card made from the line would carry a negative value.
        if (price.value_or(Money()) < Money())
            return fault(l, 5, QStringLiteral("单价不能为负数！"));
        const EnteredAmount money = ReadEntry(l.money, LineLimit);
        if (money.tooLarge())
            return fault(l, 6, QStringLiteral("金额不能超过12位整数！"));
        if (money.wrong())
            return fault(l, 6, AmountWrongText(QStringLiteral("金额")));
        // Blank and zero both end here. Past this line the amount surely holds a value, which is
        // what makes the dereference below valid.
        if (money.value_or(Money()).isZero())
            return fault(l, 6, QStringLiteral("请录入金额"));
        if (*money < Money())
            return fault(l, 6, QStringLiteral("金额不能为负数！"));
        if (l.source.isEmpty())
            return fault(l, 7, QStringLiteral("请录入来源"));
    }
    // The loop has nothing to object to in an empty list, so a bill without lines needs its own
    // refusal.
    if (lines.isEmpty())
        return BillFault{QStringLiteral("请录入明细数据！"), QStringLiteral("错误提示"), QString(), 2, 0};
    return std::nullopt;
}

namespace {

// Compares content only, leaving out line number, grid row and edits. Numbers are compared by
// value, so 5 and 5.00 are equal and a blank equals 0; unit and note ignore outer blanks, while
// type, name, specification and source must match exactly.
bool SameLine(const AddBillLine& a, const AddBillLine& b)
{
    auto num = [](const QString& t) { return ReadEntry(t, LineLimit).value_or(Money()); };
    return a.assetType == b.assetType && a.assetName == b.assetName && a.asseSpec == b.asseSpec
           && a.asseUnit.trimmed() == b.asseUnit.trimmed() && num(a.numb) == num(b.numb)
           && num(a.price) == num(b.price) && num(a.money) == num(b.money) && a.source == b.source
           && a.note.trimmed() == b.note.trimmed();
}

}  // namespace

// Compares the bill in hand with a fresh read of the stored one. A bill no longer stored passes
// here and is stopped later by GuardBill, whose stamps then differ.
BillCheck CheckCardedLines(const AddBill& bill)
{
    const QList<int> carded = CardedLineNos(AddBillTables(), bill.code);
    if (carded.isEmpty())
        return std::nullopt;
    const std::optional<AddBill> stored = ReadAddBill(bill.code);
    if (!stored)
        return std::nullopt;
    for (const AddBillLine& was : stored->lines) {
        // Lines without cards may be changed or removed freely.
        if (!carded.contains(was.billNo))
            continue;
        // Matching by number lets a carded line move to another row without being taken for a
        // change.
        const auto now = std::find_if(bill.lines.begin(), bill.lines.end(),
                                      [&](const AddBillLine& l) { return l.billNo == was.billNo; });
        // A removed line has no row any more, so the fault names the row it had when read; a
        // changed line is reported at its present row.
        if (now == bill.lines.end())
            return BillFault{CardedLineText, QStringLiteral("提示信息"), QString(), was.gridRow, 0};
        if (!SameLine(*now, was))
            return BillFault{CardedLineText, QStringLiteral("提示信息"), QString(), now->gridRow, 0};
    }
    return std::nullopt;
}

QList<int> WriteAddBill(const AddBill& bill)
{
    InBooksWrite();
    const QString code = bill.code.trimmed();
    // Must precede every write, since the bill's own changes would alter the stamp. For a new bill
    // both stamps are empty and match unless the number is already taken.
    GuardBill(AddBillTables(), code, bill.stamp);
    const bool isNew = bill.stamp.isEmpty();
    if (isNew) {
        DataExecute(QStringLiteral("INSERT INTO BAddB (Attis, ADDate, BillCode, UnitPer, AssetPer, WareHouPer) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {Val(bill.attis), bill.date, code, bill.unitPer, bill.assetPer, bill.wareHouPer});
    } else {
        // Only edited columns are written, and the conversion given for a column runs only when
        // that column is edited. BillCode is the key and is not among them.
        EditedColumns head(bill.edits);
        head.add(QStringLiteral("Attis"), bill.attis, [&] { return QVariant(Val(bill.attis)); });
        head.add(QStringLiteral("ADDate"), bill.date);
        head.add(QStringLiteral("UnitPer"), bill.unitPer);
        head.add(QStringLiteral("AssetPer"), bill.assetPer);
        head.add(QStringLiteral("WareHouPer"), bill.wareHouPer);
        head.update(QStringLiteral("BAddB"), QStringLiteral("BillCode=?"), {code});
    }
    // A stored line is known by its number: it stays while the grid shows it, loses only what
    // was edited in it, and goes when the grid no longer has it.
    StoredLines stored(AddBillTables(), code, isNew);
    PreparedStatement insert = DataConn->Prepare(
        QStringLiteral("INSERT INTO BAddBInfo (BillNo, BillCode, AssetType, AssetName, AsseSpec, AsseUnit, Numb, Price, "
                       "AsseMoney, AsseSource, AsseNote) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const ListSpelling classes(CodeKind::Class), ways(CodeKind::ChanType);
    QList<int> numbers;
    for (const AddBillLine& l : bill.lines) {
        // The position in the list, used to name the line in messages. It can differ from the grid
        // row: lines from rows 1 and 3 have places 1 and 2.
        const int place = int(numbers.size()) + 1;
        // Wrapped in lambdas so that the class and source of a kept line are looked up only if
        // they were edited.
        const auto cls = [&] { return QVariant(classes.Listed(l.assetType, LineField(place, QStringLiteral("类别")))); };
        const auto source = [&] { return QVariant(ways.Listed(l.source, LineField(place, QStringLiteral("来源")))); };
        // The inner lambda refers to the line's own string and not to a copy, so it must be called
        // within this pass of the loop.
        const auto amount = [](const QString& text) { return [&text] { return EntryValue(text, LineLimit).toVariant(); }; };
        // False for every line of a new bill, and for a second line carrying a number already
        // kept; those are inserted instead.
        if (stored.keep(l.billNo)) {
            EditedColumns line(l.edits);
            line.add(QStringLiteral("AssetType"), l.assetType, cls);
            line.add(QStringLiteral("AssetName"), l.assetName);
            line.add(QStringLiteral("AsseSpec"), l.asseSpec);
            line.add(QStringLiteral("AsseUnit"), l.asseUnit);
            line.add(QStringLiteral("Numb"), l.numb, amount(l.numb));
            line.add(QStringLiteral("Price"), l.price, amount(l.price));
            line.add(QStringLiteral("AsseMoney"), l.money, amount(l.money));
            line.add(QStringLiteral("AsseSource"), l.source, source);
            line.add(QStringLiteral("AsseNote"), l.note);
            line.update(QStringLiteral("BAddBInfo"), QStringLiteral("BillCode=? AND BillNo=?"), {code, l.billNo});
            numbers << l.billNo;
            continue;
        }
        const int no = stored.next(l.gridRow);
        insert.execute({no, code, cls(), l.assetName, l.asseSpec, l.asseUnit, amount(l.numb)(), amount(l.price)(),
                        amount(l.money)(), source(), l.note});
        numbers << no;
    }
    // Has to wait until the loop has marked every line still shown, as whatever is unmarked is
    // deleted.
    stored.dropRest();
    return numbers;
}

QString AddBillTotalsText(double total, const QString& moneyFormat)
{
    const QString capitals = MoneyToChinese(Money::fromDouble(total));
    const int width = ByteLen(capitals);
    // Capitals 18 columns wide get 32 blanks; at 50 or more the padding is zero, not negative.
    return capitals + QString(std::max(0, 50 - width), u' ') + QStringLiteral("   ￥ ")
           + FormatNonZero(total, moneyFormat);
}

}  // namespace zcgl
