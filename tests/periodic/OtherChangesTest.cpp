/*
 * Tests the entry, editing, deletion and listing of value increases, value decreases and
 * department transfers. An entry is read from the stored card, filled in and saved; saving checks
 * it against the card as stored by then, writes a fix_change row, moves the card and makes the
 * month's depreciation due again. An entry with sno 0 adds a row, one with a row's sno edits it.
 * Deletion gives the card back its state before the change. Most tests work on card A1, whose
 * starting figures come from SetUp().
 */
#include "periodic/OtherChanges.h"

#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "platform/Money.h"

namespace zcgl::test {

class OtherChangesTest : public PeriodicFixture {
protected:
    void SetUp() override
    {
        // The base comes first, since the inserts below need its data file. A1 carries 30 + 120 =
        // 150 of accumulated depreciation, and the month is entered as depreciated so that a save
        // can be seen to set ifdec to 1.
        PeriodicFixture::SetUp();
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '财务科'), ('02', '设备科')");
        exec("INSERT INTO fix_code (code, name) VALUES ('01001', '房屋')");
        addCard({.card = "A1", .value0 = 1000, .dec0 = 30, .dec = 120});
        exec("UPDATE fix_card SET e_place = '一楼' WHERE card = 'A1'");
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 0)");
    }
    static double value(const QString& card = "A1")
    {
        return scalar("SELECT value FROM fix_card WHERE card = ?", {card}).toDouble();
    }
};

TEST_F(OtherChangesTest, TheChecksRefuseWithTheirTexts)
{
    struct Case {
        ChangeKind kind;
        QString amount;
        QString dept;
        std::optional<QString> refusal;
    };
    // No refusal means that the entry is accepted. The largest amount is 9999999999999.99,
    // thirteen places before the point. 922337203685477 is far above the card's value as well, yet
    // gets the range text, so the range is checked before the value. A decrease may equal the
    // value of 1000 but not pass it by a cent.
    const Case cases[] = {
        {ChangeKind::ValueIncrease, "", "", QStringLiteral("必须输入变动金额!")},
        {ChangeKind::ValueIncrease, "12a", "", QStringLiteral("变动金额必须为数字。")},
        {ChangeKind::ValueIncrease, "0", "", QStringLiteral("变动金额必须大于零。")},
        {ChangeKind::ValueIncrease, "-5", "", QStringLiteral("变动金额必须大于零。")},
        {ChangeKind::ValueIncrease, "1e15", "", QStringLiteral("变动金额超出允许的范围。")},
        {ChangeKind::ValueIncrease, "9999999999999.99", "", std::nullopt},
        {ChangeKind::ValueIncrease, "10000000000000", "", QStringLiteral("变动金额超出允许的范围。")},
        {ChangeKind::ValueDecrease, "922337203685477", "", QStringLiteral("变动金额超出允许的范围。")},
        {ChangeKind::ValueDecrease, "1000.00", "", std::nullopt},
        {ChangeKind::ValueDecrease, "1000.01", "", QStringLiteral("原值调减金额必须小于调减前原值。")},
        {ChangeKind::DeptTransfer, "", "", QStringLiteral("变动后部门不得与原部门相同，也不能为空。")},
        {ChangeKind::DeptTransfer, "", "01", QStringLiteral("变动后部门不得与原部门相同，也不能为空。")},
        {ChangeKind::DeptTransfer, "", "02", std::nullopt},
    };
    for (const Case& c : cases) {
        ChangeEntry e = entryFor("A1");
        e.amount = c.amount;
        e.deptAfter = c.dept;
        EXPECT_EQ(CheckChangeEntry(c.kind, e), c.refusal) << c.amount.toStdString() << c.dept.toStdString();
    }
    // Full-width letters in another case are another department.
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('Ｋ1', '甲库'), ('ｋ1', '乙库')");
    exec("UPDATE fix_card SET Dept_Id = 'Ｋ1' WHERE card = 'A1'");
    ChangeEntry moved = entryFor("A1");
    moved.deptAfter = "ｋ1";
    EXPECT_EQ(CheckChangeEntry(ChangeKind::DeptTransfer, moved), std::nullopt);
    moved.deptAfter = "Ｋ1";
    EXPECT_EQ(CheckChangeEntry(ChangeKind::DeptTransfer, moved), QStringLiteral("变动后部门不得与原部门相同，也不能为空。"));
    // An entry that was not filled from the card is refused with an empty text. That differs from
    // no refusal at all, so a caller has to test whether there is a refusal and not whether its
    // text is empty.
    ChangeEntry unread;
    unread.card = "A1";
    EXPECT_EQ(CheckChangeEntry(ChangeKind::ValueIncrease, unread), QString());
}

