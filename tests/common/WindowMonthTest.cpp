#include <gtest/gtest.h>

#include "AccountSetFixture.h"
#include "common/Periods.h"
#include "common/WindowMonth.h"
#include "support/ScriptedDialogs.h"

namespace zcgl::test {

namespace {

class WindowMonthTest : public AccountSetFixture {
protected:
    ScriptedDialogs dialogs_;
};

}  // namespace

// A window opened in May 2007, the start month, asks before its checks with the session in
// one month and the data file in another: told once that the month moved away from the
// window's, then judged by the file's month, which the session takes every time.
TEST_F(WindowMonthTest, EachTryIsJudgedByTheFilesMonthAndAMoveAwayFromTheWindowsIsToldOnce)
{
    const QString closed = QStringLiteral("初始数据已结帐。");
    const struct {
        const char* name;
        const char* window;
        const char* session;
        const char* file;
        bool start;       // a write of initial cards
        QString told;     // empty: holds
    } cases[] = {
        {"nothing moved", "2007-05", "2007-05", "2007-05", false, {}},
        {"closed elsewhere", "2007-05", "2007-05", "2007-06", false, PeriodMovedText.arg("2007", "06")},
        {"clicked again after the box", "2007-05", "2007-06", "2007-06", false, {}},
        {"reopened back to the window's month", "2007-05", "2007-06", "2007-05", false, {}},
        {"moved on again", "2007-05", "2007-06", "2007-07", false, PeriodMovedText.arg("2007", "07")},
        {"reopened under a window opened later", "2007-06", "2007-06", "2007-05", false,
         PeriodMovedText.arg("2007", "05")},
        {"a year's last month reopened back", "2007-12", "2008-01", "2007-12", false, {}},
        {"the same month of the next year", "2007-05", "2007-05", "2008-05", false, PeriodMovedText.arg("2008", "05")},
        {"initial cards, closed elsewhere", "2007-05", "2007-05", "2007-06", true, PeriodMovedText.arg("2007", "06")},
        {"initial cards, clicked again", "2007-05", "2007-06", "2007-06", true, closed},
        {"initial cards, reopened back", "2007-05", "2007-06", "2007-05", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto signIn = [](const QString& month) {
            CurYear = month.left(4);
            CurMonth = month.right(2);
        };
        signIn(c.window);
        const WindowMonth window;
        signIn(c.session);
        const QString file = c.file;
        DataExecute(QStringLiteral("UPDATE copys SET cur_year = ?, cur_month = ?"), {file.left(4), file.right(2).toInt()});
        dialogs_.clear();
        if (!c.told.isEmpty())
            dialogs_.answer(vbOK);
        EXPECT_EQ(window.Holds(c.start ? ForStartMonth(closed) : ForOpenMonth()), c.told.isEmpty());
        EXPECT_EQ(dialogs_.boxes().size(), c.told.isEmpty() ? 0u : 1u);
        if (!c.told.isEmpty() && !dialogs_.boxes().empty())
            EXPECT_EQ(dialogs_.last().text, c.told);
        EXPECT_EQ(CurYear + '-' + CurMonth, file) << "the session's month";
    }
}

}  // namespace zcgl::test
