#pragma once
#include <QString>
#include <QStringList>

namespace zcgl {

// The built-in user, who needs no sysusers row; both the id and its master password
// compare exactly. Only the password's digest is kept in the program.
inline const QString BuiltInUserId = QStringLiteral("dba");
inline const QString BuiltInPasswordDigest = QStringLiteral(
    "pbkdf2-sha256$100000$WwL/4SrVodLzuBKZnu5CHw==$DnjqAlcjdijq/G6ruYEwvZSLInGs6WqETNBJu7MsAyk=$"
    "DnjqAlcjdijq/G6ruYEwvZSLInGs6WqETNBJu7MsAyk=");

// Checks the password (upper-cased on both sides; a stored Null takes only an empty
// entry) and shows why a check fails. On success `userName` gets the display name
// (unchanged for the built-in user). The login state is not touched here: the login
// window sets it once the whole sign-in has passed.
bool CheckLogin(const QString& user, const QString& password, QString* userName = nullptr);

// The account set is registered and in use (dele_flag 0).
bool CopyExists(const QString& copyId);

struct CopyEntry {
    QString id;
    QString fullName;   // "(id)name"
};
// The account sets in which the user holds any right, in id order.
QList<CopyEntry> CopiesOfUser(const QString& user);

// Opens the data file of CurCopyId as DataConn and loads the login state from it. False
// when it could not: the reason has been shown and the program must end.
bool OpenCopyData();

}  // namespace zcgl
