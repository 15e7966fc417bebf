/*
 * Copies existing cards through CopyCards and through the FrmCardCopy window, then reads fix_card
 * and fix_change to see what was written. SetUp supplies two sources: 0001, added in May 2007 and
 * copied in mode "A", and 0002, dated before the start and copied in mode "I". A request is
 * checked first and then written as a whole, so a failure part way must leave both tables as they
 * were. Several tests move the accounting month as another workstation would and expect the next
 * attempt to report the move before anything is copied.
 */
#include "card/CardCopy.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include "CardFixture.h"
#include "card/FrmCardCopy.h"
#include "card/frmKVEL.h"
#include "common/AssetSettings.h"
#include "common/Periods.h"
#include "common/StartBalances.h"
#include "platform/DateW.h"
#include "shell/LoginState.h"

namespace zcgl::test {

class CardCopyTest : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        CardNoType = 0;
        CardManualNo = false;
        // Four digits make 0003 the next number after the two cards below and 9999 the last one
        // possible.
        CardNoLen = 4;
        // An added card of May 2007, decreased, with a user-defined text item.
        exec("INSERT INTO fix_card_items (card_table, card_type, card_code, card_name) VALUES ('fix_card','1','zz1','颜色')");
        // A user-defined item consists of its row in fix_card_items and a column of the same code
        // in fix_card; the insert below needs the column.
        exec("ALTER TABLE fix_card ADD COLUMN zz1 TEXT");
        // value and Value0 differ (900 and 1000), as do dec and dec0 (120 and 30), so a test can
        // tell which figure a copy took. The decrease date and type are filled in to show that a
        // copy does not inherit the decrease date.
        exec("INSERT INTO fix_card (card, CardCode, code, e_name, Dept_Id, add_type, value, Value0, dec0, dec, dec_date, "
             "dec_type, fix_state, add_date, zz1) VALUES ('0001','NO.KPZ07-00001','01001','电脑','01','购入',900,1000,30,"
             "120,'2007-05-20','报废','1','2007-05-03','红')");
        // Dated one day after the card's add_date, which shows that the copy window takes its date
        // from this row and not from the card.
        exec("INSERT INTO fix_change (card, chan_date, add_flag) VALUES ('0001','2007-05-04','a')");
        // An initial card: dated before 2007-05-01 and without a fix_change row.
        exec("INSERT INTO fix_card (card, CardCode, code, fix_state, add_date) VALUES ('0002','NO.KPZ07-00002','01001',"
             "'0','2007-03-02')");
    }
    static int count(const QString& sql) { return scalar(sql).toInt(); }
    CardCopyRequest request(const QString& count, const QString& date = "2007-05-10")
    {
        return CardCopyRequest{"A", "0001", count, date};
    }
};

TEST_F(CardCopyTest, ThreeCopiesGetConsecutiveNumbersTheSourceValuesAndOneAdditionRowEach)
{
    dialogs_.answer(vbOK);
    const CardCopyOutcome out = CopyCards(request("03"));
    ASSERT_TRUE(out.copied);
    EXPECT_EQ(dialogs_.last().title, "卡片复制成功");
    // The count appears as it was typed, "03", while the copying itself reads it as 3.
    EXPECT_EQ(dialogs_.last().text, "共复制03张卡片。\n卡片编号从0003到0005");
    EXPECT_EQ(dialogs_.last().icon, vbInformation);

    const auto rows = DataConn->ColumnTexts(
        "SELECT card, CardCode, ifnull(dec_date, ''), fix_state, add_date, acc_date, zz1 FROM fix_card "
        "WHERE card > '0002' ORDER BY card",
        {0, 1, 2, 3, 4, 5, 6});
    // Fatal on a mismatch, since the lines below index into the rows.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"0003", "NO.KPZ07-00003", "", "1", "2007-05-10", "2007-05-10", "红"}));
    // The copy starts afresh from the source's present state: its Value0 is the source's value
    // (900, not 1000), dec goes back to 0 and dec0 stays 30.
    EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE card > '0002' AND Value0 = 900 AND dec = 0 AND dec0 = 30"), 3);
    EXPECT_EQ(rows[2][0], "0005");
    EXPECT_EQ(rows[2][1], "NO.KPZ07-00005");
    // The addition row carries the copy's dec0 as dec_total, the source's department 01 as its
    // place, and the current period.
    EXPECT_EQ(count("SELECT count(*) FROM fix_change WHERE add_flag='a' AND card > '0002' AND dec_total = 30 "
                    "AND chan_date='2007-05-10' AND a_e_place='01' AND copyyear='2007' AND copy_month='05'"),
              3);
}

