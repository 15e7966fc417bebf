/*
 * Checks a sign-in and then loads the chosen account set. CheckLogin, CopyExists and CopiesOfUser
 * query the system database, while OpenCopyData looks up the data file of CurCopyId there, opens
 * it and fills the global login state from its tables. The caller must therefore set CurCopyId
 * before OpenCopyData. Values are copied out of a recordset before it is closed, because the
 * recordset is shared. Database errors in CheckLogin and OpenCopyData end in a message and false;
 * the other two let them pass to the caller.
 */
#include "app/Login.h"

#include "codes/UnitReplace.h"
#include "common/AssetSettings.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Passwords.h"
#include "shell/StartUp.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString ErrorTitle = QStringLiteral("错误信息");

// Pads a month to two digits: 3 becomes "03" and 12 stays "12". A Null gives "00", as toInt()
// yields 0.
QString twoDigits(const QVariant& v) { return QStringLiteral("%1").arg(v.toInt(), 2, 10, QLatin1Char('0')); }

// Number 22 is passed over without a message; the sign-in still fails, because CheckLogin returns
// false whatever is shown here.
void showCheckLoginError(const DbError& e)
{
    QString text;
    switch (e.number()) {
    case 22:
        return;
    case DbErr::RecordChanged:
        text = QStringLiteral("已有人修改此记录！");
        break;
    case 3421:
        text = QStringLiteral("日期错误");
        break;
    case 3015:
        text = QStringLiteral("字段名不得为空");
        break;
    case DbErr::StatementFault:
    case DbErr::DuplicateKey:
        text = QStringLiteral("字段名重复");
        break;
    default:
        text = FallbackErrorText(e.number(), e.description());
    }
    MsgBox(text, vbOKOnly + vbExclamation, ErrorTitle);
}

}  // namespace

bool CheckLogin(const QString& user, const QString& password, QString* userName)
{
    // Decided before any query, so it does not depend on sysusers. A wrong password falls through
    // to the table, where an id without a row gets the message for an unknown user.
    if (user == BuiltInUserId && PasswordMatchesExactly(password, BuiltInPasswordDigest))
        return true;
    try {
        // The shared recordset is closed before any message: a message box runs events,
        // and whatever they do may reopen it.
        Recordset& rs = SysOpenRs(QStringLiteral("SELECT * FROM sysusers WHERE user_id = ?"), {user});
        const bool known = rs.RecordCount() > 0;
        const QVariant stored = known ? rs["password"].value() : QVariant();
        const QString name = known ? rs["cname"].toString() : QString();
        rs.Close();
        if (!known) {
            MsgBox(QStringLiteral("用户名不对!"), vbOKOnly + vbInformation, Notice);
            return false;
        }
        // stored is a copy, so the check does not touch the closed recordset. userName is written
        // only when the password passes.
        const bool passed = PasswordMatchesIgnoringCase(password, stored);
        if (!passed)
            MsgBox(QStringLiteral("用户密码不对!"), vbOKOnly + vbInformation, Notice);
        else if (userName)
            *userName = name;
        return passed;
    } catch (const DbError& e) {
        // A check that could not be made is a failed sign-in.
        showCheckLoginError(e);
        return false;
    }
}

bool CopyExists(const QString& copyId)
{
    const Recordset& rs = SysOpenRs(QStringLiteral("SELECT * FROM copyinfo WHERE copy_id = ? AND dele_flag = 0"), {copyId});
    const bool exists = rs.RecordCount() > 0;
    SharedRs->Close();
    return exists;
}

QList<CopyEntry> CopiesOfUser(const QString& user)
{
    // ifnull matters because joining a Null in SQL makes the whole text Null: id 01 without a name
    // gives "(01)".
    Recordset& rs = SysOpenRs(QStringLiteral(
        "SELECT copy_id, ('(' || copy_id || ')' || ifnull(copy_name, '')) AS FullName FROM copys "
        "WHERE copy_id IN (SELECT DISTINCT copy_id FROM userfuns WHERE user_id = ?) ORDER BY copy_id"),
        {user});
    QList<CopyEntry> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.append({rs["copy_id"].toString(), rs["FullName"].toString()});
    rs.Close();
    return out;
}

bool OpenCopyData()
{
    try {
        Recordset& info = SysOpenRs(QStringLiteral("SELECT * FROM copyinfo WHERE copy_id = ?"), {CurCopyId});
        const bool registered = info.RecordCount() > 0;
        const QString dataFile = registered ? info["datafile"].toString() : QString();
        info.Close();
        if (!registered) {
            MsgBox(QStringLiteral("不能打开系统数据库system.mda"), vbOKOnly + vbExclamation, ErrorTitle);
            // The system connection is dropped only on this path, where the account set is not
            // registered.
            SysConn.reset();
            return false;
        }
        // Set before opening, so that the handler below can name the file that would not open.
        CopyDataFile = DataFolder + QStringLiteral("/") + dataFile;
        OpenDataConnection(CopyDataFile);

        Recordset& copys = DataOpenRs(QStringLiteral("SELECT * FROM copys"));
        // Without a row the globals keep the values they had; the same holds for the own unit
        // below.
        if (!copys.Eof()) {
            CopyName = copys["copy_name"].toString();
            CurYear = copys["cur_year"].toString();
            CurMonth = twoDigits(copys["cur_month"].value());
            StartYear = copys["start_year"].toInt();
            StartMonth = twoDigits(copys["start_month"].value());
            CopyType = copys["co_type"].toString();
            OwnIsTraUnit = copys["IfTraUnit"].toBool();
        }
        copys.Close();

        Recordset& unit = DataOpenRs(QStringLiteral("SELECT * FROM UnitInfo WHERE IfSelf = 1"));
        if (!unit.Eof()) {
            OwnUnitCode = unit["UnitCode"].toString();
            OwnUnitName = unit["UnitName"].toString();
        }
        unit.Close();

        FinishUnitReplace();   // one the program did not see to its end
        SetNumFormats();
        // A missing or non-numeric setting gives 0.
        ContinuousAdd = qint16(GetSetting(ProgramSettingsName(), QStringLiteral("Gz"), QStringLiteral("set"),
                                          QStringLiteral("0")).toInt());
        return true;
    } catch (const DbError& e) {
        const QString text = e.number() == DbErr::CannotOpen
                                 ? QStringLiteral("不能打开数据库\n") + CopyDataFile
                                 : FallbackErrorText(e.number(), e.description());
        MsgBox(text, vbOKOnly + vbExclamation, ErrorTitle);
        return false;
    }
}

}  // namespace zcgl
