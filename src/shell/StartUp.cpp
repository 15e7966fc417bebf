#include "shell/StartUp.h"

#include <QApplication>
#include <QDir>

#include "platform/Dialogs.h"
#include "shell/ConfigIni.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Passwords.h"
#include "shell/RegValue.h"

namespace zcgl {

QString RegKeyPath;
QString DataFolder;
QString RunDir;
QString SysDbFile;
QString HelpFile;
QString AccRuleHelpFile;
QString AppVerName;

namespace {

const QString SysDbName = QStringLiteral("QQzSYS.mda");

void showError(const QString& text) { MsgBox(text, vbOKOnly + vbExclamation, QStringLiteral("错误信息")); }

}  // namespace

QString ConfigFilePath(const QString& programDir) { return QDir(programDir).filePath(QStringLiteral("config.ini")); }

QString OwnPictureFolder(const QString& unitCode)
{
    return QDir(DataFolder).filePath(CurCopyId + QLatin1Char('/') + unitCode);
}

void ReadRegKeyPath(const QString& programDir)
{
    RegKeyPath = ReadConfigValue(ConfigFilePath(programDir), QStringLiteral("dz"), QStringLiteral("gREGKEYQZ")).mid(1);
}

void ReadFolders(const QString& programDir)
{
    if (GetRegValue(RegRoot::LocalMachine, RegKeyPath, QStringLiteral("DATAfolder"), DataFolder))
        DataFolder = DataFolder.trimmed();
    else
        DataFolder = programDir + QStringLiteral("/data");
    if (!GetRegValue(RegRoot::LocalMachine, RegKeyPath, QStringLiteral("RUNDIR"), RunDir))
        RunDir = programDir;
    if (!GetRegValue(RegRoot::LocalMachine, RegKeyPath, QStringLiteral("SYSTEMFILE"), SysDbFile))
        SysDbFile = DataFolder + (DataFolder.endsWith('/') ? QString() : QStringLiteral("/")) + SysDbName;
}

bool RepairSysDb(const QString&) { return true; }

void ShowSysDbFailure(const DbError& e)
{
    switch (e.number()) {
    case DbErr::CannotOpen:
        showError(QStringLiteral("不能打开数据库\n") + e.description());
        break;
    case DbErr::InvalidPath:
        showError(QStringLiteral("系统配置文件有误, 请检查!"));
        break;
    case DbErr::Damaged:
        showError(QStringLiteral("系统数据库被破坏, 请与供应商联系!"));
        break;
    case DbErr::NoRight:
        showError(QStringLiteral("数据所在目录用户无权限, 请管理员设置数据目录的权限!"));
        break;
    default:
        showError(FallbackErrorText(e.number(), e.description()));
    }
}

namespace {

// A file that opens but lacks the tables the sign-in reads (an empty file, another
// database) is as good as a damaged one.
void requireSystemTables()
{
    const qint64 found =
        SysConn
            ->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) IN "
                                    "('sysusers', 'userfuns', 'copys', 'copyinfo')"))
            .toLongLong();
    if (found < 4)
        throw DbError(DbErr::Damaged, QStringLiteral("'%1' 不是系统数据库。").arg(SysDbFile));
}

}  // namespace

bool OpenSysDb()
{
    for (int attempt = 1;; ++attempt) {
        try {
            OpenSysConnection(SysDbFile);
            requireSystemTables();
            DigestClearPasswords(*SysConn);
            if (RunDir.endsWith('/'))
                RunDir.chop(1);
            HelpFile = RunDir + QStringLiteral("/VorF32.chm");
            AccRuleHelpFile = RunDir + QStringLiteral("/会计制度.chm");
            return true;
        } catch (const DbError& e) {
            SysConn.reset();
            if (e.number() == DbErr::Damaged && attempt < SysDbOpenAttempts && RepairSysDb(SysDbFile))
                continue;
            // Without the system database nobody can sign in: every failure ends here, in order.
            ShowSysDbFailure(e);
            return false;
        }
    }
}

}  // namespace zcgl
