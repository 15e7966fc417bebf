/*
 * Tells whether a code is still used by any record. CodeInUse goes through the fixed list of
 * columns that hold codes, skips those of another kind or absent from this data file, and stops at
 * the first row found. The prefix helpers supply the condition and its values for a search that
 * includes the codes below.
 */
#include "common/CodeUsage.h"

#include "shell/DataAccess.h"

namespace zcgl {

const std::vector<CodeReference>& CodeReferences()
{
    // A column that stores a code must be listed here, or CodeInUse will report its codes as free.
    static const std::vector<CodeReference> references{
        {CodeKind::Class, "fix_card", "code"},
        {CodeKind::Class, "BAddBInfo", "AssetType"},
        {CodeKind::Class, "BConStruInfo", "AssetType"},
        {CodeKind::Class, "BSelfAssetIn", "AssetType"},
        {CodeKind::Class, "fix_month", "fix_code"},
        {CodeKind::Gb, "fix_code", "gb_code"},
        {CodeKind::Dept, "fix_card", "Dept_Id"},
        {CodeKind::Dept, "fix_change", "a_e_place"},
        {CodeKind::Dept, "fix_change", "b_e_place"},
        {CodeKind::Dept, "fix_month", "dept_id"},
        {CodeKind::Dept, "BDelB", "dept_id"},
        {CodeKind::Dept, "BConStru", "dept_id"},
        {CodeKind::Dept, "BSelfAssetIn", "dept_id"},
        {CodeKind::ChanType, "fix_change", "chan_type"},
        {CodeKind::ChanType, "fix_card", "add_type"},
        {CodeKind::ChanType, "fix_card", "dec_type"},
        {CodeKind::ChanType, "BAddBInfo", "AsseSource"},
        {CodeKind::UsedType, "fix_card", "used_type"},
        {CodeKind::OtherUnit, "BBpDbBm", "ReciUnit"},
        {CodeKind::OtherUnit, "BBpDbBm", "OldUnit"},
        {CodeKind::OtherUnit, "BBpBfBs", "BpUnit"},
    };
    return references;
}

namespace {

bool hasColumn(const QString& table, const QString& column)
{
    return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                            {table, column})
               .toInt() > 0;
}

}  // namespace

QString PrefixCondition(const QString& column)
{
    // The two bounds allow an index on the column to narrow the search; the substr test then
    // checks the prefix itself.
    return QStringLiteral("%1 >= ? AND %1 < ? AND substr(%1, 1, ?) = ? COLLATE NOCASE").arg(column);
}

QVariantList PrefixParams(const QString& prefix)
{
    // The order must match the four placeholders: lower bound, upper bound, length, prefix. The
    // upper bound appends the highest Unicode code point.
    return {prefix, prefix + QString::fromUcs4(U"\U0010FFFF"), int(prefix.size()), prefix};
}

bool CodeInUse(CodeKind kind, const QString& code, bool orBelow)
{
    for (const CodeReference& ref : CodeReferences()) {
        if (ref.kind != kind)
            continue;
        const QString table = QString::fromLatin1(ref.table);
        const QString column = QString::fromLatin1(ref.column);
        if (!hasColumn(table, column))
            continue;
        // Identifiers cannot be bound as parameters, so table and column are put into the text,
        // and only the code is bound.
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
