#pragma once
#include <functional>

#include "BooksSetUp.h"
#include "common/Periods.h"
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
    // A window opened in December 2007 (backToDecember) and left open while another
    // workstation closes into January 2008: its first save is told that the month moved, its
    // second `told`.
    struct NewYearNumber {
        const char* typed;   // a number the user typed; empty: the window's proposal kept
        QString told;        // what the second save says
        const char* shown;   // the number the box shows after it
    };
    void saveAcrossNewYear(const QString& told, const std::function<void()>& save)
    {
        tryAfterMove({"2008-01", {PeriodMovedText.arg(QStringLiteral("2008"), QStringLiteral("01"))}}, save);
        tryAfterMove({"2008-01", {told}}, save);
    }
    // This session and the data file in December 2007, the calendar holding January 2008.
    static void backToDecember()
    {
        if (!DataConn->Scalar(QStringLiteral("SELECT 1 FROM acc_periods WHERE copyyear='2008'")).isValid())
            exec(QStringLiteral("INSERT INTO acc_periods (copyyear, copy_month, start_date, end_date) "
                                "VALUES ('2008', '01', '2008-01-01', '2008-01-31')"));
        moveMonthElsewhere(QStringLiteral("2007"), QStringLiteral("12"));
        CurYear = QStringLiteral("2007");
        CurMonth = QStringLiteral("12");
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
