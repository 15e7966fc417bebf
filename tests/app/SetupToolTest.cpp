#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

#include "DataFolderSetup.h"
#include "app/Login.h"
#include "platform/Registry.h"
#include "shell/DataAccess.h"
#include "shell/StartUp.h"
#include "shell/UsageLog.h"
#include "support/FileDigests.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

class SetupTool : public test::TestDataFolder {
protected:
    QStringList copiesOf(const QString& user)
    {
        QStringList ids;
        for (const CopyEntry& c : CopiesOfUser(user))
            ids << c.id;
        return ids;
    }
    setup::CopySpec copy(const QString& id)
    {
        setup::CopySpec c;
        c.id = id;
        c.name = c.unitName = QStringLiteral("新单位");
        c.unitCode = setup::FreeUnitCode(folder());
        return c;
    }
    // Runs the tool as an administrator runs it, without a terminal, on the folder; what it said
    // in `said`, its status returned.
    int run(const QStringList& arguments, QString& said, const QString& tool = QStringLiteral(ZCGL_SETUP_FILE))
    {
        return runCommand(QStringList{tool, folder()} + arguments, QProcessEnvironment::systemEnvironment(), said);
    }
    // The tool's temporary folder is one of the run's own, which it must leave as it found it
    // however it ends; open to every user as the system's is.
    static int runCommand(const QStringList& command, QProcessEnvironment environment, QString& said)
    {
        const QTemporaryDir scratch;
        QFile::setPermissions(scratch.path(), QFile::Permissions(0x7777));
        environment.insert(QStringLiteral("TMPDIR"), scratch.path());
        QProcess process;
        process.setProgram(command.first());
        process.setArguments(command.mid(1));
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start();
        EXPECT_TRUE(process.waitForFinished(-1));
        said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
            << "left in its temporary folder by " << command.join(u' ').toStdString();
        return process.exitCode();
    }

    // Makes ready to run the tool as a user whom the data folder's permissions bind, as a
    // workstation's user meets a shared folder: this user, or nobody where the tests run as
    // root, whom they do not bind. The tool is copied where that user may run it. Says why when
    // no such user is to be had.
    QString prepareReader()
    {
        machine_.emplace();
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (!nobody || setpriv.isEmpty())
                return QStringLiteral("running as root without setpriv or the user nobody: no reader to run the tool as");
            asReader_ = {setpriv, QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                         QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
                         QStringLiteral("--")};
            // The reader's own runtime folder: Qt refuses one of another user.
            const QString runtime = machine_->filePath(QStringLiteral("runtime"));
            if (!QDir().mkpath(runtime) || chown(QFile::encodeName(runtime).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
                return QStringLiteral("cannot make a runtime folder for nobody");
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            readerRuntime_ = runtime;
        }
        readerTool_ = machine_->filePath(QStringLiteral("zcgl-setup"));
        if (!QFile::copy(QStringLiteral(ZCGL_SETUP_FILE), readerTool_))
            return QStringLiteral("cannot copy the tool");
        QFile::setPermissions(machine_->path(), Enterable | QFile::WriteOwner);
        QFile::setPermissions(readerTool_, Enterable);
        return {};
    }
    int runAsReader(const QStringList& arguments, QString& said)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!readerRuntime_.isEmpty())
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), readerRuntime_);
        return runCommand(asReader_ + QStringList{readerTool_, folder()} + arguments, environment, said);
    }
    // The permissions of the data folder and of the files in it; the owner's own again when the
    // test ends.
    void setFolderAccess(QFile::Permissions folderAccess, QFile::Permissions fileAccess)
    {
        QFile::setPermissions(folder(), Enterable | QFile::WriteOwner);   // to find its files
        for (const QString& file : QDir(folder()).entryList(QDir::Files))
            QFile::setPermissions(QDir(folder()).filePath(file), fileAccess);
        QFile::setPermissions(folder(), folderAccess);
    }
    void TearDown() override
    {
        setFolderAccess(Enterable | QFile::WriteOwner, Readable | QFile::WriteOwner);
        test::TestDataFolder::TearDown();
    }
    static constexpr QFile::Permissions Readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    static constexpr QFile::Permissions Enterable = Readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

