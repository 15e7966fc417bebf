/*
 * Checks how fixed asset changes become draft vouchers, and how unfinished setup stops that. Each
 * test fills fix_card and fix_change through the fixture's helpers, makes a CardVouchers for a
 * mode and a date, and calls MakeCardVouchers. The drafts land in vouchs_temp (heads) and
 * vouch_info_temp (lines), where lines() reads them back as text. Draft numbers follow on from the
 * ledger table vouchs, so with the seeded ledger the first draft in May is number 8.
 */
#include "card/CardVouchers.h"

#include <gtest/gtest.h>

#include "CardFixture.h"
#include "common/CodeCaseTwin.h"
#include "common/Lookups.h"
#include "shell/LoginState.h"

namespace zcgl::test {

// Accounts 1501 fixed assets, 1502 accumulated depreciation, 5601 (with departments) for
// purchases, 5701 for scrapping; voucher type "转" with vouchers 1 to 7 of May already in
// the ledger.
class CardVouchersTest : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        CurUserName = QStringLiteral("王会计");
        // 5601 is the one account seeded with check types, so its voucher lines are expected to
        // carry the card's department while the others show "-".
        exec("INSERT INTO acc_chart (acc_id, acc_comment, checktype1, checktype3) VALUES ('1501','固定资产',NULL,NULL), "
             "('1502','累计折旧',NULL,NULL), ('5601','营业外支出','项目','部门'), ('5701','固定资产清理',NULL,NULL)");
        exec("INSERT INTO sys_vouch_seted (item, acc_id) VALUES ('累计折旧缺省入帐科目','1502'), "
             "('固定资产缺省入帐科目','1501')");
        exec("UPDATE fix_chan_type SET acc_id='5601' WHERE chan_type='购入'");
        exec("UPDATE fix_chan_type SET acc_id='5701' WHERE chan_type='报废'");
        // The insert adds a row only when fix_copys is empty, and the update then sets the type on
        // whatever rows exist, so the setting is present either way.
        exec("INSERT INTO fix_copys (v_type) SELECT '转' WHERE NOT EXISTS (SELECT 1 FROM fix_copys)");
        exec("UPDATE fix_copys SET v_type='转'");
        // The rows with 30 and 40 are decoys: a lookup that ignored the month or the type would
        // give 31 or 41 instead of 8.
        exec("INSERT INTO vouchs (v_type, copy_month, v_no) VALUES ('转','05',7), ('转','06',30), ('收','05',40)");
    }

    static void card(const QString& card, const QString& state, double value, double dec, double dec0)
    {
        exec("INSERT INTO fix_card (card, CardCode, Dept_Id, value, dec, dec0, fix_state) VALUES (?,?,'02',?,?,?,?)",
             {card, "NO." + card, value, dec, dec0, state});
    }
    // The amount is text so that a test can store an empty one or one with extra decimals. Tests
    // that expect sno values depend on the order in which they call this.
    static void change(const QString& card, const QString& flag, const QString& way, const QString& amount,
                       double decTotal, const QString& year = "2007", const QString& month = "05")
    {
        exec("INSERT INTO fix_change (card, add_flag, chan_type, a_chan_info, dec_total, copyyear, copy_month) "
             "VALUES (?,?,?,?,?,?,?)",
             {card, flag, way, amount, decTotal, year, month});
    }
    // Every draft line as "v_no/d_no abs acc Dr Cr dept".
    static QStringList lines()
    {
        // Amounts are formatted to two decimals and a missing department becomes "-", so whole
        // vouchers can be compared as plain strings.
        QStringList out;
        for (const QStringList& r : DataConn->ColumnTexts(
                 "SELECT v_no, d_no, abs_text, acc_id, printf('%.2f', amt_debit), printf('%.2f', amt_credit), "
                 "ifnull(dept_id,'-') FROM vouch_info_temp ORDER BY v_no, d_no",
                 {0, 1, 2, 3, 4, 5, 6}))
            out << QStringLiteral("%1/%2 %3 %4 %5 %6 %7").arg(r[0], r[1], r[2], r[3], r[4], r[5], r[6]);
        return out;
    }
};

