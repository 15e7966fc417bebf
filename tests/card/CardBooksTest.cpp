/*
 * Runs card additions, transfers, corrections, decreases and deletions against a database set in
 * May 2007, some of them as another user, then compares June's balances with the cards. SetUp lays
 * down one older card and its balance; each case starts from a file copy of that state, does its
 * work, and has May depreciated and closed if it has not done so itself. Two queries then build
 * texts of the same form, department, class and value, so that a plain comparison shows any drift.
 */
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "CardFixture.h"
#include "bills/DecBillData.h"
#include "card/CardStore.h"
#include "periodic/DeprRun.h"
#include "periodic/MonthEnd.h"
#include "periodic/OtherChanges.h"
#include "shell/Rights.h"

namespace zcgl::test {

// The card's writes interleaved with other work, from one workstation or two: once May is
// run and closed, June's opening balances by department and class equal the cards in
// service, and every card names a department and a class that exist.
class CardBooks : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        signIn();
        CurFunId = QStringLiteral("qm01");
        exec("INSERT INTO fix_copys (ifdec, cur_month, Start_Flag) VALUES (-1, '05', 0)");
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 0)");
        // Department 05 is where cards are transferred to, and also the one deleted in the last
        // case.
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('05', '后勤科')");
        // A card in service since January, so that May's run has work.
        exec("INSERT INTO fix_card (card, CardCode, e_name, code, Dept_Id, dec_method, Value0, value, sal_ratio, "
             "year_total, add_date, dec0, dec, fix_state, work_total) VALUES ('00000009', 'NO.KPZ07-00009', '车', "
             "'01001', '01', '平均年限法', 2000, 2000, 5, 120, '2007-01-15', 0, 0, '1', 0)");
        // The opening balance equals the value of card 00000009, 2000 in department 01 and class
        // 01001, so books and cards agree before a case begins.
        exec("INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value) VALUES "
             "('2007', '05', '01', '01001', 2000)");
    }

    static SaveContext added()
    {
        SaveContext ctx;
        // Kind and mode both say A for a new card; the correction case later changes the kind
        // alone.
        ctx.kind = ctx.mode = QStringLiteral("A");
        ctx.stateText = QStringLiteral("1");
        ctx.classCode = QStringLiteral("01001");
        return ctx;
    }
    // A card of 4 000 added in May to department 02.
    static void addCard(const QString& card, const QString& cardCode)
    {
        CardForm f = newCard(card, cardCode);
        f.dept = QStringLiteral("02 财务科");
        // All four amounts are set alike, so the card enters at 4000 whichever of them is read.
        f.dj = f.je = f.value0 = f.monthValue = QStringLiteral("4000.00");
        ASSERT_EQ(SaveCardData(f, added()), SaveResult::Saved);
    }
    static void transfer(const QString& card, const QString& dept)
    {
        // The entry's earlier value, department and place are taken from the card as stored now,
        // so a transfer run after other work starts from the current state. A failed assertion
        // leaves this helper, not the test that called it.
        const auto read = ReadCardForChange(card);
        ASSERT_TRUE(read.has_value());
        ChangeEntry e;
        e.card = read->card;
        e.name = read->name;
        e.date = QStringLiteral("2007-05-20");
        e.valueBefore = read->value;
        e.deptBefore = read->deptId;
        e.placeBefore = read->place;
        e.deptAfter = dept;
        ASSERT_TRUE(SaveDeptTransfer(e).saved);
    }

    static QString balances()
    {
        // The inner query sorts the rows so the text can be compared with cardsInService. Zero
        // balances are left out because a department and class without cards gives no row there.
        return scalar("SELECT ifnull(group_concat(dept_id || '|' || fix_code || '|' || fix_value, ' '), '') FROM "
                      "(SELECT * FROM fix_month WHERE CopyYear='2007' AND copy_month='06' AND fix_value <> 0 "
                      "ORDER BY dept_id, fix_code)")
            .toString();
    }
    static QString cardsInService()
    {
        // A card with a dec_date is out of service and not counted, so a posted decrease has to
        // take its value out of the balances as well.
        return scalar("SELECT ifnull(group_concat(Dept_Id || '|' || code || '|' || v, ' '), '') FROM "
                      "(SELECT Dept_Id, code, sum(value) AS v FROM fix_card WHERE dec_date IS NULL "
                      "GROUP BY Dept_Id, code ORDER BY Dept_Id, code)")
            .toString();
    }
    static int cardsNamingLostCodes()
    {
        return scalar("SELECT count(*) FROM fix_card WHERE Dept_Id NOT IN (SELECT dept_id FROM dept_info) "
                      "OR code NOT IN (SELECT code FROM fix_code)")
            .toInt();
    }
};

