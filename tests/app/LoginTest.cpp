/*
 * Signs users in, lists and opens account sets, and writes the usage log, all against the
 * databases of a test data folder. The functions under test report through return values, message
 * boxes and global login state such as CurCopyId, CurYear and SysConn, so the tests set those
 * globals first and read them back afterwards. An answer has to be queued with dialogs_.answer
 * before the call that shows a box. The order within a test matters, because later steps work on
 * rows and connections that earlier ones changed.
 */
#include <gtest/gtest.h>

#include "platform/UserSettings.h"
#include "app/Login.h"
#include "shell/LoginState.h"
#include "common/AssetSettings.h"
#include "shell/StartUp.h"
#include "shell/UsageLog.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

class Login : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        addUser("wang", "王会计", "Secret9");
        addUser("li", "李四");   // no password: stored Null
        // Unlike li, this user has an empty string as password instead of Null, and a Null cname.
        // The cases below need both kinds of missing password to accept an empty entry and refuse
        // "x".
        SysExecute("INSERT INTO sysusers (user_id, cname, password) VALUES ('nobody', NULL, '')");
        DataFolder = folder();
    }
};

// Letter case is ignored in stored users' names and passwords, but the built-in dba has to match
// exactly: "WANG" passes while "DBA" is an unknown user.
TEST_F(Login, PasswordChecks)
{
    const struct {
        const char* user;
        const char* password;
        bool passes;
        const char* message;   // nullptr: none
    } cases[] = {
        {"wang", "Secret9", true, nullptr},
        {"wang", "SECRET9", true, nullptr},
        {"WANG", "secret9", true, nullptr},
        {"wang", "secret", false, "用户密码不对!"},
        {"wang", "", false, "用户密码不对!"},
        {"li", "", true, nullptr},
        {"li", "x", false, "用户密码不对!"},
        {"nobody", "", true, nullptr},   // an empty stored password takes an empty entry too
        {"nobody", "x", false, "用户密码不对!"},
        {"zhao", "", false, "用户名不对!"},
        {"dba", "49516274", true, nullptr},
        {"DBA", "49516274", false, "用户名不对!"},
        {"dba", "4951627", false, "用户名不对!"},
        {"o'brien", "'; --", false, "用户名不对!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        if (c.message)
            dialogs_.answer(vbOK);
        QString name = "before";
        EXPECT_EQ(CheckLogin(c.user, c.password, &name), c.passes);
        if (c.message) {
            EXPECT_EQ(dialogs_.last().text, c.message);
            EXPECT_EQ(dialogs_.last().icon, vbInformation);
            EXPECT_EQ(dialogs_.last().title, "提示信息");
        }
        // A Null cname must still overwrite "before", so nobody is held to this check as well; dba
        // is left out because it leaves the caller's string alone.
        if (c.passes && QString(c.user) != "dba")
            EXPECT_NE(name, "before") << "the display name is handed back";
        dialogs_.clear();
    }
    QString name;
    CheckLogin("wang", "Secret9", &name);
    EXPECT_EQ(name, "王会计");
    name = "kept";
    CheckLogin("dba", "49516274", &name);
    EXPECT_EQ(name, "kept") << "the built-in user has no display name of its own";
}

TEST_F(Login, CheckThatCannotBeMadeFails)
{
    SysConn->Execute("DROP TABLE sysusers");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(CheckLogin("wang", "Secret9"));
    EXPECT_EQ(dialogs_.last().title, "错误信息");
    EXPECT_EQ(dialogs_.last().text, "字段名重复") << "a statement fault has its own text";
}

TEST_F(Login, AccountSetsOfAUser)
{
    // Set 002 exists but wang has no right in it, so it is not listed. Set 003 is listed through
    // its right even though it is flagged deleted; CopyExists is what turns it down.
    addCopy("002", "分会");
    addCopy("003", "已删除");
    setRight("wang", "cs01", -1, 0, "003");
    SysExecute("UPDATE copyinfo SET dele_flag = 1 WHERE copy_id = '003'");
    const auto copies = CopiesOfUser("WANG");
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0].fullName, "(001)演示单位");
    EXPECT_EQ(copies[1].id, "003");
    EXPECT_TRUE(CopiesOfUser("zhao").isEmpty());
    EXPECT_TRUE(CopyExists("001"));
    EXPECT_FALSE(CopyExists("003"));
    EXPECT_FALSE(CopyExists("009"));
}