TEST_F(CardVouchersTest, LedgerLookupsGiveTheNextNumberOfTheTypeAndMonthAndTheDepartmentCheck)
{
    EXPECT_EQ(NextVoucherNo("转", "05"), 8);
    // No voucher of this type exists in July, so numbering starts at 1; the same holds for an
    // unused type in May.
    EXPECT_EQ(NextVoucherNo("转", "07"), 1);
    EXPECT_EQ(NextVoucherNo("付", "05"), 1);
    EXPECT_TRUE(AccNeedsDept("5601"));
    EXPECT_FALSE(AccNeedsDept("1501"));
    // An account missing from the chart counts as needing no department.
    EXPECT_FALSE(AccNeedsDept("9999"));
}

TEST_F(CardVouchersTest, IncreaseWithAndWithoutDepreciationBalancesOnThreeAndTwoLines)
{
    card("0001", "1", 10000, 0, 2500);
    card("0002", "1", 800, 0, 0);
    change("0001", "a", "购入", "10000.00", 2500);
    change("0002", "a", "购入", "800.004", 0);
    change("0002", "a", "购入", "5", 0, "2006");                        // same month of another year
    // The highest sno is the row just inserted, so this marks the 2006 change as already having a
    // voucher. It is the one marked row counted at the end of the test.
    exec("UPDATE fix_change SET v_type='转' WHERE sno=(SELECT max(sno) FROM fix_change)");
    change("0002", "a", "购入", "6", 0, "2007", "06");                  // another month
    // Leftover drafts numbered 99 must be gone after the run, which replaces earlier drafts
    // instead of adding to them.
    exec("INSERT INTO vouchs_temp (v_no) VALUES (99)");
    exec("INSERT INTO vouch_info_temp (v_no) VALUES (99)");

    CardVouchers run("A", "2007-05-31");
    ASSERT_TRUE(run.MakeCardVouchers());
    // Card 0001 debits 1501 with 10000, credits 1502 with 2500 and credits 5601 with the rest,
    // 10000 - 2500 = 7500. Card 0002 has no depreciation, so its 1502 line is left out and two
    // lines balance at 800.
    EXPECT_EQ(lines(), (QStringList{"8/1 固定资产增加 1501 10000.00 0.00 -", "8/2 固定资产增加 5601 0.00 7500.00 02",
                                    "8/3 固定资产增加 1502 0.00 2500.00 -", "9/1 固定资产增加 1501 800.00 0.00 -",
                                    "9/2 固定资产增加 5601 0.00 800.00 02"}));
    // tablewhere ties each draft head to the change row it came from, by sno.
    const auto heads = DataConn->ColumnTexts(
        "SELECT v_type, copy_month, v_no, v_date, operator, ma_flag, TableName, tablewhere FROM vouchs_temp ORDER BY v_no",
        {0, 1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0], (QStringList{"转", "05", "8", "2007-05-31", "王会计", "zz", "fix_change", "fix_change.sno=1"}));
    EXPECT_EQ(heads[1][7], "fix_change.sno=2");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_change WHERE ifnull(v_type,'')<>''").toInt(), 1);   // nothing marked
}

TEST_F(CardVouchersTest, DecreaseTakesOffDepreciationAndLeavesOutAZeroOne)
{
    // Depreciation taken off is dec + dec0 = 300 + 100 = 400, and 5701 gets the remaining 1000 -
    // 400 = 600.
    card("0001", "1", 1000, 300, 100);
    card("0002", "0", 600, 0, 0);
    // The change holds no amount and no depreciation, so the figures expected below can come only
    // from the card.
    change("0001", "d", "报废", "", 0);
    change("0002", "d", "报废", "", 0);

    ASSERT_TRUE(CardVouchers("S", "2007-05-31").MakeCardVouchers());
    // For the second card the zero depreciation line is dropped and the line numbers close up to 1
    // and 2.
    EXPECT_EQ(lines(), (QStringList{"8/1 固定资产减少 1502 400.00 0.00 -", "8/2 固定资产减少 5701 600.00 0.00 -",
                                    "8/3 固定资产减少 1501 0.00 1000.00 -", "9/1 固定资产减少 5701 600.00 0.00 -",
                                    "9/2 固定资产减少 1501 0.00 600.00 -"}));
}

