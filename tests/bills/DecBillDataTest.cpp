/*
 * Tests the data side of decrease bills: posting a bill, restoring it, listing and finding cards,
 * and stepping between bills. PostDecBill writes a change row for each card, marks the cards and
 * the bill, and flags depreciation lists; RestoreDecBill undoes this, given the stamp of the
 * decrease that the caller saw. Refusals are proved by taking a snapshot with written() before the
 * call and comparing it afterwards. The stored bill, its three cards and the depreciation lists
 * are set up anew for each test, and most tests post first and then change the data around the
 * posting.
 */
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/DecBillData.h"
#include "platform/DbError.h"
#include <functional>

using namespace zcgl;

namespace {

// Cards D01..D04 of department 01, D05 of 02; a decrease bill CK200700001 of D01..D03.
class DecBillDataTest : public test::BillFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because it signs in and adds the classes, departments and
        // change ways that these rows refer to.
        BillFixture::SetUp();
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('4', '报废', 'd')");
        // dec0 and dec add up to the depreciation that a posting records, such as 100 + 20 = 120
        // for D01. D04 is on no bill and D05 stands in another department, so both can show what a
        // posting or a picker leaves out.
        exec("INSERT INTO fix_card (card, code, e_name, Dept_Id, numb, fix_dj, value, dec0, dec) VALUES "
             "('D01', '0101', '楼', '01', 1, 1000, 1000, 100, 20), ('D02', '02', '车床', '01', 2, 50, 100, 5, 1), "
             "('D03', '02', '电脑', '01', 1, 30, 30, 0, 3), ('D04', '02', '打印机', '01', 1, 10, 10, 0, 0), "
             "('D05', '02', '桌', '02', 1, 10, 10, 0, 0)");
        exec("INSERT INTO BDelB (BillCode, DelDate, dept_id, BillType) VALUES ('CK200700001', '2007-05-10', '01', '减少')");
        exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('CK200700001', 1, 'D01'), "
             "('CK200700001', 2, 'D02'), ('CK200700001', 3, 'D03')");
        // April, May and June start unflagged, so a test can tell which months a posting or a
        // restore marks.
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 4, 0), (2007, 5, 0), (2007, 6, 0)");
    }

    static QList<DecPosting> ways(const QString& way)
    {
        return {{"D01", way}, {"D02", way}, {"D03", way}};
    }

    // The stamp a window would hold if it read the bill at this moment. Taken before another
    // user's change, it stands for a stale window.
    static QByteArray shownDecrease() { return ReadDecBillHead("CK200700001")->decreaseStamp; }

    // Joins all that a posting touches into one string: the number of change rows, the number of
    // decreased cards, the bill's IsDec and the depreciation flags. After a full posting these are
    // 3, 3, -1 and 0,1,1. Equal strings before and after a call show that it wrote none of them.
    static QString written()
    {
        return scalar("SELECT (SELECT count(*) FROM fix_change) || '/' || (SELECT count(*) FROM fix_card WHERE "
                      "dec_date IS NOT NULL) || '/' || (SELECT IsDec FROM BDelB) || '/' || "
                      "(SELECT group_concat(ifdec) FROM fix_deprlist)")
            .toString();
    }
};

TEST_F(DecBillDataTest, PostingWritesEveryCardItsChangeRowAndTheBillInOneGo)
{
    // A posting must fall into an open period, so March 2005 is added first; without this row the
    // same date is refused, as a later case shows.
    exec("INSERT INTO acc_periods (copyyear, copy_month, start_date, end_date) VALUES ('2005', '03', '2005-03-01', "
         "'2005-03-31')");
    EXPECT_EQ(PostDecBill("CK200700001", "2005-03-15", ways("出售")), WriteResult::Written);
    // The rows are read in sno order, the order of the bill's lines. dec_total is dec0 plus dec,
    // so D02 gives 5 + 1 = 6.0, and a_chan_info takes the card's value, 100.0 for D02. Year and
    // month come from the posting's date and not from the bill's.
    EXPECT_EQ(scalar("SELECT group_concat(card || ':' || a_e_place || ':' || chan_date || ':' || copyyear || ':' || "
                     "copy_month || ':' || add_flag || ':' || chan_type || ':' || chan_reason || ':' || dec_total || "
                     "':' || CAST(a_chan_info AS REAL), ' ') FROM (SELECT * FROM fix_change ORDER BY sno)")
                  .toString(),
              "D01:01:2005-03-15:2005:03:d:出售:出售:120.0:1000.0 D02:01:2005-03-15:2005:03:d:出售:出售:6.0:100.0 "
              "D03:01:2005-03-15:2005:03:d:出售:出售:3.0:30.0");
    EXPECT_EQ(scalar("SELECT group_concat(card || ':' || dec_date || ':' || dec_type) FROM fix_card WHERE dec_date "
                     "IS NOT NULL").toString(),
              "D01:2005-03-15:出售,D02:2005-03-15:出售,D03:2005-03-15:出售");
    // IsDec is -1 once the bill is posted and goes back to 0 when it is restored.
    EXPECT_EQ(scalar("SELECT IsDec FROM BDelB").toInt(), -1);
    EXPECT_EQ(scalar("SELECT group_concat(ifdec) FROM fix_deprlist").toString(), "0,1,1") << "from May 2007 on";
}

