/*
 * Spoils a valid new card with one edit and checks which message, control and tab CheckCardInput
 * reports for it. The edits are lambdas on a CardForm from newCard(), run against the shared ctx,
 * which a test alters first when it needs another mode, class, edit state or leave step. Message
 * boxes take their reply from dialogs_, so an answer has to be queued before a check that is
 * expected to fail. Later tests cover how the accounting period and the start date limit the card
 * date, and feed the date proposed for a blank card back through the same check.
 */
#include "card/CardCheck.h"

#include <gtest/gtest.h>

#include "CardFixture.h"

namespace zcgl::test {

class CardCheckTest : public CardFixture {
protected:
    // Defaults that let an unedited newCard() pass in mode "A"; 01001 is the fixture's leaf class.
    // googletest builds a new fixture object for each test, so a member changed in one test does
    // not reach the next.
    CheckContext ctx{QStringLiteral("m"), QStringLiteral("A"), QStringLiteral("01001"), {}};

    // Runs the check on a card changed by `edit`, expecting one message: its text.
    QString failureOf(const std::function<void(CardForm&)>& edit, CheckFailure* where = nullptr)
    {
        CardForm f = newCard();
        edit(f);
        // Without this, a helper called in a loop could return the text of an earlier box when the
        // present check shows none.
        dialogs_.clear();
        dialogs_.answer(vbOK);
        const auto fail = CheckCardInput(f, ctx);
        // The ASSERT_ macros return without a value and cannot be used in a function that returns
        // a QString, hence EXPECT_ here and the guard before the dereference.
        EXPECT_TRUE(fail.has_value());
        if (fail && where)
            *where = *fail;
        // An empty text stands for "no box shown", so a check that passes unexpectedly ends in a
        // text mismatch instead of reading a box that is not there.
        return dialogs_.boxes().empty() ? QString() : dialogs_.last().text;
    }

