/*
 * Writes and reads a GB18030 text of table blocks with quoted row values, and holds small lookups
 * from table names to labels and key columns. InoutFileBytes lays out a version head and then, for
 * each block, its table, row count, fields and rows; WriteInoutFile puts these bytes on disk.
 * ReadInoutFile walks the same layout line by line in fixed order, splitting fields with getarray
 * and rows with RowValues, and stops at the first fault. Values are quoted without any escape, so
 * they have to pass InoutValueWritable before they are written.
 */
#include "exchange/InoutText.h"

#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/KeyFold.h"
#include "platform/VbConvert.h"

namespace zcgl {

namespace {

// Written line end; the reader takes a bare LF as well.
const QString Crlf = QStringLiteral("\r\n");

// What a key line holds after its "=", trimmed; nullopt for a line without "=".
std::optional<QString> keyValue(const QString& line)
{
    // Only the first "=" divides, so the value may contain further ones.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return line.mid(eq + 1).trimmed();
}

}  // namespace

// A null value becomes an empty text, so after a round trip it cannot be told from an empty one.
QString InoutValueText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return CStr(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

// A quote inside a value would end it early: a"b is written as "a"b", which RowValues reads as a
// value a followed by an unclosed quote. A line feed would split the row. Commas are allowed,
// because only quotes delimit values.
bool InoutValueWritable(const QString& text)
{
    return !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n');
}

QByteArray InoutFileBytes(const std::vector<InoutBlock>& blocks)
{
    QString text = QStringLiteral("[Version]") + Crlf + QString::number(InoutRevision) + Crlf;
    bool first = true;
    for (const InoutBlock& b : blocks) {
        // The [Reference1] line stands only between blocks; the reader takes it as the sign that
        // another block follows.
        if (!first)
            text += QStringLiteral("[Reference1]") + Crlf;
        first = false;
        text += QStringLiteral("[Reference]") + Crlf + QStringLiteral("tablename=") + b.table + Crlf;
        if (b.checkType)
            text += QStringLiteral("check_type=") + *b.checkType + Crlf;
        // The reader refuses a block whose count differs from its rows, so the count is taken from
        // the rows themselves.
        text += QStringLiteral("datacount=") + QString::number(b.rows.size()) + Crlf;
        text += QStringLiteral("fields=") + b.fields.join(u',') + Crlf;
        text += QStringLiteral("[Datas]") + Crlf;
        for (const InoutBlock::Row& r : b.rows) {
            QStringList items;
            // Empty values are quoted too, as the reader counts quoted items and would otherwise
            // find one too few.
            for (const QString& v : r.values)
                items << u'"' + v + u'"';
            text += items.join(u',') + Crlf;
        }
    }
    QStringEncoder encode("GB18030");
    return encode(text);
}

bool WriteInoutFile(const QString& path, const std::vector<InoutBlock>& blocks, QString* error)
{
    // QSaveFile collects the bytes in a temporary file and commit() puts it in place of the
    // target, so a failure leaves an existing file as it was. A failed write makes commit() return
    // false, so the result of write() need not be tested.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(InoutFileBytes(blocks));
        if (file.commit())
            return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}

// The position `at` doubles as the number, from 1, of the line last read, which is what faults and
// rows report. Any fault ends the reading and drops the blocks read so far, so a caller gets all
// blocks or none.
InoutFile ReadInoutFile(const QByteArray& bytes)
{
    InoutFile out;
    QStringDecoder decode("GB18030");
    QString text = decode(bytes);
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // A final line end leaves one empty item after the split, which is no line of the file. Empty
    // input ends up with no lines at all.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();

    int at = 0;   // index of the next line
    auto fail = [&](int line, const QString& why, InoutFile::Fault kind = InoutFile::Fault::Format) {
        out.fault = why;
        out.faultLine = line;
        out.kind = kind;
        out.blocks.clear();
        return out;
    };
    auto next = [&]() -> std::optional<QString> {
        if (at >= lines.size())
            return std::nullopt;
        // The index moves past the line as it is returned; at the end of the file it stays, so a
        // fault there names the last line.
        return lines[at++];
    };
    // The section line must match exactly: even a trailing blank is a fault.
    auto expect = [&](const QString& section) {
        const auto l = next();
        return l && *l == section;
    };

    if (!expect(QStringLiteral("[Version]")))
        return fail(std::max(at, 1), QStringLiteral("应为[Version]"));
    const auto revisionLine = next();
    bool isNumber = false;
    const int revision = revisionLine ? revisionLine->trimmed().toInt(&isNumber) : 0;
    if (!isNumber)
        return fail(2, QStringLiteral("文件的版本号应是一个数字"));
    // Stored before the comparison, so a caller can still see which revision the file has when the
    // fault is Version.
    out.revision = revision;
    if (revision != InoutRevision)
        return fail(2, QStringLiteral("版本号应为%1").arg(InoutRevision), InoutFile::Fault::Version);

    while (true) {
        InoutBlock block;
        if (!expect(QStringLiteral("[Reference]")))
            return fail(at, QStringLiteral("应为[Reference]"));
        // A key line is judged by its value; the text before "=" is not examined.
        auto keyLine = [&]() -> std::optional<QString> {
            const auto l = next();
            const auto v = l ? keyValue(*l) : std::nullopt;
            if (!v || v->isEmpty())
                return std::nullopt;
            return v;
        };
        const auto table = keyLine();
        if (!table)
            return fail(at, QStringLiteral("应为tablename="));
        block.table = *table;
        // keyLine does not look at the key's name, so this optional line has to be recognized by
        // its text first; otherwise its value would be taken for the row count. Unlike the other
        // key lines it may have an empty value.
        if (at < lines.size() && lines[at].startsWith(QStringLiteral("check_type=")))
            block.checkType = keyValue(lines[at++]);
        const auto count = keyLine();
        // Kept because a wrong count shows only after the rows are read, when `at` has moved on to
        // a later line.
        const int countLine = at;
        bool countIsNumber = false;
        const int rowCount = count ? count->toInt(&countIsNumber) : 0;
        if (!count || !countIsNumber || rowCount < 0)
            return fail(at, QStringLiteral("datacount=应为行数"));
        const auto fields = keyLine();
        if (!fields)
            return fail(at, QStringLiteral("应为fields="));
        block.fields = getarray(*fields);
        if (!expect(QStringLiteral("[Datas]")))
            return fail(at, QStringLiteral("应为[Datas]"));
        bool another = false;
        while (at < lines.size()) {
            const QString line = lines[at++];
            if (line == u"[Reference1]") {
                another = true;
                break;
            }
            // Blank lines between rows are passed over and not counted as rows, though they still
            // count in line numbers.
            if (line.trimmed().isEmpty())
                continue;
            const auto values = RowValues(line);
            // With the fields "a,b" a row "1" alone is refused, and so is a row with an unclosed
            // quote.
            if (!values || values->size() != block.fields.size())
                return fail(at, QStringLiteral("数据项个数应为%1").arg(block.fields.size()));
            block.rows.push_back({at, *values});
        }
        if (int(block.rows.size()) != rowCount)
            return fail(countLine, QStringLiteral("datacount=%1，数据行却有%2行").arg(rowCount).arg(block.rows.size()));
        out.blocks.push_back(std::move(block));
        // Without a [Reference1] line the rows ran to the end of the file, so this was the last
        // block.
        if (!another)
            return out;
    }
}

QStringList getarray(const QString& list)
{
    QStringList names;
    // The added comma closes the last name, so the loop needs no special case: "a, b" becomes "a,
    // b," and gives "a" and "b". An empty list gives one empty name, and a trailing comma adds
    // one.
    QString rest = list + u',';
    while (true) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0)
            break;
        names << rest.left(comma).trimmed();
        rest = rest.mid(comma + 1).trimmed();
    }
    return names;
}

