#include "codes/UnitReplace.h"

#include "codes/UnitInfoData.h"
#include "platform/Dialogs.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

// A run refused before it is committed.
struct Refusal {
    QString message;
};

QString refusedText(const QString& code) { return QStringLiteral("单位") + code + QStringLiteral("已存在不能替换！"); }

bool codeTaken(const QString& code)
{
    return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM UnitInfo WHERE UnitCode = ?"), {code}).toInt() > 0;
}

// The first code that replacing row's unit would give a second unit; empty when none.
QString firstClash(const UnitReplacement& row)
{
    if (codeTaken(row.newCode))
        return row.newCode;
    Recordset below;
    DataOpenRsVar(below,
                  QStringLiteral("SELECT UnitCode FROM UnitInfo WHERE length(UnitCode) = 9 AND substr(UnitCode, 1, 6) = ? "
                                 "ORDER BY UnitCode"),
                  {row.oldCode});
    for (; !below.Eof(); below.MoveNext()) {
        const QString moved = row.newCode + below["UnitCode"].toString().mid(6);
        if (codeTaken(moved))
            return moved;
    }
    return {};
}

}  // namespace

std::vector<UnitReplacement> LoadReplaceUnits()
{
    std::vector<UnitReplacement> rows;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("SELECT UnitCode, Unitname FROM UnitInfo WHERE IfTraUnit <> 0 ORDER BY UnitCode"));
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back({rs["UnitCode"].toString(), rs["Unitname"].toString(), {}, {}});
    return rows;
}

ReplaceResult ReplaceUnits(const std::vector<UnitReplacement>& rows)
{
    ReplaceResult result;
    try {
        InDataTransaction([&] {
            for (const UnitReplacement& row : rows) {
                if (row.newCode.trimmed().isEmpty())
                    continue;
                if (row.newCode.size() != 6)
                    throw Refusal{QStringLiteral("单位编码长度必须为6位。")};
                if (const QString clash = firstClash(row); !clash.isEmpty())
                    throw Refusal{refusedText(clash)};
                DataExecute(QStringLiteral("UPDATE UnitInfo SET UnitCode = ?, Unitname = ? WHERE UnitCode = ?"),
                            {row.newCode, row.newName.trimmed(), row.oldCode});
                DataExecute(QStringLiteral("UPDATE UnitInfo SET UnitCode = ? || substr(UnitCode, 7) "
                                           "WHERE length(UnitCode) = 9 AND substr(UnitCode, 1, 6) = ?"),
                            {row.newCode, row.oldCode});
            }
        });
        result.ok = true;
    } catch (const Refusal& r) {
        result.message = r.message;
        return result;
    } catch (const DbError& e) {
        result.message = FallbackErrorText(e.number(), e.description());
        return result;
    }
    ReloadOwnUnit();
    return result;
}

void ReloadOwnUnit()
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("SELECT UnitCode, Unitname FROM UnitInfo WHERE IfSelf <> 0"));
    if (!rs.Eof()) {
        OwnUnitCode = rs["UnitCode"].toString();
        OwnUnitName = rs["Unitname"].toString();
    }
}

}  // namespace zcgl