// A way chosen in another case, and a card's department stored so before, are booked as
// their lists spell them.
TEST_F(DecBillDataTest, PostingBooksTheListsSpellingOfWayAndDepartment)
{
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('B1', '机房')");
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('8', 'Scrap', 'd')");
    // The card holds b1 and the way is passed as sCRAP, while the lists hold B1 and Scrap. The
    // change rows and the cards must take the lists' spelling.
    exec("UPDATE fix_card SET Dept_Id = 'b1' WHERE card = 'D01'");
    ASSERT_EQ(PostDecBill("CK200700001", "2007-05-20", ways("sCRAP")), WriteResult::Written);
    EXPECT_EQ(scalar("SELECT group_concat(card || ':' || a_e_place || ':' || chan_type, ' ') FROM"
                     " (SELECT * FROM fix_change ORDER BY sno)").toString(),
              "D01:B1:Scrap D02:01:Scrap D03:01:Scrap");
    EXPECT_EQ(scalar("SELECT group_concat(DISTINCT dec_type) FROM fix_card WHERE dec_date IS NOT NULL").toString(),
              "Scrap");
}

TEST_F(DecBillDataTest, APostingThatCannotWriteEveryCardWritesNothing)
{
    // Each case changes the data with setup, expects the refusal text and puts the data back with
    // undo, so the next case starts from the same rows.
    struct Case {
        const char* name;
        const char* setup;
        const char* undo;
        const char* date;
        QList<DecPosting> cards;
        const char* refusal;
    };
    // Many cases spoil the second or third card while D01 is fine, so a posting that wrote card by
    // card without taking back its work would be caught. In the last case 70000000000000 +
    // 368744177664 is exactly the limit named in the message, and the sum must stay below it.
    const Case cases[] = {
        {"closed month", "UPDATE acc_periods SET fix_flag=-1 WHERE copy_month='05'",
         "UPDATE acc_periods SET fix_flag=0", "2007-05-20", ways("出售"), "日期必须控制在未结帐的会计期内！"},
        {"date in no period", "", "", "2005-03-15", ways("出售"), "日期必须控制在未结帐的会计期内！"},
        {"second card decreased", "UPDATE fix_card SET dec_date='2007-05-01' WHERE card='D02'",
         "UPDATE fix_card SET dec_date=NULL", "2007-05-20", ways("出售"), "资产D02已经减少，不能再次减少！"},
        {"second card gone", "UPDATE fix_card SET card='D02x' WHERE card='D02'",
         "UPDATE fix_card SET card='D02' WHERE card='D02x'", "2007-05-20", ways("出售"),
         "资产D02的卡片不存在，不能减少！"},
        {"empty way", "", "", "2007-05-20", {{"D01", "出售"}, {"D02", " "}, {"D03", "出售"}},
         "请选择资产D02的减少方式！"},
        {"way deleted since the window listed it", "DELETE FROM fix_chan_type WHERE chan_type='报废'",
         "INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('4', '报废', 'd')", "2007-05-20",
         {{"D01", "出售"}, {"D02", "报废"}, {"D03", "出售"}}, "资产D02的减少方式“报废”已不存在，请重新选择！"},
        {"a way left empty is asked for before a deleted one", "DELETE FROM fix_chan_type WHERE chan_type='报废'",
         "INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('4', '报废', 'd')", "2007-05-20",
         {{"D01", "报废"}, {"D02", ""}, {"D03", "出售"}}, "请选择资产D02的减少方式！"},
        {"before a card's addition", "UPDATE fix_card SET add_date='2007-05-21 08:00:00' WHERE card='D03'",
         "UPDATE fix_card SET add_date=NULL", "2007-05-20", ways("出售"), "该固定资产减少日期不应早于增加日期！"},
        {"bill deleted by another user", "UPDATE BDelB SET BillCode='CK200700009'",
         "UPDATE BDelB SET BillCode='CK200700001'", "2007-05-20", ways("出售"), "该单据不存在，不能减少！"},
        {"depreciation a decrease row cannot hold to the cent",
         "UPDATE fix_card SET dec0=70000000000000, dec=368744177664 WHERE card='D02'",
         "UPDATE fix_card SET dec0=5, dec=1 WHERE card='D02'", "2007-05-20", ways("出售"),
         "资产D02的累计折旧70,368,744,177,664.00超出了能准确保存到分的金额（绝对值须小于70,368,744,177,664.00），"
         "不能减少！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.setup)
            exec(QString::fromUtf8(c.setup));
        // Taken after setup, so that the case's own change does not count as something the posting
        // wrote.
        const QString before = written();
        dialogs_.answer(vbOK);
        EXPECT_EQ(PostDecBill("CK200700001", QString::fromUtf8(c.date), c.cards), WriteResult::Refused);
        EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(written(), before);
        // The snapshot does not cover dec_type, so it is checked apart.
        EXPECT_EQ(scalar("SELECT count(*) FROM fix_card WHERE dec_type IS NOT NULL").toInt(), 0);
        if (*c.undo)
            exec(QString::fromUtf8(c.undo));
    }
}

TEST_F(DecBillDataTest, RestoreTakesBackEveryDecreaseRowOfTheBillsCardsOnly)
{
    ASSERT_EQ(PostDecBill("CK200700001", "2007-05-20", ways("出售")), WriteResult::Written);
    // D01 gets an older decrease row and an addition row, and D04, which is not on the bill, a
    // decrease row. The restore removes both decrease rows of D01 and leaves its addition and
    // D04's row.
    exec("INSERT INTO fix_change (card, add_flag, chan_type) VALUES ('D01', 'd', '旧'), ('D01', 'a', '购入'), "
         "('D04', 'd', '报废')");
    // The posting has already set these flags. Clearing them shows that the restore sets them
    // again by itself.
    exec("UPDATE fix_deprlist SET ifdec=0");
    EXPECT_EQ(RestoreDecBill("CK200700001", shownDecrease()), WriteResult::Written);
    EXPECT_EQ(scalar("SELECT group_concat(card || add_flag) FROM fix_change").toString(), "D01a,D04d");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card WHERE dec_date IS NOT NULL OR dec_type IS NOT NULL").toInt(), 0);
    EXPECT_EQ(scalar("SELECT IsDec FROM BDelB").toInt(), 0);
    EXPECT_EQ(scalar("SELECT group_concat(ifdec) FROM fix_deprlist").toString(), "0,1,1");
}

TEST_F(DecBillDataTest, RestoreLeavesCardsWhoseDecreaseMonthIsClosed)
{
    // D02 is added on the very day of the decrease, the earliest date that is accepted.
    exec("UPDATE fix_card SET add_date='2007-04-20' WHERE card='D02'");   // a decrease on its addition day passes
    ASSERT_EQ(PostDecBill("CK200700001", "2007-04-20", ways("出售")), WriteResult::Written);   // dated apart from the bill
    // April is closed while May, the month of the bill's own date, stays open. The refusal
    // therefore depends on the date stored with the decrease.
    exec("UPDATE acc_periods SET fix_flag=-1 WHERE copyyear='2007' AND copy_month='04'");
    const QString before = written();
    dialogs_.answer(vbOK);
    EXPECT_EQ(RestoreDecBill("CK200700001", shownDecrease()), WriteResult::Refused);
    EXPECT_EQ(dialogs_.last().text, "减少固定资产减少日起所在会计期已结帐，不能恢复！");
    EXPECT_EQ(written(), before);
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card WHERE dec_type IS NOT NULL").toInt(), 3);
}

// A card moved since the bill was made leaves the books of the department it stands in.
TEST_F(DecBillDataTest, PostingBooksEachCardUnderItsStoredDepartment)
{
    // D02 moves to department 02 while the bill still says 01, and its change row must follow the
    // card.
    asOtherUser([] { exec("UPDATE fix_card SET Dept_Id='02' WHERE card='D02'"); });
    ASSERT_EQ(PostDecBill("CK200700001", "2007-05-20", ways("出售")), WriteResult::Written);
    EXPECT_EQ(scalar("SELECT group_concat(card || ':' || a_e_place, ' ') FROM (SELECT * FROM fix_change ORDER BY sno)")
                  .toString(),
              "D01:01 D02:02 D03:01");
}

// A window that showed the bill posted, while another user restored it and perhaps posted
// it again, restores nothing: the decreases stored are not the ones it showed.
TEST_F(DecBillDataTest, ARestoreFromAStaleWindowUndoesNoLaterDecrease)
{
    // In the first case no decrease is left to undo; in the second there is one again, dated
    // 2007-05-25, which must survive. An ASSERT inside these functions leaves just the function,
    // so the checks after it in the test still run.
    const struct {
        const char* name;
        std::function<void()> theirs;
        const char* decreased;   // the cards' decrease dates after this window's restore
    } cases[] = {
        {"restored", [] { ASSERT_EQ(RestoreDecBill("CK200700001", shownDecrease()), WriteResult::Written); }, ""},
        {"restored and posted again",
         [] {
             ASSERT_EQ(RestoreDecBill("CK200700001", shownDecrease()), WriteResult::Written);
             ASSERT_EQ(PostDecBill("CK200700001", "2007-05-25", ways("出售")), WriteResult::Written);
         },
         "2007-05-25,2007-05-25,2007-05-25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes back what the previous case left by hand, so that each case can post the bill
        // afresh.
        exec("UPDATE fix_card SET dec_date=NULL, dec_type=NULL");
        exec("DELETE FROM fix_change");
        exec("UPDATE BDelB SET IsDec=0");
        ASSERT_EQ(PostDecBill("CK200700001", "2007-05-20", ways("出售")), WriteResult::Written);
        // Read before the other user acts, so it describes the posting of 2007-05-20 and no longer
        // matches afterwards.
        const QByteArray shown = shownDecrease();
        asOtherUser(c.theirs);
        const QString before = written();
        dialogs_.answer(vbOK);
        // The result is Changed and not Refused, which lets a caller tell a stale window from a
        // broken rule.
        EXPECT_EQ(RestoreDecBill("CK200700001", shown), WriteResult::Changed);
        EXPECT_EQ(written(), before);
        EXPECT_EQ(scalar("SELECT ifnull(group_concat(dec_date), '') FROM fix_card WHERE dec_date IS NOT NULL")
                      .toString(),
                  c.decreased);
    }
}

TEST_F(DecBillDataTest, ThePickerOffersOnlyCardsFreeForADecrease)
{
    // D06 is already decreased and D01 to D03 are on a bill, so none of them may be offered.
    exec("INSERT INTO fix_card (card, code, Dept_Id, dec_date) VALUES ('D06', '02', '01', '2007-05-01')");
    exec("INSERT INTO fix_card (card, code, Dept_Id, E_Type) VALUES ('D07', '0101', '01', ' 甲 '), "
         "('D08', '02', '01', NULL)");
    // A line without a card must not hide every card.
    exec("INSERT INTO BDelB (BillCode) VALUES ('CK200700002')");
    exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('CK200700002', 1, NULL)");
    // Gives each card as its number, with the type after a colon if it has one. D07's type is
    // stored with blanks around it and must come back as 甲.
    auto cards = [](const QString& dept, const QString& cls, const QStringList& excluded) {
        QStringList out;
        for (const QStringList& row : PickableCards(dept, cls, excluded))
            out << row[0] + (row[4].isEmpty() ? QString() : u':' + row[4]);
        return out.join(u',');
    };
    // Class "0" takes in all classes, yet the department still limits the list.
    EXPECT_EQ(cards("01", "0", {}), "D04,D07:甲,D08");
    EXPECT_EQ(cards("01", "01", {}), "D07:甲") << "a class and its sub-classes";
    // The excluded entry with quotes counts as a plain card number that matches nothing, so D04 is
    // still offered while D08 drops out.
    EXPECT_EQ(cards("01", "02", {"D08", "x' OR '1'='1"}), "D04");
    EXPECT_EQ(cards("02", "0", {}), "D05");
}

// The picked cards come back in the picker's order, each as the data file finds its number.
TEST_F(DecBillDataTest, PickedCardsAreFoundAsTheDataFileFindsThem)
{
    // These two cards differ just in the case of a full-width letter. SQLite ignores case for
    // ASCII letters alone, so they are separate cards, whereas d04 finds D04.
    exec("INSERT INTO fix_card (card, code, e_name, Dept_Id) VALUES ('Ｄ09', '02', '甲', '01'), ('ｄ09', '02', '乙', '01')");
    QStringList got;
    for (const QStringList& cells : DecCardCells({"ｄ09", "d04", "Ｄ09", "D99"}))
        got << cells[0] + u':' + cells[2];
    // The result follows the order asked for, gives each number as stored and leaves out D99,
    // which has no card.
    EXPECT_EQ(got, (QStringList{"ｄ09:乙", "D04:打印机", "Ｄ09:甲"}));
}

TEST_F(DecBillDataTest, StepsReachOnlyBillsWithACardThatStillExists)
{
    exec("INSERT INTO BDelB (BillCode) VALUES ('CK200700002'), ('CK200700003')");
    exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('CK200700002', 1, 'GONE'), ('CK200700003', 1, 'D04')");
    const BillTables& t = DecBillTables();
    // CK200700002 lists a card that does not exist, so the step from the first bill passes over
    // it.
    EXPECT_EQ(StepBill(t, StepNext, "CK200700001", {}), "CK200700003");
    // The filter is a piece of SQL that starts with "and" and is added to the step's own
    // conditions. CK200700003 holds D04, a printer, so the last matching bill is the first one.
    EXPECT_EQ(StepBill(t, StepLast, {}, " and Fix_Card.e_name='楼'"), "CK200700001");
}

}  // namespace
