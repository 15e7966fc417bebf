#include "common/SqlText.h"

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
QString SqlVal(const QString& expression) { return QStringLiteral("val(") + expression + u')'; }
QString SqlCcur(const QString& expression) { return QStringLiteral("ccur(") + expression + u')'; }
QString SqlCstr(const QString& expression) { return QStringLiteral("cstr(") + expression + u')'; }

}  // namespace zcgl
