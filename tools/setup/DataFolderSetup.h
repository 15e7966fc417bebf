#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/DbError.h"

namespace zcgl {
class Connection;
}

namespace zcgl::setup {

inline const QString SystemDbName = QStringLiteral("QQzSYS.mda");
// The system database of a data folder.
QString SystemDbPath(const QString& folder);

struct CopySpec {
    QString id = QStringLiteral("001");
    QString name = QStringLiteral("演示单位");
    int year = QDate::currentDate().year();
    int month = QDate::currentDate().month();
    QString unitCode = QStringLiteral("110000");
    QString unitName = QStringLiteral("演示单位");
    bool summarising = true;      // a federation unit, which receives and sums its members' data
    bool standardLists = false;   // the change ways and usage states a unit starts from
    QString dataFile() const { return QStringLiteral("zt%1.mda").arg(id); }
};

struct UserSpec {
    QString id;
    QString name;
    QString password;   // empty: no password
};

// Each step is one transaction and fails with DbError; nothing is left half made. A step that
// what the folder holds refuses (a user or an account set that is there, or is not) fails with
// number 0 and the tool's own words, before it writes anything.
DbError Refusal(const QString& why);
// The system database comes with the national region table.
void CreateSystemDatabase(const QString& path);
// Adds the program's region table (province, city and county codes) to xzq; the caller
// holds the transaction.
void LoadRegions(Connection& conn);
// The account set's data file with its tables, its copys row, the year's calendar, the own
// unit and, when asked for, the standard lists.
void CreateAccountDataFile(const QString& path, const CopySpec& copy);
// The standard change ways and usage states; the caller holds the transaction.
void AddStandardLists(Connection& conn);
// Registers the account set in the folder's system database, makes its data file and gives
// the users every right on it; refused (DbError) when a user is unknown.
void AddCopy(const QString& folder, const CopySpec& copy, const QStringList& userIds = {});
// Adds the user with read and write rights on every function of the given account sets;
// refused (nothing written) when the folder holds the user already, user names compared as
// the data file compares them, or when one of the account sets is not in the folder.
void AddUser(const QString& folder, const UserSpec& user, const QStringList& copyIds);
// Refused ("没有帐套 …") when one of the account sets is not in the folder.
void RequireCopies(const QString& folder, const QStringList& copyIds);
// Refused ("没有用户 …") when one of the users is not in the folder.
void RequireUsers(const QString& folder, const QStringList& userIds);
// Refused ("已有用户 …", "已有帐套 …") when the folder holds the user or the account set already.
void RequireNewUser(const QString& folder, const QString& userId);
void RequireNewCopy(const QString& folder, const QString& copyId);
// Gives an existing user read and write rights on every function of the given account sets.
void GrantCopies(const QString& folder, const QString& userId, const QStringList& copyIds);
// Removes the user and every right the user holds.
void RemoveUser(const QString& folder, const QString& userId);
// The users who hold every right on some account set: who an added account set is for when
// no user is named.
QStringList FullRightsUsers(const QString& folder);
// Who the usage log shows signed in: one line per user and account set with a window whose
// closing was never stamped, with the earliest opening; the program writes the closing as the
// window closes, so a line can also stand for a workstation whose program was cut off.
QStringList SignedIn(const QString& folder);
// The own units' codes of the folder's account sets, from their data files.
QStringList OwnUnitCodes(const QString& folder);
// A region code that no account set of the folder has as its own unit's code.
QString FreeUnitCode(const QString& folder);
// The statistics workbook template and its backup in the folder's "mod" (both replaced).
// Throws DbError when they cannot be written.
void InstallWorkbookTemplates(const QString& folder);

inline const QString RegistryKeyPath = QStringLiteral("SOFTWARE\\zcgl\\资产管理");
inline const QString VersionNumber = QStringLiteral("1.0");
inline const QString EditionCaption = QStringLiteral("资产管理 单位版");
// config.ini beside the program, encoded as the program reads it.
bool WriteConfigIni(const QString& programDir);
// The system database that the program in programDir opens once WriteConfigIni has written its
// config.ini, by the registry file as it stands; found as start-up finds it, in its globals.
QString ProgramSystemDb(const QString& programDir);
// Whether files can be made in the folder, or where it is missing in the nearest folder above
// it that exists.
bool CanWriteIn(const QString& folder);
// Whether the file can be written, or made where it is missing.
bool CanWrite(const QString& file);

}  // namespace zcgl::setup
