/*
 * Checks that saves based on outdated knowledge leave the books balanced, with a second
 * workstation acting between a read and the write that follows it. One test changes the card in
 * between, the other closes and reopens the month. Both keep a copy of the prepared data file and
 * start each case from it, because a case ends by closing May. The closing proof compares June's
 * opening values in fix_month with the sums of the cards still in service, grouped alike.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "card/CardCheck.h"
#include "card/CardCopy.h"
#include "card/CardStore.h"
#include "cardgen/BillCards.h"
#include "cardgen/CensusCards.h"
#include "cardgen/CensusStaging.h"
#include "common/AssetSettings.h"
#include "common/StartBalances.h"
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
        // Cards from before the books' start: initial cards.
        addCard({.card = "00000002", .value0 = 1137.5, .dept = "02", .state = "0"});
        addCard({.card = "00000008", .value0 = 2000, .dept = "08", .state = "0"});
        // May's opening values repeat the two cards' values in their departments, 1137.5 in 02 and
        // 2000 in 08. The books must start in balance, or the comparison after closing would fail
        // whatever the saves did.
        exec("INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value) VALUES "
             "('2007', '05', '02', '01001', 1137.5), ('2007', '05', '08', '01001', 2000)");
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 0)");
    }

    // Reads the card at the moment of the call and fills the "before" fields from it, so the time
    // of the call decides how stale the entry is. The card must exist, as the result is
    // dereferenced unchecked. A transfer passes an empty amount, a value change leaves the
    // department out.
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

    // The data file as the test's cases start from (".start"), in May again: each case closes it.
    void startAgain()
    {
        // The connection and the shared recordsets are let go before the file beneath them is
        // replaced; none of them may go on pointing into the old data.
        DataConn.reset();
        SharedRs.reset();
        SharedRs2.reset();
        // QFile::copy does not overwrite an existing file, so the used one has to be removed
        // first.
        QFile::remove(dataFilePath());
        ASSERT_TRUE(QFile::copy(dataFilePath() + ".start", dataFilePath()));
        OpenDataConnection(dataFilePath());
        // The closing at the end of the previous case moved this global to June, and replacing the
        // file does not bring it back.
        CurMonth = "05";
    }

    // June's opening value by department and class, beside the cards in service there.
    static QString balances()
    {
        // Zero rows are left out because a department that lost its last card may keep a row of 0
        // here, while the sum over cards has no group for it.
        return dump("fix_month", "dept_id", "dept_id, fix_code, fix_value", "copy_month = '06' AND fix_value <> 0");
    }
    static QString cardsInService()
    {
        // Cards with a decrease date no longer count. The columns match those of balances() in
        // order, department, class and value, so the two dumps can be compared as text.
        return dump("(SELECT Dept_Id, code, sum(value) AS v FROM fix_card WHERE dec_date IS NULL GROUP BY Dept_Id, code)",
                    "Dept_Id");
    }
};

TEST_F(TwoWorkstationsBooks, WritesFromAStaleReadUseTheStoredCardOrAreRefusedAndTheClosingBalances)
{
    // Taken after SetUp has filled the tables; startAgain() relies on this copy being there.
    ASSERT_TRUE(QFile::copy(dataFilePath(), dataFilePath() + ".start"));
    // Only the card number is taken from the stale read. The value and department of the decrease
    // must therefore come from the card as stored now: after the increase, 1137.5 + 500 = 1637.5,
    // and after the transfer, department 05 instead of 02.
    const auto decreased = [](const ChangeEntry& read) { return decrease(read.card); };
    const struct {
        const char* name;
        const char* card;
        // What the other workstation does after the first has read the card and before it saves.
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
        startAgain();
        // Read before the other side acts, which is what makes it stale. The department 05 matters
        // to the transfer case alone; the decreases ignore it.
        const ChangeEntry read = entryFor(c.card, "", "05");
        asOtherUser(c.theirs);
        // Answers are queued before the call, since the boxes come up inside it. The second
        // transfer is refused without a box, the second decrease with one.
        for (int i = 0; i < c.boxes; ++i)
            dialogs_.answer(vbOK);
        EXPECT_EQ(c.mine(read), c.saved);
        // A transfer row shows the departments as before>after, other rows the place and the
        // amount. A refused save must add no row, so the repeated cases end with the single row of
        // the other workstation.
        EXPECT_EQ(dump("fix_change", "sno",
                       "card || ' ' || add_flag || ' ' || iif(add_flag = 'b', b_chan_info || '>' || a_chan_info, "
                       "a_e_place || ' ' || a_chan_info)"),
                  c.rows);

        // Depreciation is run before the month is closed; the answer queued after it is for the
        // box that closing shows.
        ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
        dialogs_.answer(vbOK);
        ASSERT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done);
        EXPECT_EQ(balances(), cardsInService());
    }
}

// Each window that asks the month before it writes, left open while the other workstation
// closes May, is clicked: told that the month moved; clicked again: told what a window
// opened in June would tell; clicked once more after May was reopened there: it writes as
// typed. Closed at last, the books balance.
TEST_F(TwoWorkstationsBooks, AWindowLeftOpenAcrossAClosingAndItsReopeningIsToldWhatANewWindowWouldThenWrites)
{
    // May becomes the first month of the books, so the initial card dated 2007-04-20 and the
    // census card dated 2007-04-01 lie before the start.
    FixStartDate = "2007-05-01";
    exec("INSERT INTO fix_used (code, used_type) VALUES ('1', '在用')");
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1', '购入', 'a'), ('2', '报废', 'd')");
    addCard({.card = "00000005", .value0 = 500, .dept = "05", .decDate = QString("2007-05-10"), .state = "0"});
    // Card 00000005 left service in May, yet counts 500 in May's opening value below. Left alone
    // it adds nothing to June, 500 - 500 = 0; once restored it has to appear there with 500 again.
    addChange("00000005", "d", "报废", "2007-05-10", "500", {}, "05");
    exec("INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value) VALUES ('2007', '05', '05', '01001', 500)");
    // Added during May, so it has no opening row for the month; its value reaches June through the
    // "a" change row. It is the card that the copy case copies.
    addCard({.card = "00000003", .value0 = 300, .added = "2007-05-03", .dept = "02"});
    addChange("00000003", "a", "购入", "2007-05-03", "300", {}, "02");
    exec("INSERT INTO BAddB (BillCode, ADDate) VALUES ('RK200700001', '2007-05-08')");
    exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, AsseUnit, Numb, Price, AsseSource) VALUES "
         "('RK200700001', 1, '01001', '车库', '栋', 1, 300, '购入')");
    // Copied only now, after the extra cards and the bill are in, so that startAgain() gives them
    // to each case.
    ASSERT_TRUE(QFile::copy(dataFilePath(), dataFilePath() + ".start"));

    // Each window opened in May: what it shows and the save it makes of it, true when written.
    const auto cardEditor = [](bool initial) {
        return [=]() -> std::function<bool()> {
            // Built when the window opens and captured by the save, so it carries the month the
            // window was opened in through the closing and the reopening.
            const WindowMonth shown;
            return [=] {
                // The initial card and the new one get different numbers, neither used by the
                // cards set up above.
                CardForm f = newCard(initial ? "00000010" : "00000009", initial ? "NO.KPZ07-00010" : "NO.KPZ07-00009");
                f.dept = "02 设备科";
                f.jkDate = f.rzDate = f.qyDate = initial ? "2007-04-20" : "2007-05-20";
                // The month is asked before the input is checked. If it has moved, the short
                // circuit skips the second check and the user sees one box, not two.
                // CheckCardInput gives a true value when something is wrong.
                if (!shown.Holds(MonthOfCards(initial)) || CheckCardInput(f, {"a", initial ? "I" : "A", "01001", {}}))
                    return false;
                SaveContext ctx;
                ctx.kind = "A";
                ctx.mode = initial ? "I" : "A";
                ctx.stateText = initial ? "0" : "1";
                ctx.classCode = "01001";
                return SaveCardData(f, ctx) == SaveResult::Saved;
            };
        };
    };
    const auto decrease = []() -> std::function<bool()> {
        const WindowMonth shown;
        return [=] {
            return shown.Holds() && !CheckDecrease("00000008", "2007-05-20", "报废")
                   && SaveDecData("00000008", "2007-05-20", "报废");
        };
    };
    const auto restore = []() -> std::function<bool()> {
        const WindowMonth shown;
        // The stamp is taken when the window opens and handed over at the save, tying the restore
        // to the decrease the window showed.
        const QByteArray decrease = DecreaseStamp("00000005");
        return [=] { return shown.Holds() && RestoreDecrease("00000005", decrease); };
    };
    const auto copy = []() -> std::function<bool()> {
        // No WindowMonth is held here: the request is built at opening and CopyCards alone has to
        // notice that the month moved.
        const CardCopyRequest request{"A", "00000003", "1", "2007-05-20"};
        return [=] { return CopyCards(request).copied; };
    };
    const auto fromBills = []() -> std::function<bool()> {
        const WindowMonth shown;
        BillListing listing = ListBillLines(BillKind::Add, FindSelfBuiltType(), QDate(2007, 5, 20));
        // Fills in the department as a user would in the grid. Rows without a line number are not
        // bill lines and stay as listed.
        for (QStringList& r : listing.rows)
            if (!r[BillCol::LineNo].isEmpty())
                r[BillCol::Dept] = "02 设备科";
        return [=] {
            return shown.Holds() && !CheckBillCardInput(listing.rows) && CreateCardsFromBills(BillKind::Add, listing.rows);
        };
    };
    const auto transfer = []() -> std::function<bool()> {
        const WindowMonth shown;
        // The entry is read at opening, so its "before" values date from then as well.
        const ChangeEntry e = entryFor("00000002", "", "05");
        return [=] { return saveChangeAsItsWindow(shown, ChangeKind::DeptTransfer, e); };
    };
    const auto census = []() -> std::function<bool()> {
        const WindowMonth shown;
        // Each column starts as an empty string, and only those the case needs are filled below. A
        // quantity of 1 makes one card, which the save checks.
        QStringList r(CensusCol::Count, QString());
        r[CensusCol::Tick] = "True";
        r[CensusCol::Carded] = "0";
        r[CensusCol::Class] = "01001 房屋";
        r[CensusCol::TypeCode] = "01001";
        r[CensusCol::Name] = "礼堂";
        r[CensusCol::AddDate] = "2007-04-01";
        r[CensusCol::Dept] = "02 设备科";
        r[CensusCol::Used] = "在用";
        r[CensusCol::Source] = "购入";
        r[CensusCol::Quantity] = "1";
        r[CensusCol::Price] = "600";
        r[CensusCol::AssetCode] = "P1";
        return [=]() mutable {
            // A fresh copy for each try, so nothing that checking or creating does to the rows
            // carries over to the next click.
            CensusRows rows{r};
            return shown.Holds(CensusCardsMonth()) && !CheckCensusInput(rows) && CreateCensusCards("U1", rows).cards == 1;
        };
    };
    const QString june = QStringLiteral("2007-06-01和2007-06-30之间！");
    const struct {
        const char* name;
        // Calling it opens the window and returns the save, which is then called three times. The
        // two steps are apart so that the month can move between them.
        std::function<std::function<bool()>()> open;
        QStringList inJune;       // the second try's boxes
        QStringList written;      // the last try's boxes, each as it begins
    } cases[] = {
        {"a new card", cardEditor(false), {"建卡日期应在" + june}, {}},
        {"an initial card", cardEditor(true), {InitialCardsClosedText}, {}},
        {"a decrease", decrease, {"报废日期应在" + june}, {}},
        {"a restore", restore, {"减少固定资产减少日起所在会计期已结帐，不能恢复！"}, {}},
        {"a card copy", copy, {"日期应在" + june}, {"共复制1张卡片。"}},
        {"cards from a bill", fromBills, {"单据RK200700001第1行：建卡日期应在" + june}, {}},
        {"a transfer", transfer, {"变动日期必须在当前会计期内！"}, {}},
        {"census cards", census, {CensusClosedText}, {"共生成1张卡片！"}},
    };
    // Makes one click and checks three things: whether it wrote, which boxes came up, and that a
    // refused save left the period tables unchanged.
    const auto tryOnce = [this](const std::function<bool()>& save, const QStringList& told, bool written) {
        dialogs_.clear();
        // As many answers as boxes expected, queued before the save brings them up.
        for (qsizetype i = 0; i < told.size(); ++i)
            dialogs_.answer(vbOK);
        const QString before = periodTables();
        EXPECT_EQ(save(), written);
        QStringList shown;
        for (const MsgRecord& box : dialogs_.boxes())
            shown << box.text.left(told.value(shown.size()).size());
        EXPECT_EQ(shown, told);
        if (!written)
            EXPECT_EQ(periodTables(), before);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain();
        // Opened while the month is still May; moving this below the closing would make it a
        // window opened in June.
        const std::function<bool()> save = c.open();
        closeElsewhere();
        tryOnce(save, {PeriodMovedText.arg("2007", "06")}, false);
        // The same save again, without reopening the window: having told once that the month
        // moved, it must now reach the ordinary checks, which judge the May dates by June.
        tryOnce(save, c.inJune, false);
        reopenElsewhere();
        tryOnce(save, c.written, true);
        // This workstation must have followed the reopening, or the depreciation and closing below
        // would work on June.
        EXPECT_EQ(CurMonth, "05");

        ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
        dialogs_.answer(vbOK);
        ASSERT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done);
        EXPECT_EQ(balances(), cardsInService());
    }
}

}  // namespace zcgl::test
