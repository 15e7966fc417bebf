/*
 * Checks that the books stay consistent whatever order month-end work is done in. A table of cases
 * starts each time from the same data file in May, does its own work, and then closes two months.
 * After that the opening balances in fix_month must equal the sums over the cards in service. Two
 * further tests follow a reopening that a later department transfer blocks. The helpers share the
 * session's open month, CurYear and CurMonth, which closing and reopening move, and the scripted
 * answers in dialogs_, which have to be queued before the call that shows a box.
 */
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "card/CardCheck.h"
#include "card/CardCopy.h"
#include "card/CardStore.h"
#include "cardgen/CensusCards.h"
#include "cardgen/CensusStaging.h"
#include "common/AssetSettings.h"
#include "common/Periods.h"
#include "periodic/DeprRun.h"
#include "periodic/MonthEnd.h"
#include "periodic/OtherChanges.h"
#include "periodic/Workload.h"

namespace zcgl::test {

// Month-end work in the order bookkeepers do it: a change after the month's run, a
// reopening after the next month was depreciated. May is the books' first month; its initial
// cards A1 (01, class 01001) depreciate 95.00 a month, A2 (02, class 02001) 47.50, and W1
// (01, class 01001) 10.00 a unit of work; each has 50 months depreciated.
class BooksInAnyOrder : public PeriodicFixture {
protected:
    void SetUp() override
    {
        PeriodicFixture::SetUp();
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '财务科'), ('02', '设备科'), ('03', '车队')");
        exec("INSERT INTO fix_code (code, name) VALUES ('01001', '房屋'), ('02001', '车辆')");
        // Makes May the first month, so a card dated in April counts as brought in from before the
        // books.
        FixStartDate = QStringLiteral("2007-05-01");
        addCard({.card = "A1", .state = "0"});
        // Half of A1's value, hence half of its monthly depreciation: 47.50 against 95.00.
        addCard({.card = "A2", .value0 = 6000, .dept = "02", .code = "02001", .state = "0"});
        addCard({.card = "W1", .method = "工作量法", .ratio = 0, .state = "0"});
        // W1's 12000 spread over 1200 units gives 10.00 a unit.
        exec("UPDATE fix_card SET work_total = 1200 WHERE card = 'W1'");
        exec("UPDATE fix_card SET b_reg_month = 50");   // a count taken back twice shows
        // These opening balances have to match the cards above: 24000 is A1 and W1 together, both
        // in 01 under 01001, and 6000 is A2 alone.
        exec("INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value) VALUES "
             "('2007', '05', '01', '01001', 24000), ('2007', '05', '02', '02001', 6000)");
    }