TEST_F(CardVouchersTest, ValueChangesOfEveryMonthGiveOneLineEach)
{
    card("0001", "0", 1000, 0, 0);
    change("0001", "e", "原值调增", "200", 0, "2006", "11");
    // Both changes have the flag "e" and a positive amount; the way decides whether 1501 is
    // debited or credited.
    change("0001", "e", "原值调减", "50.5", 0);
    ASSERT_TRUE(CardVouchers("I", "2007-05-31").MakeCardVouchers());
    EXPECT_EQ(lines(), (QStringList{"8/1 固定资产原值增加 1501 200.00 0.00 -", "9/1 固定资产原值减少 1501 0.00 50.50 -"}));
}

// Change ways and departments stored in another case than their lists' make the same
// vouchers, the department named as its list spells it.
TEST_F(CardVouchersTest, CodesStoredInAnotherCaseMakeTheSameVouchers)
{
    // The codes need letters here, since the usual department "02" reads the same in either case.
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('B1', '机房')");
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag, acc_id) VALUES ('5', 'Buy', 'a', '5601'),"
         " ('6', 'Scrap', 'd', '5701')");
    card("0001", "1", 1000, 0, 100);
    card("0002", "1", 600, 50, 0);
    card("0003", "0", 400, 0, 0);
    exec("UPDATE fix_card SET Dept_Id = 'B1'");
    change("0001", "a", "Buy", "1000", 100);
    change("0002", "d", "Scrap", "", 0);
    change("0003", "e", "原值调增", "40", 0);
    const auto vouchers = [this] {
        QStringList all;
        // Each run replaces the drafts of the one before, so the lines must be collected after
        // every mode.
        for (const char* mode : {"A", "S", "I"}) {
            EXPECT_TRUE(CardVouchers(mode, "2007-05-31").MakeCardVouchers()) << mode;
            all << lines();
        }
        return all;
    };
    const QStringList asListed = vouchers();
    // Checked before the comparison so that two equally empty results cannot pass. The amount is
    // 1000 - 100 = 900.
    EXPECT_TRUE(asListed.contains("8/2 固定资产增加 5601 0.00 900.00 B1")) << asListed.join(u'\n').toStdString();
    test::FlipReferencedCodeCase();
    EXPECT_EQ(vouchers(), asListed);
}

TEST_F(CardVouchersTest, AMonthWithoutChangesEmptiesTheDraftsAndSucceeds)
{
    // Finding nothing to do still clears old drafts, and it counts as success without a message.
    exec("INSERT INTO vouch_info_temp (v_no) VALUES (99)");
    EXPECT_TRUE(CardVouchers("A", "2007-05-31").MakeCardVouchers());
    EXPECT_EQ(scalar("SELECT count(*) FROM vouch_info_temp").toInt(), 0);
    EXPECT_TRUE(dialogs_.boxes().empty());
}

