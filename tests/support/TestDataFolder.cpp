/*
 * Builds a complete data folder for each test and takes it down again. SetUp first redirects the
 * work root, registry, settings and templates into the temporary folder, then creates the
 * databases and opens both global connections on them. The helpers change that data through the
 * setup functions, SQL or the sign-in globals, so they need SetUp to have run.
 */
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include "platform/Registry.h"
#include "platform/WorkFolder.h"
#include "print/frmCell.h"
#include "shell/LoginState.h"

namespace zcgl::test {

void TestDataFolder::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    SetWorkRoot(workRoot());
    SetRegistryFile(QDir(folder()).filePath(QStringLiteral("registry.ini")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QDir(folder()).filePath(QStringLiteral("user")));
    SetUserTemplateFolder(QDir(folder()).filePath(QStringLiteral("user/模板")));
    setup::CreateSystemDatabase(sysDbPath());
    // copy_ is read here, so a derived fixture that wants another account set changes it before
    // calling this SetUp.
    setup::AddCopy(folder(), copy_);
    OpenSysConnection(sysDbPath());
    OpenDataConnection(dataFilePath());
}

void TestDataFolder::TearDown()
{
    // Every way out of a receive, a send or an import takes its temporary folder along.
    EXPECT_TRUE(QDir(workRoot()).isEmpty()) << QDir(workRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u' ').toStdString();
    SharedRs.reset();
    SharedRs2.reset();
    // Both connections close before dir_ deletes the folder in its destructor; Windows would not
    // delete a database file still open.
    DataConn.reset();
    SysConn.reset();
    SetRegistryFile(QString());
    SetUserTemplateFolder(QString());
}

QString TestDataFolder::workRoot() const { return QDir(folder()).filePath(QStringLiteral("work")); }

QString TestDataFolder::sysDbPath() const { return QDir(folder()).filePath(setup::SystemDbName); }

QString TestDataFolder::dataFilePath(const QString& copyId) const
{
    setup::CopySpec c;
    c.id = copyId;
    return QDir(folder()).filePath(c.dataFile());
}

void TestDataFolder::reopenFrom(const QString& start)
{
    DataConn.reset();
    SharedRs.reset();
    SharedRs2.reset();
    // QFile::copy refuses to overwrite, so the old file has to go first, after its connection is
    // closed.
    QFile::remove(dataFilePath());
    ASSERT_TRUE(QFile::copy(start, dataFilePath()));
    OpenDataConnection(dataFilePath());
}

void TestDataFolder::addUser(const QString& id, const QString& name, const QString& password, const QStringList& copies)
{
    setup::AddUser(folder(), {id, name, password}, copies);
}

void TestDataFolder::setRight(const QString& user, const QString& funId, int isRead, int isWrite, const QString& copyId)
{
    SysExecute(QStringLiteral("INSERT OR REPLACE INTO userfuns (user_id, copy_id, fun_id, IsRead, IsWrite) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {user, copyId, funId, isRead, isWrite});
}

void TestDataFolder::addCopy(const QString& id, const QString& name)
{
    // Starts from copy_, so the new set differs from the test's own in id and name alone.
    setup::CopySpec c = copy_;
    c.id = id;
    c.name = name;
    setup::AddCopy(folder(), c);
}

void TestDataFolder::signIn()
{
    // The globals are set directly, with no login window or password check; the user row is added
    // so that the id exists in the database.
    addUser(QStringLiteral("wang"), QStringLiteral("王会计"));
    CurUserId = QStringLiteral("wang");
    CurUserName = QStringLiteral("王会计");
    CurCopyId = QStringLiteral("001");
}

}  // namespace zcgl::test
