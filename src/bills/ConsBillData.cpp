/*
 * Reads, checks and writes a bill kept as one BConStru row with its lines in BConStruInfo. Reading
 * hands out a stamp, which a later write or line deletion gives to GuardBill before it changes
 * anything; an empty stamp marks a new bill. WriteConsBill does not run CheckConsBillLines, so
 * that is a separate step for the caller to take first. A stored line missing from the written
 * list stays stored, and DeleteConsBillLine is the way to remove it. Both writers throw in the
 * middle of their work and count on the caller's transaction to undo it.
 */
#include "bills/ConsBillData.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "common/BillNumbers.h"
#include "common/BooksWrite.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/ListSpelling.h"
#include "platform/AmountEntry.h"
#include "platform/DbError.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

const BillTables& ConsBillTables()
{
    static const BillTables tables{QStringLiteral("BConStru"), QStringLiteral("BConStruInfo"),
                                   QStringLiteral("BConsCard"), QString()};
    return tables;
}

std::optional<ConsBill> ReadConsBill(const QString& code)
{
    // The stamp is read ahead of the rows. A change stored between the two reads then leaves an
    // old stamp on newer data; the other order could put a new stamp on old data and hide the
    // change.
    const BillStamp stamp = ReadBillStamp(ConsBillTables(), code);
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("SELECT b.*, d.Dept_Id AS DeptCode, d.dept_name FROM BConStru b "
                                 "LEFT JOIN Dept_Info d ON d.Dept_Id = b.dept_id WHERE b.BillCode=?"),
                  {code});
    if (rs.Eof())
        return std::nullopt;
    ConsBill b;
    b.stamp = stamp;
    b.code = NullText(rs["BillCode"]);
    b.deptId = NullText(rs["dept_id"]);
    // The left join keeps a bill whose department is no longer listed, and its bare code is shown
    // then.
    b.deptItem = rs["DeptCode"].isNull() ? b.deptId : NullText(rs["DeptCode"]) + u' ' + NullText(rs["dept_name"]);
    const double attis = rs["Attis"].toDouble();
    // A count of zero is shown as an empty text, which WriteConsBill turns back into 0 through
    // Val.
    b.attis = attis > 0 ? CStr(attis) : QString();
    // One index ties Principal, TransPer and the date column together. WriteConsBill has the same
    // list, and the two must stay in the same order.
    const char* dates[] = {"CwDate", "ZcDate", "JjDate"};
    for (int i = 0; i < 3; ++i) {
        b.principal[i] = NullText(rs[QStringLiteral("Principal%1").arg(i + 1)]);
        b.transPer[i] = NullText(rs[QStringLiteral("TransPer%1").arg(i + 1)]);
        b.date[i] = NullText(rs[QString::fromLatin1(dates[i])]);
    }
    DataOpenRsVar(rs,
                  QStringLiteral("SELECT a.*, c.name AS ClassName FROM BConStruInfo a LEFT JOIN fix_code c "
                                 "ON c.code = a.AssetType WHERE a.BillCode=? ORDER BY a.BillNo"),
                  {code});
    int row = 2;
    for (; !rs.Eof(); rs.MoveNext()) {
        ConsBillLine l;
        l.gridRow = row++;
        l.billNo = rs["BillNo"].toInt();
        const QString cls = NullText(rs["AssetType"]);
        // A class code not found in fix_code is shown without a name. The check and the write take
        // the code out of this text again with CodeOfItem.
        l.assetType = rs["ClassName"].isNull() ? cls : cls + u' ' + NullText(rs["ClassName"]);
        l.assetName = NullText(rs["AssetName"]);
        l.asseUnit = NullText(rs["AsseUnit"]);
        l.struArea = NumText(rs["StruArea"]);
        l.govtM = NumText(rs["GovtM"]);
        l.unionM = NumText(rs["UnionM"]);
        l.selfM = NumText(rs["SelfM"]);
        l.othM = NumText(rs["OthM"]);
        l.soilNo = NullText(rs["SoilNo"]);
        l.houseNo = NullText(rs["HouseNo"]);
        l.used = NullText(rs["Used"]);
        l.notes = NullText(rs["Notes"]);
        b.lines << l;
    }
    return b;
}

