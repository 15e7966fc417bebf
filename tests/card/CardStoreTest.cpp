/*
 * Runs the card store against a data file and reads the tables back with plain SQL to see what
 * each save, delete, decrease, restore or paging call left there. A test fills a CardForm, pairs
 * it with a SaveContext and hands both to SaveCardData; a stored card's save also carries a stamp
 * of the card as it was loaded, which is how a change made by another user in between is noticed.
 * Tests of that run the other user's write after the load and before the call under test. Message
 * boxes are answered from a queue, so an answer has to be queued before the call that asks, and
 * the last text shown is compared afterwards.
 */
#include "card/CardStore.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "CardFixture.h"
#include "codes/WritesWhileAsked.h"
#include "common/Periods.h"
#include "shell/StartUp.h"
#include "support/BareConnection.h"

namespace zcgl::test {

// Adds the two save contexts the tests start from and short forms of the SQL helpers. Tests change
// single members of a context rather than build their own.
class CardStoreTest : public CardFixture {
protected:
    // The context of a card not stored yet: savedCardNo and stamp keep their defaults, so the save
    // inserts the card. Mode "A" with state "1" also gives the card an addition row; tests of
    // initial cards switch these to "I" and "0".
    SaveContext newContext()
    {
        SaveContext ctx;
        ctx.kind = "A";
        ctx.mode = "A";
        ctx.stateText = "1";
        ctx.classCode = "01001";
        return ctx;
    }
    // A stored card's save with the card as its form loaded it just now.
    SaveContext storedContext(const QString& savedCardNo)
    {
        SaveContext ctx = newContext();
        ctx.kind = "M";
        ctx.savedCardNo = savedCardNo;
        // The stamp is read from the data file at this call, so a save with this context agrees
        // with whatever is stored now. A test of a stale form must overwrite it with the stamp
        // LoadCardForm gave, or the other user's change goes unnoticed.
        ctx.stamp = CardStamp(savedCardNo);
        return ctx;
    }
    // A Null or a text that is no number also reads as 0, so an expected 0 does not by itself
    // prove that a row was there.
    int count(const QString& sql, const Params& params = {}) { return scalar(sql, params).toInt(); }
    void markDeprDone() { exec("UPDATE fix_deprlist SET ifdec=0"); }
};

TEST_F(CardStoreTest, NewCardInModeAWritesCardAndOneAdditionRow)
{
    // Both months start at 0, so the checks below can tell that only the month the card is added
    // in, period 5, is marked for another run, and period 4 is left alone.
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 0), (2007, 4, 0)");
    CardForm f = newCard();
    f.dec0 = "100.00";
    f.cz = "45.00";
    f.zjValue = "900.00";
    ASSERT_EQ(SaveCardData(f, newContext()), SaveResult::Saved);
    Recordset rs;
    DataOpenRsVar(rs, "SELECT * FROM fix_card");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.value("card").toString(), "0000000001");
    EXPECT_EQ(rs.value("Dept_Id").toString(), "01");
    EXPECT_EQ(rs.value("year_total").toInt(), 60);
    EXPECT_EQ(rs.value("dec_flag").toInt(), 1);
    EXPECT_EQ(rs.value("fix_state").toString(), "1");
    // The depreciation typed in the form goes to dec0 alone; dec stays 0 on a new card. The
    // addition row's dec_total still shows 100.00, as the opening figure counts there.
    EXPECT_EQ(rs.value("dec").toDouble(), 0.0);
    DataOpenRsVar(rs, "SELECT * FROM fix_change");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.value("add_flag").toString(), "a");
    EXPECT_EQ(rs.value("a_chan_info").toString(), "1000");
    EXPECT_EQ(rs.value("dec_total").toDouble(), 100.0);
    EXPECT_EQ(rs.value("a_e_place").toString(), "01");
    EXPECT_EQ(rs.value("copy_month").toString(), "05");
    EXPECT_EQ(count("SELECT ifdec FROM fix_deprlist WHERE iperiod=5"), 1);
    EXPECT_EQ(count("SELECT ifdec FROM fix_deprlist WHERE iperiod=4"), 0);

    // Saving it again rewrites the row and adds none; emptied dates keep the stored ones.
    f.rzDate.clear();
    f.value0 = "1200.00";
    f.monthValue = "1200.00";
    // The month moves on before the second save to show that an addition row with no later change
    // follows the card: it takes the new value and the month now open.
    openMonth("2007", "06");
    ASSERT_EQ(SaveCardData(f, storedContext(f.card)), SaveResult::Saved);
    EXPECT_EQ(count("SELECT count(*) FROM fix_change"), 1);
    // The two columns are read joined: 1200 from the changed value, then 06 from the open month.
    EXPECT_EQ(scalar("SELECT a_chan_info || copy_month FROM fix_change").toString(), "120006");
    // The form's rzDate was emptied above, yet the stored date remains: an empty date box does not
    // erase the column.
    EXPECT_EQ(scalar("SELECT acc_date FROM fix_card").toString(), "2007-05-10");
}

// Codes typed in another case are stored as their lists spell them, in the card and in its
// addition row; a stored card's department in another case is no change of department.
TEST_F(CardStoreTest, TypedCodesAreStoredInTheirListsSpelling)
{
    exec("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('X1', '汽车', 0)");
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('B1', '机房')");
    exec("INSERT INTO fix_used (code, used_type) VALUES ('2', 'Idle')");
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('3', 'Buy', 'a')");
    CardForm f = newCard();
    // The department box holds the code, a space and the name. The code before the space has to
    // match dept_info whatever its case, so b1 finds B1.
    f.dept = "b1 机房";
    f.used = "idle";
    f.addType = "bUY";
    SaveContext ctx = newContext();
    ctx.classCode = "x1";
    ASSERT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
    const QString stored = "SELECT code || '|' || Dept_Id || '|' || used_type || '|' || add_type FROM fix_card";
    EXPECT_EQ(scalar(stored).toString(), "X1|B1|Idle|Buy");
    // The way of addition goes into the row twice, as chan_type and as chan_reason, and both must
    // take the list's spelling.
    EXPECT_EQ(scalar("SELECT a_e_place || '|' || chan_type || '|' || chan_reason FROM fix_change").toString(),
              "B1|Buy|Buy");

    // Written as another unit may have: the editor's save mends the spelling.
    exec("UPDATE fix_card SET Dept_Id = 'b1', code = 'x1'");
    f.name = "改名";
    // Taken after the direct UPDATE, so the stamp covers the lower-case codes. Taken before it,
    // the save would be refused as another user's change.
    ctx = storedContext(f.card);
    ctx.classCode = "x1";
    ASSERT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
    EXPECT_EQ(scalar(stored).toString(), "X1|B1|Idle|Buy");

    // Its decrease, by a way typed in another case, from a department stored so before.
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('4', 'Scrap', 'd')");
    // The save above had mended the spelling, so it is spoiled again; otherwise the decrease would
    // read B1 from the card and prove nothing.
    exec("UPDATE fix_card SET Dept_Id = 'b1'");
    ASSERT_TRUE(SaveDecData(f.card, "2007-05-20", "sCRAP"));
    EXPECT_EQ(scalar("SELECT a_e_place || '|' || chan_type || '|' || (SELECT dec_type FROM fix_card)"
                     " FROM fix_change WHERE add_flag = 'd'").toString(),
              "B1|Scrap|Scrap");
}

TEST_F(CardStoreTest, InitialCardHasNoAdditionRowAndMethodColumnsStayApart)
{
    SaveContext ctx = newContext();
    // Mode "I" with state "0" makes an initial card, one that was there before the books began to
    // record additions, so no row of fix_change is written for it.
    ctx.mode = "I";
    ctx.stateText = "0";
    CardForm f = newCard();
    f.method = Workload;
    // With the workload method lnum and znum count units of work, so 150 lands in b_reg_work. With
    // straight line the same box counts months and lands in b_reg_month.
    f.lnum = "150";
    f.znum = "1000";
    f.numUnit = "小时";
    ASSERT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
    EXPECT_EQ(count("SELECT count(*) FROM fix_change"), 0);
    EXPECT_EQ(count("SELECT b_reg_work FROM fix_card"), 150);
    exec("UPDATE fix_card SET work_sum=30");
    // The lambda calls storedContext after the UPDATE above, so the stamp includes work_sum=30;
    // mode and state must be set again because storedContext starts from an addition's values.
    ASSERT_EQ(SaveCardData(f, [&] { auto c = storedContext(f.card); c.mode = "I"; c.stateText = "0"; return c; }()),
              SaveResult::Saved);
    // The box still says 150, but the work already booked on the card is taken off it: 150 - 30 =
    // 120.
    EXPECT_EQ(count("SELECT b_reg_work FROM fix_card"), 120);

    // Back to straight line: life and months written, the workload columns kept.
    f.method = StraightLine;
    // The box is now read as months. The life is stored as one figure in months, 5 * 12 + 5 = 65,
    // next to the 3 months in b_reg_month.
    f.lnum = "3";
    f.year = "5";
    f.month = "5";
    f.dec0 = "0";
    ASSERT_EQ(SaveCardData(f, [&] { auto c = storedContext(f.card); c.mode = "I"; c.stateText = "0"; return c; }()),
              SaveResult::Saved);
    EXPECT_EQ(scalar("SELECT year_total || '/' || b_reg_month || '/' || work_total || '/' || work_unit FROM fix_card")
                  .toString(),
              "65/3/1000.0/小时");
    CardForm loaded;
    CardStatus status;
    // Loading splits the 65 months again into 5 years and 5 months, so a load followed by a save
    // does not shift the life.
    ASSERT_TRUE(LoadCardForm(f.cardCode, loaded, status));
    EXPECT_EQ(loaded.year, "5");
    EXPECT_EQ(loaded.month, "5");
}

