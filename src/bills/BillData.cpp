/*
 * Holds the database work that bills of different kinds share, with the table names passed in as
 * BillTables. A bill's state is summed up in a stamp made from its stored head and line rows, and
 * GuardBill and DeleteBill compare a fresh stamp with the one taken at reading before anything is
 * changed. StoredLines then sorts a bill's lines into kept, new and dropped, while EditedColumns
 * collects the columns for an UPDATE or INSERT. Failures leave as exceptions, which ShowSaveError
 * can put into words.
 */
#include "bills/BillData.h"

#include <algorithm>

#include "common/BooksWrite.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "shell/DataAccess.h"
#include "shell/StoredRows.h"

namespace zcgl {

QString StepBill(const BillTables& t, const QString& direction, const QString& current, const QString& where)
{
    const bool first = direction == StepFirst;
    // Going back from no bill at all starts at the last one; going forward from none matches no
    // case and returns the empty code.
    const bool last = direction == StepLast || (direction == StepPrevious && current.isEmpty());
    const bool previous = direction == StepPrevious && !current.isEmpty();
    const bool next = direction == StepNext && !current.isEmpty();
    if (!first && !last && !previous && !next)
        return current;
    // Ordered and limited rather than min()/max(), and the head table first (a cross join
    // keeps that order): its key then serves the step, which stays fast on a long table
    // while the join and the filter still apply.
    const QString h = t.head;
    QString sql = QStringLiteral("select %1.BillCode as BCode from %1").arg(h);
    sql += t.lines.isEmpty() ? QStringLiteral(" where %1.BillCode<>'0'").arg(h)
                             : QStringLiteral(" cross join %2 where %1.BillCode=%2.BillCode").arg(h, t.lines);
    // Done while the text holds just its own where, because replace changes every occurrence and
    // would also hit one inside the caller's filter.
    if (!t.lineCards.isEmpty())
        sql.replace(QStringLiteral(" where "), QStringLiteral(" cross join %1 where %1.Card=%2.Card and ").arg(t.lineCards, t.lines));
    Params params;
    if (previous || next) {
        sql += QStringLiteral(" and %1.BillCode%2?").arg(h, previous ? QStringLiteral("<") : QStringLiteral(">"));
        params << current;
    }
    // The filter joins conditions already begun, so it must be empty or start with "and".
    sql += QLatin1Char(' ') + where;
    // Descending order makes the nearest lower code come first: from A2 among A1, A2 and A3,
    // previous finds A1 and next finds A3. The joins repeat a bill once per line, which the limit
    // makes harmless.
    sql += QStringLiteral(" order by %1.BillCode%2 limit 1").arg(h, previous || last ? QStringLiteral(" desc") : QString());
    const QVariant found = DataConn->Scalar(sql, params);
    // At either end nothing is found and the current bill stays.
    return found.isNull() ? current : found.toString();
}

namespace {

const QString ByCode = QStringLiteral(" where BillCode=?");
// The rowid settles equal line numbers, so unchanged rows give the same byte sequence each time.
const QString LineOrder = QStringLiteral(" order by BillNo, rowid");

// The head's rows told apart from the lines' by their length; empty without a head.
BillStamp stampOf(const QByteArray& head, const QByteArray& lines)
{
    if (head.isEmpty())
        return head;
    // Without the length, head AB with lines C and head A with lines BC would give the same stamp.
    const qint64 size = head.size();
    return QByteArray(reinterpret_cast<const char*>(&size), sizeof size) + head + lines;
}

}  // namespace

// Must read with the same conditions and order as ReadBillRows, or an untouched bill would seem
// changed.
BillStamp ReadBillStamp(const BillTables& t, const QString& billCode)
{
    const auto skip = [](const RowReader&) {};
    const QByteArray head = StepStoredRows(t.head, ByCode, QString(), {billCode}, skip);
    if (head.isEmpty() || t.lines.isEmpty())
        return stampOf(head, {});
    return stampOf(head, StepStoredRows(t.lines, ByCode, LineOrder, {billCode}, skip));
}

BillStamp ReadBillRows(const BillTables& t, const QString& billCode, const std::function<void(const RowReader&)>& head,
                       const std::function<void(const RowReader&)>& line)
{
    const QByteArray headRows = StepStoredRows(t.head, ByCode, QString(), {billCode}, head);
    // Without a head the lines are not read, so the line callback never runs for an unknown bill.
    if (headRows.isEmpty() || t.lines.isEmpty())
        return stampOf(headRows, {});
    return stampOf(headRows, StepStoredRows(t.lines, ByCode, LineOrder, {billCode}, line));
}

void GuardBill(const BillTables& t, const QString& billCode, const BillStamp& read)
{
    const BillStamp now = ReadBillStamp(t, billCode);
    // Two empty stamps also match, which is how a free number passes for a new bill. An empty one
    // against stored rows is a duplicate; any other difference, including a bill since deleted, is
    // a change.
    if (now == read)
        return;
    if (read.isEmpty())
        throw DbError(DbErr::DuplicateKey, QStringLiteral("UNIQUE constraint failed: %1.BillCode").arg(t.head));
    throw RecordChangedError();
}

bool BillHasCards(const BillTables& t, const QString& billCode)
{
    if (t.cardLinks.isEmpty())
        return false;
    return !DataConn->Scalar(QStringLiteral("select 1 from %1 where BillCode=? limit 1").arg(t.cardLinks), {billCode})
                .isNull();
}

QList<int> CardedLineNos(const BillTables& t, const QString& billCode)
{
    QList<int> out;
    if (t.cardLinks.isEmpty() || t.lines.isEmpty())
        return out;
    Recordset rs;
    // A line number found in several link rows is listed once.
    DataOpenRsVar(rs, QStringLiteral("select distinct BillNo from %1 where BillCode=? order by BillNo").arg(t.cardLinks),
                  {billCode});
    for (; !rs.Eof(); rs.MoveNext())
        out << rs["BillNo"].toInt();
    return out;
}

QSet<int> StoredLineNos(const BillTables& t, const QString& billCode)
{
    QSet<int> out;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select BillNo from %1 where BillCode=?").arg(t.lines), {billCode});
    for (; !rs.Eof(); rs.MoveNext())
        out.insert(rs["BillNo"].toInt());
    return out;
}

StoredLines::StoredLines(const BillTables& tables, const QString& billCode, bool isNew)
    : table_(tables.lines), code_(billCode), isNew_(isNew)
{
    // A new bill has no stored lines, so keep() refuses every number and dropRest() deletes
    // nothing.
    if (isNew)
        return;
    stored_ = StoredLineNos(tables, billCode);
    for (int no : std::as_const(stored_))
        nextNo_ = std::max(nextNo_, no + 1);
}

bool StoredLines::keep(int billNo)
{
    // Each stored number can be claimed once; a repeat is treated as a new line.
    if (!stored_.contains(billNo) || kept_.contains(billNo))
        return false;
    kept_.insert(billNo);
    return true;
}

void StoredLines::dropRest() const
{
    PreparedStatement drop =
        DataConn->Prepare(QStringLiteral("DELETE FROM %1 WHERE BillCode=? AND BillNo=?").arg(table_));
    // Goes through the numbers read at construction, so lines inserted since then are not touched.
    for (int no : stored_)
        if (!kept_.contains(no))
            drop.execute({code_, no});
}

void DeleteBill(const BillTables& t, const QString& billCode, const BillStamp& read)
{
    InBooksWrite();
    // Both refusals come before the first delete. A bill already gone has an empty stamp and is
    // reported as changed.
    if (ReadBillStamp(t, billCode) != read)
        throw RecordChangedError();
    // Asked inside the transaction, so a card generated meanwhile still stops the delete.
    if (BillHasCards(t, billCode))
        throw WriteRefusal{CardedBillText, QStringLiteral("提示信息")};
    if (!t.lines.isEmpty())
        DataExecute(QStringLiteral("delete from %1 where BillCode=?").arg(t.lines), {billCode});
    DataExecute(QStringLiteral("delete from %1 where BillCode=?").arg(t.head), {billCode});
}

void EditedColumns::add(const QString& column, const QString& shown, const std::function<QVariant()>& value)
{
    // With no edits given, every column is taken.
    if (edits_ && !edits_->edited(column))
        return;
    columns_ << column;
    values_ << (value ? value() : QVariant(shown));
}

int EditedColumns::update(const QString& table, const QString& where, const Params& keys) const
{
    if (columns_.isEmpty())
        return 0;
    // Columns A and B become "A=?, B=?": the join supplies all marks but the last. The keys follow
    // the values because the condition stands at the end.
    return DataExecute(QStringLiteral("UPDATE %1 SET %2=? WHERE %3").arg(table, columns_.join(QStringLiteral("=?, ")), where),
                       Params(values_) << keys);
}

void EditedColumns::insert(const QString& table) const
{
    // One question mark per column, in the order the values were added.
    DataExecute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, columns_.join(QStringLiteral(", ")), QStringList(columns_.size(), QStringLiteral("?")).join(u',')),
                values_);
}

void ShowSaveError(const DbError& e)
{
    QString text;
    // The duplicate number is asked for first, so it gets its own wording instead of the general
    // text with number and description.
    if (IsDuplicateKey(e))
        text = QStringLiteral("该单据号已存在！");
    else if (e.number() == 3421)
        text = QStringLiteral("数据转换错误！请仔细检查是否有过大的数据。");
    else
        text = QStringLiteral("在保存数据时出现错误！") + QString::number(e.number()) + e.description();
    MsgBox(text, vbOKOnly + vbExclamation, QStringLiteral("错误提示"));
}

}  // namespace zcgl
