/*
 * Loads one table of a transfer text into the data file, row by row, inside a transaction that the
 * caller opens and ends. The text is checked whole first; its field list is then matched to the
 * table's real columns, and the values of a row pass the type and account rules on their way to an
 * INSERT. Refusals and row questions go through tell and passOver, which show a box or append it
 * to kept, so a run can also serve as a trial. A text with two tables needs two calls on the same
 * object, first table first, because ImportedRows carries the first count into the second call's
 * closing message.
 */
#include "exchange/TableImport.h"

#include <QDate>
#include <QHash>
#include <cmath>

#include "common/CodeLevels.h"
#include "common/SqlText.h"
#include "exchange/ExchangeText.h"
#include "exchange/InoutText.h"
#include "platform/BoundedFile.h"
#include "platform/Dialogs.h"
#include "platform/KeyFold.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

QString LocalCurrency;

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString FormatFault = QStringLiteral("文件格式错误！");

struct TableColumn {
    QString name;
    QString declType;
};

// The function form of SQLite's table_info lets the table name be bound as a parameter. An unknown
// table gives an empty list; is_valid then matches nothing and getpidx refuses the import.
std::vector<TableColumn> tableColumns(const QString& table)
{
    std::vector<TableColumn> out;
    Recordset& rs = DataOpenRs(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({rs["name"].toString(), rs["type"].toString()});
    rs.Close();
    return out;
}

// The value as its column stores it, or nullopt when it does not fit the column's kind.
std::optional<QVariant> typedValue(const QString& value, const QString& declType)
{
    // The kind is found from parts of the declared type's name, and the first match wins; a type
    // that matches none of the tests is treated as text.
    const QString type = FoldKey(declType);
    auto number = [&]() { return ParseNumber(value); };
    if (type.contains(u"bool") || type.contains(u"bit") || type.contains(u"yesno")) {
        const QString v = value.trimmed().toLower();
        if (v == u"true" || v == u"false")
            return QVariant(v == u"true" ? -1 : 0);
        // Yes/no columns hold -1 for true and 0 for false, so other numbers are brought to -1: "1"
        // and "2" both store -1.
        if (const auto n = number())
            return QVariant(*n != 0 ? -1 : 0);
        return std::nullopt;
    }
    if (type.contains(u"int")) {
        const auto n = number();
        if (!n)
            return std::nullopt;
        // floor goes down, not toward zero: 3.7 is stored as 3 and -3.7 as -4.
        return QVariant(qlonglong(std::floor(*n)));
    }
    if (type.contains(u"real") || type.contains(u"floa") || type.contains(u"doub") || type.contains(u"num")
        || type.contains(u"dec") || type.contains(u"money") || type.contains(u"curr")) {
        if (!number())
            return std::nullopt;
        return QVariant(*number());
    }
    if (type.contains(u"date")) {
        // Only the first ten characters are tested, so a time may follow and is stored with the
        // date. A day the calendar lacks, such as 30 February, is refused.
        const QDate d = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return std::nullopt;
        return QVariant(value);
    }
    // QString counts UTF-16 units, so a common Chinese character takes one here, not the two bytes
    // it has in GB18030.
    if (value.size() > ColumnMaxChars(declType))
        return std::nullopt;
    return QVariant(value);
}

}  // namespace

void TableImport::tell(const QString& text) const
{
    if (kept)
        kept->push_back({text, false});
    else
        MsgBox(text, vbExclamation, Notice);
}

bool TableImport::passOver(const QString& question, bool always) const
{
    // With format errors ignored the question is neither shown nor kept, unless always is set, as
    // it is for database errors that importRow does not recognise.
    if (!ShowFormatErrors && !always)
        return true;
    if (kept) {
        kept->push_back({question, true});
        // Yes is assumed so that the run goes on and collects the later questions too. The real
        // answer comes from ShowImportBoxes, and a No there must keep the import from being
        // committed.
        return true;
    }
    return MsgBox(question, vbYesNo + vbQuestion, Notice) == vbYes;
}

bool ShowImportBoxes(const std::vector<ImportBox>& boxes)
{
    // A plain notice cannot end the loop. Boxes after a No are not shown, and an empty list counts
    // as agreement.
    for (const ImportBox& box : boxes) {
        if (!box.question)
            MsgBox(box.text, vbExclamation, Notice);
        else if (MsgBox(box.text, vbYesNo + vbQuestion, Notice) != vbYes)
            return false;
    }
    return true;
}

