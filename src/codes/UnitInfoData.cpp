/*
 * Reads and writes UnitInfo rows and guards changes and deletes against edits made elsewhere.
 * LoadUnitLists keeps a digest of the row with its unit; a change or delete brings that digest
 * back as the stamp, and it is compared with a fresh one before anything is written. A change then
 * runs on into the statistics tables, while a delete first goes through CheckUnitDelete. No
 * transaction is opened here, so saving and deleting rely on the caller's to undo the work when an
 * exception is thrown.
 */
#include "codes/UnitInfoData.h"

#include "common/BooksWrite.h"

#include "platform/DbError.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

UnitLists LoadUnitLists(QString& baseCode)
{
    UnitLists lists;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("SELECT * FROM UnitInfo WHERE IfOther = 0 ORDER BY length(UnitCode), UnitCode"));
    for (; !rs.Eof(); rs.MoveNext()) {
        UnitRow row{rs["UnitCode"].toString(), rs["Unitname"].toString(), rs["Manager"].toString(),
                    rs["UnitLevel"].toInt(),   rs["IfSelf"].toBool(),      rs["IfTraUnit"].toBool(),
                    rs["UnitXz"].toInt(),      rs.RowDigest()};
        if (row.level == 0) {
            // The code is taken before the row is moved into the list; after the move its strings
            // have unspecified contents.
            if (row.traUnit)
                baseCode = row.code;
            lists.own.push_back(std::move(row));
        } else {
            lists.subordinate.push_back(std::move(row));
        }
    }
    return lists;
}

QByteArray UnitStamp(const QString& code)
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("SELECT * FROM UnitInfo WHERE UnitCode = ?"), {code});
    // A missing row gives an empty array. Callers therefore test for an empty stamp as well: two
    // empty stamps would compare equal and a vanished unit would pass as unchanged.
    return rs.Eof() ? QByteArray() : rs.RowDigest();
}

QByteArray SaveUnitRecord(const UnitRecord& unit)
{
    QByteArray saved;
    {
        // A new own-level unit gets IfTraUnit 0, so LoadUnitLists will not take its code as the
        // base code; a subordinate one gets level 1 and IfTraUnit -1.
        if (unit.oldCode.isEmpty()) {
            DataExecute(
                QStringLiteral("INSERT INTO UnitInfo (UnitCode, Unitname, Manager, UnitLevel, IfSelf, IfTraUnit, "
                               "IfOther, UnitXz) VALUES (?, ?, ?, ?, 0, ?, 0, ?)"),
                {unit.code, unit.name, unit.manager, unit.subordinate ? 1 : 0, unit.subordinate ? -1 : 0,
                 unit.category});
        } else {
            // Another user's rename, re-code or delete since the window loaded the unit would
            // otherwise be written over, or the save change nothing unnoticed.
            if (UnitStamp(unit.oldCode) != unit.stamp || unit.stamp.isEmpty())
                throw RecordChangedError();
            DataExecute(QStringLiteral("UPDATE UnitInfo SET UnitCode = ?, Unitname = ?, Manager = ?, UnitXz = ? "
                                       "WHERE UnitCode = ?"),
                        {unit.code, unit.name, unit.manager, unit.category, unit.oldCode});
            CarryUnitIntoStatistics(unit.oldCode, unit.code, unit.name);
        }
        // Read under the new code, because after a re-code no row answers to the old one.
        saved = UnitStamp(unit.code);
    }
    return saved;
}

void CarryUnitIntoStatistics(const QString& oldCode, const QString& code, const QString& name)
{
    for (const char* table : StatisticsTables)
        DataExecute(
            QStringLiteral("UPDATE %1 SET UnitCode = ?, Unitname = ? WHERE UnitCode = ?").arg(QLatin1String(table)),
            {code, name, oldCode});
}

UnitDeleteRefusal CheckUnitDelete(const QString& code)
{
    if (code == OwnUnitCode)
        return UnitDeleteRefusal::OwnUnit;
    // A prefix test rather than LIKE, so "_" or "%" in a code are plain characters.
    const int below = DataConn
                          ->Scalar(QStringLiteral("SELECT count(*) FROM UnitInfo WHERE substr(UnitCode, 1, length(?1)) "
                                                  "= ?1 AND UnitCode <> ?1"),
                                   {code})
                          .toInt();
    // For 110100 a unit 110100001 is counted, the unit 110100 itself is not.
    return below > 0 ? UnitDeleteRefusal::HasSubordinates : UnitDeleteRefusal::None;
}

QString UnitDeleteRefusalText(UnitDeleteRefusal refusal)
{
    switch (refusal) {
    case UnitDeleteRefusal::OwnUnit:
        return QStringLiteral("本单位不能删除，只能修改！");
    case UnitDeleteRefusal::HasSubordinates:
        return QStringLiteral("存在下级单位，不能删除该单位！");
    case UnitDeleteRefusal::None:
        break;
    }
    return {};
}

void DeleteUnitRecord(const QString& code, const QByteArray& stamp)
{
    // Another user's edit since the list was loaded is not deleted unseen.
    if (stamp.isEmpty() || UnitStamp(code) != stamp)
        throw RecordChangedError();
    // Checked inside the write, so the answer holds for the data the delete runs on.
    if (const QString refusal = UnitDeleteRefusalText(CheckUnitDelete(code)); !refusal.isEmpty())
        throw WriteRefusal{refusal, QStringLiteral("提示信息")};
    DataExecute(QStringLiteral("DELETE FROM UnitInfo WHERE UnitCode = ?"), {code});
}

}  // namespace zcgl
