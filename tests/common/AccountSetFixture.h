#pragma once
#include <functional>

#include "BooksSetUp.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "support/TestDataFolder.h"

namespace zcgl::test {

// Account set "001" started in May 2007 and signed in there: the calendar holds 2007.
class AccountSetFixture : public TestDataFolder {
protected:
    void SetUp() override
    {
        copy_.year = 2007;
        copy_.month = 5;
        TestDataFolder::SetUp();
        CurYear = QStringLiteral("2007");
        CurMonth = QStringLiteral("05");
        StartYear = 2007;
        StartMonth = QStringLiteral("05");
        OwnUnitCode = copy_.unitCode;
    }

    // The test's own rows, set up around the program: the books' tables too.
    static void exec(const QString& sql, const Params& params = {})
    {
        const BooksSetUp setUp;
        DataExecute(sql, params);
    }
    // The open month of the data file and of the session, moved together as a closing moves them.
    static void openMonth(const QString& year, const QString& month)
    {
        CurYear = year;
        CurMonth = month;
        DataExecute(QStringLiteral("UPDATE copys SET cur_year = ?, cur_month = ?"), {year.toInt(), month.toInt()});
    }
    static QVariant scalar(const QString& sql, const Params& params = {}) { return DataConn->Scalar(sql, params); }
    // Another workstation closes or reopens months, on its own connection, until the data
    // file's open month is year/month: the months before it closed, the others open. This
    // session keeps the month it signed in to.
    static void moveMonthElsewhere(const QString& year, const QString& month)
    {
        asOtherUser([&] {
            DataExecute(QStringLiteral("UPDATE copys SET cur_year = ?, cur_month = ?"), {year.toInt(), month.toInt()});
            DataExecute(QStringLiteral("UPDATE fix_copys SET cur_month = ?"), {month});
            exec(QStringLiteral("UPDATE acc_periods SET fix_flag = iif(copyyear || copy_month < ?, 1, 0)"), {year + month});
        });
    }
    // This session and the data file in May 2007 again, each month before it closed.
    static void backToMay()
    {
        moveMonthElsewhere(QStringLiteral("2007"), QStringLiteral("05"));
        CurYear = QStringLiteral("2007");
        CurMonth = QStringLiteral("05");
    }

    // Runs the work as a second user on the same account set: on a connection of its own.
    static void asOtherUser(const std::function<void()>& work)
    {
        struct Back {
            std::shared_ptr<Connection> mine;
            ~Back() { DataConn = mine; }
        } back{DataConn};
        DataConn = Connection::open(back.mine->path());
        work();
    }
};

}  // namespace zcgl::test
