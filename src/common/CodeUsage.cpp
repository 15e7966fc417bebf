#include "common/CodeUsage.h"

#include "shell/DataAccess.h"

namespace zcgl {

const std::vector<CodeReference>& CodeReferences()
{
    static const std::vector<CodeReference> references{
        {CodeKind::Class, "fix_card", "code"},
        {CodeKind::Gb, "fix_code", "gb_code"},
    };
    return references;
}

QString PrefixCondition(const QString& column)
{
    return QStringLiteral("%1 >= ? AND %1 < ? AND substr(%1, 1, ?) = ? COLLATE NOCASE").arg(column);
}

QVariantList PrefixParams(const QString& prefix)
{
    return {prefix, prefix + QString::fromUcs4(U"\U0010FFFF"), int(prefix.size()), prefix};
}

bool CodeInUse(CodeKind kind, const QString& code, bool orBelow)
{
    for (const CodeReference& ref : CodeReferences()) {
        if (ref.kind != kind)
            continue;
        const QString table = QString::fromLatin1(ref.table);
        const QString column = QString::fromLatin1(ref.column);
        const QVariant hit = orBelow
            ? DataConn->Scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table, PrefixCondition(column)),
                               PrefixParams(code))
            : DataConn->Scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table, column), {code});
        if (hit.isValid())
            return true;
    }
    return false;
}

}  // namespace zcgl
