#include <QFileInfo>
#include <gtest/gtest.h>

#include "DataFolderSetup.h"
#include "app/Login.h"
#include "shell/DataAccess.h"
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
}

}  // namespace