// The checks go from the whole file down to the single row, so no row is written until version,
// table name, fields and key columns are accepted. check_type makes the rows register in
// check_items, while check_type1 is only compared with the file's "check_type=" line. False can
// also come after some rows were inserted, so the caller must roll back on it.
bool TableImport::inputtbl(const QString& Rfilename, const QString& Rtablename, const QString& indexstr1,
                           const QString& indexstr2, const QString& check_type, const QString& check_type1)
{
    qint64 size = 0;
    const auto bytes = ReadAtMost(Rfilename, InoutMaxBytes, &size);
    // No bytes come back both for a file that is too large and for one that cannot be read; size
    // tells the two apart.
    if (!bytes && size > InoutMaxBytes) {
        tell(QStringLiteral("文件有%1，超过允许的%2，不能引入！").arg(SizeText(size), SizeText(InoutMaxBytes)));
        return false;
    }
    if (!bytes) {
        tell(FormatFault);
        return false;
    }
    const InoutFile read = ReadInoutFile(*bytes);
    if (read.kind == InoutFile::Fault::Version) {
        tell(QStringLiteral("版本不一致！"));
        return false;
    }
    if (read.kind == InoutFile::Fault::Format) {
        tell(FormatFault + QStringLiteral("\r\n第%1行：%2").arg(read.faultLine).arg(read.fault));
        return false;
    }
    // The second table is recognised by its name, so P_table2 must be set before the call. That
    // call reads the file anew and takes blocks[1]; a file with one block fails there.
    const bool secondCall = !P_table2.isEmpty() && Rtablename == P_table2;
    const size_t blockIndex = secondCall ? 1 : 0;
    if (read.blocks.size() <= blockIndex) {
        tell(FormatFault + QStringLiteral("\r\n缺少[Reference1]"));
        return false;
    }
    const InoutBlock& block = read.blocks[blockIndex];
    if (block.table != Rtablename) {
        tell(QStringLiteral("数据引入引出的表名不一致！"));
        return false;
    }
    // Lists of different check types share the table check_items, so the table name alone does not
    // show that the file belongs here.
    if (Rtablename == u"check_items" && tname != u"check_types") {
        if (!block.checkType) {
            tell(FormatFault + QStringLiteral("\r\n缺少check_type="));
            return false;
        }
        if (*block.checkType != check_type1) {
            tell(QStringLiteral("数据引入引出的表名不一致！"));
            return false;
        }
    }

    std::vector<int> datanum;
    QStringList datafield;
    int pidx1 = 0;
    int pidx2 = 0;
    // getpidx works on the lists that is_valid has just filled, so the two must run in this order.
    if (!is_valid(Rtablename, block.fields, datanum, datafield, indexstr1, indexstr2, check_type)
        || !getpidx(Rtablename, datafield, datanum, pidx1, pidx2)) {
        tell(FormatFault);
        return false;
    }
    std::vector<Column> columns;
    // Keyed by the untrimmed column name, the form is_valid puts in datafield. A name not found
    // would give an empty type, and typedValue would take the column for text.
    QHash<QString, QString> types;
    for (const TableColumn& c : tableColumns(Rtablename))
        types.insert(c.name, c.declType);
    for (int i = 0; i < datafield.size(); ++i)
        columns.push_back({datafield[i], types.value(datafield[i]), datanum[size_t(i)]});

    int written = 0;
    for (const InoutBlock::Row& row : block.rows) {
        switch (importRow(Rtablename, columns, row.values, pidx1, pidx2, indexstr1, indexstr2, check_type)) {
        case RowOutcome::Written:
            ++written;
            break;
        case RowOutcome::Skipped:
            break;
        case RowOutcome::Stop:
            return false;
        }
    }
    // The first of two tables ends at its block; the second reports both.
    if (!secondCall && read.blocks.size() > 1) {
        ImportedRows = written;
        return true;
    }
    // ImportedRows is added for a single table too, so the caller sets it to 0 before a new
    // import; 3 rows and then 5 are reported as 8. With kept set this box is last in the list and
    // frminout::inset removes it by position, so no message may follow it.
    if (written > 0)
        tell(tempstr + QStringLiteral("共转入") + QString::number(written + ImportedRows) + QStringLiteral("条数据！"));
    else
        tell(tempstr + QStringLiteral("没有可转入的数据!"));
    return true;
}