TEST_F(OtherChangesTest, EditingAnIncreaseMovesTheValueByTheDifferenceAndKeepsTheValueBefore)
{
    ChangeEntry e = entryFor("A1");
    e.amount = "500";
    const SaveOutcome first = SaveValueIncrease(e);
    ASSERT_TRUE(first.saved) << first.refusal.toStdString();
    EXPECT_DOUBLE_EQ(value(), 1500);
    EXPECT_EQ(scalar("SELECT ifdec FROM fix_deprlist").toInt(), 1) << "the month's run is due again";
    // With the sno set, the save replaces the row's amount. The value moves by the difference,
    // 1500 + 600 - 500 = 1600, and the value before stays at 1000.00 in the row.
    e.sno = first.sno;
    e.amount = "600";
    ASSERT_TRUE(SaveValueIncrease(e).saved);
    EXPECT_DOUBLE_EQ(value(), 1600);
    e.amount = "500";
    ASSERT_TRUE(SaveValueIncrease(e).saved);
    EXPECT_DOUBLE_EQ(value(), 1500);
    EXPECT_EQ(dump("fix_change", "sno", "add_flag, chan_type, b_chan_info, a_chan_info, a_e_place, copyyear, copy_month"),
              "e|原值调增|1000.00|500.00|01|2007|05");
}

// A stored change edited in its window writes the fields its user edited and keeps the rest
// as stored: an amount of more places than its box shows moves no value when only the reason
// was typed, and a transfer's place and department stay when only its date was.
TEST_F(OtherChangesTest, AStoredChangeKeepsWhatItsUserDidNotEdit)
{
    ChangeEntry e = entryFor("A1");
    e.amount = "500";
    e.sno = SaveValueIncrease(e).sno;
    ASSERT_GT(e.sno, 0);
    // The third place is put in directly, into row and card alike, so that the two still agree;
    // the box can show it only as 500.13.
    exec("UPDATE fix_change SET a_chan_info = 500.125 WHERE sno = ?", {e.sno});
    exec("UPDATE fix_card SET value = 1500.125 WHERE card = 'A1'");
    e.amount = "500.13";   // as the box shows it
    e.reason = "补记";
    e.edited = QSet<QString>{"reason"};
    ASSERT_TRUE(SaveValueIncrease(e).saved);
    EXPECT_EQ(dump("fix_change", "sno", "a_chan_info, chan_reason"), "500.125|补记");
    EXPECT_EQ(value(), 1500.125);
    // Now the amount counts as edited, and the value moves from the stored figure to the typed
    // one: 1500.125 - 500.125 + 500.13 = 1500.13.
    e.edited = QSet<QString>{"amount"};
    ASSERT_TRUE(SaveValueIncrease(e).saved);
    EXPECT_EQ(dump("fix_change", "sno", "a_chan_info, chan_reason"), "500.13|补记");
    EXPECT_EQ(value(), 1500.13);

    ChangeEntry t = entryFor("A1");
    t.deptAfter = "02";
    t.placeAfter = "二楼";
    t.sno = SaveDeptTransfer(t).sno;
    ASSERT_GT(t.sno, 0);
    t.deptAfter.clear();   // as the window shows a stored transfer
    t.placeAfter.clear();
    // Department and place are empty in the entry but not named as edited, so they are neither
    // refused nor written over.
    t.edited = QSet<QString>{"date"};
    ASSERT_TRUE(SaveDeptTransfer(t).saved);
    EXPECT_EQ(dump("fix_change", "sno", "a_chan_info, a_e_place", "add_flag = 'b'"), "02|二楼");
    EXPECT_EQ(dump("fix_card", "card", "Dept_Id, e_place"), "02|二楼");
}

