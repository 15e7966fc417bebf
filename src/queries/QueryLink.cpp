/*
 * Turns up to six condition lines into one WHERE condition. The column type of a line's field
 * picks the comparisons it may use, the check of its typed value and the way that value is written
 * as SQL. BuildQueryLink finds the last filled line, then takes the lines in order through
 * GenSqlAll or BuildLineCondition, adds the bracket that follows them and checks the balance.
 * Faults come back as an outcome with a line number instead of an exception. Chinese captions
 * double as keys here: null tests, "like" and "not in" are recognised by caption text.
 */
#include "queries/QueryLink.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

#include "common/SqlText.h"
#include "platform/DbError.h"
#include "platform/KeyFold.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// Types are looked up by the result of FoldKey, so entries in these tables must be written in
// folded form.
const QStringList TextTypes = {"text", "char", "varchar", "nvarchar", "ntext", "memo"};
const QStringList DateTypes = {"date", "datetime", "smalldatetime", "date/time"};
const QStringList WholeTypes = {"int", "smallint", "tinyint", "bigint", "long"};
const QStringList RealTypes = {"numeric", "money", "single", "double", "real", "float", "decimal"};
const QStringList OtherNumberTypes = {"time", "bit", "number", "autonumber"};

const QString All = QStringLiteral("全部");

// A date, or a date and a time to the second, as the stored texts write them.
std::optional<QString> readDateTime(const QString& text)
{
    // Month, day and hour may have one digit, and the seconds may be left out. "2024/3/5 9:07"
    // comes back as "2024-03-05 09:07:00" and "2024.3.5" as "2024-03-05"; a fraction of a second
    // does not match.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern lets through dates such as 2024-02-30; isValid refuses them.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    if (m.captured(4).isEmpty())
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.isValid())
        return std::nullopt;
    return QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

ValueCheck refuse(const QString& message, const QString& title)
{
    ValueCheck c;
    c.ok = false;
    c.message = message;
    c.title = title;
    return c;
}

bool isTextType(const QString& coltype) { return TextTypes.contains(FoldKey(coltype)); }
// "time" is written like a date but is missing from DateTypes, so ValidateLineValue passes it as
// typed.
bool isDateType(const QString& coltype)
{
    const QString t = FoldKey(coltype);
    return DateTypes.contains(t) || t == QLatin1String("time");
}

}  // namespace

// Dates count as Number because they need the same range comparisons. An unknown type gives None,
// whose comparison list is empty.
FieldKind KindOfType(const QString& coltype)
{
    const QString t = FoldKey(coltype);
    if (TextTypes.contains(t))
        return FieldKind::Text;
    if (DateTypes.contains(t) || WholeTypes.contains(t) || RealTypes.contains(t) || OtherNumberTypes.contains(t))
        return FieldKind::Number;
    if (t == QLatin1String("yes/no"))
        return FieldKind::YesNo;
    return FieldKind::None;
}

// Saved schemes keep a comparison by its position, so reordering or inserting items changes what
// they mean.
const QList<ComparisonItem>& ComparisonsOf(FieldKind kind)
{
    static const QList<ComparisonItem> text = {
        {"等于", "="}, {"不等于", "<>"}, {"包含", " like "}, {"不包含", " not like "},
        {"为空", " is null "}, {"不为空", " is not null "}};
    static const QList<ComparisonItem> number = {
        {"等于", "="},  {"不等于", "<>"}, {"大于或等于", ">="}, {"小于或等于", "<="},
        {"大于", ">"}, {"小于", "<"},     {"为空", " is null "}, {"不为空", " is not null "}};
    static const QList<ComparisonItem> yesNo = {{"等于", "="}, {"为空", " is null "}, {"不为空", " is not null "}};
    static const QList<ComparisonItem> none;
    switch (kind) {
    case FieldKind::Text: return text;
    case FieldKind::Number: return number;
    case FieldKind::YesNo: return yesNo;
    case FieldKind::None: break;
    }
    return none;
}

bool IsNullTest(const QString& caption)
{
    return caption == QStringLiteral("为空") || caption == QStringLiteral("不为空");
}

const std::array<ConnectiveItem, 2>& Connectives()
{
    static const std::array<ConnectiveItem, 2> items = {{{"且", " and "}, {"或", " or "}}};
    return items;
}