    // A date in whatever month is open at the call: day("20") is May 20 at first and June 20 once
    // May is closed.
    static QString day(const char* d) { return CurYear + "-" + CurMonth + "-" + d; }
    // A failing ASSERT in this and the other void helpers ends the helper only; the test goes on,
    // with the failure recorded.
    static void run() { ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done); }
    // Dated the 20th of the open month, so deleting the transfer later has to name day("20") as
    // well. The outcome's sno identifies the change for that deletion.
    static SaveOutcome transfer(const QString& card, const QString& to)
    {
        ChangeEntry e = entryFor(card, day("20"));
        e.deptAfter = to;
        return SaveDeptTransfer(e);
    }
    // With ifdec at 0 a month closes without asking for a run, so months closed after this book
    // nothing new. The cases that call it therefore end at 95 and not 190.
    static void switchDepreciationOff() { exec("UPDATE fix_copys SET ifdec = 0"); }

    // Closes the open month as the month-end window lets it: when the closing asks for the
    // month's run first, the run and then the closing.
    void close()
    {
        // One answer serves either outcome: the box that reports success or the one that asks for
        // the run.
        dialogs_.answer(vbOK);
        if (CloseMonth("qm01") == MonthEndOutcome::Done)
            return;
        // Only the demand for the run may stop the first attempt; any other refusal fails here.
        ASSERT_EQ(dialogs_.last().text, "本月尚未计提折旧,请先计提折旧再结帐！");
        run();
        dialogs_.answer(vbOK);
        ASSERT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done);
    }
    void reopen(MonthEndOutcome expected = MonthEndOutcome::Done)
    {
        // Yes to the question whether to reopen, OK to the message after it.
        dialogs_.answer(vbYes).answer(vbOK);
        ASSERT_EQ(ReopenMonth("qm01"), expected);
    }

    // The open month's opening value and accumulated depreciation by department and class,
    // in ten-thousandths, and the same of the cards in service on its first day.
    static QString balances()
    {
        // Amounts become whole ten-thousandths, 95.00 being 950000, so that two dumps can be
        // compared as text without floating-point remainders. Rows with both amounts at zero are
        // left out, since no group of cards stands behind them.
        return dump("fix_month", "dept_id, fix_code",
                    "dept_id, fix_code, cast(round(fix_value * 10000) as integer), "
                    "cast(round(dec_total * 10000) as integer)",
                    QStringLiteral("CopyYear = '%1' AND copy_month = '%2' AND (fix_value <> 0 OR dec_total <> 0)")
                        .arg(CurYear, CurMonth));
    }
    static QString cardsInService()
    {
        QString first, last;
        // Fills both dates from the open period; only the first day is used.
        GetPeriodDates(CurYear, CurMonth, first, last);
        // In service on the first day means added before it and not decreased before it. With July
        // open, a card decreased on May 25 is out, and so is one added on July 10. The columns and
        // their order must match balances(), because the two results are compared as text. A
        // card's accumulated depreciation is what the runs booked, dec, plus what it brought in,
        // dec0.
        return dump("fix_card", "Dept_Id, code",
                    "Dept_Id, code, sum(cast(round(value * 10000) as integer)), "
                    "sum(cast(round((dec + dec0) * 10000) as integer))",
                    QStringLiteral("add_date < '%1' AND (ifnull(dec_date, '') = '' OR dec_date >= '%1') "
                                   "GROUP BY Dept_Id, code")
                        .arg(first));
    }
    // Each card's months counted less one for each month whose run it has rows of and
    // which stands as run in the depreciation list: the months it brought in, whatever
    // runs, closings and reopenings came between.
    static QString monthsBroughtIn()
    {
        // A card that brought in 50 months and was run for May and June stands at 52; both months
        // have 'g' rows and are listed as run, so the result is 50 again. DISTINCT counts a month
        // once even if it holds several 'g' rows. The casts are needed because a change stores its
        // month as text such as "05" while the list is matched by number.
        return dump("fix_card c", "card",
                    "card, b_reg_month - (SELECT count(DISTINCT g.copyyear || g.copy_month) FROM fix_change g "
                    "JOIN fix_deprlist d ON d.iyear = cast(g.copyyear AS integer) "
                    "AND d.iperiod = cast(g.copy_month AS integer) WHERE g.card = c.card AND g.add_flag = 'g')");
    }
    // Decrease rows whose depreciation at the decrease is not the card's as it stood then: all
    // the card holds but what its month's runs booked after the decrease was written.
    static QString decreasesOffTheirCards()
    {
        // Run rows with a higher sno than the decrease were booked after it and are subtracted
        // from the card's total. If A1 is decreased first and the run then books 95, the card
        // holds 95 more than the decrease row, and the two still agree. An empty result means that
        // every decrease matches its card.
        return dump("fix_change d JOIN fix_card c ON c.card = d.card", "d.card",
                    "d.card, cast(round(d.dec_total * 10000) as integer), cast(round((c.dec + c.dec0) * 10000) as integer)",
                    "d.add_flag = 'd' AND cast(round(d.dec_total * 10000) as integer) <> "
                    "cast(round((c.dec + c.dec0) * 10000) as integer) - "
                    "(SELECT ifnull(sum(cast(round(val(g.a_chan_info) * 10000) as integer)), 0) FROM fix_change g "
                    "WHERE g.card = d.card AND g.add_flag = 'g' AND g.copyyear = d.copyyear AND g.copy_month = d.copy_month "
                    "AND g.sno > d.sno)");
    }
    // An initial card typed and saved in the card window, dated before the books' start.
    static SaveResult saveInitialCard(const QString& card, const QString& deptItem, const QString& code, const char* value,
                                      const char* brought)
    {
        CardForm f;
        f.card = card;
        f.cardCode = QStringLiteral("NO.KPZ07-00091");
        // One text serves several fields of the form, here and below, so code and name, the
        // amounts, and both depreciation fields cannot disagree.
        f.classCode = f.className = code;
        f.name = QStringLiteral("资产") + card;
        f.num = "1";
        f.dj = f.je = f.value0 = f.monthValue = f.zjValue = value;
        f.dec0 = f.ljDec = brought;
        f.addType = "购入";
        f.dept = deptItem;
        f.used = "在用";
        // April 10 lies before FixStartDate, which is what makes this an initial card.
        f.jkDate = f.rzDate = f.qyDate = "2007-04-10";
        f.lnum = "0";
        f.czl = "5.00";
        f.cz = "0.00";
        f.year = "10";
        f.month = "0";
        f.method = StraightLine;
        f.operatorName = "张三";
        // A form that does not pass the check also gives Failed. The case that expects Failed
        // therefore compares the box texts too, which tell a refused save from a bad form.
        if (CheckCardInput(f, {"a", "I", code, {}}))
            return SaveResult::Failed;
        SaveContext ctx;
        ctx.kind = "A";
        ctx.mode = "I";
        // The same state "0" as the initial cards seeded in SetUp.
        ctx.stateText = "0";
        ctx.classCode = code;
        return SaveCardData(f, ctx);
    }
    // A ticked census row yielding `quantity` cards.
    static QStringList censusRow(const QString& asset, const QString& classItem, const QString& deptItem, int quantity,
                                 const char* price, const char* depreciation)
    {
        // Starts with every column empty, so columns not set below stay empty texts.
        QStringList r(CensusCol::Count, QString());
        r[CensusCol::Tick] = "True";
        // Not yet turned into a card, so the row is still due.
        r[CensusCol::Carded] = "0";
        r[CensusCol::Class] = classItem;
        r[CensusCol::Name] = QStringLiteral("普查资产");
        r[CensusCol::AddDate] = "2007-04-10";
        r[CensusCol::Dept] = deptItem;
        r[CensusCol::Used] = "在用";
        r[CensusCol::Source] = "购入";
        r[CensusCol::Quantity] = QString::number(quantity);
        r[CensusCol::Price] = price;
        r[CensusCol::Depr] = depreciation;
        r[CensusCol::AssetCode] = asset;
        return r;
    }
    // Reads dec without dec0, so it gives only what the books' own runs have booked, not what the
    // card brought in.
    static double decOf(const QString& card)
    {
        return scalar("SELECT dec FROM fix_card WHERE card = ?", {card}).toDouble();
    }
    // The texts of the boxes shown since the last clear, in order.
    QString texts() const
    {
        QStringList out;
        for (const auto& box : dialogs_.boxes())
            out << box.text;
        return out.join('|');
    }
    // Each case starts from the same data file in May.
    void restart(const QString& start)
    {
        // The open month lives in the session and not in the data file, so it is set back by hand.
        // Clearing dialogs_ keeps one case's boxes and unused answers out of the next.
        reopenFrom(start);
        CurYear = "2007";
        CurMonth = "05";
        dialogs_.clear();
    }
};

