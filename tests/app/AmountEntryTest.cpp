#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "bills/AddBillData.h"
#include "card/CardCheck.h"
#include "card/CardFigures.h"
#include "card/CardFixture.h"
#include "card/CardStore.h"
#include "card/frmFSSB.h"
#include "card/frmKVEL.h"
#include "periodic/OtherChanges.h"
#include "periodic/Workload.h"
#include "platform/DataTable.h"
#include "platform/FlexGrid.h"
#include "shell/Rights.h"
#include "platform/AmountEntry.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataTransaction.h"

namespace zcgl::test {

// Every amount box reads a typed or pasted text the same way: kept to 2 places once, its
// limit checked on what it keeps, thousands separators read as such.
class AmountEntry : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        signIn();
        exec("INSERT INTO fix_copys (ifdec, cur_month, Start_Flag) VALUES (-1, '05', 0)");
    }

    // What a box keeps of a text: the stored amount, or nullopt when the box refuses it.
    struct Box {
        const char* name;
        qint64 limit;
        std::function<std::optional<Money>(const QString&)> keep;
    };

    static Money stored(const QString& sql, const Params& params = {})
    {
        return Money::fromVariant(scalar(sql, params));
    }

    static QString cardRow(const QString& card)
    {
        Recordset rs;
        DataOpenRsVar(rs, "SELECT * FROM fix_card WHERE card = ?", {card});
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i)
            cells << rs.value(rs.FieldName(i)).toString();
        return cells.join('|');
    }

    static SaveContext context(const QString& kind, const QString& savedCardNo = {})
    {
        SaveContext ctx;
        ctx.kind = kind;
        ctx.mode = "A";
        ctx.stateText = "1";
        ctx.classCode = "01001";
        ctx.savedCardNo = savedCardNo;
        if (!savedCardNo.isEmpty())
            ctx.stamp = CardStamp(savedCardNo);
        return ctx;
    }

    // The card face's amounts, saved; what the save accepted saves again unchanged.
    static std::optional<Money> cardValue(const QString& text)
    {
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_change");
        CardForm f = newCard();
        f.dj = f.je = f.value0 = f.monthValue = text;
        if (CardAmountFault(f))
            return std::nullopt;
        EXPECT_EQ(SaveCardData(f, context("A")), SaveResult::Saved);
        const QString first = cardRow(f.card);
        CardForm again;
        CardStatus status;
        EXPECT_TRUE(LoadCardForm(f.cardCode, again, status));
        EXPECT_FALSE(CardAmountFault(again)) << again.value0.toStdString();
        EXPECT_EQ(SaveCardData(again, context("M", f.card)), SaveResult::Saved);
        EXPECT_EQ(cardRow(f.card), first);
        const Money kept = stored("SELECT Value0 FROM fix_card");
        for (const char* column : {"value", "fix_dj"})
            EXPECT_EQ(stored(QStringLiteral("SELECT %1 FROM fix_card").arg(column)), kept) << column;
        EXPECT_EQ(stored("SELECT a_chan_info FROM fix_change WHERE add_flag = 'a'"), kept);
        return kept;
    }

    // An attached-equipment row's unit price: the amount cell takes quantity × price.
    static std::optional<Money> attachmentPrice(const QString& text)
    {
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_att");
        const auto amount = EntryProduct("1", text, LineLimit);
        if (!amount)
            return std::nullopt;
        CardForm f = newCard();
        f.att = {{"显示器", "", "", "台", "1", text, CStr(amount->toDouble())}};
        SaveContext ctx = context("A");
        ctx.attChanged = true;
        EXPECT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
        const Money kept = stored("SELECT att_price FROM fix_att");
        EXPECT_EQ(stored("SELECT att_money FROM fix_att"), kept);
        return kept;
    }

    static void addEmptyCard()
    {
        exec("INSERT INTO fix_card (card, e_name, code, Dept_Id, Value0, value, add_date, fix_state) "
             "VALUES ('A1', '车床', '01001', '01', 0, 0, '2007-01-15', '1')");
    }

    // An increase of card A1 as the entry window holds it once the card is read.
    static ChangeEntry increase(const QString& amount)
    {
        const auto read = ReadCardForChange("A1");
        ChangeEntry e;
        e.card = read->card;
        e.name = read->name;
        e.date = "2007-05-20";
        e.valueBefore = read->value;
        e.deptBefore = read->deptId;
        e.amount = amount;
        return e;
    }

    // A value increase: the change row and the card move by the same kept amount.
    static std::optional<Money> valueIncrease(const QString& text)
    {
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_change");
        addEmptyCard();
        const ChangeEntry e = increase(text);
        if (CheckChangeEntry(ChangeKind::ValueIncrease, e))
            return std::nullopt;
        const SaveOutcome out = SaveValueIncrease(e);
        EXPECT_TRUE(out.saved) << out.refusal.toStdString();
        const Money kept = stored("SELECT a_chan_info FROM fix_change");
        EXPECT_EQ(stored("SELECT value FROM fix_card"), kept);
        return kept;
    }

    // An increase bill's line amount.
    // An increase bill's line of one unit at the text as price and amount.
    static AddBillLine billLineOf(const QString& text)
    {
        AddBillLine l;
        l.gridRow = 1;
        l.assetType = "01001";
        l.assetName = "电脑";
        l.numb = "1";
        l.price = l.money = text;
        l.source = "购入";
        return l;
    }

    static std::optional<Money> billAmount(const QString& text)
    {
        exec("DELETE FROM BAddB");
        exec("DELETE FROM BAddBInfo");
        const AddBillLine l = billLineOf(text);
        if (CheckAddBillLines({l}))
            return std::nullopt;
        AddBill b;
        b.code = "RK200700001";
        b.date = "2007-05-10";
        b.lines = {l};
        InDataTransaction([&] { WriteAddBill(b, true); });
        const Money kept = stored("SELECT AsseMoney FROM BAddBInfo");
        EXPECT_EQ(stored("SELECT Price FROM BAddBInfo"), kept);
        return kept;
    }
};