private:
    std::optional<QTemporaryDir> machine_;
    QStringList asReader_;
    QString readerRuntime_;
    QString readerTool_;
};

// An added account set opens for the users it was made for, under a unit code of its own.
TEST_F(SetupTool, AnAddedAccountSetOpensForItsUsersWithItsOwnUnitCode)
{
    addUser(QStringLiteral("wang"), QStringLiteral("王会计"));
    addUser(QStringLiteral("li"), QStringLiteral("李出纳"));
    SysExecute(QStringLiteral("DELETE FROM userfuns WHERE user_id = 'li' AND fun_id = (SELECT min(fun_id) FROM "
                              "userfuns)"));
    EXPECT_EQ(setup::FullRightsUsers(folder()), QStringList{QStringLiteral("wang")});

    const setup::CopySpec added = copy(QStringLiteral("003"));
    EXPECT_NE(added.unitCode, copy_.unitCode);
    setup::AddCopy(folder(), added, setup::FullRightsUsers(folder()));
    EXPECT_EQ(copiesOf(QStringLiteral("wang")), (QStringList{QStringLiteral("001"), QStringLiteral("003")}));
    EXPECT_EQ(copiesOf(QStringLiteral("li")), QStringList{QStringLiteral("001")});
    EXPECT_TRUE(setup::OwnUnitCodes(folder()).contains(added.unitCode));
    EXPECT_NE(setup::FreeUnitCode(folder()), added.unitCode);

    setup::GrantCopies(folder(), QStringLiteral("li"), {QStringLiteral("003")});
    EXPECT_EQ(copiesOf(QStringLiteral("li")), (QStringList{QStringLiteral("001"), QStringLiteral("003")}));

    setup::RemoveUser(folder(), QStringLiteral("li"));
    EXPECT_TRUE(copiesOf(QStringLiteral("li")).isEmpty());
    EXPECT_EQ(SysConn->Scalar(QStringLiteral("SELECT count(*) FROM sysusers WHERE user_id = 'li'")).toInt(), 0);
}

TEST_F(SetupTool, UnknownUsersAndAccountSetsAreRefusedAndNothingIsMade)
{
    EXPECT_THROW(setup::AddCopy(folder(), copy(QStringLiteral("004")), {QStringLiteral("nobody")}), DbError);
    EXPECT_FALSE(QFileInfo::exists(dataFilePath(QStringLiteral("004"))));
    addUser(QStringLiteral("wang"), QStringLiteral("王会计"));
    EXPECT_THROW(setup::GrantCopies(folder(), QStringLiteral("wang"), {QStringLiteral("009")}), DbError);
    EXPECT_THROW(setup::GrantCopies(folder(), QStringLiteral("nobody"), {QStringLiteral("001")}), DbError);
    try {
        setup::AddUser(folder(), {QStringLiteral("li"), QStringLiteral("李会计"), {}},
                       {QStringLiteral("001"), QStringLiteral("003")});
        ADD_FAILURE() << "a user added with rights on an account set that is not there";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("没有帐套 003。"));
    }
    EXPECT_EQ(SysConn->Scalar(QStringLiteral("SELECT count(*) FROM sysusers WHERE user_id = 'li'")).toInt(), 0);
    EXPECT_EQ(SysConn->Scalar(QStringLiteral("SELECT count(*) FROM userfuns WHERE user_id = 'li'")).toInt(), 0);

    // A user the folder holds, its ASCII letters in any case, as sign-in finds users; other
    // letters keep their case, as the data file compares them.
    addUser(QStringLiteral("ZHAO"), QStringLiteral("赵出纳"));
    const int rights = SysConn->Scalar(QStringLiteral("SELECT count(*) FROM userfuns")).toInt();
    for (const QString& same : {QStringLiteral("ZHAO"), QStringLiteral("zhao"), QStringLiteral("Zhao")}) {
        try {
            setup::AddUser(folder(), {same, QStringLiteral("赵会计"), {}}, {QStringLiteral("001")});
            ADD_FAILURE() << "a user added twice as " << same.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), 0) << "in the tool's words";
            EXPECT_EQ(e.description(), same == QStringLiteral("ZHAO") ? QStringLiteral("已有用户 ZHAO。")
                                                                     : QStringLiteral("已有用户 ZHAO（用户名不分大小写）。"));
        }
    }
    EXPECT_EQ(SysConn->Scalar(QStringLiteral("SELECT cname FROM sysusers WHERE user_id = 'zhao'")).toString(), "赵出纳");
    EXPECT_EQ(SysConn->Scalar(QStringLiteral("SELECT count(*) FROM userfuns")).toInt(), rights);
    addUser(QStringLiteral("ärger"));
    EXPECT_NO_THROW(addUser(QStringLiteral("Ärger")));
    try {
        setup::AddCopy(folder(), copy(QStringLiteral("001")));
        ADD_FAILURE() << "an account set added twice";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("已有帐套 001。"));
    }
}