TEST_F(CardStoreTest, DuplicateNumberStoresNothing)
{
    ASSERT_EQ(SaveCardData(newCard(), newContext()), SaveResult::Saved);
    dialogs_.answer(vbOK);
    // Only the card number collides; the CardCode is a fresh one, so the refusal comes from the
    // number alone.
    CardForm dup = newCard("0000000001", "NO.KPZ07-00002");
    // A grid row goes with the refused card to show that the refusal covers the other tables too:
    // fix_att must stay empty.
    dup.att = {{"键盘", "", "", "", "1", "10", "10"}};
    SaveContext ctx = newContext();
    ctx.attChanged = true;
    EXPECT_EQ(SaveCardData(dup, ctx), SaveResult::Duplicate);
    EXPECT_EQ(dialogs_.last().text, "该资产编号已存在，请修改资产编号后再保存！");
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM fix_change"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM fix_att"), 0);
}

TEST_F(CardStoreTest, AnAmountBeyondTheBoxesIsRefusedNamingItsFieldNotWrapped)
{
    struct Case {
        QString value0;
        const char* refusal;   // nullptr: saved
    };
    // The last two rows enclose the limit: 9999999999999.99 is stored, one cent more is
    // 10000000000000 and is refused. The others lie far beyond it, one of them negative, so the
    // size counts and not the sign.
    const Case cases[] = {
        {"1e15", "原值超出允许的范围。"},
        {"1e308", "原值超出允许的范围。"},
        {"-922337203685478", "原值超出允许的范围。"},
        {"10000000000000", "原值超出允许的范围。"},
        {"9999999999999.99", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value0.toStdString());
        // Each case saves under the same default number. Without emptying both tables, a case
        // after a successful save would be refused as a duplicate and never reach the range check.
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_change");
        CardForm f = newCard();
        // Both amounts are out of range together, and the message has to name 原值, the first of the
        // two.
        f.value0 = f.monthValue = c.value0;
        dialogs_.clear();
        if (!c.refusal) {
            ASSERT_EQ(SaveCardData(f, newContext()), SaveResult::Saved);
            EXPECT_EQ(scalar("SELECT Value0 FROM fix_card").toDouble(), 9999999999999.99);
            continue;
        }
        dialogs_.answer(vbOK);
        EXPECT_EQ(SaveCardData(f, newContext()), SaveResult::Failed);
        EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM fix_change"), 0);
    }
}

TEST_F(CardStoreTest, RepairRowErrorRollsTheCardBack)
{
    // The trigger makes the insert into fix_repair fail while the card and its addition row are
    // good in themselves, so they can only be missing afterwards if the whole save is one
    // transaction.
    exec("CREATE TRIGGER no_repairs BEFORE INSERT ON fix_repair BEGIN SELECT RAISE(ABORT, 'refused'); END");
    CardForm f = newCard();
    f.repair = {{"2007-05-01", "甲", "乙", "10", "", "", "李"}};
    SaveContext ctx = newContext();
    // Needed for the trigger to fire: the repair grid is written only when this flag says it
    // changed.
    ctx.repairChanged = true;
    dialogs_.answer(vbOK);
    EXPECT_EQ(SaveCardData(f, ctx), SaveResult::Failed);
    // The text raised by the trigger reaches the user, so the box passes on the database's own
    // message instead of a general one.
    EXPECT_TRUE(dialogs_.last().text.contains("refused"));
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM fix_change"), 0);
}

TEST_F(CardStoreTest, GridsRewrittenOnlyWhenChangedAndEmptyKeysDropped)
{
    CardForm f = newCard();
    // The second row of each grid lacks its first column, the name of an attachment or the date of
    // a repair. That column is the row's key, so such a row is dropped even though its other cells
    // are filled.
    f.att = {{"键盘", "K1", "购入", "个", "3", "2.5", "7.5"}, {"", "无名", "", "", "1", "1", "1"}};
    f.repair = {{"2007-05-01", "甲", "乙", "", "20", "", "李"}, {"", "无日期"}};
    SaveContext ctx = newContext();
    ctx.attChanged = ctx.repairChanged = true;
    ASSERT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
    const GridRows att = LoadAttRows(f.card);
    ASSERT_EQ(att.size(), 1u);
    EXPECT_EQ(att[0], QStringList({"键盘", "K1", "购入", "个", "3", "2.5", "7.5"}));
    const GridRows repair = LoadRepairRows(f.card);
    ASSERT_EQ(repair.size(), 1u);
    EXPECT_EQ(repair[0], QStringList({"2007-05-01", "甲", "乙", "", "20", "", "李"}));   // 0 shows empty

    // The form now has no attachments, but storedContext does not set attChanged. The save must go
    // by the flag and not take the empty grid as a deletion.
    f.att.clear();
    ASSERT_EQ(SaveCardData(f, storedContext(f.card)), SaveResult::Saved);   // unchanged grids stay
    EXPECT_EQ(count("SELECT count(*) FROM fix_att"), 1);
}

// A row of 附属设备 or 修理 the user did not edit keeps its stored values when another row is
// added: a price of 1000.125 from a received card, a Null.
TEST_F(CardStoreTest, ARowNotEditedKeepsItsStoredValues)
{
    CardForm f = newCard();
    ASSERT_EQ(SaveCardData(f, newContext()), SaveResult::Saved);
    // Inserted past the form, since the form would not give these values: a price with three
    // decimals and a Null type. The money is 2 * 1000.125 = 2000.25.
    exec("INSERT INTO fix_att (card, att_name, att_type, att_amt, att_price, att_money) VALUES (?, '键盘', NULL, 2, "
         "1000.125, 2000.25)",
         {f.card});
    exec("INSERT INTO fix_repair (card, repair_date, out_unit, reno_money) VALUES (?, '2007-05-01', NULL, 10.005)",
         {f.card});
    // quote() keeps a Null apart from an empty text by writing NULL without quotes. Without it a
    // single Null would turn the whole joined text into Null, and group_concat would skip that
    // row.
    const auto stored = [&] {
        return scalar("SELECT (SELECT group_concat(quote(att_name) || quote(att_type) || quote(att_amt) || "
                      "quote(att_price) || quote(att_money), '|') FROM fix_att WHERE card = ?1) || ' / ' || "
                      "(SELECT group_concat(quote(out_unit) || quote(reno_money), '|') FROM fix_repair WHERE card = ?1)",
                      {f.card})
            .toString();
    };
    const QString before = stored();
    CardStatus status;
    // Fills both grids with the stored rows as the boxes show them. The rows added below come
    // after these, so the rewrite of the grid meets one unedited row and one new row in each.
    ASSERT_TRUE(LoadCardForm(f.cardCode, f, status));
    f.att.push_back({"鼠标", "M1", "购入", "个", "1", "5", "5"});
    f.repair.push_back({"2007-05-02", "甲", "乙", "", "20", "", "李"});
    SaveContext ctx = storedContext(f.card);
    ctx.attChanged = ctx.repairChanged = true;
    ASSERT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
    // The old rows come back exact, 1000.125 and both Nulls included, while the new repair row's
    // empty amount is stored as 0.0. An empty cell is therefore a Null only where the row already
    // held one.
    EXPECT_EQ(stored(), "'键盘'NULL2.01000.1252000.25|'鼠标''M1'1.05.05.0 / NULL10.005|'甲'0.0");
    EXPECT_EQ(before, "'键盘'NULL2.01000.1252000.25 / NULL10.005");
}

