/*
 * Maps each kind of change to its one-letter flag and builds the SQL condition that selects rows
 * by it, with ChangeKindSql taking its letters from ChangeFlag.
 */
#include "common/ChangeKinds.h"

#include <QChar>

namespace zcgl {

char ChangeFlag(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Addition: return 'a';
    case ChangeKind::Decrease: return 'd';
    case ChangeKind::ValueChange: return 'e';
    case ChangeKind::Transfer: return 'b';
    case ChangeKind::Depreciation: return 'g';
    }
    return '\0';
}

QString ChangeKindSql(const QString& column, std::initializer_list<ChangeKind> kinds)
{
    QString list;
    for (const ChangeKind kind : kinds) {
        const char flag = ChangeFlag(kind);
        if (!list.isEmpty())
            list += QLatin1Char(',');
        // Seven characters with no terminator, hence the explicit size: Decrease gives 'd','D' and
        // Transfer 'b','B'.
        const char both[] = {'\'', flag, '\'', ',', '\'', char(flag - 'a' + 'A'), '\''};
        list += QLatin1String(both, sizeof both);
    }
    return QStringLiteral("%1 IN (%2)").arg(column, list);
}

QString ChangeKindSql(const QString& column, ChangeKind kind) { return ChangeKindSql(column, {kind}); }

}  // namespace zcgl