// Takes what stands between each pair of quotes and ignores everything outside them, commas
// included: "1","a,b" gives 1 and a,b. A line without quotes gives an empty list, while a quote
// left open gives nullopt.
std::optional<QStringList> RowValues(const QString& line)
{
    QStringList values;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = line.indexOf(u'"', from);
        if (open < 0)
            return values;
        const qsizetype close = line.indexOf(u'"', open + 1);
        if (close < 0)
            return std::nullopt;
        values << line.mid(open + 1, close - open - 1).trimmed();
        from = close + 1;
    }
}

// Counts values from 1. The whole line is read first, so a quote left open near its end makes the
// earlier values unavailable too.
std::optional<QString> getdatas(const QString& line, int num)
{
    const auto values = RowValues(line);
    if (!values || num < 1 || num > values->size())
        return std::nullopt;
    return values->at(num - 1);
}

// The table name must match in case, unlike in KeyFieldsOf; an unknown one gives an empty text.
QString gettempstr(const QString& table)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("dept_info"), QStringLiteral("部门,")},
        {QStringLiteral("fix_code"), QStringLiteral("卡片类别,")},
        {QStringLiteral("fix_card"), QStringLiteral("固定资产卡片,")},
        {QStringLiteral("fix_used"), QStringLiteral("使用情况,")},
        {QStringLiteral("fix_chan_type"), QStringLiteral("变动方式,")},
        {QStringLiteral("fix_gb_code"), QStringLiteral("国标编码,")},
    };
    return names.value(table);
}

