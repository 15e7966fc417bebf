/*
 * Stores decrease bills and carries them into the asset cards. Writing a bill changes its head in
 * BDelB and its lines in BDelBInfo; PostDecBill then dates the cards in fix_card, adds their 'd'
 * rows to fix_change and sets IsDec, and RestoreDecBill takes these three back. ReadDecBillHead
 * hands out two marks, the stamp that guards WriteDecBill and the decrease stamp that guards the
 * restore. Posting and restoring go through WriteBooks and answer a WriteResult, while
 * WriteDecBill works within a write already under way and lets its errors pass to the caller.
 */
#include "bills/DecBillData.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "common/BooksWrite.h"
#include "common/ListSpelling.h"
#include "common/Formatting.h"
#include "common/MoneySql.h"
#include "common/Periods.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/KeyFold.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// "?, ?, ?" for n values.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QString classItem(const QVariant& code, const QVariant& name)
{
    // Both are null when the join finds no card, and the cell is then empty instead of a lone
    // space.
    if (code.isNull() && name.isNull())
        return QString();
    return NullText(code) + u' ' + NullText(name);
}

// The card columns every list of the bill shows, from the card alias a and class alias c.
const QString CardColumns = QStringLiteral(
    "a.card, a.code, c.name AS AssetType, a.e_name, a.e_type, a.e_unit, a.numb, a.fix_dj, (a.numb*a.fix_dj) AS AssetSum");

// The card number comes from the caller because a bill line still has one when its card is missing
// from fix_card. These eight cells come first in a line, and DecBillLineCells adds the use and the
// note as the ninth and tenth.
QStringList cardCells(Recordset& rs, const QString& card)
{
    return {card,
            classItem(rs["code"], rs["AssetType"]),
            NullText(rs["e_name"]),
            NullText(rs["e_type"]),
            NullText(rs["e_unit"]),
            NumText(rs["numb"]),
            NumText(rs["fix_dj"]),
            NumText(rs["AssetSum"])};
}

// The decrease rows of the bill's cards as they stand.
QByteArray billDecreaseStamp(const QString& billCode)
{
    return DataDigest(QStringLiteral("SELECT sno FROM fix_change WHERE add_flag = 'd' AND card IN "
                                     "(SELECT Card FROM BDelBInfo WHERE BillCode=?) ORDER BY sno"),
                      {billCode});
}

}  // namespace

const BillTables& DecBillTables()
{
    static const BillTables tables{QStringLiteral("BDelB"), QStringLiteral("BDelBInfo"), QString(),
                                   QStringLiteral("Fix_Card")};
    return tables;
}

std::optional<DecBillHead> ReadDecBillHead(const QString& code)
{
    // Read before the row, as for the completion bill, so that a change in between leaves an old
    // stamp and not a new one on old data.
    const BillStamp stamp = ReadBillStamp(DecBillTables(), code);
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("SELECT b.*, d.Dept_Id AS DeptCode, d.dept_name FROM BDelB b "
                                 "LEFT JOIN Dept_Info d ON d.Dept_Id = b.dept_id WHERE b.BillCode=?"),
                  {code});
    if (rs.Eof())
        return std::nullopt;
    DecBillHead h;
    h.stamp = stamp;
    h.code = NullText(rs["BillCode"]);
    h.date = NullText(rs["DelDate"]);
    h.deptId = NullText(rs["dept_id"]);
    // A department gone from the list still shows its code.
    h.deptItem = rs["DeptCode"].isNull() ? h.deptId : NullText(rs["DeptCode"]) + u' ' + NullText(rs["dept_name"]);
    h.type = NullText(rs["BillType"]);
    const double attis = rs["Attis"].toDouble();
    // Zero is shown as an empty text, and WriteDecBill stores an empty text as 0 again.
    h.attis = attis > 0 ? CStr(attis) : QString();
    h.unitPer = NullText(rs["UnitPer"]);
    h.assetPer = NullText(rs["AssetPer"]);
    h.wareHouPer = NullText(rs["WareHouPer"]);
    h.usePer = NullText(rs["UsePer"]);
    // Posting stores -1 and restoring 0, so the test is for anything but zero.
    h.posted = rs["IsDec"].toInt() != 0;
    // Kept for RestoreDecBill, which compares it with the decrease rows stored at that time.
    h.decreaseStamp = billDecreaseStamp(h.code);
    return h;
}

