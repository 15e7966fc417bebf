#include <functional>

#include "LedgerFixture.h"
#include "card/CardCopy.h"
#include "card/CardVouchers.h"
#include "common/AssetSettings.h"
#include "ledgers/GeneralLedger.h"
#include "ledgers/RegisterRows.h"
#include "periodic/DeprList.h"
#include "periodic/MonthEnd.h"
#include "periodic/OtherChanges.h"
#include "platform/DbError.h"
#include "platform/Money.h"
#include "shell/Rights.h"

namespace zcgl {
namespace {

// Texts an older program or another unit may have left in an amount column, each with what
// the dialect's val() makes of it on its decimal value: blanks count for nothing wherever they
// stand, D opens an exponent, &H and &O whole numbers, and the number ends where a character
// no number has begins.
const struct {
    const char* text;
    const char* reading;
} OddTexts[] = {
    {"12 34", "1234.0000"},
    {"1 000", "1000.0000"},
    {" 12\t3.5\n", "123.5000"},
    {"-1 2.5元", "-12.5000"},
    {"1d5", "100000.0000"},
    {"1D2", "100.0000"},
    {"2.5E-3", "0.0025"},
    {"1e", "1.0000"},
    {"&H10", "16.0000"},
    {"&o17", "15.0000"},
    {"1,234", "1.0000"},
    {"1,234.5", "1.0000"},
    {"12.34.56", "12.3400"},
    {"12-", "12.0000"},
    {"+.5", "0.5000"},
    {"5.", "5.0000"},
    {"-0.00005", "-0.0001"},
    {"0.04495", "0.0450"},
    {"0.123449999999999999", "0.1234"},
    {"1e-400", "0.0000"},
    {"4899999999951.31", "4899999999951.3100"},
    {"", "0.0000"},
    {" ", "0.0000"},
    {"abc", "0.0000"},
    {"１２３", "0.0000"},
    {"$12", "0.0000"},
    {"0x10", "0.0000"},
    {"--5", "0.0000"},
};

// The amount columns the books below hold `t` in, by table; a transfer's a_chan_info and
// b_chan_info name departments.
const struct {
    const char* table;
    const char* column;
    const char* where;
} AmountColumns[] = {
    {"fix_card", "value", "1"},
    {"fix_card", "Value0", "1"},
    {"fix_card", "dec", "1"},
    {"fix_card", "dec0", "1"},
    {"fix_change", "a_chan_info", "add_flag <> 'b'"},
    {"fix_change", "b_chan_info", "add_flag IN ('e', 'g')"},
    {"fix_change", "dec_total", "1"},
    {"fix_change", "value_m", "1"},
    {"fix_change", "dec_m", "1"},
};

// May 2007 open, its depreciation run, with one card of each kind of change in it, every
// amount of the month the same stored value: a value raised, an addition, a decrease, a
// month's depreciation and a transfer from 02 into 01.
class StoredTextTwin : public test::LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        useClassLevels();
        signIn();
        CurFunId = QStringLiteral("qm01");
        CurUserName = QStringLiteral("王会计");
        CardNoType = 0;
        CardManualNo = false;
        CardNoLen = 4;
        exec("INSERT INTO fix_copys (ifdec, cur_month, Start_Flag, v_type) VALUES (-1, '05', 0, '转')");
        exec("INSERT OR REPLACE INTO fix_chan_type (code, chan_type, add_flag, acc_id) VALUES ('11', '购入', 'a', '5601'),"
             " ('22', '报废', 'd', '5701'), ('31', '原值调增', 'e', NULL), ('41', '部门转移', 'b', NULL)");
        exec("INSERT INTO acc_chart (acc_id, acc_comment) VALUES ('1501', '固定资产'), ('1502', '累计折旧'), "
             "('5601', '营业外支出'), ('5701', '固定资产清理')");
        exec("INSERT INTO sys_vouch_seted (item, acc_id) VALUES ('累计折旧缺省入帐科目', '1502'), "
             "('固定资产缺省入帐科目', '1501')");
    }

