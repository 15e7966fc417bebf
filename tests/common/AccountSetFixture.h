#pragma once
#include <functional>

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

    static void exec(const QString& sql, const Params& params = {}) { DataExecute(sql, params); }
    // The open month of the data file and of the session, moved together as a closing moves them.
    static void openMonth(const QString& year, const QString& month)
    {
        CurYear = year;
        CurMonth = month;
        DataExecute(QStringLiteral("UPDATE copys SET cur_year = ?, cur_month = ?"), {year.toInt(), month.toInt()});
    }
    static QVariant scalar(const QString& sql, const Params& params = {}) { return DataConn->Scalar(sql, params); }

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