// The expected depreciation follows from A1's 95 a month: 95 for one month booked, 190 for May and
// June, 285 for three months. A run counted twice or not taken back shows as a surplus of 95.
TEST_F(BooksInAnyOrder, EveryOrderOfWorkLeavesTheBalancesEqualToTheCardsInService)
{
    // Copied after SetUp, so every case starts with the seeded cards and balances.
    const QString start = dataFilePath() + ".start";
    ASSERT_TRUE(QFile::copy(dataFilePath(), start));
    const struct {
        const char* name;
        std::function<void()> work;   // in May; then May and June are closed
        // The card whose booked depreciation is compared with `dec` at the end.
        const char* card;
        double dec;   // what that card's runs of May and June booked (and July's, when the work closed May)
        const char* month = "07";   // the open month after the closings
    } cases[] = {
        {"a transfer after the run, the run repeated",
         [] {
             // The transfer comes after May's run, so the closing has May run once more. The
             // repeated run replaces the first: 95 for May and 95 for June, not 285.
             run();
             ASSERT_TRUE(transfer("A1", "03").saved);
         },
         "A1", 190},
        {"a transfer after the run, the run not repeated",
         [] {
             // Here May keeps its first run, and with depreciation off June books nothing.
             run();
             switchDepreciationOff();
             ASSERT_TRUE(transfer("A1", "03").saved);
         },
         "A1", 95},
        {"a transfer after the run, taken back",
         [this] {
             run();
             switchDepreciationOff();
             // The deletion needs the sno of the change it is to take back.
             const qint64 sno = transfer("A1", "03").sno;
             dialogs_.answer(vbYes);
             ASSERT_TRUE(DeleteLastChange(ChangeKind::DeptTransfer, "A1", sno, day("20")));
         },
         "A1", 95},
        {"a reopening after the next month was depreciated, then a decrease",
         [this] {
             // Closes May with its run and then runs June. Reopening must take June's 95 back, or
             // A1 would end above 190.
             close();
             run();
             reopen();
             ASSERT_EQ(CurMonth, "05");
             ASSERT_TRUE(SaveDecData("A2", day("25"), "报废"));
         },
         "A1", 190},
        {"workload entered after the run", [] {
             // The first run finds no work entered for W1. After the 30 units the closing needs a
             // new run, which books 30 × 10.00 = 300; June has no workload and adds nothing.
             run();
             ASSERT_TRUE(Written(StoreWorkload("W1", *Money::fromText("30"))));
         },
         "W1", 300},
        {"three months closed, then three reopenings in a row",
         [this] {
             // Closes May, June and July, then steps back one month per reopening. A1 ends at 190,
             // so no amount from the first pass is left over.
             close();
             close();
             close();
             reopen();
             reopen();
             reopen();
             ASSERT_EQ(CurMonth, "05");
         },
         "A1", 190},
        {"a month reopened twice with no run between",
         [this] {
             // May is run once, in the first closing. The second reopening meets a month closed
             // without a new run and must not take its 95 or its counted month back again.
             close();
             reopen();
             switchDepreciationOff();
             close();
             reopen();
             ASSERT_EQ(CurMonth, "05");
         },
         "A1", 95},
        {"a transfer of a card decreased since: its deletion is refused",
         [this] {
             // The decrease on the 25th follows the transfer on the 20th, so the transfer can no
             // longer be deleted on its own. A1 still depreciates for May, the month it leaves,
             // but not for June.
             const qint64 sno = transfer("A1", "03").sno;
             ASSERT_GT(sno, 0);
             ASSERT_TRUE(SaveDecData("A1", day("25"), "报废"));
             dialogs_.answer(vbYes);   // the refusal's; were the deletion let through, its question's
             EXPECT_FALSE(DeleteLastChange(ChangeKind::DeptTransfer, "A1", sno, day("20")));
             EXPECT_EQ(dialogs_.last().text, "该卡片已经减少，不能删除变动。请先恢复该卡片的减少，再删除变动。");
         },
         "A1", 95},
        {"a value increase of a card decreased since: its deletion is refused",
         [this] {
             // The 100 added on May 20 does not raise May's 95, and by June the card is gone.
             ChangeEntry e = entryFor("A1", day("20"));
             e.amount = "100";
             const qint64 sno = SaveValueIncrease(e).sno;
             ASSERT_GT(sno, 0);
             ASSERT_TRUE(SaveDecData("A1", day("25"), "报废"));
             dialogs_.answer(vbYes);
             EXPECT_FALSE(DeleteLastChange(ChangeKind::ValueIncrease, "A1", sno, day("20")));
             EXPECT_EQ(dialogs_.last().text, "该卡片已经减少，不能删除变动。请先恢复该卡片的减少，再删除变动。");
         },
         "A1", 95},
        {"a decrease on the month's first day after its run, the run repeated",
         [] {
             // Decreased on the 1st, A1 books nothing for May: the repeated run takes back the 95
             // that the first had booked.
             run();
             ASSERT_TRUE(SaveDecData("A1", day("01"), "报废"));
             run();
         },
         "A1", 0},
        {"a decrease on June's first day after its run, May reopened and run twice",
         [this] {
             // The decrease falls on June 1, since day() follows the open month. Reopening takes
             // June's 95 back, May counts once although it is run again twice, and June adds
             // nothing for a card gone on its first day.
             close();
             run();
             ASSERT_TRUE(SaveDecData("A1", day("01"), "报废"));
             reopen();
             run();
             run();
         },
         "A1", 95},
        {"a value change dated before its card was added, the card's month reopened since",
         [this] {
             close();
             // June 10 here, while day("20") after the reopening is May 20. The change would thus
             // come before the card's addition and is refused.
             addCard({.card = "N1", .added = day("10")});
             reopen();
             ChangeEntry e = entryFor("N1", day("20"));
             e.amount = "100";
             EXPECT_EQ(SaveValueIncrease(e).refusal, "变动日期不能早于该卡片的增加日期。");
             exec("DELETE FROM fix_card WHERE card = 'N1'");   // entered without its addition row
         },
         "A1", 190},
        {"a decrease entered before its month's run",
         [] {
             // The decrease row is written before May's 95 is booked, so it rightly lacks that
             // amount. decreasesOffTheirCards() allows for this by the order of sno.
             ASSERT_TRUE(SaveDecData("A1", day("10"), "报废"));
             run();
         },
         "A1", 95},
        {"census cards made, their window left open while May is closed",
         [this] {
             // One census row yields three cards, and the balance of 02 under 01001 has to take in
             // all three before May is closed.
             CensusRows rows = {censusRow("P1", "01001 房屋", "02 设备科", 3, "3000.00", "300.00")};
             dialogs_.answer(vbOK);
             ASSERT_EQ(CreateCensusCards(OwnUnitCode, rows).cards, 3);
         },
         "A1", 190},
        {"an initial card saved at one workstation while another closes May",
         [] {
             // Gives the card form's 在用 and 购入 their entries in the lists.
             exec("INSERT INTO fix_used (code, used_type) VALUES ('1', '在用')");
             exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1', '购入', 'a')");
             // The card is saved in another user's session and this one then closes May, so the
             // closing has to work from the stored balances and not from anything this session
             // held before.
             asOtherUser([] { ASSERT_EQ(saveInitialCard("I1", "03 车队", "01001", "3000.00", "100.00"), SaveResult::Saved); });
         },
         "A1", 190},
        {"an initial card deleted",
         [this] {
             dialogs_.answer(vbOK);
             // A2 is the only card behind the 6000 of 02 and 02001. Its deletion has to clear that
             // balance too, or fix_month would keep a row that no card backs.
             ASSERT_EQ(DeleteCardData("A2", CardStamp("A2")), DeleteResult::Deleted);
         },
         "A1", 190},
        {"an initial card copied twice",
         [this] {
             // Both copies are initial cards like A1, so May's opening balance has to grow with
             // them.
             dialogs_.answer(vbOK);
             ASSERT_TRUE(CopyCards({"I", "A1", "2", "2007-04-20"}).copied);
         },
         "A1", 190},
        {"census cards from a window left open while May is closed here: refused, nothing written",
         [this] {
             // The row is prepared before the closing, as in a window that stays open across it.
             // Because this case closes May itself, the two closings after it take June and July:
             // the open month ends as 08 and A1 at 3 × 95 = 285.
             CensusRows rows = {censusRow("P1", "01001 房屋", "02 设备科", 1, "3000.00", "100.00")};
             close();
             dialogs_.clear();
             dialogs_.answer(vbOK).answer(vbOK);
             EXPECT_EQ(CreateCensusCards(OwnUnitCode, rows).cards, 0);
             // Two boxes are expected, the refusal and then the count of 0 cards, which is why two
             // answers are queued.
             EXPECT_EQ(texts(), "固定资产系统已经结帐，不能进行资产导入！|已生成0张卡片！");
             // Only the three seeded cards may be there.
             EXPECT_EQ(scalar("SELECT count(*) FROM fix_card").toInt(), 3);
         },
         "A1", 285, "08"},
        {"census cards, an initial card saved and one copied, each tried twice after another workstation closed May",
         [this] {
             exec("INSERT INTO fix_used (code, used_type) VALUES ('1', '在用')");
             exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1', '购入', 'a')");
             CensusRows rows = {censusRow("P1", "01001 房屋", "02 设备科", 1, "3000.00", "100.00")};
             // Each entry tries one way of adding initial cards and expects it to fail; which
             // refusal it met is checked through the box texts in the loop.
             const std::function<void()> tries[] = {
                 [&] { EXPECT_EQ(CreateCensusCards(OwnUnitCode, rows).cards, 0); },
                 [] { EXPECT_EQ(saveInitialCard("I1", "03 车队", "01001", "3000.00", "100.00"), SaveResult::Failed); },
                 [] { EXPECT_FALSE(CopyCards({"I", "A1", "2", "2007-04-20"}).copied); },
             };
             const QString refusals[] = {"固定资产系统已经结帐，不能进行资产导入！|已生成0张卡片！",
                                         "固定资产系统已经结帐，不可再修改初始数据！",
                                         "固定资产系统已经结帐，不可再修改初始数据！"};
             // The other session closes May, so the stored period moves on to June while this
             // session still believes in May.
             asOtherUser([this] { close(); });
             for (int i = 0; i < 3; ++i) {
                 SCOPED_TRACE(refusals[i].toStdString());
                 CurMonth = "05";   // this session's, as when the window opened
                 dialogs_.clear();
                 dialogs_.answer(vbOK);
                 tries[i]();
                 // The first try only reports that the period has moved to June. The session then
                 // knows the open month, so the second try meets the real refusal for closed
                 // books.
                 EXPECT_EQ(texts(), PeriodMovedText.arg("2007", "06"));
                 dialogs_.clear();
                 // One answer for each expected box: the texts are joined by a bar, so the census
                 // refusal with one bar needs two answers and the others one.
                 for (int n = 0; n <= refusals[i].count('|'); ++n)
                     dialogs_.answer(vbOK);
                 tries[i]();
                 EXPECT_EQ(texts(), refusals[i]);
                 EXPECT_EQ(scalar("SELECT count(*) FROM fix_card").toInt(), 3);
             }
         },
         "A1", 285, "08"},
        {"initial cards stored under d1 and D1, one department, then census cards and an initial card",
         [this] {
             exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('D1', '机房')");
             exec("INSERT INTO fix_used (code, used_type) VALUES ('1', '在用')");
             exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1', '购入', 'a')");
             // L1 and L2 differ in the letter case of their department. The stored balances have
             // to fold the two spellings together just as the card sums do, or the two dumps would
             // not match.
             addCard({.card = "L1", .value0 = 1000, .dept = "d1", .state = "0"});
             addCard({.card = "L2", .value0 = 2000, .dept = "D1", .state = "0"});
             CensusRows rows = {censusRow("P1", "01001 房屋", "D1 机房", 1, "3000.00", "100.00")};
             dialogs_.answer(vbOK);
             EXPECT_EQ(CreateCensusCards(OwnUnitCode, rows).cards, 1);
             EXPECT_EQ(saveInitialCard("I1", "D1 机房", "01001", "3000.00", "100.00"), SaveResult::Saved);
         },
         "A1", 190},
        {"departments Ａ1 and ａ1, which the data file tells apart, one card added in each",
         [] {
             // Full-width letters are the opposite case: upper and lower case stay two
             // departments, so the 1000 and the 2000 must not be merged.
             exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('Ａ1', '全角大写'), ('ａ1', '全角小写')");
             addCard({.card = "F1", .value0 = 1000, .added = day("10"), .dept = "Ａ1"});
             addCard({.card = "F2", .value0 = 2000, .added = day("10"), .dept = "ａ1"});
             // Cards added within May get their addition rows with the same amounts, so that the
             // changes and the cards agree.
             addChange("F1", "a", "购入", day("10"), "1000", {}, "Ａ1");
             addChange("F2", "a", "购入", day("10"), "2000", {}, "ａ1");
         },
         "A1", 190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart(start);
        // Taken before the work, as the figures that must still hold after all runs and
        // reopenings.
        const QString broughtIn = monthsBroughtIn();
        c.work();
        // Two closings lead from May to July, or from June to August when the work has closed May
        // itself.
        close();
        close();
        EXPECT_EQ(CurMonth, c.month);
        EXPECT_EQ(balances(), cardsInService());
        EXPECT_DOUBLE_EQ(decOf(c.card), c.dec);
        // The months each of the first cards brought in, as long as it stays.
        const QStringList now = monthsBroughtIn().split('\n');
        // The text before the first bar is the card. A card that was deleted, such as A2 in one
        // case, is skipped; one still present must have exactly the same line. The escaped bar in
        // the pattern keeps a card like A1 from matching a longer number that starts the same.
        for (const QString& line : broughtIn.split('\n'))
            if (!now.filter(QRegularExpression('^' + line.section('|', 0, 0) + "\\|")).isEmpty())
                EXPECT_TRUE(now.contains(line)) << line.toStdString();
        EXPECT_EQ(decreasesOffTheirCards(), "");
    }
}

TEST_F(BooksInAnyOrder, ReopeningTakesBackTheLaterRunsOrRefusesWhileALaterTransferHoldsTheirFigures)
{
    close();
    // Depreciation as it stands once May is closed and before June is run: the state a reopening
    // has to bring back.
    const QString mayEnd = dump("fix_card", "card", "card, dec");
    const QString mayCounts = dump("fix_card", "card", "card, b_reg_month");
    run();
    // Makes sure June's run booked something, since otherwise taking it back would prove nothing.
    ASSERT_NE(dump("fix_card", "card", "card, dec"), mayEnd);
    const qint64 sno = transfer("A2", "03").sno;
    ASSERT_GT(sno, 0);

    // A snapshot of the period tables, to show that the refusal writes nothing.
    const QString before = periodTables();
    // One answer is enough: the refusal is the only box expected here.
    dialogs_.answer(vbOK);
    EXPECT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Refused);
    EXPECT_EQ(dialogs_.last().text,
              "2007年05月以后已录入部门转移，不能反结帐。请先从最后一次起删除这些部门转移，再反结帐！");
    EXPECT_EQ(periodTables(), before);
    EXPECT_EQ(CurMonth, "06");

    // With the transfer deleted nothing after May blocks the way any more, and the same reopening
    // goes through.
    dialogs_.answer(vbYes);
    ASSERT_TRUE(DeleteLastChange(ChangeKind::DeptTransfer, "A2", sno, day("20")));
    reopen();
    EXPECT_EQ(CurMonth, "05");
    EXPECT_EQ(dump("fix_card", "card", "card, dec"), mayEnd) << "June's amounts are taken back";
    // Only May's run rows are left; those of June went with the reopening.
    EXPECT_EQ(dump("fix_change", "1", "DISTINCT copy_month", "add_flag = 'g'"), "05");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_deprlist").toInt(), 0) << "May and June are due again";
    // May's run counts its month again, June's once more.
    run();
    // The month counts are back where the first closing of May left them, so the month was taken
    // off once and added once.
    EXPECT_EQ(dump("fix_card", "card", "card, b_reg_month"), mayCounts);
}