// How a box reads a text, the same in every box: an amount kept to 2 places, no text, a
// text that is no amount, or a number too large.
struct Reading {
    enum Kind { Kept, Empty, Wrong, TooLarge } kind;
    qint64 units = 0;
};

// A box or grid cell driven through its window's own routine: what it stores of a typed
// text ("=123.00"), or the message it refuses the text with. Its messages for the readings
// it refuses; an empty one keeps the amount. `shows` marks a routine that tells in a box.
struct EntryBox {
    const char* name;
    std::function<QString(const QString&)> enter;
    bool shows;
    QString wrong, tooLarge, empty, zero, negative;

    QString expected(const Reading& r) const
    {
        const QString kept = u'=' + Money::fromUnits(r.units).toText(2);
        switch (r.kind) {
        case Reading::Wrong: return wrong;
        case Reading::TooLarge: return tooLarge;
        case Reading::Empty: return empty.isEmpty() ? QStringLiteral("=0.00") : empty;
        case Reading::Kept:
            if (r.units == 0 && !zero.isEmpty())
                return zero;
            return r.units < 0 && !negative.isEmpty() ? negative : kept;
        }
        return {};
    }
};

QString keptText(Money m) { return u'=' + m.toText(2); }

class AmountEntryBoxes : public AmountEntry {
protected:
    void SetUp() override
    {
        AmountEntry::SetUp();
        for (const char* fun : {"cs01", "bd05", "bd06"})
            setRight("wang", fun, -1, -1);
        CurFunId = "bd05";
        ReadOnlyForm = false;
    }

    QString shownOr(const std::function<QString()>& kept) const
    {
        return dialogs_.boxes().empty() ? kept() : dialogs_.last().text;
    }

    // The card's unit price, with the original value it gives when the box is left.
    QString cardPrice(const QString& text)
    {
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_change");
        CardForm f = newCard();
        f.djVisible = true;
        f.dj = text;
        CheckContext ctx{QStringLiteral("m"), QStringLiteral("A"), QStringLiteral("01001"),
                         [](CardForm& c) { c.value0 = c.je = c.monthValue = AmountOf(c.num, c.dj); }};
        if (CheckCardInput(f, ctx))
            return dialogs_.last().text;
        EXPECT_EQ(SaveCardData(f, context("A")), SaveResult::Saved);
        return keptText(stored("SELECT fix_dj FROM fix_card"));
    }

    QString cardValue0(const QString& text)
    {
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_change");
        CardForm f = newCard();
        f.djVisible = false;
        f.value0 = f.je = f.monthValue = text;
        CheckContext ctx{QStringLiteral("m"), QStringLiteral("A"), QStringLiteral("01001"), {}};
        if (CheckCardInput(f, ctx))
            return dialogs_.last().text;
        EXPECT_EQ(SaveCardData(f, context("A")), SaveResult::Saved);
        return keptText(stored("SELECT Value0 FROM fix_card"));
    }

    // The unit price cell of the card editor's attachment grid, typed into a new card.
    QString attachmentCell(const QString& text)
    {
        QString outcome;
        frmKVEL w;
        QTimer::singleShot(0, &w, [&] {
            auto* att = w.findChild<FlexGrid*>("VSFlexGrid1");
            att->setTextMatrix(1, 4, "1");
            att->setTextMatrix(1, 5, text);
            outcome = shownOr([&] { return keptText(EntryValue(att->TextMatrix(1, 5), LineLimit)); });
            w.ClearDirtyFlags();
            w.close();
            if (w.isVisible())
                w.done(0);
        });
        w.StartWindow(false, "A", {}, {});
        return outcome;
    }

    // The unit price field of the attached-equipment window, saved as a row.
    QString equipmentPrice(const QString& text)
    {
        frmFSSB w;
        w.Form_Load();
        w.txtMC->setText("泵");
        w.txtSL->setText("1");
        w.TxtDJ->setText(text);
        w.cmdSave_Click();
        return shownOr([&] { return keptText(EntryValue(w.dt1->CellText(0, 4), LineLimit)); });
    }

    static QString billLine(const QString& text)
    {
        if (const auto fault = CheckAddBillLines({billLineOf(text)}))
            return fault->message;
        return keptText(*billAmount(text));
    }