bool DecBillExists(const QString& code)
{
    // The query selects a constant, so a null answer can only mean that no row has this code.
    return !DataConn->Scalar(QStringLiteral("SELECT 1 FROM BDelB WHERE BillCode=?"), {code}).isNull();
}

// The left joins keep a line whose card or class is gone, with its own card number, use and note
// still shown. When numbers is given, the line numbers are appended in step with the rows; the
// list is not cleared first.
QList<QStringList> DecBillLineCells(const QString& code, QList<int>* numbers)
{
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("SELECT b.BillNo AS LineNo, b.card AS LineCard, b.AsseUse, b.AsseNote, %1 FROM BDelBInfo b "
                                 "LEFT JOIN fix_card a ON a.card=b.card LEFT JOIN fix_code c ON a.code=c.code "
                                 "WHERE b.BillCode=? ORDER BY b.BillNo")
                      .arg(CardColumns),
                  {code});
    QList<QStringList> out;
    for (; !rs.Eof(); rs.MoveNext()) {
        out << (cardCells(rs, NullText(rs["LineCard"])) << NullText(rs["AsseUse"]) << NullText(rs["AsseNote"]));
        if (numbers)
            *numbers << rs["LineNo"].toInt();
    }
    return out;
}

// Answers in the order of the cards asked for and not in that of the database. A card that is not
// found is left out, so the result can be shorter than the list: asked for B, X and A with X
// unknown, it gives B and A. A card asked for twice comes twice.
QList<QStringList> DecCardCells(const QStringList& cards)
{
    QList<QStringList> out;
    if (cards.isEmpty())
        return out;
    Params params;
    for (const QString& card : cards)
        params << card;
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("SELECT %1 FROM fix_card a LEFT JOIN fix_code c ON a.code=c.code WHERE a.card IN (%2)")
                      .arg(CardColumns, placeholders(cards.size())),
                  params);
    QHash<QString, QStringList> found;
    // The key is folded here and in the lookup below, so the stored spelling of a card and the one
    // asked for meet under one form.
    for (; !rs.Eof(); rs.MoveNext())
        found.insert(FoldKey(rs["card"].toString()), cardCells(rs, NullText(rs["card"])));
    for (const QString& card : cards)
        if (const auto it = found.constFind(FoldKey(card)); it != found.cend())
            out << *it;
    return out;
}

QList<int> WriteDecBill(const DecBill& bill)
{
    InBooksWrite();
    const DecBillHead& h = bill.head;
    const QString code = h.code.trimmed();
    GuardBill(DecBillTables(), code, h.stamp);
    const bool isNew = h.stamp.isEmpty();
    EditedColumns head(isNew ? RowEdits() : h.edits);
    head.add(QStringLiteral("BillType"), h.type);
    head.add(QStringLiteral("dept_id"), h.deptId,
             [&] { return QVariant(ListedSpelling(CodeKind::Dept, h.deptId, QStringLiteral("使用部门"))); });
    head.add(QStringLiteral("Attis"), h.attis, [&] { return QVariant(Val(h.attis)); });
    head.add(QStringLiteral("DelDate"), h.date);
    head.add(QStringLiteral("UnitPer"), h.unitPer);
    head.add(QStringLiteral("AssetPer"), h.assetPer);
    head.add(QStringLiteral("WareHouPer"), h.wareHouPer);
    head.add(QStringLiteral("UsePer"), h.usePer);
    // The code is a column of the insert alone; an update finds the row by it and never rewrites
    // it.
    if (isNew) {
        head.add(QStringLiteral("BillCode"), h.code);
        head.insert(QStringLiteral("BDelB"));
    } else {
        head.update(QStringLiteral("BDelB"), QStringLiteral("BillCode=?"), {code});
    }

    // A stored line is known by its number: it keeps its row while the grid shows it and
    // loses only the use or note edited in it.
    StoredLines stored(DecBillTables(), code, isNew);
    PreparedStatement insert = DataConn->Prepare(
        QStringLiteral("INSERT INTO BDelBInfo (BillCode, BillNo, Card, AsseUse, AsseNote) VALUES (?, ?, ?, ?, ?)"));
    QList<int> numbers;
    for (const DecBillLine& l : bill.lines) {
        // A line that is not kept is inserted under a new number. A kept one has just its use and
        // note written, so a different card under an old number would not be stored.
        if (!stored.keep(l.billNo)) {
            numbers << stored.next(l.gridRow);
            insert.execute({h.code, numbers.last(), l.card, l.use, l.note});
            continue;
        }
        numbers << l.billNo;
        EditedColumns line(l.edits);
        line.add(QStringLiteral("AsseUse"), l.use);
        line.add(QStringLiteral("AsseNote"), l.note);
        line.update(QStringLiteral("BDelBInfo"), QStringLiteral("BillCode=? AND BillNo=?"), {code, l.billNo});
    }
    // Has to follow the loop: the stored lines that no line of the bill kept are dropped here, and
    // before the loop that would be the whole bill.
    stored.dropRest();
    return numbers;
}