QString getmsg(const QString& table, const QString& key1, const QString& key2)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("acc_chart"), QStringLiteral("科目 ")},
        {QStringLiteral("dept_info"), QStringLiteral("部门 ")},
        {QStringLiteral("check_items"), QStringLiteral("代码 ")},
        {QStringLiteral("employee"), QStringLiteral("职工 ")},
        {QStringLiteral("bank_types"), QStringLiteral("结算方式")},
        {QStringLiteral("wage_types"), QStringLiteral("职工类别")},
        {QStringLiteral("buy_goods"), QStringLiteral("采购货物 ")},
        {QStringLiteral("sell_goods"), QStringLiteral("销售货物")},
        {QStringLiteral("cur"), QStringLiteral("货币")},
        {QStringLiteral("salary_items"), QStringLiteral("工资项 ")},
        {QStringLiteral("salary"), QStringLiteral("工资数据")},
        {QStringLiteral("check_types"), QStringLiteral("自定义核算类")},
        {QStringLiteral("fix_code"), QStringLiteral("卡片类别")},
        {QStringLiteral("fix_card"), QStringLiteral("固定资产卡片")},
        {QStringLiteral("bank_orders"), QStringLiteral("银行对帐单")},
        {QStringLiteral("in_out"), QStringLiteral("初始往来记录号")},
        {QStringLiteral("icitemtype"), QStringLiteral("存货类别")},
        {QStringLiteral("icbal"), QStringLiteral("库存期初")},
        {QStringLiteral("icitem"), QStringLiteral("存货项目")},
        {QStringLiteral("icstock"), QStringLiteral("仓库")},
        {QStringLiteral("cashitem"), QStringLiteral("现金流量表")},
    };
    const auto it = labels.constFind(table);
    if (it == labels.constEnd())
        return {};
    // check_items has two key columns and the second, check_item, names the row, so key2 is shown
    // for it. For dept_info with key1 "01" the result is "部门 01 ", ending in a blank.
    return *it + (table == u"check_items" ? key2 : key1) + u' ';
}

// Names are listed in folded form, lower case, because the argument is folded before the lookup; a
// new entry has to be written the same way. A table not listed gives an empty list, even where
// getmsg has a label for it, as with icitem.
QStringList KeyFieldsOf(const QString& table)
{
    static const QHash<QString, QStringList> keys{
        {QStringLiteral("acc_chart"), {QStringLiteral("acc_id")}},
        {QStringLiteral("check_items"), {QStringLiteral("check_type"), QStringLiteral("check_item")}},
        {QStringLiteral("dept_info"), {QStringLiteral("dept_id")}},
        {QStringLiteral("employee"), {QStringLiteral("emp_id")}},
        {QStringLiteral("wage_types"), {QStringLiteral("wage_id")}},
        {QStringLiteral("bank_types"), {QStringLiteral("bank_code")}},
        {QStringLiteral("bank_orders"), {QStringLiteral("sno")}},
        {QStringLiteral("buy_goods"), {QStringLiteral("g_code")}},
        {QStringLiteral("sell_goods"), {QStringLiteral("g_code")}},
        {QStringLiteral("cur"), {QStringLiteral("cur_id")}},
        {QStringLiteral("fix_card"), {QStringLiteral("card")}},
        {QStringLiteral("fix_code"), {QStringLiteral("code")}},
        {QStringLiteral("check_types"), {QStringLiteral("check_type")}},
        {QStringLiteral("in_out"), {QStringLiteral("in_no")}},
        {QStringLiteral("salary_items"), {QStringLiteral("sa_item")}},
        {QStringLiteral("salary"), {QStringLiteral("emp_id")}},
    };
    return keys.value(FoldKey(table));
}

}  // namespace zcgl