TEST_F(CardStoreTest, RenumberCarriesEveryRowAndThePictures)
{
    CardForm f = newCard("A1", "NO.KPZ07-00001");
    SaveContext ctx = newContext();
    f.att = {{"键盘"}};
    ctx.attChanged = true;
    ASSERT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
    // Gives the card a row in each table that refers to it by number, so that a table left out of
    // the renumbering shows up below. With the addition row, fix_change now holds two rows for A1.
    exec("INSERT INTO fix_change (card, add_flag) VALUES ('A1', 'g')");
    exec("INSERT INTO fix_repair (card, repair_date) VALUES ('A1', '2007-05-02')");
    exec("INSERT INTO BAddBCard (BillCode, BillNo, card) VALUES ('RK200700001', 1, 'A1')");
    exec("INSERT INTO fix_work (copyyear, copy_month, card) VALUES ('2007', '05', 'A1')");
    exec("INSERT INTO fix_card (card, CardCode, fix_state) VALUES ('B1', 'NO.KPZ07-00009', '1')");
    DataFolder = folder();
    CurCopyId = "001";
    // Pictures lie under the data folder in the set's folder and then the unit's. A file name is
    // the unit code, the card number and the picture's own digit, so A10.jpg is picture 0 of card
    // A1.
    const QString pictures = folder() + "/001/" + OwnUnitCode;
    QDir().mkpath(pictures);
    QFile(pictures + "/" + OwnUnitCode + "A10.jpg").open(QIODevice::WriteOnly);
    // A12 begins with A1, so its picture A120.jpg also begins with A1. A rename that took every
    // file starting with the number would carry off this card's picture.
    exec("INSERT INTO fix_card (card, CardCode, fix_state) VALUES ('A12', 'NO.KPZ07-00008', '1')");
    QFile(pictures + "/" + OwnUnitCode + "A120.jpg").open(QIODevice::WriteOnly);   // A12's first picture

    // A number another card has is refused and nothing moves.
    f.card = "B1";
    // The form asks for B1 while the context says the card is stored as A1; that difference is
    // what makes a save a renumbering.
    dialogs_.answer(vbOK);
    EXPECT_EQ(SaveCardData(f, storedContext("A1")), SaveResult::Duplicate);
    EXPECT_EQ(count("SELECT count(*) FROM fix_change WHERE card='A1'"), 2);

    // Nothing of the refused attempt may have stuck, so the context still names A1 as the stored
    // number.
    f.card = "A2";
    ASSERT_EQ(SaveCardData(f, storedContext("A1")), SaveResult::Saved);
    for (const char* table : {"fix_card", "fix_change", "fix_att", "fix_repair", "BAddBCard", "fix_work"}) {
        EXPECT_EQ(count(QString("SELECT count(*) FROM %1 WHERE card='A1'").arg(table)), 0) << table;
        EXPECT_GT(count(QString("SELECT count(*) FROM %1 WHERE card='A2'").arg(table)), 0) << table;
    }
    // The save that renumbers also handles the addition row. It must find the row under one of the
    // two numbers and not add a second.
    EXPECT_EQ(count("SELECT count(*) FROM fix_change WHERE add_flag='a'"), 1);
    EXPECT_TRUE(QFile::exists(pictures + "/" + OwnUnitCode + "A20.jpg"));
    EXPECT_FALSE(QFile::exists(pictures + "/" + OwnUnitCode + "A10.jpg"));
    EXPECT_TRUE(QFile::exists(pictures + "/" + OwnUnitCode + "A120.jpg"));

    // Full-width letters in another case make another number, as in the data file.
    for (const QString& card : QStringList{"Ａ2", "ａ2"}) {
        SCOPED_TRACE(card.toStdString());
        // The chain runs A2, Ａ2, ａ2, each step starting from the number the step before it stored.
        // The last step changes only the case of a full-width letter, and rows and pictures have
        // to move all the same.
        const QString before = f.card;
        f.card = card;
        ASSERT_EQ(SaveCardData(f, storedContext(before)), SaveResult::Saved);
        for (const char* table : {"fix_card", "fix_change", "fix_att", "fix_repair", "BAddBCard", "fix_work"}) {
            EXPECT_EQ(count(QString("SELECT count(*) FROM %1 WHERE card=?").arg(table), {before}), 0) << table;
            EXPECT_GT(count(QString("SELECT count(*) FROM %1 WHERE card=?").arg(table), {card}), 0) << table;
        }
        EXPECT_TRUE(QFile::exists(pictures + "/" + OwnUnitCode + card + "0.jpg"));
        EXPECT_FALSE(QFile::exists(pictures + "/" + OwnUnitCode + before + "0.jpg"));
    }
}

TEST_F(CardStoreTest, DeleteTakesThePicturesAndANewCardOnTheNumberStartsWithoutAny)
{
    // The second number is the first with a 2 after it. Its picture 000000000120.jpg could
    // therefore be read as belonging to 0000000001, and the delete must not do so.
    exec("INSERT INTO fix_card (card, CardCode, fix_state, add_date) VALUES "
         "('0000000001','NO.KPZ07-00001','1','2007-05-10'), ('00000000012','NO.KPZ07-00002','1','2007-05-10')");
    DataFolder = folder();
    CurCopyId = "001";
    // Here the unit code is already joined on as the start of the file name, so a name from the
    // list can follow directly.
    const QString pictures = folder() + "/001/" + OwnUnitCode + "/" + OwnUnitCode;
    QDir().mkpath(folder() + "/001/" + OwnUnitCode);
    for (const char* name : {"00000000010.jpg", "00000000011.jpg", "000000000120.jpg"})
        QFile(pictures + name).open(QIODevice::WriteOnly);   // two of 0000000001, one of 00000000012
    dialogs_.answer(vbOK);
    ASSERT_EQ(DeleteCardData("0000000001", CardStamp("0000000001")), DeleteResult::Deleted);
    EXPECT_FALSE(QFile::exists(pictures + "00000000010.jpg"));
    EXPECT_FALSE(QFile::exists(pictures + "00000000011.jpg"));
    EXPECT_TRUE(QFile::exists(pictures + "000000000120.jpg"));

    // A file left under the number from before is no picture of the new card.
    QFile(pictures + "00000000015.jpg").open(QIODevice::WriteOnly);
    // newCard() gives the number 0000000001 again, which the delete freed. The save of a new card
    // has to clear pictures left under its number, or the card would show those of the deleted
    // one.
    ASSERT_EQ(SaveCardData(newCard(), newContext()), SaveResult::Saved);
    EXPECT_FALSE(QFile::exists(pictures + "00000000015.jpg"));
    EXPECT_TRUE(QFile::exists(pictures + "000000000120.jpg"));
}

TEST_F(CardStoreTest, LockConflictIsNotReportedAsDuplicate)
{
    ASSERT_EQ(SaveCardData(newCard(), newContext()), SaveResult::Saved);
    // Another workstation's write lock.
    test::BareConnection other(dataFilePath());
    // BEGIN IMMEDIATE takes SQLite's write lock at once without writing anything, so the store can
    // still read but cannot start its own write.
    other.exec("BEGIN IMMEDIATE");
    // The lock is held throughout the save, so waiting cannot help; a timeout of 50 ms keeps the
    // test short.
    DataConn->setBusyTimeout(50);
    dialogs_.answer(vbOK);
    EXPECT_EQ(SaveCardData(newCard(), storedContext("0000000001")), SaveResult::Failed);
    // Releases the lock before the checks.
    other.exec("ROLLBACK");
    EXPECT_NE(dialogs_.last().text, "该资产编号已存在，请修改资产编号后再保存！");
    // The box must quote the error number, so a failure to write is told as such and not as a
    // number already taken.
    EXPECT_TRUE(dialogs_.last().text.contains("-2147467259"));
}

