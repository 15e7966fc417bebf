#include <QFile>
#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "card/CardStore.h"
#include "periodic/DeprRun.h"
#include "periodic/MonthEnd.h"
#include "periodic/OtherChanges.h"

namespace zcgl::test {

// Two workstations on one account set: one reads a card, the other changes it, then the
// first acts on what it read. The books must still balance once the month is closed.
class TwoWorkstationsBooks : public PeriodicFixture {
protected:
    void SetUp() override
    {
        PeriodicFixture::SetUp();
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('02', '设备科'), ('05', '后勤科'), ('08', '车队')");
        exec("INSERT INTO fix_code (code, name) VALUES ('01001', '房屋')");
        addCard({.card = "00000002", .value0 = 1137.5, .dept = "02"});
        addCard({.card = "00000008", .value0 = 2000, .dept = "08"});
        exec("INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value) VALUES "
             "('2007', '05', '02', '01001', 1137.5), ('2007', '05', '08', '01001', 2000)");
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 0)");
    }

    static ChangeEntry entryFor(const QString& card, const QString& amount, const QString& dept = {})
    {
        const auto read = ReadCardForChange(card);
        ChangeEntry e;
        e.card = read->card;
        e.name = read->name;
        e.date = "2007-05-20";
        e.valueBefore = read->value;
        e.deptBefore = read->deptId;
        e.placeBefore = read->place;
        e.amount = amount;
        e.deptAfter = dept;
        return e;
    }
    static bool transfer(const ChangeEntry& e) { return SaveDeptTransfer(e).saved; }
    static bool decrease(const QString& card) { return SaveDecData(card, "2007-05-20", "报废"); }

    // June's opening value by department and class, beside the cards in service there.
    static QString balances()
    {
        return dump("fix_month", "dept_id", "dept_id, fix_code, fix_value", "copy_month = '06' AND fix_value <> 0");
    }
    static QString cardsInService()
    {
        return dump("(SELECT Dept_Id, code, sum(value) AS v FROM fix_card WHERE dec_date IS NULL GROUP BY Dept_Id, code)",
                    "Dept_Id");
    }
};

TEST_F(TwoWorkstationsBooks, WritesFromAStaleReadUseTheStoredCardOrAreRefusedAndTheClosingBalances)
{
    ASSERT_TRUE(QFile::copy(dataFilePath(), dataFilePath() + ".start"));
    const auto decreased = [](const ChangeEntry& read) { return decrease(read.card); };
    const struct {
        const char* name;
        const char* card;
        std::function<void()> theirs;
        std::function<bool(const ChangeEntry& read)> mine;   // on the card as read before theirs
        bool saved;
        int boxes;   // the refusal's message boxes
        const char* rows;   // the month's change rows after both
    } cases[] = {
        {"a decrease after a value increase", "00000002",
         [] { ASSERT_TRUE(SaveValueIncrease(entryFor("00000002", "500")).saved); }, decreased, true, 0,
         "00000002 e 02 500.00\n00000002 d 02 1637.5"},
        {"a decrease after a transfer", "00000002", [] { ASSERT_TRUE(transfer(entryFor("00000002", "", "05"))); },
         decreased, true, 0, "00000002 b 02>05\n00000002 d 05 1137.5"},
        {"the same decrease twice", "00000002", [] { ASSERT_TRUE(decrease("00000002")); }, decreased, false,
         1, "00000002 d 02 1137.5"},
        {"the same transfer twice", "00000008", [] { ASSERT_TRUE(transfer(entryFor("00000008", "", "05"))); },
         [](const ChangeEntry& read) { return transfer(read); }, false, 0, "00000008 b 08>05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataConn.reset();
        SharedRs.reset();
        SharedRs2.reset();
        QFile::remove(dataFilePath());
        ASSERT_TRUE(QFile::copy(dataFilePath() + ".start", dataFilePath()));
        OpenDataConnection(dataFilePath());
        CurMonth = "05";   // the last case's closing moved it on
        const ChangeEntry read = entryFor(c.card, "", "05");
        asOtherUser(c.theirs);
        for (int i = 0; i < c.boxes; ++i)
            dialogs_.answer(vbOK);
        EXPECT_EQ(c.mine(read), c.saved);
        EXPECT_EQ(dump("fix_change", "sno",
                       "card || ' ' || add_flag || ' ' || iif(add_flag = 'b', b_chan_info || '>' || a_chan_info, "
                       "a_e_place || ' ' || a_chan_info)"),
                  c.rows);

        ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
        dialogs_.answer(vbOK);
        ASSERT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done);
        EXPECT_EQ(balances(), cardsInService());
    }
}

}  // namespace zcgl::test