    bool passes(const std::function<void(CardForm&)>& edit)
    {
        CardForm f = newCard();
        edit(f);
        return !CheckCardInput(f, ctx).has_value();
    }
};

// Two rows empty two fields at once and so fix the precedence: the asset number is reported before
// the name, and the department before the usage state.
TEST_F(CardCheckTest, FirstFailingTestInOrder)
{
    struct Case {
        std::function<void(CardForm&)> edit;
        const char* message;
        const char* focus;
        // In the rows below, 0 goes with the card's main fields, 1 with values and depreciation, 2
        // with the repair grid.
        int tab;
    };
    const Case cases[] = {
        {[](CardForm& f) { f.card.clear(); f.name.clear(); }, "资产编号不能为空！", "txtCode1", 0},
        {[](CardForm& f) { f.cardCode.clear(); }, "卡片编号不能为空！", "TxtCardCode", 0},
        {[](CardForm& f) { f.name = "  "; }, "资产名称不能为空！", "txtName1", 0},
        {[](CardForm& f) { f.rzDate = "2007-02-30"; }, "入账日期错误！", "TxtRzDate", 0},
        {[](CardForm& f) { f.qyDate = "2007-13-01"; }, "启用日期错误！", "TxtQyDate", 0},
        {[](CardForm& f) { f.jkDate.clear(); }, "建卡日期不能为空！", "TxtJkDate", 0},
        {[](CardForm& f) { f.jkDate = "2007-5 -  "; }, "建卡日期错误！", "TxtJkDate", 0},
        {[](CardForm& f) { f.jkDate = "2007-04-30"; }, "建卡日期应在2007-05-01和2007-05-31之间！", "TxtJkDate", 0},
        {[](CardForm& f) { f.addType.clear(); }, "资产来源不能为空！", "cboAddType", 0},
        {[](CardForm& f) { f.classCode.clear(); }, "资产类别编号不能为空！", "txtCode2", 0},
        {[](CardForm& f) { f.className.clear(); }, "资产类别编号输入错误！", "txtCode2", 0},
        {[](CardForm& f) { f.dept.clear(); f.used.clear(); }, "请选择使用部门！", "cboDept", 0},
        {[](CardForm& f) { f.used.clear(); }, "请选择使用情况！", "cboUsed", 0},
        {[](CardForm& f) { f.num = "0"; }, "数量不得为零！", "txt_num", 0},
        {[](CardForm& f) { f.dj = "0.00"; }, "单价不能为0或空", "TxtDj", 0},
        {[](CardForm& f) { f.dj = "10000000000000"; }, "单价超出允许的范围。", "TxtDj", 0},
        {[](CardForm& f) { f.value0 = "1e15"; }, "原值超出允许的范围。", "Txt_value", 1},
        {[](CardForm& f) { f.value0 = QString(2000, u'9'); }, "原值超出允许的范围。", "Txt_value", 1},
        {[](CardForm& f) { f.monthValue = "-1e308"; }, "现值超出允许的范围。", "txt_month_value", 1},
        {[](CardForm& f) { f.dec0 = "922337203685477"; }, "期初折旧超出允许的范围。", "txtdec", 1},
        {[](CardForm& f) { f.method = Workload; f.znum = "1e20"; }, "总工作量超出允许的范围。", "TxtZnum", 1},
        {[](CardForm& f) { f.method = Workload; f.lnum = "1e14"; }, "累计工作量超出允许的范围。", "Txtlnum", 1},
        {[](CardForm& f) { f.value0 = "0"; }, "原值不得为零！", "Txt_value", 1},
        {[](CardForm& f) { f.method = Workload; f.numUnit.clear(); }, "折旧单位不能为空", "TxtnumUnit", 1},
        {[](CardForm& f) { f.ljDec = "2000"; }, "现值应大于累计折旧值！", "txtdec", 1},
        {[](CardForm& f) { f.year = "0"; }, "使用年限不应为0 ！", "txtyear", 1},
        {[](CardForm& f) { f.repair = {{"", "x"}, {"1899-12-31"}}; }, "大修日期错误！", "VSFlexGrid2", 2},
    };
    for (const Case& c : cases) {
        // A new object per case, so a focus or tab left from the previous row cannot satisfy this
        // one.
        CheckFailure where;
        EXPECT_EQ(failureOf(c.edit, &where), QString::fromUtf8(c.message));
        EXPECT_EQ(where.focus, c.focus) << c.message;
        EXPECT_EQ(where.tab, c.tab) << c.message;
    }
    CheckFailure where;
    failureOf([](CardForm& f) { f.repair = {{"", "x"}, {"1899-12-31"}}; }, &where);
    // The first repair row has no date and is skipped; the bad date is at list index 1 and comes
    // back as 2, because rows are counted from 1 here.
    EXPECT_EQ(where.row, 2);
}

// Counterparts of the refusals above, just inside their limits: 9999999999999.99 is one cent below
// the refused price of 10000000000000, and both end days of May belong to the month. An empty
// price is accepted once its box is hidden, and a life of 0 years once the method is NoDepr.
TEST_F(CardCheckTest, EdgesThatPass)
{
    EXPECT_TRUE(passes([](CardForm& f) { f.rzDate.clear(); f.qyDate.clear(); }));
    EXPECT_TRUE(passes([](CardForm& f) { f.dj = "9999999999999.99"; }));
    EXPECT_TRUE(passes([](CardForm& f) { f.znum = "1e20"; }));   // no workload box under this method
    EXPECT_TRUE(passes([](CardForm& f) { f.jkDate = "2007-05-01"; }));
    EXPECT_TRUE(passes([](CardForm& f) { f.jkDate = "2007-05-31"; }));
    EXPECT_TRUE(passes([](CardForm& f) { f.method = NoDepr; f.year = "0"; f.lnum = "9"; }));
    EXPECT_TRUE(passes([](CardForm& f) { f.dj.clear(); f.djVisible = false; }));
    EXPECT_TRUE(passes([](CardForm& f) { f.repair = {{"", "empty date is skipped"}}; }));
}

TEST_F(CardCheckTest, ClassWithSubClassesAndClosedMonth)
{
    // The fixture gives 01 a sub_id_flag of -1 and 01001 a 0; the context and the form are set to
    // the same code, so the refusal comes from the class having subclasses.
    ctx.classCode = "01";
    EXPECT_EQ(failureOf([](CardForm& f) { f.classCode = "01"; f.className = "房屋"; }), "资产分类代码应为明细代码！");
    // Back to the leaf class, or the class message would hide the one about the closed month.
    ctx.classCode = "01001";
    exec("UPDATE acc_periods SET fix_flag=1 WHERE copyyear='2007' AND copy_month='05'");
    EXPECT_EQ(failureOf([](CardForm&) {}), "建卡日期必须控制在未结帐的会计期内！");
}

// The start date itself is excluded: 2007-05-01 is refused and the day before passes, though mode
// "A" refuses 2007-04-30.
TEST_F(CardCheckTest, InitialCardsMustPrecedeTheStart)
{
    ctx.mode = "I";
    EXPECT_EQ(failureOf([](CardForm& f) { f.jkDate = "2007-05-01"; }), "增加日期应在起始日期2007-05-01之前！");
    EXPECT_TRUE(passes([](CardForm& f) { f.jkDate = "2007-04-30"; }));
}

TEST_F(CardCheckTest, ABlankCardProposesADateItsSaveTakes)
{
    // Accounting months of 2007 run from the 1st to the month's end; the start is 2007-05-01.
    const struct {
        const char* mode;
        QDate today;
        const char* proposed;
    } cases[] = {
        {"I", QDate(2007, 6, 12), "2007-04-30"},   // on or after the start: the day before it
        {"I", QDate(2007, 5, 1), "2007-04-30"},
        {"I", QDate(2007, 3, 2), "2007-03-02"},
        {"A", QDate(2007, 5, 18), "2007-05-18"},   // in the current month (May) as it is
        {"A", QDate(2008, 1, 9), "2007-05-31"},    // after it: its last day
        {"A", QDate(2007, 4, 2), "2007-05-01"},
        {"S", QDate(2008, 1, 9), "2008-01-09"},
    };
    for (const auto& c : cases) {
        ctx.mode = c.mode;
        const QString proposed = ProposedCardDate(ctx.mode, c.today);
        EXPECT_EQ(proposed, c.proposed) << c.mode << " " << c.today.toString().toStdString();
        // The proposal goes back through the check, so the two functions cannot drift apart on
        // what a valid date is. Mode "S" has its proposal compared but not checked.
        if (ctx.mode != "S")
            EXPECT_TRUE(passes([&](CardForm& f) { f.jkDate = proposed; }));
    }
}

// The card arrives with an empty value and is accepted because the leave step, which gets the form
// by reference, fills in 500.00 before the value is tested.
TEST_F(CardCheckTest, LeaveStepRunsBeforeTheValueTests)
{
    CardForm f = newCard();
    f.value0.clear();
    ctx.leaveStep = [](CardForm& form) { form.value0 = "500.00"; form.monthValue = "500.00"; };
    EXPECT_FALSE(CheckCardInput(f, ctx).has_value());
}

TEST_F(CardCheckTest, NewCardNumberTakenIsRefusedByTheNumberCheck)
{
    // Card X shares its CardCode, not its card number, with newCard(), so the clash lies in the
    // code alone.
    exec("INSERT INTO fix_card (card, CardCode, fix_state) VALUES ('X', 'NO.KPZ07-00001', '1')");
    ctx.editstate = "a";
    CardForm f = newCard();
    dialogs_.answer(vbOK);
    const auto fail = CheckCardInput(f, ctx);
    ASSERT_TRUE(fail.has_value());
    EXPECT_EQ(fail->focus, "TxtCardCode");
    EXPECT_EQ(dialogs_.last().title, "错误提示");
}

}  // namespace zcgl::test
