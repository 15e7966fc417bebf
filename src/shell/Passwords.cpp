/*
 * Turns passwords into salted PBKDF2 digests and checks typed ones against them. A stored text
 * joins method, iteration count, salt and two digests with dollar signs; one digest is of the
 * upper-cased password and one of the password as typed, so either matching rule works without the
 * clear text. Texts lacking the method prefix are compared as clear text until
 * DigestClearPasswords replaces them.
 */
#include "shell/Passwords.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include "platform/Database.h"

namespace zcgl {

namespace {

const QString Method = QStringLiteral("pbkdf2-sha256");
// For new digests only; a stored one is checked with the count it carries. That count may be at
// most ten times this figure, so lowering this below a tenth of a count in use makes parse refuse
// those digests.
constexpr int Iterations = 100000;
// Must stay a multiple of 4, because the salt is filled as 32-bit words: 16 / 4 = 4 of them.
constexpr int SaltBytes = 16;
constexpr int DigestBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              DigestBytes);
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray upper;
    QByteArray exact;
};

// A digest text that does not parse matches nothing.
bool parse(const QString& stored, Parsed& out)
{
    // Base64 has no dollar sign, so a well-formed text splits into exactly five parts.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 5 || parts[0] != Method)
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    // The upper limit, 1000000, bounds how long checking a damaged text can take.
    if (!ok || out.iterations < 1 || out.iterations > 10 * Iterations)
        return false;
    const auto decode = [](const QString& text, QByteArray& bytes) {
        auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        bytes = *r;
        return bool(r);
    };
    return decode(parts[2], out.salt) && decode(parts[3], out.upper) && decode(parts[4], out.exact)
           && out.upper.size() == DigestBytes && out.exact.size() == DigestBytes;
}

// Compares in time that does not depend on where the digests differ.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences from each byte pair are gathered with no early exit; a single differing bit
    // leaves diff non-zero.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

enum class Rule { IgnoreCase, Exact };

bool matches(const QString& typed, const QVariant& stored, Rule rule)
{
    // A row with no password accepts only an empty entry.
    if (stored.isNull())
        return typed.isEmpty();
    const QString text = stored.toString();
    Parsed p;
    if (!IsPasswordDigest(text)) {
        // A row written by hand since the file was opened: the clear rule still holds for it.
        return rule == Rule::Exact ? typed == text : typed.toUpper() == text.toUpper();
    }
    if (!parse(text, p))
        return false;
    // The typed text is upper-cased just as PasswordDigest does it, so abc matches a stored Abc
    // through the digest of ABC. Changing the folding on one side alone would break every such
    // match.
    return rule == Rule::Exact ? sameBytes(derive(typed, p.salt, p.iterations), p.exact)
                               : sameBytes(derive(typed.toUpper(), p.salt, p.iterations), p.upper);
}

}  // namespace

QString PasswordDigest(const QString& password)
{
    // Each call draws a new salt, so one password gives a different text each time; compare with
    // the matching functions, not by comparing texts.
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    return QStringList{Method, QString::number(Iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password.toUpper(), salt, Iterations).toBase64()),
                       QString::fromLatin1(derive(password, salt, Iterations).toBase64())}
        .join(QLatin1Char('$'));
}

bool IsPasswordDigest(const QString& stored)
{
    // Typed passwords are at most ten characters, so no clear password is taken for a digest.
    return stored.startsWith(Method + QLatin1Char('$'));
}

bool PasswordMatchesIgnoringCase(const QString& typed, const QVariant& stored)
{
    return matches(typed, stored, Rule::IgnoreCase);
}

bool PasswordMatchesExactly(const QString& typed, const QVariant& stored)
{
    return matches(typed, stored, Rule::Exact);
}

int DigestClearPasswords(Connection& sys)
{
    // Rows are collected first, so the table is not updated while it is being read. Null passwords
    // stay null, and rows already digested are passed over, so running this again is harmless.
    std::vector<std::pair<qint64, QString>> clear;
    sys.ForEachRow(QStringLiteral("SELECT rowid, password FROM sysusers WHERE password IS NOT NULL"), {},
                   [&](const RowReader& r) {
                       const QString text = r.text(1);
                       if (!IsPasswordDigest(text))
                           clear.emplace_back(r.text(0).toLongLong(), text);
                   });
    if (clear.empty())
        return 0;
    // The clear texts must not stay behind in the file's free pages.
    sys.Execute(QStringLiteral("PRAGMA secure_delete = ON"));
    sys.BeginTrans();
    try {
        // The old text is part of the condition, so a password changed since it was read is not
        // overwritten.
        auto update = sys.Prepare(QStringLiteral("UPDATE sysusers SET password = ? WHERE rowid = ? AND password = ?"));
        for (const auto& [rowid, text] : clear)
            update.execute({PasswordDigest(text), rowid, text});
        sys.CommitTrans();
    } catch (...) {
        sys.RollbackTrans();
        throw;
    }
    // Counts the rows found in clear text, whether or not each update still matched.
    return int(clear.size());
}

}  // namespace zcgl
