/*
 * Writes a syslogs row when a function window opens and stamps it when the window closes, found
 * again by the id that LogFunctionIn returned.
 */
#include "shell/UsageLog.h"

#include <QDateTime>

#include "platform/Dialogs.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Program.h"

namespace zcgl {

namespace {
// Year first and fixed in width, so the texts sort in order of time.
QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
}  // namespace

int LogFunctionIn(const QString& funId, const QString& copyId, const QString& copyYear)
{
    try {
        SysExecute(QStringLiteral("INSERT INTO syslogs (user_id, in_date, fun_id, copy_id, copy_year) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {CurUserId, now(), funId, copyId, copyYear});
        // Read straight after the insert, before another one on SysConn can change it.
        return int(SysConn->LastInsertId());
    } catch (const DbError& e) {
        if (e.number() == DbErr::CannotOpen) {
            MsgBox(QStringLiteral("不能打开数据库\n") + e.description(), vbOKOnly + vbExclamation,
                   QStringLiteral("错误信息"));
            // Does not return, so the 0 below is for the other errors.
            EndProgram();
        }
        return 0;
    }
}

void LogFunctionOut(int logId)
{
    if (logId < 0)
        return;
    try {
        SysExecute(QStringLiteral("UPDATE syslogs SET out_date = ? WHERE log_id = ?"), {now(), logId});
    } catch (const DbError&) {
    }
}

}  // namespace zcgl