// Who the usage log shows signed in: each user with a window whose closing was not stamped, per
// account set, from the earliest such opening; closed windows and other users' closed ones show
// no one.
TEST_F(SetupTool, SignedInListsTheUsersWithAWindowOpenPerTheUsageLog)
{
    signIn();
    EXPECT_EQ(setup::SignedIn(folder()), QStringList());
    const int opened = LogFunctionIn(QStringLiteral("bd01"), QStringLiteral("001"), QStringLiteral("2026"));
    EXPECT_EQ(setup::SignedIn(folder()).size(), 1);
    LogFunctionOut(opened);
    EXPECT_EQ(setup::SignedIn(folder()), QStringList());

    const auto log = [](const QString& user, const QString& copy, const QString& in, const QVariant& out) {
        SysExecute(QStringLiteral("INSERT INTO syslogs (user_id, in_date, out_date, fun_id, copy_id, copy_year) "
                                  "VALUES (?, ?, ?, 'bd01', ?, '2026')"),
                   {user, in, out, copy});
    };
    log(QStringLiteral("wang"), QStringLiteral("001"), QStringLiteral("2026-12-14 08:00:00"),
        QStringLiteral("2026-12-14 08:30:00"));
    log(QStringLiteral("li"), QStringLiteral("001"), QStringLiteral("2026-12-14 08:10:00"),
        QStringLiteral("2026-12-14 08:20:00"));
    EXPECT_EQ(setup::SignedIn(folder()), QStringList());

    log(QStringLiteral("wang"), QStringLiteral("001"), QStringLiteral("2026-12-14 09:05:00"), QVariant());
    log(QStringLiteral("wang"), QStringLiteral("001"), QStringLiteral("2026-12-14 09:00:00"), QStringLiteral(""));
    log(QStringLiteral("wang"), QStringLiteral("002"), QStringLiteral("2026-12-10 17:00:00"), QVariant());
    log(QStringLiteral("dba"), QStringLiteral("001"), QStringLiteral("2026-12-14 10:00:00"), QVariant());
    EXPECT_EQ(setup::SignedIn(folder()),
              (QStringList{QStringLiteral("dba in account set 001 since 2026-12-14 10:00:00, 1 window(s) open"),
                           QStringLiteral("wang (王会计) in account set 001 since 2026-12-14 09:00:00, 2 window(s) open"),
                           QStringLiteral("wang (王会计) in account set 002 since 2026-12-10 17:00:00, 1 window(s) open")}));
}

