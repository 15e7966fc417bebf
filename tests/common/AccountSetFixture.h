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
    // A try of a window left open while another workstation closes or reopens months: the
    // file's month by then ("yyyy-mm"), and the boxes the try shows, each answered OK, each
    // as it begins.
    struct StaleTry {
        const char* file;
        QStringList told;
    };
    void tryAfterMove(const StaleTry& t, const std::function<void()>& click)
    {
        SCOPED_TRACE(t.file);
        const QString file = QString::fromLatin1(t.file);
        moveMonthElsewhere(file.left(4), file.right(2));
        dialogs_.clear();
        for (qsizetype i = 0; i < t.told.size(); ++i)
            dialogs_.answer(vbOK);
        click();
        QStringList shown;
        for (const MsgRecord& box : dialogs_.boxes())
            shown << box.text.left(t.told.value(shown.size()).size());
        EXPECT_EQ(shown, t.told);
        EXPECT_EQ(CurYear + '-' + CurMonth, file) << "the session takes the file's month";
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