TEST_F(OtherChangesTest, ADecreaseOfTheWholeValueLeavesZeroAndOneCentMoreIsRefused)
{
    ChangeEntry e = entryFor("A1");
    e.amount = "1000.01";
    EXPECT_FALSE(SaveValueDecrease(e).saved);
    EXPECT_DOUBLE_EQ(value(), 1000);
    e.amount = "1000";
    ASSERT_TRUE(SaveValueDecrease(e).saved);
    EXPECT_DOUBLE_EQ(value(), 0);
}

TEST_F(OtherChangesTest, ATransferMovesTheWholeAccumulatedDepreciationAndLeavesDecAlone)
{
    ChangeEntry e = entryFor("A1");
    e.deptAfter = "02";
    e.placeAfter = "  二楼 ";
    e.reason = "it's moved";   // a quote goes in as it was typed
    ASSERT_TRUE(SaveDeptTransfer(e).saved);
    // The transfer records the card's value of 1000 and its depreciation of 30 + 120 = 150, which
    // the month's closing moves between the departments. The place keeps its blanks in the change
    // row and loses them on the card.
    EXPECT_EQ(dump("fix_change", "sno",
                   "add_flag, b_chan_info, a_chan_info, b_e_place, a_e_place, value_m, dec_m, chan_reason"),
              "b|01|02|一楼|  二楼 |1000|150|it's moved");
    EXPECT_EQ(dump("fix_card", "card", "Dept_Id, e_place, dec, dec0"), "02|二楼|120|30");
}

// The month's depreciation stays with the receiving department, read as the books read it: a
// stored "2 0.5" is 20.5, where SQLite's own reading of the text gives 2.
TEST_F(OtherChangesTest, ATransferLeavesTheMonthsDepreciationAsTheBooksReadIt)
{
    addChange("A1", "g", "计提折旧", "2007-05-31", "2 0.5");
    ChangeEntry e = entryFor("A1");
    e.deptAfter = "02";
    ASSERT_TRUE(SaveDeptTransfer(e).saved);
    // What moves is 150 - 20.5 = 129.5; reading the text as 2 would give 148. The g row is
    // rebooked to department 02, so the closing charges the month there.
    EXPECT_EQ(dump("fix_change", "sno", "dec_m", "add_flag = 'b'"), "129.5");
    EXPECT_EQ(dump("fix_change", "sno", "a_e_place", "add_flag = 'g'"), "02");
}

TEST_F(OtherChangesTest, ADecreasedCardTakesNoChangeAndAStaleEditIsRefused)
{
    ChangeEntry e = entryFor("A1");
    e.amount = "100";
    const SaveOutcome first = SaveValueIncrease(e);
    ASSERT_TRUE(first.saved);
    // A later depreciation row makes the change no longer the card's latest.
    addChange("A1", "G", "计提折旧", "2007-05-31", "8.00");
    e.sno = first.sno;
    e.amount = "200";
    EXPECT_FALSE(SaveValueIncrease(e).saved);
    EXPECT_DOUBLE_EQ(value(), 1100);

    // Under a decrease the text depends on the sno: a new change and an edit are refused
    // differently. The edited change is also no longer the latest, but the decrease is reported
    // first.
    exec("UPDATE fix_card SET dec_date = '2007-05-10' WHERE card = 'A1'");
    e.sno = 0;
    EXPECT_EQ(SaveValueIncrease(e).refusal, "该卡片已经减少，不能再变动。");
    e.sno = first.sno;   // its change is not altered under the decrease either
    EXPECT_EQ(SaveValueIncrease(e).refusal, "该卡片已经减少，不能修改变动。请先恢复该卡片的减少，再修改变动。");
    EXPECT_DOUBLE_EQ(value(), 1100);
}