// Run as an administrator runs it, without a terminal: the tool names whoever the usage log shows
// signed in and writes only when told to go on; what the folder refuses is said first.
TEST_F(SetupTool, TheToolNamesWhoIsSignedInAndWritesOnlyWhenToldToGoOn)
{
    signIn();
    LogFunctionIn(QStringLiteral("bd01"), QStringLiteral("001"), QStringLiteral("2026"));
    const auto users = [] { return SysConn->Scalar(QStringLiteral("SELECT count(*) FROM sysusers")).toInt(); };
    const int before = users();
    QString said;
    EXPECT_EQ(run({QStringLiteral("--who")}, said), 0);
    EXPECT_TRUE(said.contains(QStringLiteral("wang (王会计) in account set 001 since"))) << said.toStdString();

    EXPECT_EQ(run({QStringLiteral("--add-user"), QStringLiteral("WANG")}, said), 1);
    EXPECT_EQ(said, QStringLiteral("zcgl-setup: 已有用户 wang（用户名不分大小写）。\n"));

    const QStringList addLi{QStringLiteral("--add-user"), QStringLiteral("li"), QStringLiteral("--copies")};
    EXPECT_EQ(run(addLi + QStringList{QStringLiteral("001")}, said), 3);
    EXPECT_TRUE(said.contains(QStringLiteral("wang (王会计)"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("nothing written"))) << said.toStdString();
    EXPECT_EQ(users(), before);

    EXPECT_EQ(run(addLi + QStringList{QStringLiteral("001,003"), QStringLiteral("--even-if-signed-in")}, said), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("没有帐套 003。"))) << said.toStdString();
    EXPECT_EQ(users(), before);

    EXPECT_EQ(run(addLi + QStringList{QStringLiteral("001"), QStringLiteral("--even-if-signed-in")}, said), 0);
    EXPECT_EQ(users(), before + 1);
    EXPECT_EQ(copiesOf(QStringLiteral("li")), QStringList{QStringLiteral("001")});
}