    // The books with `t` in every amount column of the month's cards and changes.
    void lay(const QVariant& t)
    {
        for (const char* table : {"fix_card", "fix_change", "fix_month", "fix_deprlist", "vouchs_temp", "vouch_info_temp"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        exec("UPDATE acc_periods SET fix_flag = 0");
        exec("UPDATE fix_copys SET cur_month = '05', Start_Flag = 0");
        openMonth("2007", "05");
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ddate, ifdec) VALUES (2007, 5, '2007-05-31', 0)");
        const auto card = [&](const char* no, const char* added, const char* state, const char* dept,
                              const char* decreased = nullptr) {
            exec("INSERT INTO fix_card (card, CardCode, code, e_name, Dept_Id, add_type, add_date, fix_state, dec_date,"
                 " dec_type, dec_method, sal_ratio, year_total, Value0, value, dec, dec0)"
                 " VALUES (?, ?, '101', '资产', ?, '购入', ?, ?, ?, ?, '平均年限法', 5, 120, ?, ?, ?, ?)",
                 {QString::fromLatin1(no), QStringLiteral("NO.%1").arg(QString::fromLatin1(no)), QString::fromLatin1(dept),
                  QString::fromLatin1(added), QString::fromLatin1(state),
                  decreased ? QVariant(QString::fromLatin1(decreased)) : QVariant(),
                  decreased ? QVariant(QStringLiteral("报废")) : QVariant(), t, t, t, t});
        };
        const auto change = [&](const char* no, const char* flag, const char* type, const char* date,
                                const QVariant& a, const QVariant& b) {
            exec("INSERT INTO fix_change (card, add_flag, chan_type, chan_date, a_chan_info, b_chan_info, a_e_place,"
                 " dec_total, value_m, dec_m, fix_state, copyyear, copy_month)"
                 " VALUES (?, ?, ?, ?, ?, ?, '01', ?, ?, ?, 1, '2007', '05')",
                 {QString::fromLatin1(no), QString::fromLatin1(flag), QString::fromUtf8(type), QString::fromLatin1(date),
                  a, b, t, t, t});
        };
        card("0001", "2007-01-15", "0", "01");
        change("0001", "e", "原值调增", "2007-05-10", t, t);
        card("0002", "2007-05-03", "1", "01");
        change("0002", "a", "购入", "2007-05-03", t, QVariant());
        card("0003", "2007-01-15", "0", "01", "2007-05-20");
        change("0003", "d", "报废", "2007-05-20", t, QVariant());
        card("0004", "2007-01-15", "0", "01");
        change("0004", "g", "计提折旧", "2007-05-31", t, t);
        card("0005", "2007-01-15", "0", "01");
        change("0005", "b", "部门转移", "2007-05-15", QStringLiteral("01"), QStringLiteral("02"));
    }

    // The same books as lay(t) left them, every amount column holding what it reads as
    // (Money::fromVariant), as a REAL column holds an amount the program wrote.
    static void holdReadings()
    {
        for (const auto& c : AmountColumns) {
            const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
            std::vector<std::pair<qint64, QVariant>> rows;
            DataConn->ForEachRow(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3").arg(column, table, QString::fromLatin1(c.where)),
                                 {}, [&](const RowReader& r) { rows.emplace_back(r.integer(0), r.value(1)); });
            for (const auto& [rowid, stored] : rows)
                exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column),
                     {stored.isNull() ? stored : Money::fromVariant(stored).toVariant(), rowid});
        }
    }

    static QString rowsText(const std::vector<QStringList>& rows)
    {
        QStringList lines;
        for (const QStringList& row : rows)
            lines << row.join(u'|');
        return lines.join(u'\n');
    }
    static QString table(const QString& sql, int columns)
    {
        QStringList lines;
        DataConn->ForEachRow(sql, {}, [&](const RowReader& r) {
            QStringList cells;
            for (int i = 0; i < columns; ++i)
                cells << r.text(i);
            lines << cells.join(u'|');
        });
        return lines.join(u'\n');
    }
    // What one step shows and leaves behind, errors and boxes included.
    QString outcomeOf(const std::function<QString()>& step)
    {
        dialogs_.clear();
        QString shown;
        try {
            shown = step();
        } catch (const DbError& e) {
            shown = QStringLiteral("error %1 %2").arg(e.number()).arg(e.description());
        }
        for (const MsgRecord& box : dialogs_.boxes())
            shown += QStringLiteral("\nbox: ") + box.text;
        return shown;
    }

    struct Step {
        const char* name;
        const char* done;   // how the step's outcome begins when it did its work
        std::function<QString()> run;
    };
    // Each step on books laid afresh.
    std::vector<Step> steps()
    {
        return {
            {"depreciation list", "0004|", [] { return rowsText(DeprListRows("2007", "05")); }},
            {"change list", "0001|",
             [] {
                 auto rows = ChangeListRows(ChangeKind::ValueIncrease);
                 for (QStringList& row : rows)
                     row[5].clear();   // the change's number, counted on by every lay
                 return rowsText(rows);
             }},
            {"vouchers", "A 1\n",
             [] {
                 QString out;
                 for (const char* mode : {"A", "S", "E"}) {
                     CardVouchers run(QString::fromLatin1(mode), "2007-05-31");
                     out += QStringLiteral("%1 %2\n").arg(mode).arg(run.MakeCardVouchers());
                     out += table("SELECT v_no, d_no, acc_id, quote(amt_debit), quote(amt_credit) FROM vouch_info_temp"
                                  " ORDER BY v_no, d_no", 5) + u'\n';
                 }
                 return out;
             }},
            {"card copy", "1 0006\n",
             [this] {
                 dialogs_.answer(vbOK);
                 const CardCopyOutcome out = CopyCards({"A", "0002", "1", "2007-05-10"});
                 return QStringLiteral("%1 %2\n").arg(out.copied).arg(out.first)
                        + table("SELECT quote(Value0), quote(value), quote(dec0) FROM fix_card WHERE card = '0006'", 3)
                        + u'\n'
                        + table("SELECT quote(a_chan_info), quote(dec_total) FROM fix_change WHERE card = '0006'", 2);
             }},
            {"change edit", "",
             [] {
                 const auto read = ReadCardForChange("0001");
                 if (!read)
                     return QStringLiteral("no card");
                 ChangeEntry e{.card = read->card, .name = read->name, .date = "2007-05-12", .valueBefore = read->value,
                               .amount = "100", .deptBefore = read->deptId, .dec = read->dec, .dec0 = read->dec0};
                 e.sno = scalar("SELECT sno FROM fix_change WHERE card = '0001'").toLongLong();
                 const SaveOutcome out = SaveValueIncrease(e);
                 // The value goes to 100 whatever it read: less the stored amount, plus the one typed.
                 return QStringLiteral("%1|%2|%3|%4 %5 %6\n").arg(read->value, read->dec, read->dec0).arg(out.saved).arg(
                            out.refusal, scalar("SELECT quote(value) FROM fix_card WHERE card = '0001'").toString());
             }},
            {"closing", "0\n",
             [this] {
                 const QString before = rowsText(LoadGeneralLedger({}));
                 dialogs_.answer(vbOK);
                 const MonthEndOutcome outcome = CloseMonth("qm01");
                 return QStringLiteral("%1\n").arg(int(outcome)) + before + QStringLiteral("\n--\n")
                        + rowsText(LoadGeneralLedger({})) + QStringLiteral("\n--\n")
                        + table("SELECT copy_month, dept_id, fix_code, quote(fix_value), quote(fix_add), quote(fix_dec),"
                                " quote(fix_value_add), quote(fix_dept_in), quote(fix_dept_out), quote(dec_total),"
                                " quote(dec_add), quote(dec_dec), quote(dec_plan) FROM fix_month ORDER BY 1, 2, 3", 13);
             }},
        };
    }
};