// List n stands in front of line n, so list 0 can only open brackets and the closing list can only
// close them. Positions are saved in schemes here too.
const QStringList& BracketItems(int list)
{
    static const QStringList first = {"  ", "(", "(("};
    static const QStringList second = {" ", "(", "((", ")"};
    static const QStringList middle = {" ", "(", "((", ")", "))"};
    static const QStringList closing = {" ", ")", "))"};
    switch (list) {
    case 0: return first;
    case 1: return second;
    case 2:
    case 3:
    case 4: return middle;
    default: return closing;
    }
}

std::vector<QueryField> LoadFieldCatalogue(const QString& bill)
{
    std::vector<QueryField> fields;
    Recordset& rs = DataOpenRs(QStringLiteral("select * from assefind where billname=? order by rowid"), {bill});
    // The values fill QueryField by position, so their order must follow its members: colname1
    // comes before colname.
    for (; !rs.Eof(); rs.MoveNext())
        fields.push_back({rs.value("TableName").toString(), rs.value("colname1").toString(),
                          rs.value("colname").toString(), rs.value("coltype").toString(),
                          rs.value("codeTname").toString(), rs.value("codeTwhe").toString()});
    rs.Close();
    return fields;
}

std::vector<ValueItem> LoadCodeList(const QString& select)
{
    std::vector<ValueItem> items{{All, QString()}};
    try {
        Recordset& rs = DataOpenRs(select);
        // A statement with one column has no name to show, which leaves only "全部".
        if (rs.FieldCount() < 2)
            return items;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QVariant code = rs.Fields(0).value(), name = rs.Fields(1).value();
            if (code.isNull() || name.isNull())
                break;
            items.push_back({name.toString(), code.toString()});
        }
        rs.Close();
    } catch (const DbError&) {
        // a list that cannot be read offers what was read; the line falls back to typing
    }
    return items;
}

// The result holds the value to write, or a message for the user. Types outside the three checked
// groups, text among them, pass as typed with their blanks kept.
ValueCheck ValidateLineValue(const QString& coltype, const QString& typed)
{
    const QString type = FoldKey(coltype);
    const QString v = typed.trimmed();
    const QString numberMessage = QStringLiteral("请输入数字"), numberTitle = QStringLiteral("输入数字错误");
    ValueCheck c;
    c.value = typed;
    if (DateTypes.contains(type)) {
        const auto d = readDateTime(v);
        if (!d)
            return refuse(QStringLiteral("请输入日期时间，时间不能带毫秒。"), QStringLiteral("输入日期时间错误"));
        c.value = *d;
    } else if (RealTypes.contains(type)) {
        const auto n = SqlNumber(v);
        if (!n)
            return refuse(numberMessage, numberTitle);
        c.value = *n;
    } else if (WholeTypes.contains(type)) {
        const auto n = SqlNumber(v);
        if (!n)
            return refuse(numberMessage, numberTitle);
        if (type == QLatin1String("int")) {
            // An even neighbour takes the halves: 12.5 becomes 12 and 13.5 becomes 14. The range
            // test runs on the rounded value, so 32767.4 still passes.
            const double whole = std::nearbyint(n->toDouble());   // halves to the even neighbour
            if (whole < -32768 || whole > 32767) {
                ValueCheck out = refuse(QStringLiteral("请输入-32768到+32767之间的整数。"), QString());
                out.clearBox = true;
                return out;
            }
            c.value = QString::number(qint64(whole));
        } else {
            // The other whole types are cut at the point, not rounded: "12.9" becomes "12".
            // Working on the text avoids the loss of digits a double would bring to a long bigint.
            const qsizetype point = v.indexOf(u'.');
            c.value = point < 0 ? v : v.left(point);
            if (!SqlNumber(c.value))   // ".5" or "-.5": nothing before the point
                c.value = QStringLiteral("0");
        }
        c.rewritten = c.value;
    }
    return c;
}

// A null test needs no value, and "全部" at position 0 counts as a value.
bool IsLineFilled(const QueryLine& line)
{
    if (!line.field)
        return false;
    if (line.comparison && IsNullTest(line.comparison->caption))
        return true;
    if (line.usesList)
        return line.valueIndex >= 0 && line.valueIndex < int(line.values.size());
    return !line.typed.trimmed().isEmpty();
}

