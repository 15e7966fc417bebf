#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "DataFolderSetup.h"
#include "app/Login.h"
#include "shell/DataAccess.h"
#include "shell/UsageLog.h"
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
// signed in and writes only when told to go on; an account set that is not there is refused first.
TEST_F(SetupTool, TheToolNamesWhoIsSignedInAndWritesOnlyWhenToldToGoOn)
{
    signIn();
    LogFunctionIn(QStringLiteral("bd01"), QStringLiteral("001"), QStringLiteral("2026"));
    const auto run = [&](const QStringList& arguments, QString& said) {
        QProcess tool;
        tool.setProgram(QStringLiteral(ZCGL_SETUP_FILE));
        tool.setArguments(QStringList{folder()} + arguments);
        tool.setStandardInputFile(QProcess::nullDevice());
        tool.start();
        EXPECT_TRUE(tool.waitForFinished(60000));
        said = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
        return tool.exitCode();
    };
    const auto users = [] { return SysConn->Scalar(QStringLiteral("SELECT count(*) FROM sysusers")).toInt(); };
    const int before = users();
    QString said;
    EXPECT_EQ(run({QStringLiteral("--who")}, said), 0);
    EXPECT_TRUE(said.contains(QStringLiteral("wang (王会计) in account set 001 since"))) << said.toStdString();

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

}  // namespace