TableImport::RowOutcome TableImport::importRow(const QString& table, const std::vector<Column>& columns,
                                               const QStringList& line, int pidx1, int pidx2,
                                               const QString& indexstr1, const QString& indexstr2,
                                               const QString& check_type)
{
    // Places count from 1, and 0 means no key column. QStringList::value gives an empty text for a
    // place the row does not have.
    const QString key1 = pidx1 > 0 ? line.value(pidx1 - 1) : QString();
    const QString key2 = pidx2 > 0 ? line.value(pidx2 - 1) : QString();
    const QString label = getmsg(table, key1, key2);
    auto formatProblem = [&](const QString& text = QStringLiteral("格式错误，是否继续？")) {
        return passOver(label + text) ? RowOutcome::Skipped : RowOutcome::Stop;
    };

    // A copy in column order: the row "x","y" with places 2 and 1 becomes y, x. It is separate
    // from the row because a rule for one column may change the value of another.
    QStringList values;
    for (const Column& c : columns)
        values << line.value(c.place - 1);
    QStringList names;
    QVariantList stored;
    QString checkItem, checkItemName;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        QString value = values[int(i)];
        const QString folded = FoldKey(c.name.trimmed());
        // Tested before empty values are skipped below, since a row without its key or name could
        // not be registered in check_items.
        if (!check_type.isEmpty() && (SameKey(folded, indexstr1.trimmed()) || SameKey(folded, indexstr2.trimmed()))
            && value.isEmpty())
            return formatProblem();
        if (table == u"acc_chart") {
            auto valueOf = [&](const char* name) -> std::optional<QString> {
                for (size_t j = 0; j < columns.size(); ++j)
                    if (SameKey(columns[j].name, QString::fromLatin1(name)))
                        return values[int(j)];
                return std::nullopt;
            };
            if (folded == u"fc_flag") {
                const auto cur = valueOf("cur_id");
                // With -1 the row must name a currency other than LocalCurrency; a missing or
                // empty cur_id is refused too.
                if (value.trimmed() == u"-1" && (!cur || cur->isEmpty() || SameKey(*cur, LocalCurrency)))
                    return formatProblem();
                if (value.trimmed() == u"0")
                    for (size_t j = 0; j < columns.size(); ++j)
                        if (SameKey(columns[j].name, u"cur_id")) {
                            // Replaces whatever currency the row named. A column reads values when
                            // its turn comes, so the change reaches the INSERT when cur_id stands
                            // after fc_flag in the table.
                            values[int(j)] = LocalCurrency;
                            break;
                        }
            } else if (folded == u"check_type" || folded == u"check_item") {
                const auto type = valueOf("check_type");
                const auto item = valueOf("check_item");
                // A file that carries just one of the two columns is refused; with both present
                // and empty, CheckItemValid accepts the pair.
                if (!type || !item || !CheckItemValid(*type, *item))
                    return formatProblem();
            } else if (folded == u"acc_id" && !check_acc(value)) {
                return formatProblem();
            }
            value = values[int(i)];
        }
        if (value.isEmpty())
            continue;   // the column keeps the database's default
        const auto typed = typedValue(value, c.declType);
        if (!typed)
            return formatProblem();
        // names and stored grow together, so the nth mark of the INSERT gets the nth value.
        names << SqlName(c.name);
        stored << *typed;
        if (!check_type.isEmpty()) {
            if (SameKey(folded, indexstr1.trimmed()))
                checkItem = value;
            else if (SameKey(folded, indexstr2.trimmed()))
                checkItemName = value;
        }
    }
    // A row of nothing but empty values is dropped without a question and is not counted.
    if (names.isEmpty())
        return RowOutcome::Skipped;
    try {
        const QString marks = QStringList(qsizetype(names.size()), QStringLiteral("?")).join(u',');
        DataExecute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(SqlName(table), names.join(u','), marks),
                    stored);
    } catch (const DbError& e) {
        if (e.number() == DbErr::TooLong)
            return formatProblem();
        if (IsDuplicateKey(e) || e.number() == DbErr::ConstraintFault || e.number() == DbErr::InUse)
            return passOver(label + QStringLiteral("已有,或缺少其他相关联数据，此行数据引入失败！，是否继续引入下一行？"))
                       ? RowOutcome::Skipped
                       : RowOutcome::Stop;
        // Passing true here puts an unexpected database error to the user even when format errors
        // are ignored, unlike the two groups above.
        return passOver(label + FallbackErrorText(e.number(), e.description()) + QString::number(e.number()), true)
                   ? RowOutcome::Skipped
                   : RowOutcome::Stop;
    }
    // Done only once the row itself is in, so a row passed over leaves no entry. Both inserts
    // share the caller's transaction and go together on a rollback.
    if (!check_type.isEmpty()) {
        try {
            DataExecute(QStringLiteral("INSERT INTO check_items (check_type, check_item, check_item_name) VALUES (?, ?, ?)"),
                        {check_type, checkItem, checkItemName});
        } catch (const DbError&) {
            // An item already registered stays as it is.
        }
    }
    return RowOutcome::Written;
}

