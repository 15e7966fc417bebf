/*
 * Finds where the installation keeps its data and opens the system database. The calls build on
 * each other: ReadRegKeyPath gives the key that ReadFolders looks under, and ReadFolders gives the
 * SysDbFile and RunDir that OpenSysDb needs. A missing key path is not reported at once: its text
 * waits in configFileFault until ShowSysDbFailure meets an invalid path.
 */
#include "shell/StartUp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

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

const QString ConfigFaultText = QStringLiteral("系统配置文件有误, 请检查!");

// Start-up's refusal when config.ini gave it no key path, for a system database then not found;
// empty when it gave one.
QString configFileFault;

QString missingKeyPathText(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QStringLiteral("找不到配置文件 config.ini。");
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("配置文件 config.ini 不能读取。");
    return QStringLiteral("配置文件 config.ini 中没有本程序的注册表键。");
}

}  // namespace

QString ConfigFilePath(const QString& programDir) { return QDir(programDir).filePath(QStringLiteral("config.ini")); }

QString OwnPictureFolder(const QString& unitCode)
{
    // With DataFolder "D:/data", CurCopyId "001" and unit "02" this gives "D:/data/001/02".
    return QDir(DataFolder).filePath(CurCopyId + QLatin1Char('/') + unitCode);
}

void ReadRegKeyPath(const QString& programDir)
{
    const QString file = ConfigFilePath(programDir);
    // An empty or one-character value leaves RegKeyPath empty, since mid(1) drops the first
    // character.
    RegKeyPath = ReadConfigValue(file, QStringLiteral("dz"), QStringLiteral("gREGKEYQZ")).mid(1);
    // Set on each call, so the text of an earlier failed read does not linger.
    configFileFault = RegKeyPath.isEmpty() ? ConfigFileRefusal(programDir, missingKeyPathText(file)) : QString();
}

QString ConfigFileRefusal(const QString& programDir, const QString& why)
{
    const QDir dir(programDir);
    const auto shown = [&dir](const QString& name) { return QDir::toNativeSeparators(dir.absoluteFilePath(name)); };
    return ConfigFaultText + u'\n' + why + u'\n'
           + QStringLiteral("程序在它自己的文件夹 %1 中找这个文件：%2。")
                 .arg(QDir::toNativeSeparators(dir.absolutePath()), shown(QStringLiteral("config.ini")))
           + u'\n'
           + QStringLiteral("在这台工作站上运行 %1 数据文件夹 --workstation --registry 生成它"
                            "（数据文件夹是存放 QQzSYS.mda 的共用文件夹）。")
                 .arg(shown(QStringLiteral("zcgl-setup")));
}

void ReadFolders(const QString& programDir)
{
    // DataFolder is settled first because the default of SysDbFile is built on it. With programDir
    // "C:/zcgl" and no registry values, the results are "C:/zcgl/data" and
    // "C:/zcgl/data/QQzSYS.mda".
    if (GetRegValue(RegRoot::LocalMachine, RegKeyPath, QStringLiteral("DATAfolder"), DataFolder))
        DataFolder = DataFolder.trimmed();
    else
        DataFolder = programDir + QStringLiteral("/data");
    if (!GetRegValue(RegRoot::LocalMachine, RegKeyPath, QStringLiteral("RUNDIR"), RunDir))
        RunDir = programDir;
    if (!GetRegValue(RegRoot::LocalMachine, RegKeyPath, QStringLiteral("SYSTEMFILE"), SysDbFile))
        SysDbFile = DataFolder + (DataFolder.endsWith('/') ? QString() : QStringLiteral("/")) + SysDbName;
}

// Answering true makes OpenSysDb simply try the same file again.
bool RepairSysDb(const QString&) { return true; }

void ShowSysDbFailure(const DbError& e)
{
    switch (e.number()) {
    case DbErr::CannotOpen:
        showError(QStringLiteral("不能打开数据库\n") + e.description());
        break;
    case DbErr::InvalidPath:
        showError(configFileFault.isEmpty() ? ConfigFaultText : configFileFault);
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
    // SQLite table names are unique without regard to case, so a count of four means that each of
    // the listed tables is there.
    const qint64 found =
        SysConn
            ->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) IN "
                                    "('sysusers', 'userfuns', 'copys', 'copyinfo')"))
            .toLongLong();
    // Raising Damaged sends this file through the same retries and message as a broken one.
    if (found < 4)
        throw DbError(DbErr::Damaged, QStringLiteral("'%1' 不是系统数据库。").arg(SysDbFile));
}

}  // namespace

bool OpenSysDb()
{
    // Leaves only by a return. With SysDbOpenAttempts at 3, a damaged file is opened three times
    // before its message is shown; another error number ends the loop at once.
    for (int attempt = 1;; ++attempt) {
        try {
            OpenSysConnection(SysDbFile);
            requireSystemTables();
            // Comes after the table check, as it rewrites rows of sysusers.
            DigestClearPasswords(*SysConn);
            // Drops one closing slash, so "C:/zcgl/" gives "C:/zcgl/VorF32.chm" and not a doubled
            // separator.
            if (RunDir.endsWith('/'))
                RunDir.chop(1);
            HelpFile = RunDir + QStringLiteral("/VorF32.chm");
            AccRuleHelpFile = RunDir + QStringLiteral("/会计制度.chm");
            return true;
        } catch (const DbError& e) {
            // Dropped before a retry as well as before giving up, so no connection that failed its
            // checks stays in SysConn.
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
