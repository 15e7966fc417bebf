/*
 * Checks how user passwords are kept: clear ones in sysusers become digests when OpenSysDb opens
 * the database, sign-in and password change are tested against those digests, and a built-in
 * password is searched for in the program and its sources. The usual path is addClearUsers, then
 * reopen, then stored to see what the opening left in the row. All of them work on the shared
 * connection SysConn. A step that ends in a message box needs its answer queued in dialogs_ before
 * the call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "app/Login.h"
#include "app/frmChanPass.h"
#include "shell/LoginState.h"
#include "shell/Passwords.h"
#include "shell/StartUp.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

class PasswordStorage : public test::TestDataFolder {
protected:
    // Rows as a system database made before passwords were digested holds them.
    void addClearUsers()
    {
        // One row for each kind of old value: mixed-case ASCII, Null, empty text and text beyond
        // ASCII.
        SysExecute("INSERT INTO sysusers (user_id, cname, password) VALUES "
                   "('zhang', '张三', 'Mixed7x'), ('none', NULL, NULL), ('blank', NULL, ''), ('cn', NULL, '密码Ab')");
    }
    QVariant stored(const QString& user)
    {
        // Returned as a QVariant so that a test can tell a Null password from an empty one.
        return SysConn->Scalar("SELECT password FROM sysusers WHERE user_id = ?", {user});
    }
    void reopen()
    {
        // The connection is dropped first, so that the rows just inserted meet a fresh opening,
        // which is when they are converted. A failed ASSERT leaves this helper only; the calling
        // test goes on.
        SysConn.reset();
        SysDbFile = sysDbPath();
        ASSERT_TRUE(OpenSysDb());
    }
};

TEST_F(PasswordStorage, ClearPasswordsAreDigestedWhenTheDatabaseOpensAndStillSignIn)
{
    addClearUsers();
    reopen();
    EXPECT_TRUE(stored("none").isNull()) << "no password stays Null";
    for (const char* user : {"zhang", "blank", "cn"})
        EXPECT_TRUE(IsPasswordDigest(stored(user).toString())) << user;
    // The raw file is read because a query shows current rows only, while SQLite can leave
    // replaced content in unused parts of the file.
    QFile file(sysDbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("Mixed7x")) << "not even in the file's free space";
    EXPECT_FALSE(bytes.contains(QString("密码Ab").toUtf8()));

    // Sign-in ignores case, so three spellings of Mixed7x pass, but a shortened one does not. Null
    // and empty passwords both accept empty input and nothing more: even a single space is
    // refused.
    const struct {
        const char* user;
        QString typed;
        bool passes;
    } cases[] = {
        {"zhang", "Mixed7x", true},  {"zhang", "MIXED7X", true}, {"zhang", "mixed7x", true},
        {"zhang", "Mixed7", false},  {"zhang", "", false},        {"none", "", true},
        {"none", "x", false},        {"blank", "", true},         {"blank", " ", false},
        {"cn", "密码aB", true},      {"cn", "密码", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.typed.toStdString());
        if (!c.passes)
            dialogs_.answer(vbOK);
        EXPECT_EQ(CheckLogin(c.user, c.typed), c.passes);
        if (!c.passes)
            EXPECT_EQ(dialogs_.last().text, "用户密码不对!") << "the message never repeats the password";
        dialogs_.clear();
    }

    // Digests are salted, so digesting again would give another text even for the same password;
    // equality shows that the second opening left the row alone.
    const QVariant once = stored("zhang");
    reopen();
    EXPECT_EQ(stored("zhang"), once) << "a digest is not digested again";
}

TEST_F(PasswordStorage, ConversionIsOneTransaction)
{
    addClearUsers();
    // The trigger refuses the cn row alone, the last one inserted. In SQLite, ABORT undoes just
    // the failing statement, so without a surrounding transaction the rows already converted would
    // stay digested.
    SysExecute("CREATE TRIGGER refuse BEFORE UPDATE ON sysusers WHEN old.user_id = 'cn' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The steps of reopen are repeated here because that helper asserts success, and this opening
    // has to fail.
    SysConn.reset();
    SysDbFile = sysDbPath();
    dialogs_.answer(vbOK);
    EXPECT_FALSE(OpenSysDb());
    // A connection of its own reads the file, so the check does not depend on what the failed
    // opening left in SysConn.
    auto sys = Connection::open(sysDbPath());
    EXPECT_EQ(sys->Scalar("SELECT password FROM sysusers WHERE user_id = 'zhang'").toString(), "Mixed7x")
        << "rows digested before the failure were rolled back";
}

TEST_F(PasswordStorage, PasswordChangeChecksTheOldExactlyAndStoresADigest)
{
    addClearUsers();
    reopen();
    CurUserId = "zhang";
    frmChanPass w;
    dialogs_.answer(vbOK);
    // CheckLogin accepts this spelling for the same user; the change window must not.
    w.txtOld->setText("MIXED7X");
    w.txtNew1->setText("Neu9");
    w.txtNew2->setText("Neu9");
    w.cmdOK_Click();
    EXPECT_EQ(dialogs_.last().text, "旧密码不正确！") << "case matters for the old password";
    // Only the old password is entered again, so this click also relies on the refusal having left
    // both new fields filled.
    w.txtOld->setText("Mixed7x");
    dialogs_.answer(vbOK);
    w.cmdOK_Click();
    EXPECT_EQ(dialogs_.last().text, "密码修改成功！");
    const QString digest = stored("zhang").toString();
    EXPECT_TRUE(IsPasswordDigest(digest));
    EXPECT_FALSE(digest.contains("Neu9"));
    // One stored digest has to serve both comparisons: neu9 signs in, yet fails the exact match.
    EXPECT_TRUE(CheckLogin("zhang", "neu9"));
    EXPECT_TRUE(PasswordMatchesExactly("Neu9", digest));
    EXPECT_FALSE(PasswordMatchesExactly("neu9", digest));
    EXPECT_NE(PasswordDigest("Neu9"), digest) << "every digest has its own salt";
}

TEST_F(PasswordStorage, DamagedDigestMatchesNothing)
{
    const QString good = PasswordDigest("abc");
    QString cut = good;
    cut.chop(4);
    // The damaged forms are a digest short of its last four characters, a bare prefix, a zero with
    // empty fields, and a changed number. The last relies on PasswordDigest writing 100000:
    // otherwise replace changes nothing, the digest still matches abc, and the test fails.
    for (const QString& bad : {cut, QString("pbkdf2-sha256$"), QString("pbkdf2-sha256$0$$$"),
                               QString(good).replace("100000", "999999999")})
        EXPECT_FALSE(PasswordMatchesIgnoringCase("abc", bad)) << bad.toStdString();
}

// The master password must not be readable from the program or its sources.
TEST(BuiltInPassword, IsNotInTheProgramFileOrTheSources)
{
    const QString master = QStringLiteral("4951") + QStringLiteral("6274");
    const QByteArray latin = master.toLatin1();
    // A QString holds two bytes per UTF-16 unit, hence the doubled size; a string literal may lie
    // in the program in this form, which the Latin-1 search would miss.
    const QByteArray utf16(reinterpret_cast<const char*>(master.utf16()), master.size() * 2);
    QFile program(ZCGL_PROGRAM_FILE);
    ASSERT_TRUE(program.open(QIODevice::ReadOnly)) << ZCGL_PROGRAM_FILE;
    const QByteArray bytes = program.readAll();
    EXPECT_FALSE(bytes.contains(latin));
    EXPECT_FALSE(bytes.contains(utf16));

    const QString top = qEnvironmentVariable("ZCGL_SOURCE_DIR");
    ASSERT_FALSE(top.isEmpty());
    for (const char* sub : {"src", "tools"}) {
        QDirIterator it(QDir(top).filePath(sub), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_FALSE(f.readAll().contains(latin)) << f.fileName().toStdString();
        }
    }
    // Without this check the searches would also pass if the text were no longer the password at
    // all.
    EXPECT_TRUE(CheckLogin("dba", master)) << "the built-in user still signs in";
}

}  // namespace