// A fault that stops the checks is returned together with the negative amounts found before it, so
// the list can hold both kinds, with the stopping one last. Row and column name the grid cell at
// fault.
QList<BillFault> CheckConsBillLines(const QList<ConsBillLine>& lines)
{
    QList<BillFault> faults;
    const auto fault = [](const char* text, int row, int col) {
        return BillFault{QString::fromUtf8(text), QStringLiteral("错误提示"), QString(), row, col};
    };
    for (const ConsBillLine& l : lines) {
        if (l.assetType.isEmpty())
            return faults << fault("请录入资产类别！", l.gridRow, 1);
        const QVariant leaf = DataConn->Scalar(QStringLiteral("SELECT sub_id_flag FROM fix_code WHERE code=?"),
                                               {CodeOfItem(l.assetType)});
        // No value means the code is not in the class list; a flag other than 0 below means the
        // class is not of the lowest level.
        if (leaf.isNull())
            return faults << fault("资产类别录入错误！", l.gridRow, 1);
        if (leaf.toInt() != 0)
            return faults << fault("资产类别必须录入最明细！", l.gridRow, 1);
        if (l.assetName.isEmpty())
            return faults << fault("请录入工程项目名称！", l.gridRow, 2);
        if (ReadEntry(l.struArea, LineLimit).wrong())
            return faults << BillFault{AmountWrongText(QStringLiteral("建筑面积")), QStringLiteral("错误提示"), QString(),
                                       l.gridRow, 4};
        // The amounts, their names and the texts for negative ones share one index, and the grid
        // column is 5 + i: 自筹经费 has index 2 and stands in column 7.
        const QString funds[] = {l.govtM, l.unionM, l.selfM, l.othM};
        const char* names[] = {"政府补助", "工会补助", "自筹经费", "其他经费"};
        QList<EnteredAmount> kept;
        for (int i = 0; i < 4; ++i) {
            kept << ReadEntry(funds[i], LineLimit);
            if (kept[i].wrong())
                return faults << BillFault{AmountWrongText(QString::fromUtf8(names[i])), QStringLiteral("错误提示"),
                                           QString(), l.gridRow, 5 + i};
        }
        // An empty entry counts as zero, so four blanks or zeros stop here. A negative amount is
        // not zero and passes on to the loop below, and one that is too large is not taken for
        // zero either.
        if (std::all_of(kept.begin(), kept.end(), [](const EnteredAmount& m) { return !m.tooLarge() && m.value_or(Money()).isZero(); }))
            return faults << fault("请录入至少一个资金来源", l.gridRow, 5);
        const char* negative[] = {"政府补助金额不能小于0", "工会补助金额不能小于0", "自筹经费金额不能小于0",
                                  "其他经费金额不能小于0"};
        for (int i = 0; i < 4; ++i)
            if (!funds[i].isEmpty() && kept[i].value_or(Money()) < Money())
                faults << fault(negative[i], l.gridRow, 5 + i);
    }
    return faults;
}