// Books holding odd texts show and write in every step what the same books holding their
// readings do: the depreciation list, the list of value changes, the vouchers, a card copy,
// an edit of a stored change and the month's closing.
class StoredTextTwinOf : public StoredTextTwin, public ::testing::WithParamInterface<size_t> {};

TEST_P(StoredTextTwinOf, EveryStepReadsAnOddTextAsTheBooksHoldingItsReading)
{
    {
        const auto& c = OddTexts[GetParam()];
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        lay(text);
        ASSERT_EQ(Money::fromVariant(scalar("SELECT a_chan_info FROM fix_change WHERE card = '0002'")).toText(4),
                  QString::fromLatin1(c.reading));
        for (const Step& step : steps()) {
            lay(text);
            const QString asText = outcomeOf(step.run);
            lay(text);
            holdReadings();
            const QString asReading = outcomeOf(step.run);
            EXPECT_EQ(asText.toStdString(), asReading.toStdString()) << step.name;
            EXPECT_TRUE(asText.startsWith(QString::fromLatin1(step.done))) << step.name << ": " << asText.toStdString();
        }
    }
}

// One test a text, each on its own clock.
INSTANTIATE_TEST_SUITE_P(OddTexts, StoredTextTwinOf, ::testing::Range(size_t(0), std::size(OddTexts)));

