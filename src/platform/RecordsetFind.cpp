/*
 * Searches a recordset's rows for the next one that meets a single condition, such as a column
 * name, "like" and a quoted pattern. Find parses the text once into column, operator and value,
 * then tests the rows from the current position on. The position moves to the match, or past the
 * last row when there is none. Malformed text and an unknown column throw a DbError before any row
 * is looked at, so the position stays as it was before the search.
 */
#include <QRegularExpression>

#include "platform/Database.h"
#include "platform/KeyFold.h"
#include "platform/VbConvert.h"

namespace zcgl {

namespace {

struct Criterion {
    QString column;
    QString op;
    QString value;
    bool quoted = false;
};

Criterion parseCriterion(const QString& criteria)
{
    // The two-character operators stand before the single ones, or "a<=5" would read as "<" with
    // the value "=5". The column name ends at the first space, even inside brackets.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\[?([^\]\s<>=]+)\]?\s*(<=|>=|<>|=|<|>|like\b)\s*(.*?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(criteria);
    if (!m.hasMatch())
        throw DbError(DbErr::StatementFault, QStringLiteral("查找条件格式错误: ") + criteria);
    Criterion c{m.captured(1), FoldKey(m.captured(2)), m.captured(3)};
    const QString v = c.value;
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && ((v.front() == '\'' && v.back() == '\'') || (v.front() == '#' && v.back() == '#'))) {
        c.quoted = true;
        c.value = v.mid(1, v.size() - 2);
        // A doubled quote inside quotes is one quote: 'O''Neil' gives O'Neil.
        if (v.front() == '\'')
            c.value.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return c;
}

bool matches(const QVariant& cell, const Criterion& c)
{
    // A null cell meets no condition, not even "<>".
    if (cell.isNull())
        return false;
    // Texts compare as the data file compares codes.
    const QString cellText = cell.toString();
    if (c.op == QLatin1String("like")) {
        // Escaping first makes the rest of the pattern literal. It turns * into \* and ? into \?,
        // but leaves _ bare, which is why that one is replaced without a backslash.
        QString pattern = QRegularExpression::escape(FoldKey(c.value));
        pattern.replace(QStringLiteral("\\*"), QStringLiteral(".*")).replace(QStringLiteral("\\%"), QStringLiteral(".*"));
        pattern.replace(QStringLiteral("\\?"), QStringLiteral(".")).replace(QStringLiteral("_"), QStringLiteral("."));
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        return re.match(FoldKey(cellText)).hasMatch();
    }
    int order;
    const auto cellNumber = ParseNumber(cellText);
    // A quoted value is compared as text even when it looks like a number. Numeric order needs an
    // unquoted value and a cell that both parse, so that 10 comes after 9.
    const auto wanted = c.quoted ? std::nullopt : ParseNumber(c.value);
    if (cellNumber && wanted)
        order = *cellNumber < *wanted ? -1 : (*cellNumber > *wanted ? 1 : 0);
    else
        order = FoldKey(cellText).compare(FoldKey(c.value));
    if (c.op == QLatin1String("="))
        return order == 0;
    if (c.op == QLatin1String("<>"))
        return order != 0;
    if (c.op == QLatin1String("<"))
        return order < 0;
    if (c.op == QLatin1String(">"))
        return order > 0;
    if (c.op == QLatin1String("<="))
        return order <= 0;
    // Only ">=" is left, as the parser's pattern lets no other operator through.
    return order >= 0;
}

}  // namespace

bool Recordset::Find(const QString& criteria)
{
    requireOpen();
    settle();
    const Criterion c = parseCriterion(criteria);
    const int column = columnIndex(c.column);
    if (column < 0)
        throw DbError(DbErr::NoSuchField, QStringLiteral("在集合中找不到项目 '%1'。").arg(c.column));
    // The current row is tested too, so a caller looking for the next match must move on first, or
    // Find stops at the same row again.
    for (int i = std::max(pos_, 0); i < int(rows_.size()); ++i)
        if (!deleted_[i] && matches(rows_[i][column], c)) {
            pos_ = i;
            return true;
        }
    pos_ = int(rows_.size());
    return false;
}

}  // namespace zcgl
