#include "common/SqlText.h"

#include <QRegularExpression>

namespace zcgl {

QString SqlQuote(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString SqlName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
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
