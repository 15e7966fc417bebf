/*
 * Turns texts into pieces of SQL: quoted literals and names, checked numbers, a prefix condition
 * with its bound values, and calls of conversion functions. Column and expression arguments go in
 * unchanged, so they must already be valid SQL.
 */
#include "common/SqlText.h"

#include <QRegularExpression>
#include <algorithm>

namespace zcgl {

QString SqlQuote(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString SqlName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

SqlCondition CodeBegins(const QString& column, const QString& prefix)
{
    if (prefix.isEmpty())
        return {QStringLiteral("1"), {}};
    SqlCondition c{QStringLiteral("substr(%1,1,?)=?").arg(column), {int(prefix.size()), prefix}};
    const bool digits = std::all_of(prefix.begin(), prefix.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    if (digits) {
        // Digits fold to themselves, so the range holds under any of the columns' collations.
        QString next = prefix;
        // Raising the last character gives the first text past the prefix, with no carry: "12"
        // gives "13", and "19" gives "1:", since ":" follows "9". The range from "19" up to "1:"
        // holds "19" and "1999" but not "2".
        next.back() = QChar(next.back().unicode() + 1);
        c.text = QStringLiteral("%1>=? and %1<? and ").arg(column) + c.text;
        // Values bind by position, so the two range bounds go in front, as their placeholders do.
        c.params = QVariantList{prefix, next} + c.params;
    }
    return c;
}

QString SqlDate(const QString& dateText) { return SqlQuote(dateText); }
std::optional<QString> SqlNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    return t;
}

QString SqlNumberOrText(const QString& text)
{
    if (const auto n = SqlNumber(text))
        return *n;
    return SqlQuote(text);
}

QString SqlVal(const QString& expression) { return QStringLiteral("val(") + expression + u')'; }
QString SqlCcur(const QString& expression) { return QStringLiteral("ccur(") + expression + u')'; }
QString SqlCstr(const QString& expression) { return QStringLiteral("cstr(") + expression + u')'; }

}  // namespace zcgl