TEST_F(CardStoreTest, AFormLoadedBeforeAnotherUsersChangeIsRefusedAndWritesNothing)
{
    // What another user does to the card between this form's load and its save, and what
    // of it must still be stored after this user reloads and saves.
    const struct {
        // Runs as the other user and gets the form as loaded, from which it takes the card number.
        std::function<void(const CardForm&)> change;
        // An SQL expression over the card's fix_card row, so it can also join columns or look into
        // another table by a subquery. It is read after this user's second save.
        const char* kept;
        const char* expected;
    } cases[] = {
        {[&](const CardForm& f) {
             CardForm theirs = f;
             theirs.name = "A改";
             ASSERT_EQ(SaveCardData(theirs, storedContext(f.card)), SaveResult::Saved);
         },
         "e_name", "B改"},
        {[](const CardForm& f) { exec("UPDATE fix_card SET e_place='三楼' WHERE card=?", {f.card}); }, "e_place",
         "三楼"},
        {[](const CardForm& f) {
             exec("UPDATE fix_card SET b_reg_month=1, dec=15.83 WHERE card=?", {f.card});
             exec("INSERT INTO fix_change (card, add_flag, copyyear, copy_month) VALUES (?, 'g', '2007', '05')",
                  {f.card});
         },
         "b_reg_month || '/' || dec", "1/15.83"},
        {[](const CardForm& f) { exec("INSERT INTO fix_att (card, att_name) VALUES (?, '键盘')", {f.card}); },
         "(SELECT group_concat(att_name) FROM fix_att WHERE card=fix_card.card)", "键盘"},
        {[](const CardForm& f) { exec("UPDATE fix_card SET ys='红' WHERE card=?", {f.card}); }, "ys", "红"},
        {[](const CardForm& f) { exec("DELETE FROM fix_card WHERE card=?", {f.card}); }, "count(*)", ""},
    };
    // Makes ys an item of 附加信息: the column holds its values and the row in fix_card_items lists
    // it. Both must exist before the first load, as one case changes ys and the stamp has to cover
    // it.
    exec("ALTER TABLE fix_card ADD COLUMN ys VARCHAR(60)");
    exec("INSERT INTO fix_card_items (card_code, card_name, card_datatype, card_type) VALUES ('ys','颜色','文字','1')");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        const QString card = QString("A%1").arg(++n), cardCode = QString("NO.KPZ07-0000%1").arg(n);
        ASSERT_EQ(SaveCardData(newCard(card, cardCode), newContext()), SaveResult::Saved);
        CardForm mine;
        CardStatus loaded;
        ASSERT_TRUE(LoadCardForm(cardCode, mine, loaded));
        // The order is the point here: the form is loaded, the other user writes, and only then
        // does this form save.
        asOtherUser([&] { c.change(mine); });
        // Taken after the other user's write, so comparing it again after the refused save shows
        // that nothing was added to what they stored.
        const QByteArray theirs = CardStamp(card);

        mine.name = "B改";
        SaveContext ctx = storedContext(card);
        // storedContext has just read a stamp that includes the other user's change; the one from
        // the load replaces it, as a real form would send it.
        ctx.stamp = loaded.stamp;
        dialogs_.answer(vbOK);
        EXPECT_EQ(SaveCardData(mine, ctx), SaveResult::Failed);
        EXPECT_EQ(dialogs_.last().text, "已有人修改此记录, 或记录已被删除。");
        EXPECT_EQ(CardStamp(card), theirs) << "nothing written";

        // Reloaded, the save goes through and keeps the other user's change; the stamp it
        // hands back serves the next save.
        if (!LoadCardForm(cardCode, mine, loaded))
            continue;
        // The card is there and loaded afresh; the case that deleted it has left the loop, as
        // there is nothing to reload. In the first case both users edit the name, so this later
        // save wins and B改 is expected.
        mine.name = "B改";
        ctx.stamp = loaded.stamp;
        QByteArray saved;
        ASSERT_EQ(SaveCardData(mine, ctx, &saved), SaveResult::Saved);
        EXPECT_EQ(scalar(QString("SELECT %1 FROM fix_card WHERE card=?").arg(c.kept), {card}).toString(), c.expected);
        // A second edit without a reload. It can only be saved if the stamp handed back by the
        // save before describes the card as that save left it.
        mine.place = "四楼";
        ctx.stamp = saved;
        EXPECT_EQ(SaveCardData(mine, ctx), SaveResult::Saved);
    }
}

