#include <functional>
#include <gtest/gtest.h>

#include "bills/AddBillData.h"
#include "card/CardCheck.h"
#include "card/CardFixture.h"
#include "card/CardStore.h"
#include "periodic/OtherChanges.h"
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
    static std::optional<Money> billAmount(const QString& text)
    {
        exec("DELETE FROM BAddB");
        exec("DELETE FROM BAddBInfo");
        AddBillLine l;
        l.gridRow = 1;
        l.assetType = "01001";
        l.assetName = "电脑";
        l.numb = "1";
        l.price = l.money = text;
        l.source = "购入";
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