// Another workstation changes the card items between two copies of a card: the copy takes the
// source's own value of every item as the items stand, none under another item's name.
TEST_F(CardCopyTest, ACopyTakesEachItemsOwnValueWhateverBecameOfTheItemList)
{
    addItem("zz2", "产地", true);
    addItem("zz3", "估值", false);
    exec("UPDATE fix_card SET zz2='北京', zz3=7 WHERE card='0001'");
    dialogs_.answer(vbOK);
    ASSERT_TRUE(CopyCards(request("1")).copied);
    // SQLite gives a REAL column's 7 as "7.0" when it is joined to text.
    EXPECT_EQ(scalar("SELECT zz1 || '/' || zz2 || '/' || zz3 FROM fix_card WHERE card='0003'").toString(), "红/北京/7.0");
    // Covers the ways an item can change under a running program: dropped, renamed, dropped and
    // added again under the same code with another type, and newly added. A list remembered from
    // the first copy would still name zz1, whose column is gone.
    asOtherUser([] {
        dropItem("zz1");
        renameItem("zz2", "原产地");
        dropItem("zz3");
        addItem("zz3", "估值", true);
        addItem("zz4", "数量", false);
    });
    // Dropping zz3 discarded its 7 together with the column, so the source needs a new value; zz2
    // keeps its own because a rename touches card_name alone.
    exec("UPDATE fix_card SET zz3='甲', zz4=5 WHERE card='0001'");
    dialogs_.answer(vbOK);
    ASSERT_TRUE(CopyCards(request("1")).copied);
    EXPECT_EQ(scalar("SELECT zz2 || '/' || zz3 || '/' || zz4 FROM fix_card WHERE card='0004'").toString(), "北京/甲/5.0");
}

TEST_F(CardCopyTest, AFailureOnTheThirdCopyLeavesNothing)
{
    // Copies 0003 and 0004 go in before the trigger refuses 0005, so there is something to roll
    // back when the run fails.
    exec("CREATE TRIGGER third BEFORE INSERT ON fix_card WHEN NEW.card = '0005' BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(CopyCards(request("5")).copied);
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM fix_change"), 1);
}

TEST_F(CardCopyTest, ARunBeyondTheSerialRollsBackWithTheNumberingMessage)
{
    // The first copy still fits as 9999, the second would need 10000, five digits where CardNoLen
    // allows four. Asking for two copies therefore tests the rollback as well as the message.
    exec("UPDATE fix_card SET card='9998' WHERE card='0002'");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(CopyCards(request("2")).copied);
    EXPECT_EQ(dialogs_.last().text, "卡片编号设置的位数不够，请重新设置后再导入。");
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 2);
}

TEST_F(CardCopyTest, RefusalsNameTheFieldAndWriteNothing)
{
    struct Case {
        CardCopyRequest r;
        QString text;
        CardCopyField focus;
    };
    // Two rows name a card that exists but belongs to the other mode: 0001 was added in May and is
    // unknown to "I", 0002 is an initial card and unknown to "A".
    const Case cases[] = {
        {{"A", "", "1", "2007-05-10"}, "请输入卡片编号", CardCopyField::Card},
        {{"I", "0001", "1", "2007-03-10"}, "该卡片编号不存在", CardCopyField::Card},
        {{"A", "0002", "1", "2007-05-10"}, "该卡片编号不存在", CardCopyField::Card},
        {{"A", "0001", "0", "2007-05-10"}, "请输入数量", CardCopyField::Count},
        {{"A", "0001", "", "2007-05-10"}, "请输入数量", CardCopyField::Count},
        {{"A", "0001", "10000", "2007-05-10"}, "每次最多复制9999张卡片！", CardCopyField::Count},
        {{"A", "0001", "1", "2007-06-01"}, "日期应在2007-05-01和2007-05-31之间！", CardCopyField::Date},
        {{"I", "0002", "1", "2007-05-01"}, "增加日期应在起始日期2007-05-01之前！", CardCopyField::Date},
    };
    for (const Case& c : cases) {
        dialogs_.answer(vbOK);
        const CardCopyOutcome out = CopyCards(c.r);
        EXPECT_FALSE(out.copied) << c.text.toStdString();
        EXPECT_EQ(dialogs_.last().text, c.text);
        EXPECT_EQ(out.focus, c.focus) << c.text.toStdString();
    }
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 2);

    dialogs_.answer(vbOK);   // the day before the start date is taken in mode "I"
    EXPECT_TRUE(CopyCards({"I", "0002", "1", "2007-04-30"}).copied);
    // An initial card's copy writes no addition row; the single row is the one SetUp gave 0001.
    EXPECT_EQ(count("SELECT count(*) FROM fix_change"), 1);
}