QList<int> WriteConsBill(const ConsBill& b)
{
    InBooksWrite();
    const QString code = b.code.trimmed();
    GuardBill(ConsBillTables(), code, b.stamp);
    const bool isNew = b.stamp.isEmpty();
    // A new bill is first stored with its code alone, so that the head goes in through the same
    // update as that of a stored bill.
    if (isNew)
        DataExecute(QStringLiteral("INSERT INTO BConStru (BillCode) VALUES (?)"), {b.code});
    // b.edits tells what was edited of a stored head, so a new bill passes blank edits in its
    // place.
    EditedColumns head(isNew ? RowEdits() : b.edits);
    // Where a column has a value function, that gives what is stored instead of the text as
    // entered: here the department in the list's own spelling, below the attachment count as a
    // number.
    head.add(QStringLiteral("dept_id"), b.deptId,
             [&] { return QVariant(ListedSpelling(CodeKind::Dept, b.deptId, QStringLiteral("基建部门"))); });
    head.add(QStringLiteral("Attis"), b.attis, [&] { return QVariant(Val(b.attis)); });
    const char* dates[] = {"CwDate", "ZcDate", "JjDate"};
    for (int i = 0; i < 3; ++i) {
        head.add(QStringLiteral("Principal%1").arg(i + 1), b.principal[i]);
        head.add(QStringLiteral("TransPer%1").arg(i + 1), b.transPer[i]);
        // An emptied date box leaves the stored date.
        if (!b.date[i].isEmpty())
            head.add(QString::fromLatin1(dates[i]), b.date[i]);
    }
    head.update(QStringLiteral("BConStru"), QStringLiteral("BillCode=?"), {code});

    PreparedStatement insert = DataConn->Prepare(QStringLiteral(
        "INSERT INTO BConStruInfo (AssetType, AssetName, AsseUnit, StruArea, GovtM, UnionM, SelfM, OthM, SoilNo, "
        "HouseNo, Used, Notes, BillCode, BillNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QSet<int> stored = StoredLineNos(ConsBillTables(), code);
    // Read inside the write: a card run elsewhere adds its links without touching the bill.
    const QList<int> carded = CardedLineNos(ConsBillTables(), code);
    // Filled in step with b.lines, so entry i is the number of line i whether it was stored before
    // or is new.
    QList<int> numbers;
    const ListSpelling classes(CodeKind::Class);
    // Counts the lines from 1 to name a line in the class message; it is neither the grid row nor
    // the stored number.
    int place = 0;
    for (const ConsBillLine& l : b.lines) {
        ++place;
        // An amount past the columns' 12 places is one the database cannot take.
        const auto amount = [](const QString& text) {
            // The function keeps a reference to the text it was given, so it must get a field of l
            // and not a temporary.
            return [&text] {
                const EnteredAmount m = ReadEntry(text, LineLimit);
                if (m.tooLarge())
                    throw DbError(3421, QStringLiteral("数据类型转换错误。"));
                return m.value_or(Money()).toVariant();
            };
        };
        const auto cls = [&] {
            return QVariant(classes.Listed(CodeOfItem(l.assetType), LineField(place, QStringLiteral("资产类别"))));
        };
        if (l.billNo > 0) {
            // A line that was read with a number but is gone now ends the write; it is not stored
            // again under a new number.
            if (!stored.contains(l.billNo))
                throw DbError(3021, QStringLiteral("第%1条分录已被删除。").arg(l.billNo));
            EditedColumns line(l.edits);
            const auto add = [&](const char* column, QString ConsBillLine::*field,
                                 const std::function<QVariant()>& value = {}) {
                line.add(QString::fromLatin1(column), l.*field, value);
            };
            add("AssetType", &ConsBillLine::assetType, cls);
            add("AssetName", &ConsBillLine::assetName);
            add("AsseUnit", &ConsBillLine::asseUnit);
            add("StruArea", &ConsBillLine::struArea, amount(l.struArea));
            add("GovtM", &ConsBillLine::govtM, amount(l.govtM));
            add("UnionM", &ConsBillLine::unionM, amount(l.unionM));
            add("SelfM", &ConsBillLine::selfM, amount(l.selfM));
            add("OthM", &ConsBillLine::othM, amount(l.othM));
            add("SoilNo", &ConsBillLine::soilNo);
            add("HouseNo", &ConsBillLine::houseNo);
            add("Used", &ConsBillLine::used);
            add("Notes", &ConsBillLine::notes);
            // The update runs first and its row count decides: a line with cards passes when
            // nothing in it was written and is refused when something was. The refusal leaves the
            // changed row for the caller's transaction to undo.
            if (line.update(QStringLiteral("BConStruInfo"), QStringLiteral("BillCode=? AND BillNo=?"), {code, l.billNo}) > 0
                && carded.contains(l.billNo))
                throw WriteRefusal{CardedLineText, QStringLiteral("提示信息")};
            numbers << l.billNo;
            continue;
        }
        // Asked for each new line after the one before it has been inserted, so the row just
        // stored is already there to be counted.
        const int no = NextBillLineNo(QStringLiteral("2"), code);
        // The value functions are called on the spot here. The values follow the column order of
        // the prepared statement, with the code and the number last.
        insert.execute({cls(), l.assetName, l.asseUnit, amount(l.struArea)(), amount(l.govtM)(), amount(l.unionM)(),
                        amount(l.selfM)(), amount(l.othM)(), l.soilNo, l.houseNo, l.used, l.notes, b.code, no});
        numbers << no;
    }
    return numbers;
}

// The deletion changes the bill, so the stamp the caller holds no longer fits, and the new one is
// what its next guarded write needs. A number that is not stored deletes nothing and raises no
// error here.
BillStamp DeleteConsBillLine(const QString& code, int billNo, const BillStamp& read)
{
    InBooksWrite();
    GuardBill(ConsBillTables(), code, read);
    if (CardedLineNos(ConsBillTables(), code).contains(billNo))
        throw WriteRefusal{CardedLineText, QStringLiteral("提示信息")};
    DataExecute(QStringLiteral("DELETE FROM BConStruInfo WHERE BillCode=? AND BillNo=?"), {code, billNo});
    return ReadBillStamp(ConsBillTables(), code);
}

}  // namespace zcgl