TEST_F(CardBooks, EachWriteOfTheCardLeavesTheClosedMonthBalanced)
{
    const struct {
        const char* name;
        std::function<void(ScriptedDialogs&)> work;
    } cases[] = {
        {"a name corrected after a transfer in the month of the addition",
         [](ScriptedDialogs&) {
             addCard("00000001", "NO.KPZ07-00001");
             transfer("00000001", "05");
             CardForm f;
             CardStatus st;
             // Loaded after the transfer, so the form holds department 05 and the current stamp,
             // and the save changes nothing but the name. Putting the value back into 02 would
             // upset the balance.
             ASSERT_TRUE(LoadCardForm("NO.KPZ07-00001", f, st));
             f.name = QStringLiteral("电脑（更正）");
             SaveContext ctx = added();
             ctx.kind = QStringLiteral("M");
             ctx.savedCardNo = f.card;
             ctx.stamp = st.stamp;
             ASSERT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
         }},
        {"a decrease bill made in the old department, posted after a transfer",
         [](ScriptedDialogs&) {
             addCard("00000001", "NO.KPZ07-00001");
             // The bill says department 02, but the card is in 05 by the time it is posted. The
             // value has to leave 05, where the card now stands, for the balances to agree.
             exec("INSERT INTO BDelB (BillCode, DelDate, dept_id, BillType) VALUES ('CK200700001', '2007-05-20', '02', "
                  "'减少')");
             exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('CK200700001', 1, '00000001')");
             asOtherUser([] { transfer("00000001", "05"); });
             ASSERT_EQ(PostDecBill("CK200700001", "2007-05-25", {{"00000001", "报废"}}), WriteResult::Written);
         }},
        {"a delete confirmed after another workstation closed the month",
         [](ScriptedDialogs& dialogs) {
             addCard("00000001", "NO.KPZ07-00001");
             // Taken before the other workstation closes May, so it stands for what this user was
             // looking at when choosing to delete.
             const QByteArray shown = CardStamp("00000001");
             asOtherUser([&] {
                 // Depreciation comes before the close, and the queued answer is for the box
                 // CloseMonth raises.
                 ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
                 dialogs.answer(vbOK);
                 ASSERT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done);
             });
             CurMonth = QStringLiteral("05");   // this workstation still shows May
             dialogs.answer(vbOK).answer(vbOK);
             // The close has carried the card into June's balances, so a deletion now would leave
             // a value there without its card.
             EXPECT_NE(DeleteCardData("00000001", shown), DeleteResult::Deleted);
         }},
        {"a new card saved in a department another workstation deleted",
         [](ScriptedDialogs& dialogs) {
             CardForm f = newCard("00000001", "NO.KPZ07-00001");
             f.dept = QStringLiteral("05 后勤科");
             // The form already holds 05 when the department goes, so the save has to look the
             // code up again. No card may be left naming it.
             asOtherUser([] { exec("DELETE FROM dept_info WHERE dept_id='05'"); });
             dialogs.answer(vbOK);
             EXPECT_EQ(SaveCardData(f, added()), SaveResult::Failed);
         }},
    };
    // The state after SetUp, copied once, lets every case begin from the same file.
    const QString start = dataFilePath() + ".start";
    ASSERT_TRUE(QFile::copy(dataFilePath(), start));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopenFrom(start);
        // Year and month are set again because they outlive the reopened file, and a case that
        // closes May can leave them changed.
        CurYear = QStringLiteral("2007");
        CurMonth = QStringLiteral("05");
        c.work(dialogs_);
        // The delete case has closed May already; a second close would move on to June. In the
        // other cases the month is still 5, and June's balances come from the run and close made
        // here.
        if (scalar("SELECT cur_month FROM copys").toInt() == 5) {
            ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
            dialogs_.answer(vbOK);
            ASSERT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done);
        }
        EXPECT_EQ(balances(), cardsInService());
        EXPECT_EQ(cardsNamingLostCodes(), 0);
    }
}

}  // namespace zcgl::test