// Every refusal of the tool says why in its own words and ends with the status it documents,
// having written nothing: not into the data folder, not beside the program, not into the
// registry file. The tool runs from a program folder of its own, as on another workstation.
TEST_F(SetupTool, EveryRefusalSaysWhyWithItsStatusAndWritesNothing)
{
    addUser(QStringLiteral("LI"), QStringLiteral("李会计"));
    const QTemporaryDir machine;
    const QString program = machine.filePath(QStringLiteral("bin"));
    const QString tool = QDir(program).filePath(QStringLiteral("zcgl-setup"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZCGL_SETUP_FILE), tool));
    QFile blocked(machine.filePath(QStringLiteral("blocked")));   // a file where a folder would be
    ASSERT_TRUE(blocked.open(QIODevice::WriteOnly));
    blocked.close();
    const QString registry = machine.filePath(QStringLiteral("etc/registry.ini"));
    const QString config = QDir(program).filePath(QStringLiteral("config.ini"));
    // The data folder's files, the registry file, and what lies beside the tool.
    const auto files = [&] {
        return std::pair(test::FileDigests({folder(), QFileInfo(registry).path()}),
                         QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
    };
    const QString dataFolder = QDir::toNativeSeparators(folder());
    const struct {
        const char* name;
        QStringList arguments;
        int status;
        QString said;   // the whole of what it says
        std::function<void()> arrange;
    } cases[] = {
        {"a user that is there in another case", {"--add-user", "li"}, 1, "已有用户 LI（用户名不分大小写）。"},
        {"a user that is there", {"--add-user", "LI", "--copies", "001"}, 1, "已有用户 LI。"},
        {"an account set that is there", {"--add-copy", "001"}, 1, "已有帐套 001。"},
        {"a user that is not there", {"--grant", "wang"}, 1, "没有用户 wang。"},
        {"an account set to grant that is not there", {"--add-user", "zhao", "--copies", "009"}, 1, "没有帐套 009。"},
        {"a unit code another account set has", {"--add-copy", "003", "--unit-code", copy_.unitCode}, 1,
         "unit code " + copy_.unitCode + " is already another account set's own unit"},
        {"a folder that holds a system database", {}, 1,
         dataFolder + " already holds a system database; nothing written (to prepare this program folder for it: "
                      "zcgl-setup " + dataFolder + " --workstation)"},
        {"a workstation for a folder the program would not open", {"--workstation"}, 1,
         "the program in " + program + " would open " + program + "/data/QQzSYS.mda, not the system database of " +
             dataFolder + ": add --registry to write DATAfolder=" + dataFolder + " into the registry file " + registry +
             "; nothing written"},
        {"a registry file that names another system database", {"--workstation", "--registry"}, 1,
         "the registry file " + registry + " names SYSTEMFILE=/elsewhere/QQzSYS.mda, which the program opens instead; "
                                           "take that line out and run again; nothing written",
         [&] { WriteRegistryString(setup::RegistryKeyPath, "SYSTEMFILE", "/elsewhere/QQzSYS.mda"); }},
        {"--registry alone", {"--registry"}, 2, "--registry goes with --workstation"},
        {"--workstation with a change", {"--workstation", "--add-user", "zhao"}, 2,
         "--workstation writes only this program folder's files; give it without the options that list or change "
         "the data folder"},
        {"a month out of range", {"--add-copy", "003", "--month", "13"}, 2, "year or month out of range"},
        {"a config.ini it cannot write", {"--workstation", "--registry"}, 4,
         "cannot write " + config + "; nothing written", [&] { QDir().mkpath(config); }},
        {"a registry file it cannot write", {"--workstation", "--registry"}, 4,
         "cannot write " + blocked.fileName() + "/registry.ini; nothing written",
         [&] { qputenv("ZCGL_REGISTRY", QFile::encodeName(blocked.fileName() + "/registry.ini")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(registry);
        QDir(config).removeRecursively();
        qputenv("ZCGL_REGISTRY", QFile::encodeName(registry));
        SetRegistryFile(registry);
        if (c.arrange)
            c.arrange();
        const auto before = files();
        QString said;
        EXPECT_EQ(run(c.arguments, said, tool), c.status) << said.toStdString();
        EXPECT_EQ(said, "zcgl-setup: " + c.said + "\n");
        EXPECT_EQ(files(), before);
    }
    // As another user would find it: a data folder whose files the tool may not make, its system
    // database writable.
    {
        ASSERT_EQ(prepareReader(), QString());
        setFolderAccess(Enterable, Readable | QFile::WriteOwner | QFile::WriteOther);
        QString said;
        EXPECT_EQ(runAsReader({"--add-user", "zhao"}, said), 4) << said.toStdString();
        EXPECT_EQ(said, "zcgl-setup: cannot write " + dataFolder + "; nothing written\n");
        setFolderAccess(Enterable | QFile::WriteOwner, Readable | QFile::WriteOwner);
    }
    EXPECT_EQ(SysConn->Scalar(QStringLiteral("SELECT count(*) FROM sysusers")).toInt(), 1);
    EXPECT_EQ(SysConn->Scalar(QStringLiteral("SELECT count(*) FROM copys")).toInt(), 1);

    // When the registry file leads the program to the folder already, config.ini is all it writes.
    QFile::remove(registry);
    qputenv("ZCGL_REGISTRY", QFile::encodeName(registry));
    WriteRegistryString(setup::RegistryKeyPath, "DATAfolder", folder());
    QString said;
    EXPECT_EQ(run({"--workstation"}, said, tool), 0) << said.toStdString();
    EXPECT_TRUE(QFileInfo(config).isFile());
    ReadRegKeyPath(program);
    ReadFolders(program);
    EXPECT_EQ(SysDbFile, sysDbPath());
    qunsetenv("ZCGL_REGISTRY");
}

// A wrong command line ends with status 2, says what was wrong and writes nothing.
TEST_F(SetupTool, AWrongCommandLineEndsWithTwoAndWritesNothing)
{
    const struct {
        QStringList arguments;
        const char* named;
    } cases[] = {
        {{"--workstaton"}, "workstaton"},
        {{"--add-user"}, "--add-user"},
        {{"--add-copy", "003", "--copy-name"}, "--copy-name"},
        {{"--who", "another-folder"}, "one data folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const auto before = test::FileDigests({folder()});
        QString said;
        EXPECT_EQ(run(c.arguments, said), 2) << said.toStdString();
        EXPECT_TRUE(said.startsWith(QStringLiteral("zcgl-setup: "))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.named))) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("nothing written\n"))) << said.toStdString();
        EXPECT_EQ(test::FileDigests({folder()}), before);
    }
}