    // A month's workload as the workload window checks and stores the edited cell.
    static QString workload(const QString& text)
    {
        if (const auto notice = CheckWorkloadEntry(text))
            return *notice;
        return keptText(ReadEntry(text).value_or(Money()));
    }

    static QString increaseAmount(const QString& text)
    {
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_change");
        addEmptyCard();
        if (const auto refusal = CheckChangeEntry(ChangeKind::ValueIncrease, increase(text)))
            return *refusal;
        return keptText(*valueIncrease(text));
    }
};

// What a Chinese input method types or pastes, and what a careless hand does, read alike in
// every amount box and grid: full-width forms as ASCII, no text read as 0 or as empty.
TEST_F(AmountEntryBoxes, TypedAndPastedTextsReadAlikeInEveryBoxAndGrid)
{
    using R = Reading;
    const std::pair<QString, Reading> texts[] = {
        {"123", {R::Kept, 1230000}},
        {"１２３", {R::Kept, 1230000}},
        {"1e5", {R::Kept, 1000000000}},
        {" 12.345 ", {R::Kept, 123500}},
        {"1,000.5", {R::Kept, 10005000}},
        {"１，０００．５", {R::Kept, 10005000}},
        {"－１２．５", {R::Kept, -125000}},
        {"4 2", {R::Wrong}},
        {"abc", {R::Wrong}},
        {"１２元", {R::Wrong}},
        {"0.00001", {R::Kept, 0}},
        {"-0", {R::Kept, 0}},
        {"\u2212" "0.005", {R::Kept, -100}},
        {"1e400", {R::TooLarge}},
        {QString(400, u'9'), {R::TooLarge}},
        {"", {R::Empty}},
    };
    const EntryBox boxes[] = {
        {"卡片单价", [this](const QString& t) { return cardPrice(t); }, true, "单价必须为数字。",
         "单价超出允许的范围。", "单价不能为0或空", "单价不能为0或空", "单价不能为负数！"},
        {"卡片原值", [this](const QString& t) { return cardValue0(t); }, true, "原值必须为数字。",
         "原值超出允许的范围。", "原值不得为零！", "原值不得为零！", "原值不能为负数！"},
        {"卡片附件单价", [this](const QString& t) { return attachmentCell(t); }, true, "单价必须为数字。",
         "您的输入数据超出范围。", {}, {}, {}},
        {"附属设备单价", [this](const QString& t) { return equipmentPrice(t); }, true, "单价必须为数字。",
         "单价超出允许的范围。", {}, {}, {}},
        {"增加单单价和金额", billLine, false, "单价必须为数字。", "单价不能超过12位整数！", "请录入单价", "请录入金额",
         "单价不能为负数！"},
        {"本月工作量", workload, false, "请输入数字", "数据太大,输入的数据无效！", "请输入数字", {},
         "本月工作量不能为负数！"},
        {"原值调增", increaseAmount, false, "变动金额必须为数字。", "变动金额超出允许的范围。", "必须输入变动金额!",
         "变动金额必须大于零。", "变动金额必须大于零。"},
    };
    for (const EntryBox& box : boxes) {
        SCOPED_TRACE(box.name);
        for (const auto& [text, reading] : texts) {
            const QString expected = box.expected(reading);
            dialogs_.clear();
            if (box.shows && !expected.startsWith(u'='))
                dialogs_.answer(vbOK);
            EXPECT_EQ(box.enter(text), expected) << text.toStdString();
        }
    }
}

TEST_F(AmountEntry, EveryBoxKeepsOrRefusesTheSameTextTheSameWay)
{
    const Box boxes[] = {
        {"原值", Money::EntryLimit, cardValue},
        {"附属设备单价", LineLimit, attachmentPrice},
        {"原值调增", Money::EntryLimit, valueIncrease},
        {"增加单金额", LineLimit, billAmount},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        const QString top = QString::number(box.limit - 1);   // 9999999999999 for 13 places
        const Money largest = Money::fromUnits(box.limit * Money::Scale - 100);
        const std::pair<QString, std::optional<Money>> cases[] = {
            {top + ".99", largest},
            {top + ".994", largest},
            {top + ".995", std::nullopt},   // kept it would be the limit itself
            {top + ".9999", std::nullopt},
            {"0.005", Money::fromUnits(100)},
            {"1,000.5", Money::fromUnits(10005000)},
        };
        for (const auto& [text, kept] : cases)
            EXPECT_EQ(box.keep(text), kept) << text.toStdString();
    }
}

TEST_F(AmountEntry, AValueIncreasePastTheLimitIsRefusedNamingTheCurrentValue)
{
    addEmptyCard();
    QStringList refusals;
    for (int i = 0; i < 4; ++i)
        refusals << SaveValueIncrease(increase("9999999999999.99")).refusal;
    EXPECT_EQ(refusals, QStringList({"", "现值超出允许的范围。", "现值超出允许的范围。", "现值超出允许的范围。"}));
    EXPECT_EQ(stored("SELECT value FROM fix_card"), Money::fromUnits(99999999999999900));
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_change").toInt(), 1);
}

}  // namespace zcgl::test