// The card items a form listed are deleted at another workstation before its save, some or
// all of them, or one is made again under its code, of either kind, empty or holding a value
// typed there: the card is saved, its other items keep what was typed, nothing typed for an
// item that went lands in the one made again, and the store hands back the names of those
// that went without a box of its own, so that the window tells them.
TEST_F(CardStoreTest, ASaveHandsBackTheCardItemsThatWentElsewhere)
{
    const struct {
        std::function<void()> change;
        QStringList gone;
        // What sb holds after the save, with "-" for a Null and for a column that is gone.
        const char* stored;
    } cases[] = {
        {[] { dropItem("sa"); }, {"sa项"}, "乙"},
        {[] {
             // The item comes back under the same code and even the same name, yet it is not the
             // one the form listed. The typed 乙 is not stored in it, the column keeps its 0, and
             // the item is reported as gone.
             dropItem("sb");
             addItem("sb", "sb项", false);
         },
         {"sb项"}, "0"},
        {[] {
             dropItem("sa");
             dropItem("sb");
         },
         {"sa项", "sb项"}, "-"},
        {[] {
             dropItem("sb");
             addItem("sb", "sb新", true);
         },
         {"sb项"}, "-"},
        {[] {
             // The new item already holds a value typed at the other workstation. That value must
             // survive, so the save may not clear the column either.
             dropItem("sb");
             addItem("sb", "sb新", true);
             exec("UPDATE fix_card SET sb = '丙'");
         },
         {"sb项"}, "丙"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // Each case removes or remakes items, so both are set up anew before the card is made.
        onlyTextItems({"sa", "sb"});
        const QString card = QString("A%1").arg(++n), cardCode = QString("NO.KPZ07-0000%1").arg(n);
        ASSERT_EQ(SaveCardData(newCard(card, cardCode), newContext()), SaveResult::Saved);
        CardForm f;
        CardStatus loaded;
        ASSERT_TRUE(LoadCardForm(cardCode, f, loaded));
        SaveContext ctx = storedContext(card);
        ctx.stamp = loaded.stamp;
        ctx.extraModified = true;
        // The list is taken before the other workstation changes it, as the form would have it.
        // extraValues follows its order: 甲 is for sa and 乙 for sb.
        ctx.extraItems = ExtraItems();
        ctx.extraValues = {"甲", "乙"};
        f.name = "扫描仪";
        // These changes touch the card's columns after the stamp was taken, and the save must
        // still succeed. Items that come and go are answered with their names, not with the
        // refusal for a changed card.
        asOtherUser(c.change);
        QStringList gone;
        ASSERT_EQ(SaveCardData(f, ctx, nullptr, &gone), SaveResult::Saved);
        EXPECT_EQ(gone, c.gone);
        EXPECT_EQ(scalar("SELECT e_name FROM fix_card WHERE card=?", {card}).toString(), "扫描仪");
        // Looked up first because a SELECT that names a dropped column is an SQL error, not a
        // Null.
        const bool sbStands = scalar("SELECT 1 FROM pragma_table_info('fix_card') WHERE name='sb'").isValid();
        EXPECT_EQ(sbStands ? scalar("SELECT ifnull(sb, '-') FROM fix_card WHERE card=?", {card}).toString() : "-",
                  c.stored);
    }
}

// A data file holds rows for the card's built-in items too (card_type '0'): they are no items
// of 附加信息, so its save never writes the card's own columns over what the form typed.
TEST_F(CardStoreTest, TheBuiltInItemRowsAreNoExtraItems)
{
    // Both codes are real columns of fix_card. If they counted as extra items, the save of 附加信息
    // would write to e_name and value after or instead of the form's own boxes.
    exec("INSERT INTO fix_card_items (card_code, card_name, card_datatype, card_type) VALUES "
         "('e_name', '资产名称', '文字', '0'), ('value', '原值', '数字', '0')");
    onlyTextItems({"sa"});
    ASSERT_EQ(SaveCardData(newCard("A1"), newContext()), SaveResult::Saved);
    CardForm f;
    CardStatus loaded;
    ASSERT_TRUE(LoadCardForm("NO.KPZ07-00001", f, loaded));
    // Only sa may be listed, so the single value given below belongs to it. An extra entry would
    // shift the values against the items.
    const ExtraValues shown = LoadExtraValues("A1");
    ASSERT_EQ(shown.items.size(), 1u);
    EXPECT_EQ(shown.items[0].code, "sa");
    SaveContext ctx = storedContext("A1");
    ctx.stamp = loaded.stamp;
    ctx.extraModified = true;
    ctx.extraItems = shown.items;
    ctx.extraValues = {"甲"};
    f.name = "扫描仪";
    ASSERT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
    // The name typed in the form and the untouched value stand beside the new sa, which shows that
    // the two kinds of items are kept apart in one save.
    EXPECT_EQ(scalar("SELECT e_name || '|' || value || '|' || sa FROM fix_card WHERE card = 'A1'").toString(),
              "扫描仪|1000.0|甲");
}

// A stored card's amounts changed by one cent are written: an edit is never taken for
// the stored figure because it is near it. Amounts stored with more places than the form
// shows, as census cards and other programs write them, stay the card's own through a save
// that leaves their boxes as loaded.
TEST_F(CardStoreTest, AnAmountChangedByACentIsStoredAndOneLeftAsShownIsKept)
{
    // The cases pair a column's stored figure with an edit. A figure of 26.045 with no edit stays
    // 26.045, while 26.04 typed over it is stored, though the two differ by only half a cent;
    // 999.9951 gives way to a typed 999.99 in the same manner.
    const struct {
        const char* column;
        const char* before;   // stored before the form loads the card; null: as the card was saved
        std::function<void(CardForm&)> edit;
        const char* stored;
    } cases[] = {
        {"Value0", nullptr, [](CardForm& f) { f.value0 = "1000.01"; }, "1000.0100"},
        {"value", nullptr, [](CardForm& f) { f.monthValue = "999.99"; }, "999.9900"},
        {"dec0", nullptr, [](CardForm& f) { f.dec0 = "0.01"; }, "0.0100"},
        {"sal_ratio", nullptr, [](CardForm& f) { f.czl = "5.01"; }, "5.0100"},
        {"dec0", "26.045", [](CardForm&) {}, "26.0450"},
        {"dec0", "26.045", [](CardForm& f) { f.dec0 = "26.04"; }, "26.0400"},
        {"fix_dj", "3.3333", [](CardForm&) {}, "3.3333"},
        {"Value0", "1000.004", [](CardForm&) {}, "1000.0040"},
        {"value", "999.9951", [](CardForm& f) { f.monthValue = "999.99"; }, "999.9900"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " " << c.stored);
        const QString card = QString("C%1").arg(++n), cardCode = QString("NO.KPZ07-0002%1").arg(n);
        ASSERT_EQ(SaveCardData(newCard(card, cardCode), newContext()), SaveResult::Saved);
        // Written before the load, so the figure is part of what the form shows and of the stamp.
        if (c.before)
            exec(QString("UPDATE fix_card SET %1 = ? WHERE card = ?").arg(c.column), {QString(c.before).toDouble(), card});
        CardForm f;
        CardStatus st;
        ASSERT_TRUE(LoadCardForm(cardCode, f, st));
        // Changed in every case, so there is something to save even where the amount is left
        // alone. The name read back below proves that the row was in fact written.
        f.name = "扫描仪";
        c.edit(f);
        SaveContext ctx = storedContext(card);
        ctx.stamp = st.stamp;
        ASSERT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
        // Four decimals, so that a figure rounded to the cent, 26.0500 for 26.045, would be seen.
        EXPECT_EQ(scalar(QString("SELECT printf('%.4f', %1) || e_name FROM fix_card WHERE card=?").arg(c.column), {card})
                      .toString(),
                  QString(c.stored) + "扫描仪");
    }
}

// A stored card's save writes the fields edited, as typed, and nothing else: amounts and the
// ratio stored with more places than the boxes show, and texts as another path wrote them,
// stay as stored, whether the box shows them so or not, and the addition row follows the card.
TEST_F(CardStoreTest, ASaveWritesWhatWasEditedAsTypedAndLeavesEveryOtherColumnAsStored)
{
    const QString card = "0000000001", cardCode = "NO.KPZ07-00001";
    ASSERT_EQ(SaveCardData(newCard(card, cardCode), newContext()), SaveResult::Saved);
    // Joins the card's figures with those of its addition row, so one comparison shows both the
    // edited column and that none of the others moved.
    const QString stored = "SELECT e_name || '|' || E_Type || '|' || sal_ratio || '|' || fix_dj || '|' || Value0 || '|' "
                           "|| value || '|' || dec0 || '|' || (SELECT a_chan_info || '/' || dec_total FROM fix_change "
                           "WHERE card = fix_card.card) FROM fix_card";
    // The edited list names the columns the user typed in, even where the text equals what the box
    // showed. The price shows it: with no mark 1000.125 stays, but typed again as shown it becomes
    // 1000.13. A ratio of 3.126 is stored with two decimals as 3.13, while an untouched 3.125
    // keeps its third.
    const struct {
        const char* what;
        std::function<void(CardForm&)> edit;
        const char* expected;
    } cases[] = {
        {"nothing", [](CardForm&) {}, "电脑| 型号 |3.125|1000.125|1000.125|1000.125|26.045|1000.125/26.045"},
        {"renamed", [](CardForm& f) { f.name = "扫描仪"; },
         "扫描仪| 型号 |3.125|1000.125|1000.125|1000.125|26.045|1000.125/26.045"},
        {"the price typed as the box shows it", [](CardForm& f) { f.edited << "fix_dj"; },
         "电脑| 型号 |3.125|1000.13|1000.125|1000.125|26.045|1000.125/26.045"},
        {"the ratio typed", [](CardForm& f) { f.czl = "3.126"; f.edited << "sal_ratio"; },
         "电脑| 型号 |3.13|1000.125|1000.125|1000.125|26.045|1000.125/26.045"},
        {"the value typed, the current value derived", [](CardForm& f) {
             // Value and current value change together, and the addition row takes the new 1000.13
             // while its depreciation stays at 26.045.
             f.value0 = f.monthValue = "1000.13";
             f.edited << "Value0" << "value";
         }, "电脑| 型号 |3.125|1000.125|1000.13|1000.13|26.045|1000.13/26.045"},
        {"the type retyped", [](CardForm& f) { f.eType = "型号"; f.edited << "E_Type"; }, "电脑|型号|3.125|1000.125|1000.125|1000.125|26.045|1000.125/26.045"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one card, so its figures are put back each time, and those of the
        // addition row after them. This has to come before the load, or the stamp would be out of
        // date.
        exec("UPDATE fix_card SET e_name='电脑', E_Type=' 型号 ', sal_ratio=3.125, fix_dj=1000.125, Value0=1000.125, "
             "value=1000.125, dec0=26.045");
        exec("UPDATE fix_change SET a_chan_info='1000.125', dec_total=26.045");
        CardForm f;
        CardStatus st;
        ASSERT_TRUE(LoadCardForm(cardCode, f, st));
        // The ratio box shows all the decimals stored, unlike the amounts, which show two.
        EXPECT_EQ(f.czl, "3.125") << "shown whole";
        c.edit(f);
        SaveContext ctx = storedContext(card);
        ctx.stamp = st.stamp;
        ASSERT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
        EXPECT_EQ(scalar(stored).toString(), QString::fromUtf8(c.expected));
    }

    // Another workstation's change since the load still refuses the save.
    CardForm f;
    CardStatus st;
    ASSERT_TRUE(LoadCardForm(cardCode, f, st));
    // Changes a column this form does not edit. Leaving unedited columns as stored must not turn
    // into letting the save through: the stamp is compared over the whole card.
    asOtherUser([] { exec("UPDATE fix_card SET e_place='二楼'"); });
    f.name = "打印机";
    SaveContext ctx = storedContext(card);
    ctx.stamp = st.stamp;
    dialogs_.answer(vbOK);
    EXPECT_EQ(SaveCardData(f, ctx), SaveResult::Failed);
    // 电脑 is the name from the last case and 二楼 the other user's place, so the refused 打印机 was not
    // stored.
    EXPECT_EQ(scalar("SELECT e_name || e_place FROM fix_card").toString(), "电脑二楼");
}

// A change booked in a month closed for assets keeps the card, though the card's own
// month of addition is open.
TEST_F(CardStoreTest, AChangeBookedInAClosedMonthKeepsTheCard)
{
    openMonth("2007", "06");
    exec("INSERT INTO fix_card (card, CardCode, fix_state, add_date) VALUES ('A1','NO.KPZ07-00001','1','2007-06-05')");
    // The addition is in June, which stays open; the later change is booked in May, the month
    // closed below. A check that looked only at the card's add_date would let the delete pass.
    exec("INSERT INTO fix_change (card, add_flag, copyyear, copy_month) VALUES ('A1','a','2007','06'), "
         "('A1','e','2007','05')");
    exec("UPDATE acc_periods SET fix_flag=-1 WHERE copy_month='05'");
    // Two answers: the first says yes to the question whether to delete, the second closes the
    // refusal.
    dialogs_.answer(vbOK).answer(vbOK);
    EXPECT_EQ(DeleteCardData("A1", CardStamp("A1")), DeleteResult::Refused);
    EXPECT_EQ(dialogs_.last().text, "该固定资产已入帐，不能删除！");
    // One card and its two change rows, all still there.
    EXPECT_EQ(count("SELECT count(*) FROM fix_card") + count("SELECT count(*) FROM fix_change"), 3);

    // With every month open again the same delete succeeds, so the closed month alone had held the
    // card.
    exec("UPDATE acc_periods SET fix_flag=0");
    dialogs_.answer(vbOK);
    EXPECT_EQ(DeleteCardData("A1", CardStamp("A1")), DeleteResult::Deleted);
    EXPECT_EQ(count("SELECT count(*) FROM fix_card") + count("SELECT count(*) FROM fix_change"), 0);
}

TEST_F(CardStoreTest, DeleteRemovesEveryRowAndRespectsDecreaseBills)
{
    // Three cards, so that after the one in the middle goes there is a neighbour on both sides.
    exec("INSERT INTO fix_card (card, CardCode, fix_state, add_date) VALUES ('A1','NO.KPZ07-00001','1','2007-05-10'), "
         "('A2','NO.KPZ07-00002','1','2007-05-10'), ('A3','NO.KPZ07-00003','1','2007-05-10')");
    for (const char* sql : {"INSERT INTO fix_change (card, add_flag) VALUES ('A2','g'), ('A2','e'), ('A2','b')",
                            "INSERT INTO fix_att (card, att_name) VALUES ('A2','x')",
                            "INSERT INTO fix_repair (card, repair_date) VALUES ('A2','2007-05-01')",
                            "INSERT INTO BAddBCard (card) VALUES ('A2')", "INSERT INTO BConsCard (card) VALUES ('A2')",
                            "INSERT INTO BSelfCard (card) VALUES ('A2')",
                            "INSERT INTO fix_work (copyyear, copy_month, card) VALUES ('2007','05','A2')"})
        exec(sql);
    // A cancelled question must leave everything as it was, the rows of the other tables included.
    dialogs_.answer(vbCancel);
    EXPECT_EQ(DeleteCardData("A2", CardStamp("A2")), DeleteResult::Cancelled);
    EXPECT_EQ(dialogs_.last().text, "删除A2将失去此固定资产的所有信息，确认是否删除？");
    EXPECT_EQ(count("SELECT count(*) FROM fix_change WHERE card='A2'"), 3);

    // Starts at 0, so the 1 read below can only come from the delete: a card that leaves changes
    // the month's depreciation.
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 0)");
    dialogs_.answer(vbOK);
    EXPECT_EQ(DeleteCardData("A2", CardStamp("A2")), DeleteResult::Deleted);
    EXPECT_EQ(count("SELECT ifdec FROM fix_deprlist"), 1) << "the month's run is due again";
    for (const char* table : {"fix_card", "fix_change", "fix_att", "fix_repair", "BAddBCard", "BConsCard",
                              "BSelfCard", "fix_work"})
        EXPECT_EQ(count(QString("SELECT count(*) FROM %1 WHERE card='A2'").arg(table)), 0) << table;

    // The result is a direction as FindCardRow takes it: 3 for the next card, 2 for the one
    // before, 0 for none. After NO.KPZ07-00002 there is still 00003, so 3; after 00003 there is
    // nothing, so it turns back with 2.
    EXPECT_EQ(NeighbourAfterDelete("1", "NO.KPZ07-00002"), 3);
    EXPECT_EQ(NeighbourAfterDelete("1", "NO.KPZ07-00003"), 2);
    // No card with state "0" is left to show, so there is nowhere to go.
    EXPECT_EQ(NeighbourAfterDelete("0", "NO.KPZ07-00003"), 0);

    // The line in BDelBInfo holds the card by itself; no row of BDelB, posted or not, goes with
    // it.
    exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('CK200700001', 1, 'A3')");
    dialogs_.answer(vbOK);
    EXPECT_EQ(DeleteCardData("A3", CardStamp("A3")), DeleteResult::Refused);
    EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE card='A3'"), 1);

    // Put on a bill by another workstation while the question waited.
    WritesWhileAsked asked("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('CK200700002', 1, 'A1')");
    // The bill line is written while the question is open, so a check made before asking has
    // already passed. The refusal shows that the check is made again after the answer.
    asked.answer(vbOK).answer(vbOK);
    EXPECT_EQ(DeleteCardData("A1", CardStamp("A1")), DeleteResult::Refused);
    // Without this the refusal could not be put down to the write made during the question.
    EXPECT_TRUE(asked.wrote);
    EXPECT_EQ(asked.last().text, "该固定资产已填入减少单，不能删除！");
    EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE card='A1'"), 1);
}

TEST_F(CardStoreTest, DecreaseAndRestore)
{
    // dec and dec0 differ so that the sum can be told from either part: the decrease row has to
    // carry 300 + 200 = 500.
    exec("INSERT INTO fix_card (card, CardCode, fix_state, add_date, Dept_Id, dec, dec0, value) VALUES "
         "('A1','NO.KPZ07-00001','1','2007-05-10', '01', 300, 200, 1000)");
    // Each row has one fault and is otherwise good, which ties it to its message. 2007-05-09 lies
    // in the open month but a day before the card's addition, so it passes the month's range and
    // fails the later check.
    const struct {
        const char* date;
        const char* way;
        const char* message;
    } refusals[] = {
        {"", "报废", "请录入报废日期！"},
        {"2007-02-30", "报废", "日期格式错误！"},
        {"2007-06-01", "报废", "报废日期应在2007-05-01和2007-05-31之间！"},
        {"2007-05-09", "报废", "该固定资产减少日期不应早于增加日期！"},
        {"2007-05-20", "", "减少方式不能为空！"},
    };
    for (const auto& r : refusals) {
        dialogs_.answer(vbOK);
        EXPECT_TRUE(CheckDecrease("A1", r.date, r.way).has_value());
        EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(r.message));
    }
    // The day of the addition itself is allowed; the limit is only that the decrease may not come
    // before it.
    EXPECT_FALSE(CheckDecrease("A1", "2007-05-10", "报废").has_value());
    ASSERT_TRUE(SaveDecData("A1", "2007-05-20", "报废"));
    EXPECT_EQ(scalar("SELECT dec_total || '/' || a_chan_info || '/' || a_e_place || '/' || chan_reason "
                     "FROM fix_change WHERE add_flag='d'").toString(),
              "500.0/1000/01/报废");
    // The same date and way that were good before are now refused, because the card carries a
    // decrease.
    dialogs_.answer(vbOK);
    EXPECT_TRUE(CheckDecrease("A1", "2007-05-20", "报废").has_value());
    EXPECT_EQ(dialogs_.last().text, "该固定资产已减少！");

    // A posted decrease bill holds it; an unposted one does not.
    exec("INSERT INTO BDelB (BillCode, IsDec) VALUES ('CK200700001', -1)");
    // The bill's line names the card and its BDelB row has IsDec -1, which is what posted means
    // here. Both are needed for the restore to be refused.
    exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('CK200700001', 1, 'A1')");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(RestoreDecrease("A1", DecreaseStamp("A1")));
    EXPECT_EQ(dialogs_.last().text, "该固定资产由减少单减少，必须在减少单中恢复！");
    exec("UPDATE BDelB SET IsDec=0");
    // A second decrease row, so the check below shows that a restore removes all of the card's 'd'
    // rows and not just one.
    exec("INSERT INTO fix_change (card, add_flag) VALUES ('A1', 'd')");
    EXPECT_TRUE(RestoreDecrease("A1", DecreaseStamp("A1")));
    EXPECT_EQ(count("SELECT count(*) FROM fix_change WHERE add_flag='d'"), 0);
    // The date has to go back to Null and not to an empty text, as it was before the decrease.
    EXPECT_TRUE(scalar("SELECT dec_date FROM fix_card").isNull());
}