// A data folder the tool may read but not write, as a workstation's user meets a share given read
// only: --who lists who is in, and every change ends with status 4 naming the folder in the tool's
// words, writes nothing, and carries no database error.
TEST_F(SetupTool, AReadOnlyDataFolderListsWhoIsInAndRefusesEveryChangeWithFour)
{
    signIn();
    LogFunctionIn(QStringLiteral("bd01"), QStringLiteral("001"), QStringLiteral("2026"));
    if (const QString missing = prepareReader(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    setFolderAccess(Enterable, Readable);
    const auto before = test::FileDigests({folder()});

    QString said;
    EXPECT_EQ(runAsReader({"--who"}, said), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("wang (王会计) in account set 001 since"))) << said.toStdString();
    for (const QStringList& change : {QStringList{"--add-user", "zhao"}, QStringList{"--add-copy", "003"}}) {
        SCOPED_TRACE(change.join(u' ').toStdString());
        EXPECT_EQ(runAsReader(change, said), 4) << said.toStdString();
        EXPECT_EQ(said, "zcgl-setup: cannot write " + QDir::toNativeSeparators(folder()) + "; nothing written\n");
    }
    EXPECT_EQ(test::FileDigests({folder()}), before);
}

// A data folder the tool may not enter, or whose system database it may not read, is named with
// status 4, not taken for a folder without a system database; --who as any other command.
TEST_F(SetupTool, AFolderOrSystemDatabaseTheToolMayNotReadEndsWithFourNamingIt)
{
    if (const QString missing = prepareReader(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const struct {
        const char* name;
        QFile::Permissions folderAccess, fileAccess;
        QString named;
    } cases[] = {
        {"a folder it may not enter", QFile::ReadOwner | QFile::WriteOwner, Readable, folder()},
        {"a system database it may not read", Enterable, QFile::WriteOwner, sysDbPath()},
    };
    for (const auto& c : cases)
        for (const QStringList& command : {QStringList{"--who"}, QStringList{"--add-user", "zhao"}}) {
            SCOPED_TRACE(c.name + (" with " + command.join(u' ')).toStdString());
            setFolderAccess(c.folderAccess, c.fileAccess);
            QString said;
            EXPECT_EQ(runAsReader(command, said), 4) << said.toStdString();
            EXPECT_EQ(said, "zcgl-setup: cannot read " + QDir::toNativeSeparators(c.named) + "; nothing written\n");
        }
}

// The help ends with status 0 and gives the statuses a script may test.
TEST_F(SetupTool, TheHelpEndsWithZero)
{
    QString said;
    EXPECT_EQ(run({"--help"}, said), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Exit status: 0 done;"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("--who"))) << said.toStdString();
}

// An account set the system database refuses to register leaves no data file behind, so the
// next try, once the database takes it, is not refused as a file that is there.
TEST_F(SetupTool, AnAccountSetTheSystemDatabaseRefusesLeavesNoFileBehind)
{
    SysExecute(QStringLiteral("CREATE TRIGGER refuse_copy BEFORE INSERT ON copyinfo BEGIN SELECT RAISE(ABORT, "
                              "'refused'); END"));
    const auto before = test::FileDigests({folder()});
    QString said;
    EXPECT_EQ(run({"--add-copy", "003"}, said), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("refused"))) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataFilePath(QStringLiteral("003"))));
    EXPECT_EQ(test::FileDigests({folder()}), before);
    EXPECT_THROW(setup::AddCopy(folder(), copy(QStringLiteral("003"))), DbError);
    EXPECT_FALSE(QFileInfo::exists(dataFilePath(QStringLiteral("003"))));
    EXPECT_EQ(test::FileDigests({folder()}), before);

    SysExecute(QStringLiteral("DROP TRIGGER refuse_copy"));
    EXPECT_EQ(run({"--add-copy", "003"}, said), 0) << said.toStdString();
    EXPECT_TRUE(QFileInfo(dataFilePath(QStringLiteral("003"))).isFile());
    EXPECT_EQ(SysConn->Scalar(QStringLiteral("SELECT count(*) FROM copyinfo WHERE copy_id = '003'")).toInt(), 1);
}

}  // namespace