TEST_F(OtherChangesTest, AChangeFromAStaleReadTakesTheCardAsStored)
{
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('03', '后勤科'), ('K1', '仓库'), ('Ｋ1', '甲库'), "
         "('ｋ1', '乙库')");
    // Both users read A1 (1000 in 01); the other user saves first, then this user.
    const struct {
        const char* name;
        ChangeKind theirs;
        const char* theirAmountOrDept;
        ChangeKind mine;
        const char* myAmountOrDept;
        const char* refusal;   // nullptr: saved
        const char* rows;      // the card's change rows after both
        const char* card;      // value and department after both
    } cases[] = {
        {"the same transfer twice", ChangeKind::DeptTransfer, "02", ChangeKind::DeptTransfer, "02",
         "变动后部门不得与原部门相同，也不能为空。", "b|01|02|1000", "1000|02"},
        {"the same transfer twice, typed in another case", ChangeKind::DeptTransfer, "K1", ChangeKind::DeptTransfer,
         "k1", "变动后部门不得与原部门相同，也不能为空。", "b|01|K1|1000", "1000|K1"},
        {"two transfers", ChangeKind::DeptTransfer, "02", ChangeKind::DeptTransfer, "03", nullptr,
         "b|01|02|1000\nb|02|03|1000", "1000|03"},
        {"two transfers to full-width codes that differ in case", ChangeKind::DeptTransfer, "Ｋ1",
         ChangeKind::DeptTransfer, "ｋ1", nullptr, "b|01|Ｋ1|1000\nb|Ｋ1|ｋ1|1000", "1000|ｋ1"},
        {"two increases", ChangeKind::ValueIncrease, "500", ChangeKind::ValueIncrease, "200", nullptr,
         "e|1000.00|500.00|0\ne|1500.00|200.00|0", "1700|01"},
        {"a decrease past the raised value", ChangeKind::ValueDecrease, "400", ChangeKind::ValueDecrease, "700",
         "原值调减金额必须小于调减前原值。", "e|1000.00|400.00|0", "600|01"},
        {"a transfer after an increase", ChangeKind::ValueIncrease, "500", ChangeKind::DeptTransfer, "02", nullptr,
         "e|1000.00|500.00|0\nb|01|02|1500", "1500|02"},
    };
    // One string serves both kinds of change: it goes into the amount for a value change and into
    // the receiving department for a transfer.
    const auto entry = [&](ChangeKind kind, const char* amountOrDept) {
        ChangeEntry e = entryFor("A1");
        (IsValueKind(kind) ? e.amount : e.deptAfter) = amountOrDept;
        return e;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM fix_change");
        exec("UPDATE fix_card SET value = 1000, Dept_Id = '01' WHERE card = 'A1'");
        // This entry is read before the other user saves, so it still shows 1000 in department 01.
        // The save must go by the stored card: lowering by 700 would pass against 1000 but is
        // refused against the 600 left, and a second increase records 1500.00 as the value before.
        const ChangeEntry mine = entry(c.mine, c.myAmountOrDept);
        asOtherUser([&] { ASSERT_TRUE(SaveOtherChange(c.theirs, entry(c.theirs, c.theirAmountOrDept)).saved); });
        const SaveOutcome out = SaveOtherChange(c.mine, mine);
        EXPECT_EQ(out.saved, c.refusal == nullptr);
        EXPECT_EQ(out.refusal, c.refusal ? c.refusal : "");
        EXPECT_EQ(dump("fix_change", "sno", "add_flag, b_chan_info, a_chan_info, value_m"),
                  c.rows);
        EXPECT_EQ(dump("fix_card", "card", "value, Dept_Id"), c.card);
    }
}