TEST_F(Login, OpeningTheAccountSetLoadsTheLoginState)
{
    // The connection, year and price format are put in a wrong state first, so the values checked
    // below can only come from OpenCopyData.
    DataConn.reset();
    CurCopyId = "001";
    CurYear = "1999";
    PriceFormat.clear();
    SaveSetting(ProgramSettingsName(), "Gz", "set", "1");
    ASSERT_TRUE(OpenCopyData());
    EXPECT_EQ(PriceFormat, "#,##0.00") << "the display formats are set";
    EXPECT_EQ(CopyDataFile, dataFilePath());
    EXPECT_EQ(CurYear, QString::number(copy_.year));
    // The month is text padded to two digits, so month 3 is compared as "03".
    EXPECT_EQ(CurMonth, QString("%1").arg(copy_.month, 2, 10, QChar('0')));
    EXPECT_EQ(StartMonth, CurMonth);
    EXPECT_EQ(StartYear, copy_.year);
    EXPECT_EQ(CopyName, "演示单位");
    EXPECT_EQ(CopyType, "总工会单位");
    EXPECT_TRUE(OwnIsTraUnit);
    EXPECT_EQ(OwnUnitCode, copy_.unitCode);
    EXPECT_EQ(OwnUnitName, copy_.unitName);
    EXPECT_EQ(ContinuousAdd, 1);

    DataExecute("DELETE FROM copys");
    CurYear = "2031";
    ASSERT_TRUE(OpenCopyData());
    EXPECT_EQ(CurYear, "2031") << "an empty copys table leaves the year of the business date";
}

TEST_F(Login, AccountSetThatCannotBeOpenedEndsTheProgram)
{
    CurCopyId = "009";
    dialogs_.answer(vbOK);
    EXPECT_FALSE(OpenCopyData());
    EXPECT_EQ(dialogs_.last().text, "不能打开系统数据库system.mda");
    EXPECT_FALSE(SysConn);

    // The failed opening dropped SysConn, so it must be opened again before copyinfo can be
    // changed for the second case.
    OpenSysConnection(sysDbPath());
    SysExecute("UPDATE copyinfo SET datafile = 'gone.mda'");
    CurCopyId = "001";
    dialogs_.answer(vbOK);
    EXPECT_FALSE(OpenCopyData());
    EXPECT_EQ(dialogs_.last().text, "不能打开数据库\n" + folder() + "/gone.mda");
    EXPECT_EQ(dialogs_.last().title, "错误信息");
}

TEST_F(Login, UsageLogKeepsOneRowPerOpening)
{
    CurUserId = "wang";
    const int first = LogFunctionIn("cs01", "001", "2024");
    const int second = LogFunctionIn("gd03", "001", "2024");
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    LogFunctionOut(first);
    // Ids of -1 and 0 stand for no log row; the second row's out_date must still be Null
    // afterwards.
    LogFunctionOut(-1);
    LogFunctionOut(0);
    Recordset rs;
    SysOpenRsVar(rs, "SELECT * FROM syslogs ORDER BY log_id");
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs["user_id"].toString(), "wang");
    EXPECT_EQ(rs["fun_id"].toString(), "cs01");
    EXPECT_GE(rs["out_date"].toString(), rs["in_date"].toString());
    EXPECT_FALSE(rs["out_date"].isNull());
    rs.MoveNext();
    EXPECT_TRUE(rs["out_date"].isNull());

    // A log that cannot be written never stops a window, and says nothing.
    SysExecute("CREATE TRIGGER no_log BEFORE INSERT ON syslogs BEGIN SELECT RAISE(ABORT, 'read only'); END");
    // The failed insert yields 0, which LogFunctionOut accepts without effect, so a caller can
    // pass it on when its window closes.
    EXPECT_EQ(LogFunctionIn("cs01", "001", "2024"), 0);
    EXPECT_NO_THROW(LogFunctionOut(first));
}

}  // namespace