// A card can be picked when it has no decrease date and stands on no decrease bill, posted or not.
// The class code works as a prefix: 0101 also finds 010102, and an empty code leaves the class
// open.
QList<QStringList> PickableCards(const QString& deptId, const QString& classCode, const QStringList& excluded)
{
    QString sql = QStringLiteral(
        "SELECT card, CardCode, e_name, add_date, E_Type, E_Unit, used_type, add_type, fix_dj FROM fix_card f "
        "WHERE ifnull(dec_date, '') = '' AND NOT EXISTS (SELECT 1 FROM BDelBInfo b WHERE b.Card = f.card) "
        "AND Dept_Id = ? AND substr(code, 1, length(?)) = ?");
    // The class code is bound twice, once for its length and once for the comparison. The excluded
    // cards follow, in the order of their placeholders at the end of the query.
    Params params{deptId, classCode, classCode};
    if (!excluded.isEmpty()) {
        sql += QStringLiteral(" AND card NOT IN (%1)").arg(placeholders(excluded.size()));
        for (const QString& card : excluded)
            params << card;
    }
    sql += QStringLiteral(" ORDER BY card");
    QList<QStringList> out;
    for (const QStringList& row : DataConn->ColumnTexts(sql, {0, 1, 2, 3, 4, 5, 6, 7, 8}, params)) {
        // Entries 4 to 7 are E_Type, E_Unit, used_type and add_type; these are trimmed while the
        // card number and the name stay as stored.
        QStringList cells = row;
        for (int i = 4; i <= 7; ++i)
            cells[i] = cells[i].trimmed();
        out << cells;
    }
    return out;
}