TEST_F(OtherChangesTest, AChangeOutsideAnOpenMonthIsNotEdited)
{
    ChangeEntry e = entryFor("A1");
    e.amount = "100";
    e.sno = SaveValueIncrease(e).sno;
    ASSERT_GT(e.sno, 0);
    e.amount = "200";
    const struct {
        const char* name;
        const char* closedPeriods;
        const char* changeDate;
    } cases[] = {
        {"its month closed", "05", "2007-05-20"},
        {"dated in no period", "", "2008-01-10"},
        {"dated before every period", "", "2006-12-31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison yields 1 for the named month and 0 for the others, so one statement
        // closes that period and opens the rest; the empty string closes none. A date that no
        // period covers is refused like one in a closed month.
        exec("UPDATE acc_periods SET fix_flag = (copy_month = ?)", {c.closedPeriods});
        exec("UPDATE fix_change SET chan_date = ? WHERE sno = ?", {c.changeDate, e.sno});
        const QString before = periodTables();
        EXPECT_EQ(SaveValueIncrease(e).refusal, "该变动已不是本卡片最后一次变动或所在会计期已结账，不能修改。");
        EXPECT_EQ(periodTables(), before);
    }
}

// The card's value stays within what its boxes hold, so that the card can be saved again.
TEST_F(OtherChangesTest, AnIncreaseLiftingTheValueBeyondItsBoxesIsRefused)
{
    exec("UPDATE fix_card SET value = 9999999999999 WHERE card = 'A1'");
    const QString before = periodTables();
    ChangeEntry e = entryFor("A1");
    // 9999999999999 + 1 needs fourteen places and is refused, while adding 0.99 gives
    // 9999999999999.99, the most the boxes hold. The amount alone would be fine; it is the
    // resulting value that is checked.
    e.amount = "1";
    EXPECT_EQ(SaveValueIncrease(e).refusal, AmountTooLargeText(QStringLiteral("现值")));
    EXPECT_EQ(periodTables(), before);
    e.amount = "0.99";
    EXPECT_GT(SaveValueIncrease(e).sno, 0);
}

// Each value change moves the stored value by its exact amount: 25 raises of 1 000.01 on a
// card of thirteen places keep every cent (added as doubles in the statement, the card read
// 9 000 000 025 000.2539), and as many lowerings bring it back to the cent.
TEST_F(OtherChangesTest, ValueChangesOfThirteenPlacesKeepEveryCent)
{
    exec("UPDATE fix_card SET value = 9000000000000.01 WHERE card = 'A1'");
    // The card is read anew for each change, as a user would do it, so an error in one stored
    // value would carry into the next.
    const auto change = [](auto save) {
        ChangeEntry e = entryFor("A1");
        e.amount = "1000.01";
        return save(e).saved;
    };
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(change(SaveValueIncrease));
    // 25 times 1000.01 is 25000.25, and with 9000000000000.01 that makes 9000000025000.26.
    EXPECT_EQ(value(), 9000000025000.26);
    EXPECT_EQ(ReadCardForChange("A1")->value, "9000000025000.26");
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(change(SaveValueDecrease));
    EXPECT_EQ(value(), 9000000000000.01);
}

class DeleteLastChangeTest : public OtherChangesTest {};

TEST_F(DeleteLastChangeTest, RestoresTheStoredBeforeValueAndDepartment)
{
    ChangeEntry e = entryFor("A1");
    e.amount = "300";
    const qint64 dec = SaveValueDecrease(e).sno;
    // Deleting gives back the 1000 that the row kept. Adding the 300 to the current value would
    // give 950 and keep the other user's change.
    exec("UPDATE fix_card SET value = 650 WHERE card = 'A1'");   // someone else moved it meanwhile
    exec("UPDATE fix_deprlist SET ifdec = 0");   // a run after the change: the deletion makes it due again
    dialogs_.answer(vbYes);
    ASSERT_TRUE(DeleteLastChange(ChangeKind::ValueDecrease, "A1", dec, "2007-05-20"));
    EXPECT_DOUBLE_EQ(value(), 1000);
    EXPECT_EQ(scalar("SELECT ifdec FROM fix_deprlist").toInt(), 1);

    e = entryFor("A1");
    e.deptAfter = "02";
    const qint64 move = SaveDeptTransfer(e).sno;
    exec("UPDATE fix_deprlist SET ifdec = 0");
    dialogs_.answer(vbYes);
    ASSERT_TRUE(DeleteLastChange(ChangeKind::DeptTransfer, "A1", move, "2007-05-20"));
    // The place comes back with the department, both from what the transfer's row recorded as
    // before.
    EXPECT_EQ(dump("fix_card", "card", "Dept_Id, e_place"), "01|一楼");
    EXPECT_EQ(scalar("SELECT ifdec FROM fix_deprlist").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_change").toInt(), 0);
}

// A card holding more places than the cent (a census card's, an imported price's) is given
// back to the last place when its value change is deleted, whether the change was edited
// first and whether its row kept the value before to the cent only, as older rows do.
TEST_F(DeleteLastChangeTest, GivesBackAValueOfThreePlacesExactly)
{
    struct Case {
        const char* value;
        ChangeKind kind;
        const char* amount;
        const char* editedTo;    // "" when not edited
        const char* keptBefore;  // the value before as the row keeps it; "" as saved
    } cases[] = {
        {"1000.125", ChangeKind::ValueIncrease, "49", "", ""},
        {"1000.125", ChangeKind::ValueDecrease, "49", "", ""},
        {"1000.125", ChangeKind::ValueIncrease, "49", "60", ""},
        {"26.045", ChangeKind::ValueDecrease, "0.05", "", ""},
        {"26.045", ChangeKind::ValueIncrease, "1", "", "26.05"},
        {"1000.125", ChangeKind::ValueDecrease, "49", "30", "1000.13"},
    };
    // The row's value before may be rounded, so it cannot simply be copied back. For 26.045 raised
    // by 1 with 26.05 kept, the current 27.045 less 1 gives the exact 26.045, which agrees with
    // 26.05 to the cent. The test above shows the other side: where the two differ by more, the
    // kept value counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << ChangeTypeOf(c.kind).toStdString() << " " << c.amount);
        exec("UPDATE fix_card SET value = ? WHERE card = 'A1'", {QString::fromLatin1(c.value).toDouble()});
        // The increase and decrease functions take the same entry, so the pointer chosen here
        // serves both the first save and the edit.
        const auto save = c.kind == ChangeKind::ValueIncrease ? SaveValueIncrease : SaveValueDecrease;
        ChangeEntry e = entryFor("A1");
        e.amount = c.amount;
        e.sno = save(e).sno;
        ASSERT_GT(e.sno, 0);
        // A new row keeps the value before with its third place. The cases with a kept value
        // overwrite it below to look like a row that has cents only.
        EXPECT_EQ(scalar("SELECT b_chan_info FROM fix_change WHERE sno = ?", {e.sno}).toString(), c.value);
        if (*c.editedTo) {
            e.amount = c.editedTo;
            ASSERT_TRUE(save(e).saved);
        }
        if (*c.keptBefore)
            exec("UPDATE fix_change SET b_chan_info = ? WHERE sno = ?", {c.keptBefore, e.sno});
        dialogs_.answer(vbYes);
        ASSERT_TRUE(DeleteLastChange(c.kind, "A1", e.sno, "2007-05-20"));
        // Both sides are compared as Money, which holds the places beyond the cent that the test
        // is about.
        EXPECT_EQ(Money::fromDouble(value()), *Money::fromText(c.value));
    }
}

TEST_F(DeleteLastChangeTest, RefusesWhatIsNotTheLatestOrHasNoBeforeOrLiesInAClosedMonth)
{
    ChangeEntry e = entryFor("A1");
    e.amount = "100";
    // The entry's own sno stays 0, so this makes two rows, 1000 to 1100 and 1100 to 1200, and not
    // one row edited twice.
    const qint64 older = SaveValueIncrease(e).sno;
    const qint64 newer = SaveValueIncrease(e).sno;

    dialogs_.answer(vbOK);
    EXPECT_FALSE(DeleteLastChange(ChangeKind::ValueIncrease, "A1", older, "2007-05-20"));
    EXPECT_EQ(dialogs_.last().text, "请从本卡片最后一次变动开始删除。");
    EXPECT_EQ(dialogs_.last().title, "变动删除");

    e = entryFor("A1");
    e.deptAfter = "02";
    SaveDeptTransfer(e);
    // The latest change is now of another kind, and the refusal names it, because the window for
    // value increases would not list it.
    const QString afterTransfer = periodTables();
    dialogs_.answer(vbOK);
    EXPECT_FALSE(DeleteLastChange(ChangeKind::ValueIncrease, "A1", newer, "2007-05-20"));
    EXPECT_EQ(dialogs_.last().text, "请从本卡片最后一次变动开始删除。\n本卡片最后一次变动是“部门转移”");

    // The transfer is still the latest change, but the closed period is what gets reported, so
    // that check goes first. The date in 2030 lies in no period and is refused too.
    exec("UPDATE acc_periods SET fix_flag = 1 WHERE copy_month = '05'");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(DeleteLastChange(ChangeKind::ValueIncrease, "A1", newer, "2007-05-20"));
    EXPECT_EQ(dialogs_.last().text, "该变动所在会计期已结账，不能删除。");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(DeleteLastChange(ChangeKind::ValueIncrease, "A1", newer, "2030-01-01"));
    EXPECT_EQ(periodTables(), afterTransfer);
    exec("UPDATE acc_periods SET fix_flag = 0");

    // A depreciation row after the change does not block; an empty "before" does.
    exec("DELETE FROM fix_change WHERE add_flag = 'b'");
    addChange("A1", "g", "计提折旧", "2007-05-31", "8.00");
    exec("UPDATE fix_change SET b_chan_info = '' WHERE sno = ?", {newer});
    dialogs_.answer(vbOK);
    EXPECT_FALSE(DeleteLastChange(ChangeKind::ValueIncrease, "A1", newer, "2007-05-20"));
    EXPECT_EQ(dialogs_.last().text, "该变动没有记录变动前的数据，不能删除。");
    exec("UPDATE fix_change SET b_chan_info = '1100.00' WHERE sno = ?", {newer});
    // No at the question also returns false, so the result alone does not tell a refusal from a
    // change of mind. After yes the value returns to 1100, the older increase staying in force.
    dialogs_.answer(vbNo);
    EXPECT_FALSE(DeleteLastChange(ChangeKind::ValueIncrease, "A1", newer, "2007-05-20"));
    dialogs_.answer(vbYes);
    EXPECT_TRUE(DeleteLastChange(ChangeKind::ValueIncrease, "A1", newer, "2007-05-20"));
    EXPECT_DOUBLE_EQ(value(), 1100);
}

// A receiving department typed in another case is stored as its list spells it; a transfer
// stored so before is still listed, with its departments' names.
TEST_F(OtherChangesTest, ATransferStoresTheListsSpellingAndListsAnOlderOneStoredOtherwise)
{
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('B1', '机房')");
    ChangeEntry e = entryFor("A1");
    e.deptAfter = "b1";
    ASSERT_TRUE(SaveDeptTransfer(e).saved);
    EXPECT_EQ(dump("fix_change", "sno", "b_chan_info, a_chan_info"), "01|B1");
    EXPECT_EQ(dump("fix_card", "card", "Dept_Id"), "B1");
    // This puts the row into the other spelling. A plain comparison with the list's B1 would find
    // no department and drop the transfer from the list and from the stepping.
    exec("UPDATE fix_change SET a_chan_info = 'b1'");
    const auto rows = ChangeListRows(ChangeKind::DeptTransfer);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mid(7, 2), QStringList({"财务科", "机房"}));
    const auto step = StepChange(ChangeKind::DeptTransfer, ChangeStep::First, 0);
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->join(u'|').contains(QStringLiteral("机房")));
}