TEST_F(CardStoreTest, ADecreaseTakesTheCardAsStoredWhenItIsWritten)
{
    // What another user does between this user's checks and the decrease, and the 'd' row
    // that results: department, value and depreciation as stored then, or a refusal.
    const char* const changed = "已有人修改此记录, 或记录已被删除。";
    // dRows is null where the decrease must be refused, and refusal then holds the message. The
    // expected rows show the figures of the moment of writing: with dec changed to 337.5 the total
    // is 337.5 + 200 = 537.5, not the 500 that stood when the checks ran.
    const struct {
        const char* name;
        const char* change;
        const char* dRows;
        const char* refusal = nullptr;
    } cases[] = {
        {"nothing", "", "01/1000/500.0"},
        {"value raised", "UPDATE fix_card SET value=1500 WHERE card='A1'", "01/1500/500.0"},
        {"moved", "UPDATE fix_card SET Dept_Id='02' WHERE card='A1'", "02/1000/500.0"},
        {"depreciated", "UPDATE fix_card SET dec=337.5 WHERE card='A1'", "01/1000/537.5"},
        {"decreased", "UPDATE fix_card SET dec_date='2007-05-18', dec_type='报废' WHERE card='A1'", nullptr, changed},
        {"deleted", "DELETE FROM fix_card WHERE card='A1'", nullptr, changed},
        {"depreciated past what a row holds to the cent", "UPDATE fix_card SET dec=70368744177464 WHERE card='A1'",
         nullptr,
         "卡片A1的累计折旧70,368,744,177,664.00超出了能准确保存到分的金额（绝对值须小于70,368,744,177,664.00），不能减少。"},
    };
    // In the last case dec plus dec0 is 70368744177464 + 200 = 70368744177664, which is 2 to the
    // power 46. From there on neighbouring doubles lie 1/64 apart, more than a cent, so the sum is
    // refused at exactly this figure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_change");
        exec("INSERT INTO fix_card (card, CardCode, fix_state, add_date, Dept_Id, dec, dec0, value) VALUES "
             "('A1','NO.KPZ07-00001','1','2007-05-10','01', 300, 200, 1000)");
        // Passes in every case, as it sees the card before the other user's change; SaveDecData
        // therefore has to look again for itself.
        ASSERT_FALSE(CheckDecrease("A1", "2007-05-20", "报废").has_value());
        if (*c.change)
            asOtherUser([&] { exec(c.change); });
        if (!c.dRows)
            dialogs_.answer(vbOK);
        EXPECT_EQ(SaveDecData("A1", "2007-05-20", "报废"), c.dRows != nullptr);
        // With no 'd' row group_concat gives Null, which reads as an empty text and matches the ""
        // expected of a refusal.
        EXPECT_EQ(scalar("SELECT group_concat(a_e_place || '/' || a_chan_info || '/' || dec_total) FROM fix_change "
                         "WHERE add_flag='d'").toString(),
                  c.dRows ? c.dRows : "");
        if (!c.dRows) {
            EXPECT_EQ(dialogs_.last().text, c.refusal);
            // The text is the number of cards followed by the latest dec_date. "12007-05-20" would
            // be one card with this decrease's date, the one result a refusal may not leave; the
            // card decreased by the other user gives "12007-05-18" and the deleted one "0".
            EXPECT_NE(scalar("SELECT count(*) || ifnull(max(dec_date), '') FROM fix_card").toString(), "12007-05-20");
        }
    }
}