// When the blocking transfer belongs to a card decreased since, the transfer cannot be deleted
// directly. The message therefore has to name the card, and the test then follows its advice step
// by step.
TEST_F(BooksInAnyOrder, AReopeningRefusedForALaterTransferNamesTheDecreasedCardsToRestoreFirst)
{
    close();
    const qint64 sno = transfer("A2", "03").sno;
    ASSERT_GT(sno, 0);
    // Decreased in June after its transfer, A2 has to be restored before that transfer can be
    // deleted.
    ASSERT_TRUE(SaveDecData("A2", day("25"), "报废"));
    dialogs_.answer(vbOK);
    EXPECT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Refused);
    EXPECT_EQ(dialogs_.last().text,
              "2007年05月以后已录入部门转移，不能反结帐。请先从最后一次起删除这些部门转移，再反结帐！\n"
              "其中卡片A2已经减少，请先恢复这些卡片的减少，再删除它们的部门转移。");

    // The way the message shows leads to the reopening.
    ASSERT_TRUE(RestoreDecrease("A2", DecreaseStamp("A2")));
    // The order matters: the restore above comes first, because a decreased card's change may not
    // be deleted; then the transfer goes, and only then can May be reopened.
    dialogs_.answer(vbYes);
    ASSERT_TRUE(DeleteLastChange(ChangeKind::DeptTransfer, "A2", sno, day("20")));
    reopen();
    EXPECT_EQ(CurMonth, "05");
    // Closing May once more must give June opening balances that again match the cards, with A2
    // back in its first department and in service.
    close();
    EXPECT_EQ(balances(), cardsInService());
}

}  // namespace zcgl::test