TEST_F(OtherChangesTest, TheListsShowTheValueAfterAndSkipRowsWithoutTheirDepartmentOrClass)
{
    ChangeEntry e = entryFor("A1");
    e.amount = "250.5";
    SaveValueDecrease(e);
    e = entryFor("A1");
    e.deptAfter = "02";
    SaveDeptTransfer(e);
    auto rows = ChangeListRows(ChangeKind::ValueDecrease);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 11);
    // The value after is worked out for display: 1000.00 - 250.50 = 749.50.
    EXPECT_EQ(rows[0].mid(7, 3), QStringList({"1000.00", "250.50", "749.50"}));
    EXPECT_EQ(rows[0][1], "房屋");
    rows = ChangeListRows(ChangeKind::DeptTransfer);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 12);
    EXPECT_EQ(rows[0].mid(7, 3), QStringList({"财务科", "设备科", "一楼"}));
    // Each row is joined to its departments and class, so a transfer vanishes when its receiving
    // department is gone, and stepping finds nothing either. The decrease goes the same way once
    // its class is deleted.
    exec("DELETE FROM dept_info WHERE dept_id = '02'");
    EXPECT_TRUE(ChangeListRows(ChangeKind::DeptTransfer).empty());
    EXPECT_FALSE(StepChange(ChangeKind::DeptTransfer, ChangeStep::First, 0));
    exec("DELETE FROM fix_code");
    EXPECT_TRUE(ChangeListRows(ChangeKind::ValueDecrease).empty());
}

}  // namespace zcgl::test