QString LineHead(int index, const QueryLine& line)
{
    if (index == 0)
        return line.bracket;
    const QString word = line.connective >= 0 && line.connective < 2 ? Connectives()[size_t(line.connective)].word
                                                                      : QString();
    // A closing bracket belongs to the line before, so the connective follows it, as in ") and ".
    // An opening one belongs to this line and comes after the connective, as in " and (".
    return line.bracket.contains(u')') ? line.bracket + word : word + line.bracket;
}

// The field must be set; a missing comparison reads as "in".
QString GenSqlAll(int index, const QueryLine& line)
{
    const bool unequal = line.comparison && line.comparison->caption == QStringLiteral("不等于");
    QString text = LineHead(index, line) + line.field->TableName + u'.' + line.field->colname
                   + (unequal ? QStringLiteral(" not in (") : QStringLiteral(" in ("));
    QStringList codes;
    // Entry 0 is "全部" itself and has no code, so the codes start at 1.
    for (size_t k = 1; k < line.values.size(); ++k)
        codes << SqlQuote(line.values[k].code);
    return text + codes.join(u',') + u')';
}

LineText BuildLineCondition(int index, const QueryLine& line)
{
    LineText out;
    const QueryField& f = *line.field;
    const ComparisonItem& cmp = *line.comparison;
    out.text = LineHead(index, line) + f.TableName + u'.' + f.colname + cmp.op;
    if (IsNullTest(cmp.caption))
        return out;
    if (line.usesList) {
        const QString code = line.values[size_t(line.valueIndex)].code;
        // List codes skip ValidateLineValue; the column type alone decides whether they are
        // quoted.
        out.text += isTextType(f.coltype) || isDateType(f.coltype) ? SqlQuote(code) : SqlNumberOrText(code);
        return out;
    }
    out.check = ValidateLineValue(f.coltype, line.typed);
    if (!out.check.ok) {
        out.ok = false;
        return out;
    }
    const QString& v = out.check.value;
    if (isTextType(f.coltype)) {
        const bool like = cmp.caption == QStringLiteral("包含") || cmp.caption == QStringLiteral("不包含");
        out.text += SqlQuote(like ? u'%' + v + u'%' : v);
    } else if (isDateType(f.coltype)) {
        out.text += SqlDate(v);
    } else {
        out.text += SqlNumberOrText(v);
    }
    return out;
}

bool CheckParentheses(const QString& text) { return text.count(u'(') == text.count(u')'); }

QueryLinkResult BuildQueryLink(const std::array<QueryLine, 6>& lines, const QString& closing)
{
    QueryLinkResult r;
    int last = -1;
    // The search runs from the end, so empty lines after the last filled one are ignored, while
    // gaps before it are visited below.
    for (int i = 5; i >= 0 && last < 0; --i)
        if (IsLineFilled(lines[size_t(i)]))
            last = i;
    if (last < 0) {
        r.outcome = QueryLinkResult::NoLine;
        return r;
    }
    bool anyOr = false;
    QString cond;
    for (int i = 0; i <= last; ++i) {
        const QueryLine& line = lines[size_t(i)];
        anyOr = anyOr || line.connective == 1;
        if (line.usesList && line.valueIndex == 0 && line.field) {
            cond += GenSqlAll(i, line);
            continue;
        }
        // A line with no field before the last filled one, or of a type with no comparison
        // list of its own, can't be written.
        if (!line.field || !line.comparison) {
            r.outcome = line.field ? QueryLinkResult::NoComparison : QueryLinkResult::EmptyLine;
            r.faultLine = i;
            return r;
        }
        const LineText t = BuildLineCondition(i, line);
        if (!t.ok) {
            r.outcome = QueryLinkResult::ValueFault;
            r.faultLine = i;
            r.check = t.check;
            return r;
        }
        // The box must show the value the condition really uses, for instance 12 after a typed
        // 12.9.
        if (t.check.rewritten)
            r.rewrites.emplace_back(i, *t.check.rewritten);
        cond += t.text;
    }
    cond += last < 5 ? lines[size_t(last + 1)].bracket : closing;
    if (!CheckParentheses(cond)) {
        r.outcome = QueryLinkResult::Brackets;
        return r;
    }
    // In SQL "and" binds tighter than "or". Without the outer brackets, a further condition joined
    // by "and" would attach to the last alternative only.
    if (anyOr && !cond.trimmed().startsWith(u'('))
        cond = QStringLiteral(" (") + cond + QStringLiteral(") ");
    r.text = cond;
    return r;
}

}  // namespace zcgl