TEST_F(CardStoreTest, ADeleteOfACardChangedSinceItWasLoadedIsRefused)
{
    // The last two cases leave fix_card untouched and add a row elsewhere, so the stamp has to
    // cover the attachments and repairs as well.
    const struct {
        const char* name;
        const char* change;
    } cases[] = {
        {"edited", "UPDATE fix_card SET e_name='A改' WHERE card='A1'"},
        {"depreciated", "UPDATE fix_card SET dec=15.83, b_reg_month=1 WHERE card='A1'"},
        {"attachment added", "INSERT INTO fix_att (card, att_name) VALUES ('A1', '键盘')"},
        {"repair added", "INSERT INTO fix_repair (card, repair_date) VALUES ('A1', '2007-05-11')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_att");
        exec("DELETE FROM fix_repair");
        exec("INSERT INTO fix_card (card, CardCode, fix_state, e_name, add_date) VALUES "
             "('A1','NO.KPZ07-00001','1','电脑','2007-05-10')");
        exec("INSERT INTO fix_change (card, add_flag) VALUES ('A1','a')");
        // Stands for the stamp a window got when it loaded the card; it must be taken before the
        // other user writes.
        const QByteArray loaded = CardStamp("A1");
        asOtherUser([&] { exec(c.change); });
        // One answer for the question and one for the message that the card has changed.
        dialogs_.answer(vbOK).answer(vbOK);
        EXPECT_EQ(DeleteCardData("A1", loaded), DeleteResult::Changed);
        EXPECT_EQ(dialogs_.last().text, "已有人修改此记录, 或记录已被删除。");
        // One card and its addition row.
        EXPECT_EQ(count("SELECT count(*) FROM fix_card") + count("SELECT count(*) FROM fix_change WHERE card='A1'"), 2)
            << "nothing deleted";

        // Loaded again, the delete goes through.
        dialogs_.answer(vbOK);
        EXPECT_EQ(DeleteCardData("A1", CardStamp("A1")), DeleteResult::Deleted);
        EXPECT_EQ(count("SELECT count(*) FROM fix_card") + count("SELECT count(*) FROM fix_change"), 0);
    }
}

// Once a transfer, a value change, a run or a decrease follows the addition, the addition
// stays as booked and the figures it holds move only by a change.
TEST_F(CardStoreTest, AnAdditionFollowedByAChangeStaysAsBooked)
{
    // Name and place may still be edited after any of the changes, as the addition row does not
    // hold them. Department, value, current value and opening depreciation are refused, the
    // current value even for a single cent.
    const struct {
        const char* change;   // the later change row of the card
        std::function<void(CardForm&)> edit;
        const char* refusal;   // empty: saved
    } cases[] = {
        {"b", [](CardForm& f) { f.name = "电脑改"; }, ""},
        {"e", [](CardForm& f) { f.place = "三楼"; }, ""},
        {"g", [](CardForm& f) { f.name = "电脑改"; }, ""},
        {"b", [](CardForm& f) { f.dept = "01 办公室"; }, "该固定资产已有变动记录，使用部门只能通过资产变动修改！"},
        {"e", [](CardForm& f) { f.value0 = "1200.00"; }, "该固定资产已有变动记录，原值只能通过资产变动修改！"},
        {"e", [](CardForm& f) { f.monthValue = "1200.00"; }, "该固定资产已有变动记录，现值只能通过资产变动修改！"},
        {"e", [](CardForm& f) { f.monthValue = "999.99"; }, "该固定资产已有变动记录，现值只能通过资产变动修改！"},
        {"g", [](CardForm& f) { f.dec0 = "10.00"; }, "该固定资产已有变动记录，期初折旧只能通过资产变动修改！"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        const QString card = QString("B%1").arg(++n), cardCode = QString("NO.KPZ07-0001%1").arg(n);
        ASSERT_EQ(SaveCardData(newCard(card, cardCode), newContext()), SaveResult::Saved);
        // Moved to 02 by a transfer; the addition was booked under 01 in May.
        exec("UPDATE fix_card SET Dept_Id='02' WHERE card=?", {card});
        exec("INSERT INTO fix_change (card, add_flag, copyyear, copy_month) VALUES (?, ?, '2007', '05')",
             {card, c.change});
        // Reads all that the addition row booked in one text. The count at the end would show a
        // second addition row.
        const auto addition = [&] {
            return scalar("SELECT a_e_place || '/' || copyyear || copy_month || '/' || a_chan_info || '/' || dec_total "
                          "|| '/' || count(*) FROM fix_change WHERE card=? AND add_flag='a'",
                          {card})
                .toString();
        };
        const QString booked = addition();
        // June is opened so that a rewritten addition row would give itself away by its month.
        // With no later change a save does move that month, which is just what may not happen
        // here.
        openMonth("2007", "06");
        CardForm f;
        CardStatus st;
        ASSERT_TRUE(LoadCardForm(cardCode, f, st));
        c.edit(f);
        SaveContext ctx = storedContext(card);
        if (*c.refusal)
            dialogs_.answer(vbOK);
        EXPECT_EQ(SaveCardData(f, ctx), *c.refusal ? SaveResult::Failed : SaveResult::Saved);
        if (*c.refusal)
            EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(addition(), booked);
        // Holds for the accepted saves too: the form was loaded after the transfer, so saving a
        // new name must not bring back department 01.
        EXPECT_EQ(scalar("SELECT Dept_Id FROM fix_card WHERE card=?", {card}).toString(), "02");
        // The next case's card has to be added in May again.
        openMonth("2007", "05");
    }
}

// A code another workstation deleted since the form listed it is never written to a card.
TEST_F(CardStoreTest, ACardNamesOnlyCodesThatStillExist)
{
    ASSERT_EQ(SaveCardData(newCard(), newContext()), SaveResult::Saved);
    // These two texts are in none of the lists. The last case relies on that: a stored text left
    // alone is kept without being looked up, while one newly chosen has to exist.
    exec("UPDATE fix_card SET used_type='闲置', add_type='调入' WHERE card='0000000001'");
    // A new card has all its codes checked. For the stored card the class is checked even when the
    // form did not touch it, so a class that has gained a sub-class stops the save, but the way of
    // addition is checked because mine changes it.
    const struct {
        const char* name;
        const char* theirs;
        bool stored;   // the save is of the stored card, else of a new one
        std::function<void(CardForm&)> mine;
        const char* refusal;   // empty: saved
    } cases[] = {
        {"department deleted", "DELETE FROM dept_info WHERE dept_id='02'", false,
         [](CardForm& f) { f.dept = "02 财务科"; }, "使用部门02已不存在，请重新选择！"},
        {"class deleted", "DELETE FROM fix_code WHERE code='01001'", false, [](CardForm&) {},
         "资产类别01001已不存在，请重新输入！"},
        {"class given a sub-class", "UPDATE fix_code SET sub_id_flag=-1 WHERE code='01001'", true, [](CardForm&) {},
         "资产分类代码应为明细代码！"},
        {"usage deleted", "DELETE FROM fix_used", false, [](CardForm&) {}, "使用情况“在用”已不存在，请重新选择！"},
        {"way deleted", "DELETE FROM fix_chan_type WHERE add_flag='a'", true,
         [](CardForm& f) { f.addType = "购入"; }, "资产来源“购入”已不存在，请重新选择！"},
        {"texts no list holds any more, kept as stored", "", true, [](CardForm& f) { f.name = "改名"; }, ""},
    };
    // The cases delete entries from the shared lists, so each starts from a copy of the data file
    // taken here, before the first of them.
    const QString start = dataFilePath() + ".start";
    ASSERT_TRUE(QFile::copy(dataFilePath(), start));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopenFrom(start);
        CardForm f = newCard("0000000002", "NO.KPZ07-00002");
        SaveContext ctx = newContext();
        if (c.stored) {
            CardStatus st;
            ASSERT_TRUE(LoadCardForm("NO.KPZ07-00001", f, st));
            ctx = storedContext(f.card);
        }
        // The form is filled before the other workstation deletes the code, as when it was picked
        // from a list that was still right.
        c.mine(f);
        if (*c.theirs)
            asOtherUser([&] { exec(c.theirs); });
        // For a card not stored yet the stamp is that of a missing card; were the refused save to
        // insert it, the stamp would differ.
        const QByteArray before = CardStamp(f.card);
        if (*c.refusal)
            dialogs_.answer(vbOK);
        EXPECT_EQ(SaveCardData(f, ctx), *c.refusal ? SaveResult::Failed : SaveResult::Saved);
        if (*c.refusal) {
            EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(c.refusal));
            EXPECT_EQ(CardStamp(f.card), before) << "nothing written";
        }
    }
}

