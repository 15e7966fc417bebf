#pragma once
#include <QString>

#include "platform/DbError.h"

namespace zcgl {

// Folders and files of the installation, set once at start-up.
extern QString RegKeyPath;
extern QString DataFolder;
extern QString RunDir;
extern QString SysDbFile;
extern QString HelpFile;
extern QString AccRuleHelpFile;
extern QString AppVerName;

inline const QString LoginWindowTitle = QStringLiteral("用户登录");

QString ConfigFilePath(const QString& programDir);
// The folder of the pictures of a unit's own cards in the signed-in account set.
QString OwnPictureFolder(const QString& unitCode);

// Reads RegKeyPath from config.ini (decoded, first character dropped). Throws ConfigError.
// Without a key path (no file, an unreadable one, none in it) the defaults apply; a system
// database then missing from its folder is refused with ConfigFileRefusal.
void ReadRegKeyPath(const QString& programDir);
// Start-up's refusal for a config.ini missing, unreadable or not decoding (`why`): the general
// message first, then what was wrong, the file and the folder it was looked for in, and the
// command that writes it.
QString ConfigFileRefusal(const QString& programDir, const QString& why);
// The registry values under RegKeyPath, with their defaults.
void ReadFolders(const QString& programDir);

// Opens SysConn on SysDbFile, then settles RunDir and the help files. False when the
// program must end; the reason has been shown.
bool OpenSysDb();
// The message start-up shows when the system database fails, by the error's number.
void ShowSysDbFailure(const DbError& e);
// The hook for a system database that reports itself damaged: no repair is attempted.
bool RepairSysDb(const QString& path);
inline constexpr int SysDbOpenAttempts = 3;

}  // namespace zcgl
