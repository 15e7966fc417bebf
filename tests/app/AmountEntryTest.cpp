#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "approval/FrmBBpBfBs.h"
#include "bills/AddBillData.h"
#include "bills/BillData.h"
#include "bills/ConsBillData.h"
#include "bills/SelfBillData.h"
#include "card/CardCheck.h"
#include "card/CardFigures.h"
#include "card/CardFixture.h"
#include "card/CardStore.h"
#include "card/ExtraFields.h"
#include "card/frmFSSB.h"
#include "card/frmKVEL.h"
#include "periodic/OtherChanges.h"
#include "periodic/Workload.h"
#include "platform/DataTable.h"
#include "platform/DateW.h"
#include "platform/DbError.h"
#include "platform/FlexGrid.h"
#include "shell/Rights.h"
#include "platform/AmountEntry.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "common/BooksWrite.h"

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
        WriteBooks([&] { WriteAddBill(b); });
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
        for (const char* fun : {"cs01", "bd05", "bd06", "bp03"})
            setRight("wang", fun, -1, -1);
        CurFunId = "bd05";
        ReadOnlyForm = false;
        // A number item of the card, a unit and a class for the approval bill.
        exec("ALTER TABLE fix_card ADD COLUMN P1 REAL");
        exec("INSERT INTO fix_card_items (card_code, card_name, card_type, card_datatype) VALUES ('P1','估值','1','数字')");
        exec("INSERT INTO UnitInfo (UnitCode, Unitname, UnitLevel, IfTraUnit, IfOther) VALUES ('110100', '一分厂', 0, 0, 0)");
        exec("INSERT INTO fix_code (code, name, unit, sub_id_flag) VALUES ('02', '设备', '台', 0)");
    }

    QString shownOr(const std::function<QString()>& kept) const
    {
        return dialogs_.boxes().empty() ? kept() : dialogs_.last().text;
    }

    // A new card filled by `fill`, checked and saved as the editor's save does: the column as
    // stored, or the check's refusal.
    QString checkedCard(const std::function<void(CardForm&)>& fill, const char* column,
                        std::function<void(CardForm&)> leaveStep = {})
    {
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_change");
        CardForm f = newCard();
        fill(f);
        CheckContext ctx{QStringLiteral("m"), QStringLiteral("A"), QStringLiteral("01001"), std::move(leaveStep)};
        if (CheckCardInput(f, ctx))
            return dialogs_.last().text;
        EXPECT_EQ(SaveCardData(f, context("A")), SaveResult::Saved);
        return keptText(stored(QStringLiteral("SELECT %1 FROM fix_card").arg(column)));
    }

    // The card's unit price, with the original value it gives when the box is left.
    QString cardPrice(const QString& text)
    {
        return checkedCard(
            [&](CardForm& f) {
                f.djVisible = true;
                f.dj = text;
            },
            "fix_dj", [](CardForm& c) { c.value0 = c.je = c.monthValue = AmountOf(c.num, c.dj); });
    }

    QString cardValue0(const QString& text)
    {
        return checkedCard(
            [&](CardForm& f) {
                f.djVisible = false;
                f.value0 = f.je = f.monthValue = text;
            },
            "Value0");
    }

    // The salvage ratio, saved with the card; the salvage box as it stood.
    QString cardRatio(const QString& text)
    {
        return checkedCard([&](CardForm& f) { f.czl = text; }, "sal_ratio");
    }

    // The unit price cell of the card editor's attachment grid, typed into a new card.
    QString attachmentCell(const QString& text)
    {
        QString outcome;
        frmKVEL w;
        QTimer::singleShot(0, &w, [&] {
            auto* att = w.findChild<FlexGrid*>("VSFlexGrid1");
            att->setTextMatrix(1, 4, "1");
            att->setCurrentCell(1, 5);   // pasted into the cell's editor
            att->edit(att->currentIndex());
            if (auto* editor = att->findChild<QLineEdit*>()) {
                editor->selectAll();
                editor->insert(text);
                att->FinishEditing();
            } else {
                ADD_FAILURE() << "the cell opens no editor";
            }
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

    // A number item of the card's extra fields, checked and saved as the editor's save does.
    QString cardNumberItem(const QString& text)
    {
        exec("DELETE FROM fix_card");
        exec("DELETE FROM fix_change");
        SaveContext ctx = context("A");
        ctx.extraModified = true;
        ctx.extraItems = ExtraItems();
        ctx.extraValues = {text};
        if (const auto fault = ExtraValueFault(ctx.extraItems, ctx.extraValues)) {
            MsgBox(*fault, vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
            return dialogs_.last().text;
        }
        const CardForm f = newCard();
        EXPECT_EQ(SaveCardData(f, ctx), SaveResult::Saved);
        return keptText(stored("SELECT P1 FROM fix_card"));
    }

    // The actual unit price of a self-made asset bill.
    static QString selfMadePrice(const QString& text)
    {
        exec("DELETE FROM BSelfAssetIn");
        SelfBill b;
        b["BillCode"] = "ZZRk200700001";
        b["dept_id"] = "01";
        b["AssetName"] = "锅炉";
        b["AssetType"] = "01001";
        b["FactNum"] = "1";
        b["FactPrice"] = text;
        b["JjDate"] = "2007-05-20";
        if (const BillCheck fault = CheckSelfBill(b))
            return fault->message;
        WriteBooks([&] { WriteSelfBill(b); });
        return keptText(stored("SELECT FactPrice FROM BSelfAssetIn"));
    }

    // A construction bill line's government funding; what the check passes the save stores or
    // refuses with its own notice.
    QString constructionFunds(const QString& text)
    {
        exec("DELETE FROM BConStru");
        exec("DELETE FROM BConStruInfo");
        ConsBillLine l;
        l.gridRow = 2;
        l.assetType = "01001 办公楼";
        l.assetName = "办公楼工程";
        l.govtM = text;
        if (const QList<BillFault> faults = CheckConsBillLines({l}); !faults.isEmpty())
            return faults.first().message;
        ConsBill b;
        b.code = "JJRk200700001";
        b.deptId = "01";
        b.lines = {l};
        try {
            WriteBooks([&] { WriteConsBill(b); });
        } catch (const DbError& e) {
            dialogs_.answer(vbOK);
            ShowSaveError(e);
            return dialogs_.last().text;
        }
        return keptText(stored("SELECT GovtM FROM BConStruInfo"));
    }

    // The unit price of a scrap approval bill's line of one unit for 1, saved by the window.
    QString scrapLine(const QString& text)
    {
        exec("DELETE FROM BBpBfBs");
        exec("DELETE FROM BBpBfBsInfo");
        FrmBBpBfBs w;
        w.Prepare(false, QString(), {});
        w.CboDw->setCurrentIndex(w.CboDw->findText("一分厂"));
        w.findChild<DateW*>("TxtDate4")->setDateText("2007-05-20");
        const QString cells[] = {"02", "车床", "", "台", "1", text, "1"};
        for (int col = 0; col < 7; ++col)
            w.VfgSJ->setTextMatrix(2, col, cells[col]);
        const bool saved = w.SaveBpBill();
        w.Unload();
        if (!saved)
            return dialogs_.last().text;
        return keptText(stored("SELECT price FROM BBpBfBsInfo"));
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
        {"卡片净残值率", [this](const QString& t) { return cardRatio(t); }, true, "净残值率必须为数字。",
         "净残值率超出允许的范围。", {}, {}, "净残值率不能为负数！"},
        {"卡片自定义数字项", [this](const QString& t) { return cardNumberItem(t); }, true, "估值必须为数字。",
         "估值超出允许的范围。", {}, {}, {}},
        {"自制单实际单价", selfMadePrice, false, "实际单价必须为数字。", "实际单价不能超过12位整数！",
         "实际单价不能为空！", "实际单价必须大于0！", "实际单价必须大于0！"},
        {"建设单政府补助", [this](const QString& t) { return constructionFunds(t); }, false, "政府补助必须为数字。",
         "数据转换错误！请仔细检查是否有过大的数据。", "请录入至少一个资金来源", "请录入至少一个资金来源",
         "政府补助金额不能小于0"},
        {"报废报批单单价", [this](const QString& t) { return scrapLine(t); }, true, "单价必须为数字。",
         "数据转换错误！请仔细检查是否有过大的数据。", {}, {}, {}},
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