// What a closing cannot read, an amount beyond the money type, refuses it naming the card or
// the balance row and the column, and leaves the books as they were.
TEST_F(StoredTextTwin, AClosingThatCannotReadAnAmountNamesWhereItIs)
{
    const QString refused = QStringLiteral("存的“%1”超出金额能表示的范围，本月没有结帐。请改正该金额后再结帐。");
    const struct {
        const char* sql;
        const char* where;   // whose column
        const char* stored;
    } cases[] = {
        {"UPDATE fix_change SET a_chan_info = '1e400' WHERE card = '0002'", "卡片0002的a_chan_info", "1e400"},
        {"UPDATE fix_card SET dec0 = 9e15 WHERE card = '0003'", "卡片0003的dec0", "9E+15"},
        {"UPDATE fix_card SET dec = '-1 2 3e14' WHERE card = '0003'", "卡片0003的dec", "-1 2 3e14"},
        {"UPDATE fix_change SET dec_m = '1d16' WHERE card = '0005'", "卡片0005的dec_m", "1d16"},
        {"INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value, dec_dept_out)"
         " VALUES ('2007', '05', '02', '101', 0, '9 d15')",
         "部门“02”类别“101”的dec_dept_out", "9 d15"},
    };
    const auto books = [] {
        QString all;
        for (const char* t : {"fix_month", "fix_card", "fix_change", "acc_periods", "copys", "fix_copys", "fix_deprlist"}) {
            const QString name = QString::fromLatin1(t);
            all += table(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(name),
                         scalar("SELECT count(*) FROM pragma_table_info(?)", {name}).toInt())
                   + QStringLiteral("\n--\n");
        }
        return all;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        lay(QStringLiteral("5"));
        exec(QString::fromUtf8(c.sql));
        const QString before = books();
        dialogs_.clear();
        dialogs_.answer(vbOK);
        EXPECT_EQ(CloseMonth("qm01"), MonthEndOutcome::Refused);
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(c.where) + refused.arg(QString::fromUtf8(c.stored)));
        EXPECT_EQ(dialogs_.last().title, "提示信息");
        EXPECT_EQ(books(), before);
        EXPECT_EQ(CurMonth, "05");
    }
}

// Deleting a value change restores the value before it as stored: as it reads, where it
// holds a number; a before without one was never recorded.
TEST_F(StoredTextTwin, DeletingAValueChangeRestoresTheValueBeforeAsItReads)
{
    const struct {
        const char* before;
        const char* value;   // nullptr: refused
    } cases[] = {
        {"12 34", "1234.0"}, {"1,234.5", "1.0"}, {"-0", "0.0"}, {"&H10", "16.0"}, {"abc", nullptr}, {"", nullptr},
        {"1e400", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        lay(QStringLiteral("7"));
        exec("DELETE FROM fix_change WHERE card <> '0001'");
        exec("UPDATE fix_change SET b_chan_info = ?", {QString::fromUtf8(c.before)});
        const qint64 sno = scalar("SELECT sno FROM fix_change").toLongLong();
        dialogs_.clear();
        dialogs_.answer(c.value ? vbYes : vbOK);
        EXPECT_EQ(DeleteLastChange(ChangeKind::ValueIncrease, "0001", sno, "2007-05-10"), c.value != nullptr);
        EXPECT_EQ(scalar("SELECT quote(value) FROM fix_card WHERE card = '0001'").toString(),
                  c.value ? QString::fromLatin1(c.value) : QStringLiteral("7.0"));
        if (!c.value)
            EXPECT_EQ(dialogs_.last().text, "该变动没有记录变动前的数据，不能删除。");
    }
}

}  // namespace
}  // namespace zcgl