TEST_F(CardVouchersTest, AChangeWayWithoutAccountOnAnyRowRollsEverythingBack)
{
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('3','捐赠','a'), ('4','出售','d')");
    card("0001", "1", 100, 0, 0);
    card("0002", "1", 100, 0, 0);
    change("0001", "a", "购入", "100", 0);
    change("0002", "a", "捐赠", "100", 0);   // only the second row lacks its account
    change("0002", "d", "出售", "", 0);
    // This old draft shows whether the rollback also restores what the run cleared.
    exec("INSERT INTO vouch_info_temp (v_no) VALUES (99)");

    for (const QString mode : {"A", "S"}) {
        // The answer has to be queued before the run, because the message box appears inside it.
        dialogs_.answer(vbOK);
        EXPECT_FALSE(CardVouchers(mode, "2007-05-31").MakeCardVouchers()) << mode.toStdString();
        EXPECT_EQ(dialogs_.last().text, (mode == "A" ? "捐赠" : "出售") + QString("变动方式没有设置缺省会计科目，请重新设置！"));
        EXPECT_EQ(dialogs_.last().title, "提示信息");
        // In mode A the first change is complete, so any draft made for it must have been undone
        // too.
        EXPECT_EQ(scalar("SELECT count(*) FROM vouchs_temp").toInt(), 0);
        EXPECT_EQ(scalar("SELECT group_concat(v_no) FROM vouch_info_temp").toString(), "99");
    }
}

TEST_F(CardVouchersTest, EachMissingSettingIsRefusedBeforeAnythingIsWritten)
{
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"DELETE FROM sys_vouch_seted WHERE item='累计折旧缺省入帐科目'", "请在选项窗体中设置折旧缺省入帐科目"},
        {"DELETE FROM sys_vouch_seted WHERE item='固定资产缺省入帐科目'", "请在选项窗体中设置资产缺省入帐科目"},
        {"DELETE FROM fix_copys", "请在选项窗体中设置缺省凭证类型"},
    };
    exec("INSERT INTO vouch_info_temp (v_no) VALUES (99)");
    // Copies of the settings let each case start with exactly one of them missing, so the message
    // can be matched to its cause.
    exec("CREATE TEMP TABLE seted AS SELECT * FROM sys_vouch_seted");
    exec("CREATE TEMP TABLE copys AS SELECT * FROM fix_copys");
    for (const auto& c : cases) {
        exec(c.sql);
        dialogs_.answer(vbOK);
        EXPECT_FALSE(CardVouchers("A", "2007-05-31").MakeCardVouchers());
        EXPECT_EQ(dialogs_.last().text, QString(c.message));
        EXPECT_EQ(dialogs_.last().icon, vbExclamation);
        // The old draft line is still there, so the refusal came without clearing the drafts.
        EXPECT_EQ(scalar("SELECT count(*) FROM vouch_info_temp").toInt(), 1);
        // The settings back for the next case.
        exec("DELETE FROM sys_vouch_seted");
        exec("INSERT INTO sys_vouch_seted SELECT * FROM temp.seted");
        exec("DELETE FROM fix_copys");
        exec("INSERT INTO fix_copys SELECT * FROM temp.copys");
    }
}

TEST_F(CardVouchersTest, TheFirstCardWithoutVoucherIsOfTheModesKindMonthAndYear)
{
    card("0001", "1", 100, 0, 0);
    card("0002", "1", 100, 0, 0);
    card("0003", "0", 100, 0, 0);
    card("0004", "1", 100, 0, 0);
    change("0004", "a", "购入", "1", 0, "2006");            // another year
    change("0001", "a", "购入", "1", 0);
    exec("UPDATE fix_change SET v_type='转' WHERE card='0001'");
    // The capital flag must count as an increase just as "a" does.
    change("0002", "A", "购入", "1", 0);
    change("0003", "e", "原值调增", "1", 0);
    change("0002", "e", "原值调增", "1", 0);
    // 0004 is from another year and 0001 already has a voucher type, which leaves 0002.
    EXPECT_EQ(FirstCardWithoutVoucher("A", "1"), "0002");
    // No decrease was recorded, and the result is then an empty string.
    EXPECT_EQ(FirstCardWithoutVoucher("S", "1"), "");
    // 0003 was changed earlier, but its state is "0"; the second argument limits the search to
    // cards of that state.
    EXPECT_EQ(FirstCardWithoutVoucher("I", "1"), "0002");
    EXPECT_EQ(FirstCardWithoutVoucher("I", "0"), "0003");
}

}  // namespace zcgl::test
