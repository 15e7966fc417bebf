#pragma once
#include <QString>
#include <QVariant>

namespace zcgl {

class Connection;

// Users' passwords are kept as one self-describing text,
//   "pbkdf2-sha256$<iterations>$<salt>$<digest of the upper-cased password>$<digest as typed>"
// (salt and digests in base64): the sign-in compares without regard to case, the password
// change exactly, and neither needs the password itself. A stored Null means no password.
QString PasswordDigest(const QString& password);

bool IsPasswordDigest(const QString& stored);

// The sign-in's rule: an empty entry matches a Null; otherwise both sides upper-cased.
bool PasswordMatchesIgnoringCase(const QString& typed, const QVariant& stored);

// The password change's rule for the old password: an empty entry matches a Null;
// otherwise the exact text.
bool PasswordMatchesExactly(const QString& typed, const QVariant& stored);

// Replaces every clear password of sysusers by its digest, in one transaction; returns how
// many rows it changed.
int DigestClearPasswords(Connection& sys);

}  // namespace zcgl