// Walks the table's columns, so fields the table lacks are dropped. With columns a, b, c and
// fields c, a, datafield becomes a, c and datanum 2, 1. Names must match in case, and of a field
// given twice the first counts.
bool TableImport::is_valid(const QString& Rtablename, const QStringList& tablefield, std::vector<int>& datanum,
                           QStringList& datafield, const QString& indexstr1, const QString& indexstr2,
                           const QString& check_type) const
{
    datanum.clear();
    datafield.clear();
    for (const TableColumn& c : tableColumns(Rtablename)) {
        const QString name = c.name.trimmed();
        bool found = false;
        for (int i = 0; i < tablefield.size() && !found; ++i) {
            if (tablefield[i].trimmed() == name) {
                datafield << c.name;
                datanum.push_back(i + 1);
                found = true;
            }
        }
        if (!found && !check_type.isEmpty() && (name == indexstr1.trimmed() || name == indexstr2.trimmed()))
            return false;
    }
    return true;
}

bool TableImport::getpidx(const QString& Rtablename, const QStringList& datafield, const std::vector<int>& datanum,
                          int& pidx1, int& pidx2)
{
    const QStringList keys = KeyFieldsOf(Rtablename);
    // Without a key to look for, one matched field is enough.
    if (keys.isEmpty()) {
        pidx1 = 0;
        pidx2 = 0;
        return !datafield.isEmpty();
    }
    // 0 can stand for not found because places start at 1. The outputs are set only after the keys
    // are found, so on false they keep their earlier values.
    int found1 = 0;
    int found2 = 0;
    for (int i = 0; i < datafield.size(); ++i) {
        const QString name = FoldKey(datafield[i]);
        if (name == keys[0])
            found1 = datanum[size_t(i)];
        else if (keys.size() > 1 && name == keys[1])
            found2 = datanum[size_t(i)];
    }
    if (found1 == 0 || (keys.size() > 1 && found2 == 0))
        return false;
    pidx1 = found1;
    pidx2 = found2;
    return true;
}

bool TableImport::CheckItemValid(const QString& check_type, const QString& check_item)
{
    if (check_type.isEmpty() && check_item.isEmpty())
        return true;
    try {
        return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM check_items WHERE check_type = ? AND check_item = ?"),
                                {check_type, check_item})
                   .toInt() > 0;
    } catch (const DbError&) {
        // A failed lookup counts as not found, so the row is refused, not accepted unchecked.
        return false;
    }
}

// Entry 0 of AccCodeLens is the number of levels and the next entries are the characters each
// level adds; a length is valid when it equals a running total. With levels of 4, 2 and 2 the
// totals are 4, 6 and 8: "100201" passes, "10020" does not.
bool TableImport::CheckIdLen(const QString& acc_id)
{
    const int length = int(acc_id.trimmed().size());
    int total = 0;
    for (int level = 1; level <= std::min<int>(AccCodeLens[0], 10); ++level) {
        total += AccCodeLens[size_t(level)];
        if (length == total)
            return true;
    }
    return false;
}

// Rows inserted earlier in the same transaction count as present, so a parent has to stand above
// its children in the file. If it is passed over and not in the table already, its children are
// refused as well.
bool TableImport::CheckAccParent(const QString& acc_id)
{
    if (acc_id.size() == AccCodeLens[1])
        return true;
    const QString parent = AccParentCode(acc_id);
    if (parent.isEmpty())
        return true;
    try {
        return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM acc_chart WHERE acc_id = ?"), {parent}).toInt() > 0;
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return false;
    }
}

bool TableImport::check_acc(const QString& acc_id)
{
    // Testing the length first keeps codes that fit no level away from the parent lookup.
    if (!CheckIdLen(acc_id) || AccCodeLevel(acc_id) > 10)
        return false;
    return CheckAccParent(acc_id);
}

}  // namespace zcgl