// Works in three steps: the list is staged in a temporary table, all checks run, and only then are
// the bill, fix_change and fix_card written. A refusal is thrown as WriteRefusal with its own
// text, apart from the DbError handler at the end.
WriteResult PostDecBill(const QString& billCode, const QString& date, const QList<DecPosting>& cards)
{
    return WriteBooks(
        [&] {
            const auto refuse = [](const QString& text) { throw WriteRefusal{text, QStringLiteral("错误提示")}; };
            QString day = date;
            if (IsFixClosedAt(day))
                refuse(QStringLiteral("日期必须控制在未结帐的会计期内！"));
            DataExecute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS DecPost "
                                       "(seq INTEGER PRIMARY KEY, card TEXT COLLATE NOCASE, way TEXT)"));
            // The table outlives a posting on the same connection, so it is emptied before use as
            // well as after.
            DataExecute(QStringLiteral("DELETE FROM temp.DecPost"));
            // The ways are checked and spelled in memory as the list is staged: a query over the
            // list for each cost more than staging it.
            const ListSpelling ways(CodeKind::ChanType);
            PreparedStatement put =
                DataConn->Prepare(QStringLiteral("INSERT INTO temp.DecPost (seq, card, way) VALUES (?, ?, ?)"));
            QStringList staged;
            // The first card of each kind is noted and reported after the loop. A missing way is
            // thus told before an unlisted one, even when the unlisted one stands earlier in the
            // list.
            const DecPosting* wayless = nullptr;
            const DecPosting* unlisted = nullptr;
            for (const DecPosting& p : cards) {
                if (p.card.isEmpty())
                    continue;
                if (!wayless && TrimBlanks(p.way).isEmpty())
                    wayless = &p;
                if (!unlisted && !ways.Holds(p.way))
                    unlisted = &p;
                staged << p.card;
                // The size after the append is the sequence number, so numbers run from 1 without
                // gaps even where an entry without a card was skipped: A, blank, B gives A number
                // 1 and B number 2.
                put.execute({staged.size(), p.card, ways(p.way)});
            }
            if (wayless)
                refuse(QStringLiteral("请选择资产%1的减少方式！").arg(wayless->card));
            if (unlisted)
                ListedCodeGone(QStringLiteral("资产%1的减少方式").arg(unlisted->card), unlisted->way);
            // The accumulated depreciation is the sum of dec0 and dec, in money units. The same
            // expression serves the check, the message and the stored dec_total, so the three
            // cannot drift apart.
            const QString decTotal = MoneyUnitsSql(QStringLiteral("c.dec0")) + QStringLiteral(" + ")
                                     + MoneyUnitsSql(QStringLiteral("c.dec"));
            // The cards' own checks in one pass over the list, each refusal naming its first card.
            const auto failing = DataConn->ColumnTexts(
                QStringLiteral("SELECT min(CASE WHEN c.card IS NULL THEN p.seq END), "
                               "min(CASE WHEN ifnull(c.dec_date, '') <> '' THEN p.seq END), "
                               "min(CASE WHEN ? < substr(c.add_date, 1, 10) THEN p.seq END), "
                               "min(CASE WHEN %1 THEN p.seq END) "
                               "FROM temp.DecPost p LEFT JOIN fix_card c ON c.card = p.card")
                    .arg(BeyondStoredSql(decTotal)),
                {0, 1, 2, 3}, {day});
            // Turns a sequence number back into the card as it was listed: number 2 is entry 1 of
            // staged.
            const auto listed = [&](const QString& seq) { return staged.at(seq.toLongLong() - 1); };
            // An aggregate without grouping gives one row even for an empty list, so row 0 is
            // there to read. An empty text means that no card failed the check. The checks rank in
            // this order whatever the order of the cards: a missing card at number 5 is told
            // before one already decreased at number 1.
            if (!failing[0][0].isEmpty())
                refuse(QStringLiteral("资产%1的卡片不存在，不能减少！").arg(listed(failing[0][0])));
            if (!failing[0][1].isEmpty())
                refuse(QStringLiteral("资产%1已经减少，不能再次减少！").arg(listed(failing[0][1])));
            // The dates are compared as texts, which holds as long as day is written year first
            // with two-digit months and days, like the first ten characters of add_date.
            if (!failing[0][2].isEmpty())
                refuse(QStringLiteral("该固定资产减少日期不应早于增加日期！"));
            if (!failing[0][3].isEmpty()) {
                // The first card past the column, read again for its amount to name it.
                const auto beyond = FirstBeyondStored(
                    QStringLiteral("SELECT p.card AS name, %1 AS units FROM temp.DecPost p "
                                   "JOIN fix_card c ON c.card = p.card WHERE p.seq = ?")
                        .arg(decTotal),
                    {failing[0][3].toLongLong()});
                if (beyond)
                    refuse(QStringLiteral("资产%1的累计折旧").arg(beyond->name) + BeyondStoredText(beyond->amount)
                           + QStringLiteral("，不能减少！"));
            }
            // The row count doubles as the test that the bill is still stored. It comes before the
            // card writes, and the throw leaves nothing of the posting behind to be finished
            // later.
            if (DataExecute(QStringLiteral("UPDATE BDelB SET IsDec=-1 WHERE BillCode=?"), {billCode}) == 0)
                refuse(QStringLiteral("该单据不存在，不能减少！"));
            // Each card leaves the books of the department it stands in now: a transfer since the
            // bill was made moved it away from the bill's department.
            DataExecute(QStringLiteral("INSERT INTO fix_change (card, a_e_place, chan_date, copyyear, copy_month, add_flag, "
                                       "dec_total, chan_type, chan_reason, a_chan_info) "
                                       "SELECT p.card, %2, ?1, substr(?1, 1, 4), substr(?1, 6, 2), 'd', "
                                       "%1, p.way, p.way, c.value "
                                       "FROM temp.DecPost p JOIN fix_card c ON c.card = p.card ORDER BY p.seq")
                            .arg(StoredUnitsSql(decTotal), ListSpellingSql(CodeKind::Dept, QStringLiteral("c.Dept_Id"))),
                        {day});
            // Dates the cards and gives them their way. From here on PickableCards passes them
            // over and a second posting is refused, until RestoreDecBill clears both columns.
            DataExecute(QStringLiteral("UPDATE fix_card SET dec_date = ?, dec_type = p.way FROM temp.DecPost p "
                                       "WHERE fix_card.card = p.card"),
                        {day});
            DataExecute(QStringLiteral("DELETE FROM temp.DecPost"));
            MarkDeprDue();
        },
        [](const DbError& e) {
            MsgBox(QStringLiteral("在减少固定资产数据时出现错误！"), vbOKOnly + vbExclamation, QString());
            MsgBox(e.description(), vbOKOnly, QString());
        });
}