TEST_F(CardCopyTest, ModeAOnTheBoundsOfThePeriodAndWithoutAPeriodRow)
{
    // Two answers, because each successful copy ends with its own box.
    dialogs_.answer(vbOK).answer(vbOK);
    EXPECT_TRUE(CopyCards(request("1", "2007-05-01")).copied);
    EXPECT_TRUE(CopyCards(request("1", "2007-05-31")).copied);

    // CardCheckTest closes the month with 1, this one with -1; both values have to count as
    // closed.
    exec("UPDATE acc_periods SET fix_flag = -1 WHERE copyyear = '2007' AND copy_month = '05'");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(CopyCards(request("1")).copied);
    EXPECT_EQ(dialogs_.last().text, "增加日期必须控制在未结帐的会计期内！");

    // With the period's row gone the user is told to set the period up, not that it is closed.
    exec("DELETE FROM acc_periods WHERE copyyear = '2007' AND copy_month = '05'");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(CopyCards(request("1")).copied);
    EXPECT_EQ(dialogs_.last().text, "会计期间表中没有2007年05月，请先设置会计期间！");
}

TEST_F(CardCopyTest, AfterAnotherWorkstationMovesTheMonthTheCopySaysSoAndCopiesNothing)
{
    for (const QString month : {"06", "04"}) {
        SCOPED_TRACE(month.toStdString());
        // Starting from May again makes "04" a move back from May and not from June.
        backToMay();
        moveMonthElsewhere("2007", month);
        dialogs_.clear();
        dialogs_.answer(vbOK);
        EXPECT_FALSE(CopyCards(request("1")).copied);
        // Exactly one box: the news of the move is not followed by a date refusal or a success
        // message.
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.last().text, PeriodMovedText.arg(QStringLiteral("2007"), month));
        EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 2);
    }
}

// The copy window left open while another workstation closes May and then reopens it: told
// that the month moved, then what a window opened in June would say of a May date; once May is
// open again the copies are made as typed.
TEST_F(CardCopyTest, AWindowLeftOpenAcrossAClosingAndItsReopeningIsToldWhatANewWindowWouldAndCopies)
{
    CardEditMode = "A";
    FrmCardCopy w;
    w.setProperty("SourceCard", "0001");
    w.show();
    ASSERT_EQ(w.findChild<DateW*>("txtdate")->dateText(), "2007-05-04");
    w.findChild<QLineEdit*>("Txtnum")->setText("1");
    // Both June attempts are refused for different reasons: the first reports the move, the second
    // measures the typed 2007-05-04 against June. The same window serves the whole list, so its
    // date and count stay as typed.
    const StaleTry tries[] = {
        {"2007-06", {PeriodMovedText.arg("2007", "06")}},
        {"2007-06", {QStringLiteral("日期应在2007-06-01和2007-06-30之间！")}},
        {"2007-05", {QStringLiteral("共复制1张卡片。")}},
    };
    for (const StaleTry& t : tries)
        tryAfterMove(t, [&] { w.CmdOk_Click(); });
    // The source's add_date is 2007-05-03, so the row counted here can only be the copy.
    EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE add_date='2007-05-04'"), 1);
}

// An initial card copied from a window left open across the start month's closing is refused
// with the editor's words before any check of the copy, as a window opened then would be.
TEST_F(CardCopyTest, AnInitialCopyAfterTheStartMonthClosedIsRefusedBeforeItsOwnChecks)
{
    const CardCopyRequest request{"I", "0002", "1", "2007-05-15"};   // not before the start
    // The date also breaks the rule that an initial card precedes the start; getting
    // InitialCardsClosedText on the second try shows which test comes first.
    const StaleTry tries[] = {
        {"2007-06", {PeriodMovedText.arg("2007", "06")}},
        {"2007-06", {InitialCardsClosedText}},
    };
    for (const StaleTry& t : tries)
        tryAfterMove(t, [&] { EXPECT_FALSE(CopyCards(request).copied); });
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 2);
}

TEST_F(CardCopyTest, WindowOpensOnTheEditorsCardWithItsAdditionDateAndHandsBackTheFlag)
{
    CardEditMode = "A";
    // Differs from the addition date 2007-05-04, so the two windows below reveal which source each
    // default date came from.
    BizDate = QDate(2007, 5, 15);
    FrmCardCopy w;
    // Set after construction and before show(), so the constructor cannot have used it.
    w.setProperty("SourceCard", "0001");
    w.show();
    EXPECT_EQ(w.findChild<QLineEdit*>("Txtcard")->text(), "0001");
    EXPECT_EQ(w.findChild<DateW*>("txtdate")->dateText(), "2007-05-04");
    w.findChild<QLineEdit*>("Txtnum")->setText("2");
    dialogs_.answer(vbOK);
    w.CmdOk_Click();
    // c_flag is how the caller learns the outcome: true after a copy, false after leaving through
    // CmdQuit.
    EXPECT_EQ(w.property("c_flag"), QVariant(true));
    EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE add_date='2007-05-04'"), 2);

    // Without a SourceCard there is no addition row to take the date from, and the window falls
    // back to BizDate.
    FrmCardCopy cancelled;
    cancelled.show();
    EXPECT_EQ(cancelled.findChild<DateW*>("txtdate")->dateText(), "2007-05-15");
    cancelled.CmdQuit_Click();
    EXPECT_EQ(cancelled.property("c_flag"), QVariant(false));
}

}  // namespace zcgl::test