// The window's closed-month check ran before its questions; another workstation closed the
// month after it.
TEST_F(CardStoreTest, ADeleteRechecksTheClosedMonthInsideItsWrite)
{
    // The first two are refusals for a closed month. For a card with state "0" any closed month is
    // enough, here 06, though the card is dated in May. The third closes nothing but moves the
    // file's month, which ends as Failed with its own message and not as Refused.
    const struct {
        const char* name;
        const char* state;
        const char* theirs;
        const char* refusal;
    } cases[] = {
        {"initial card once a month is closed", "0", "UPDATE acc_periods SET fix_flag=-1 WHERE copy_month='06'",
         "该固定资产已入帐，不能删除！"},
        {"its month closed, the file's month not moved yet", "1",
         "UPDATE acc_periods SET fix_flag=-1 WHERE copy_month='05'", "该固定资产已入帐，不能删除！"},
        {"closed elsewhere and moved on", "1", "UPDATE copys SET cur_month=6", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back what the case before changed: the third moves the file's month and the others
        // close one.
        openMonth("2007", "05");
        exec("UPDATE acc_periods SET fix_flag=0");
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_change");
        exec("INSERT INTO fix_card (card, CardCode, fix_state, add_date) VALUES ('A1','NO.KPZ07-00001',?,'2007-05-10')",
             {c.state});
        exec("INSERT INTO fix_change (card, add_flag) VALUES ('A1','a')");
        // The other user changes periods and not the card, so this stamp still agrees at the
        // delete and only the month can stop it.
        const QByteArray loaded = CardStamp("A1");
        asOtherUser([&] { exec(c.theirs); });
        dialogs_.answer(vbOK).answer(vbOK);
        EXPECT_EQ(DeleteCardData("A1", loaded), c.refusal ? DeleteResult::Refused : DeleteResult::Failed);
        // The moved-month text names the year and month the file stands at now, 2007 and 06.
        EXPECT_EQ(dialogs_.last().text,
                  c.refusal ? QString::fromUtf8(c.refusal) : PeriodMovedText.arg("2007", "06"));
        EXPECT_EQ(count("SELECT count(*) FROM fix_card") + count("SELECT count(*) FROM fix_change"), 2);
    }
}

// A form that showed a decrease another user has since restored and made again undoes
// nothing: that later decrease is not the one it showed.
TEST_F(CardStoreTest, ARestoreFromAStaleFormLeavesALaterDecrease)
{
    exec("INSERT INTO fix_card (card, CardCode, fix_state, add_date, Dept_Id, dec, dec0, value) VALUES "
         "('A1','NO.KPZ07-00001','1','2007-05-10','01', 0, 0, 1000)");
    ASSERT_TRUE(SaveDecData("A1", "2007-05-20", "报废"));
    CardForm f;
    CardStatus shown;
    ASSERT_TRUE(LoadCardForm("NO.KPZ07-00001", f, shown));
    // Restored and decreased again, the card is once more a decreased card and differs from what
    // the form showed only in the date. Asking merely whether it is decreased would undo the wrong
    // decrease.
    asOtherUser([] {
        ASSERT_TRUE(RestoreDecrease("A1", DecreaseStamp("A1")));
        ASSERT_TRUE(SaveDecData("A1", "2007-05-25", "报废"));
    });
    dialogs_.answer(vbOK);
    EXPECT_FALSE(RestoreDecrease("A1", shown.decreaseStamp));
    EXPECT_EQ(dialogs_.last().text, "已有人修改此记录, 或记录已被删除。");
    // The card and its one 'd' row both carry the 25th, so the refused restore left the later
    // decrease whole.
    EXPECT_EQ(scalar("SELECT dec_date || '/' || (SELECT group_concat(chan_date) FROM fix_change WHERE add_flag='d') "
                     "FROM fix_card").toString(),
              "2007-05-25/2007-05-25");

    // After a reload the form shows the decrease that stands, and its stamp lets the restore
    // through.
    ASSERT_TRUE(LoadCardForm("NO.KPZ07-00001", f, shown));
    EXPECT_TRUE(RestoreDecrease("A1", shown.decreaseStamp));
    EXPECT_EQ(count("SELECT count(*) FROM fix_change WHERE add_flag='d'"), 0);
}

TEST_F(CardStoreTest, PagingByModeAndCondition)
{
    // A1 and A3 share a name, so a condition can leave out the card between them. I1 is the only
    // one with state "0" and has the lowest CardCode.
    exec("INSERT INTO fix_card (card, CardCode, fix_state, e_name) VALUES ('I1','NO.KPZ07-00001','0','甲'), "
         "('A1','NO.KPZ07-00002','1','乙'), ('A2','NO.KPZ07-00003','1','丙'), ('A3','NO.KPZ07-00004','1','乙')");
    using P = std::pair<QString, QString>;
    // The first argument is the move: 1 to the first card, 4 to the last, 3 to the next and 2 to
    // the one before the CardCode given. With 1 and 4 no CardCode is needed. Mode "A" leaves out
    // I1, so the first card is A1.
    EXPECT_EQ(FindCardRow(1, "A", "", ""), P("A1", "NO.KPZ07-00002"));
    EXPECT_EQ(FindCardRow(4, "A", "", ""), P("A3", "NO.KPZ07-00004"));
    EXPECT_EQ(FindCardRow(3, "A", "NO.KPZ07-00002", ""), P("A2", "NO.KPZ07-00003"));
    // I1 does come before this card, but not in mode "A", so there is nothing to go back to. The
    // same move in mode "S" takes in both states and finds it.
    EXPECT_EQ(FindCardRow(2, "A", "NO.KPZ07-00002", ""), std::nullopt);
    EXPECT_EQ(FindCardRow(2, "S", "NO.KPZ07-00002", ""), P("I1", "NO.KPZ07-00001"));
    // The condition is a piece of SQL that starts with its own " and". It applies to the step as
    // well, so the next card after A1 is A3, and A2 is passed over.
    EXPECT_EQ(FindCardRow(3, "A", "NO.KPZ07-00002", " and e_name='乙'"), P("A3", "NO.KPZ07-00004"));
    // Mode and condition have to hold together: cards of that name exist, but none with state "0".
    EXPECT_EQ(FindCardRow(1, "I", "", " and e_name='乙'"), std::nullopt);
}

}  // namespace zcgl::test
