/*
 * Tells whether a code or name is still stored in other tables of the data file. Each public check
 * hands its own fixed list of table and column pairs to ValueReferenced, which skips the pairs
 * that are absent and stops at the first hit. The lists hold literals only, and the queries run on
 * the shared DataConn.
 */
#include "codes/InUse.h"

#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// An unknown table gives no rows here, so a missing table and a missing column both count as 0.
bool hasColumn(const QString& table, const QString& column)
{
    return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                            {table, column})
               .toInt() > 0;
}

}  // namespace

bool ValueReferenced(const QList<CodeReference>& references, const QString& value)
{
    for (const CodeReference& r : references) {
        const QString table = QString::fromLatin1(r.table);
        const QString column = QString::fromLatin1(r.column);
        if (!hasColumn(table, column))
            continue;
        // Names cannot be bound, so they are pasted in and only the value is a parameter. The
        // hasColumn test must come first, since SQLite may read a quoted name that matches no
        // column as plain text.
        const QString sql = QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\" WHERE \"%2\" = ?)").arg(table, column);
        if (DataConn->Scalar(sql, {value}).toInt() != 0)
            return true;
    }
    return false;
}

bool DeptInUse(const QString& deptId)
{
    static const QList<CodeReference> refs{
        {"fix_card", "Dept_Id"},  {"fix_change", "a_e_place"}, {"fix_change", "b_e_place"},
        {"fix_month", "dept_id"}, {"BDelB", "dept_id"},        {"BConStru", "dept_id"},
        {"BSelfAssetIn", "dept_id"},
    };
    return ValueReferenced(refs, deptId);
}

bool ChanTypeInUse(const QString& name)
{
    static const QList<CodeReference> refs{
        {"fix_change", "chan_type"}, {"fix_card", "add_type"}, {"fix_card", "dec_type"},
        {"BAddBInfo", "AsseSource"},
    };
    return ValueReferenced(refs, name);
}

bool UsedTypeInUse(const QString& name)
{
    static const QList<CodeReference> refs{{"fix_card", "used_type"}};
    return ValueReferenced(refs, name);
}

bool OtherUnitInUse(const QString& unitCode)
{
    static const QList<CodeReference> refs{
        {"BBpDbBm", "ReciUnit"}, {"BBpDbBm", "OldUnit"}, {"BBpBfBs", "BpUnit"},
    };
    return ValueReferenced(refs, unitCode);
}

}  // namespace zcgl