// Undoes a posting as long as it is still the one the window showed and none of its dates lies in
// a closed period. Both tests come before the first change. A bill that is no longer stored reads
// as 0, like one that is not posted, and ends in the same error.
WriteResult RestoreDecBill(const QString& billCode, const QByteArray& shownDecrease)
{
    return WriteBooks(
        [&] {
            // Restored, and perhaps posted again, elsewhere since the window showed it: the
            // decrease stored now is not the one this window is to undo.
            if (DataConn->Scalar(QStringLiteral("SELECT ifnull(IsDec, 0) FROM BDelB WHERE BillCode=?"), {billCode})
                        .toInt()
                    == 0
                || billDecreaseStamp(billCode) != shownDecrease)
                throw RecordChangedError();
            // The subquery holds one placeholder, so each statement it is put into binds the bill
            // code once. Lines without a card are kept out of it.
            const QString cards =
                QStringLiteral("(SELECT Card FROM BDelBInfo WHERE BillCode=? AND ifnull(Card, '') <> '')");
            // Posting may have dated the decrease apart from the bill: every card's own date counts.
            Recordset dates;
            DataOpenRsVar(dates,
                          QStringLiteral("SELECT DISTINCT dec_date FROM fix_card WHERE ifnull(dec_date, '') <> '' "
                                         "AND card IN %1")
                              .arg(cards),
                          {billCode});
            // One date in a closed period is enough to refuse the whole restore; single cards are
            // not restored on their own.
            for (; !dates.Eof(); dates.MoveNext()) {
                QString date = dates["dec_date"].toString();
                if (IsFixClosedAt(date))
                    throw WriteRefusal{QStringLiteral("减少固定资产减少日起所在会计期已结帐，不能恢复！"),
                                       QStringLiteral("提示信息")};
            }
            // The recordset reads fix_card, so it is closed before that table is updated.
            dates.Close();
            // Both columns go back to null, which is what the check for an earlier decrease in
            // PostDecBill looks for, so the bill can be posted again.
            DataExecute(
                QStringLiteral("UPDATE fix_card SET dec_date = null, dec_type = null WHERE card IN %1").arg(cards),
                {billCode});
            // Deletes by card and not by date, matching the rows that billDecreaseStamp covers.
            DataExecute(QStringLiteral("DELETE FROM fix_change WHERE add_flag = 'd' AND card IN %1").arg(cards),
                        {billCode});
            DataExecute(QStringLiteral("UPDATE BDelB SET IsDec=0 WHERE BillCode=?"), {billCode});
            MarkDeprDue();
        },
        [](const DbError&) { MsgBox(QStringLiteral("恢复时出现错误！"), vbOKOnly + vbExclamation, QString()); });
}

}  // namespace zcgl
