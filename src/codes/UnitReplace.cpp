/*
 * Re-codes units in one write of the books and keeps the own unit's picture folder in step with
 * the database. ReplaceUnits checks a row against the table as the earlier rows left it, then
 * rewrites UnitInfo and the statistics tables. If the own unit's code changed, the folder move is
 * recorded before the commit and carried out after it by FinishUnitReplace. That function compares
 * the recorded target with the stored own code to tell a committed run from one that was rolled
 * back.
 */
#include "codes/UnitReplace.h"

#include <QDir>

#include "codes/UnitInfoData.h"
#include "common/BooksWrite.h"
#include "platform/Dialogs.h"
#include "platform/FileMoves.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"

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
    // A row whose new code equals its old one also ends here, since the unit itself still bears
    // the code.
    if (codeTaken(row.newCode))
        return row.newCode;
    Recordset below;
    DataOpenRsVar(below,
                  QStringLiteral("SELECT UnitCode FROM UnitInfo WHERE length(UnitCode) = 9 AND substr(UnitCode, 1, 6) = ? "
                                 "ORDER BY UnitCode"),
                  {row.oldCode});
    for (; !below.Eof(); below.MoveNext()) {
        // With 110100 replaced by 120100, unit 110100003 would become 120100003; mid(6) keeps the
        // serial.
        const QString moved = row.newCode + below["UnitCode"].toString().mid(6);
        if (codeTaken(moved))
            return moved;
    }
    return {};
}

void replaceRow(const UnitReplacement& row)
{
    const QString name = row.newName.trimmed();
    DataExecute(QStringLiteral("UPDATE UnitInfo SET UnitCode = ?, Unitname = ? WHERE UnitCode = ?"),
                {row.newCode, name, row.oldCode});
    CarryUnitIntoStatistics(row.oldCode, row.newCode, name);
    QStringList tables{QStringLiteral("UnitInfo")};
    for (const char* table : StatisticsTables)
        tables << QLatin1String(table);
    // Here substr counts from 1, so position 7 is the serial that firstClash takes with mid(6).
    // Names stay as they are, and a six-digit subordinate code is not touched.
    for (const QString& table : tables)
        DataExecute(QStringLiteral("UPDATE %1 SET UnitCode = ? || substr(UnitCode, 7) "
                                   "WHERE length(UnitCode) = 9 AND substr(UnitCode, 1, 6) = ?")
                        .arg(table),
                    {row.newCode, row.oldCode});
}

QString ownCode()
{
    return DataConn->Scalar(QStringLiteral("SELECT UnitCode FROM UnitInfo WHERE IfSelf <> 0")).toString();
}

// The own unit's pictures follow its code once the new code committed: the move is written
// down first, so that a start after an interruption finishes it.
RecordedMove pictureMove() { return RecordedMove(QDir(DataFolder).filePath(CurCopyId + QStringLiteral("/.unit-replace.txt"))); }

// Why the own unit's pictures cannot follow it to its new code, or empty; the move is
// written down when there are pictures to move.
QString recordPictureMove(const QString& from, const QString& to)
{
    const QString source = OwnPictureFolder(from), target = OwnPictureFolder(to);
    // Without a picture folder there is nothing to move, and the replacement goes ahead.
    if (!QDir(source).exists())
        return {};
    // An empty target folder is no obstacle; one with files would mix two sets of pictures.
    if (QDir(target).exists() && !QDir(target).isEmpty())
        return QStringLiteral("图片文件夹") + QDir::toNativeSeparators(target) + QStringLiteral("已存在，不能替换！");
    // Recorded last, so the refusal above leaves no move pending.
    if (!pictureMove().record(source, target))
        return QStringLiteral("图片文件夹") + QDir::toNativeSeparators(source) + QStringLiteral("不能移动！");
    return {};
}

}  // namespace

std::vector<UnitReplacement> LoadReplaceUnits()
{
    std::vector<UnitReplacement> rows;
    Recordset rs;
    // The new code and name start empty, which ReplaceUnits reads as a unit to skip.
    DataOpenRsVar(rs, QStringLiteral("SELECT UnitCode, Unitname FROM UnitInfo WHERE IfTraUnit <> 0 ORDER BY UnitCode"));
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back({rs["UnitCode"].toString(), rs["Unitname"].toString(), {}, {}});
    return rows;
}

bool FinishUnitReplace()
{
    const RecordedMove move = pictureMove();
    // The own code is read from the database: it leads to the recorded target folder once the new
    // code was committed, and to the old folder after a rollback.
    return !move.pending() || move.finish(move.target() == OwnPictureFolder(ownCode()));
}

ReplaceResult ReplaceUnits(const std::vector<UnitReplacement>& rows)
{
    ReplaceResult result;
    // An older move is settled first, because both runs would use the same record file.
    if (!FinishUnitReplace()) {
        result.message = QStringLiteral("上次替换的图片文件夹未能移动，请重试。");
        return result;
    }
    try {
        result.ok = Written(WriteBooks(
            [&] {
                const QString ownBefore = ownCode();
                for (const UnitReplacement& row : rows) {
                    if (row.newCode.trimmed().isEmpty())
                        continue;
                    if (row.newCode.size() != 6)
                        throw Refusal{QStringLiteral("单位编码长度必须为6位。")};
                    // Check and replacement alternate row by row. If 110100 goes to 120100 first,
                    // a later row can move 130100 to 110100; in the opposite order the run is
                    // refused.
                    if (const QString clash = firstClash(row); !clash.isEmpty())
                        throw Refusal{refusedText(clash)};
                    replaceRow(row);
                }
                // Comparing the own code before and after also catches an own unit that was merely
                // re-prefixed under a replaced one. This is the last step of the write, so a
                // refusal here still undoes the rows.
                if (const QString ownAfter = ownCode(); ownAfter != ownBefore)
                    if (const QString refusal = recordPictureMove(ownBefore, ownAfter); !refusal.isEmpty())
                        throw Refusal{refusal};
            },
            [&](const DbError& e) { result.message = FallbackErrorText(e.number(), e.description()); }));
    } catch (const Refusal& r) {
        result.message = r.message;
    }
    // The data decides: the pictures follow a committed code, a move not committed is forgotten.
    if (!FinishUnitReplace() && result.ok)
        result.message = QStringLiteral("图片文件夹") + QDir::toNativeSeparators(pictureMove().target())
                         + QStringLiteral("不能移动！");
    // The result stays ok when just the pictures could not be moved: the codes are committed, so
    // the own unit in memory has to follow them.
    if (result.ok)
        ReloadOwnUnit();
    return result;
}

void ReloadOwnUnit()
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("SELECT UnitCode, Unitname FROM UnitInfo WHERE IfSelf <> 0"));
    // With no own unit in the table the two globals keep their values.
    if (!rs.Eof()) {
        OwnUnitCode = rs["UnitCode"].toString();
        OwnUnitName = rs["Unitname"].toString();
    }
}

}  // namespace zcgl
