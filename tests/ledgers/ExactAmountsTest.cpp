#include <functional>

#include "LedgerFixture.h"
#include "card/CardStore.h"
#include "ledgers/AssetTables.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/GeneralLedger.h"
#include "ledgers/RegisterRows.h"
#include "ledgers/StateTable.h"
#include "periodic/DeprList.h"
#include "periodic/MonthEnd.h"
#include "queries/CardQuery.h"
#include "shell/Rights.h"
#include "platform/DbError.h"
#include "platform/Money.h"

namespace zcgl {
namespace {

// One figure of each report on the same books, as the report shows it.
struct Report {
    const char* name;
    std::function<QString()> figure;
};

QString LastCell(const std::vector<QStringList>& rows, int column)
{
    return rows.empty() ? QStringLiteral("(none)") : rows.back().value(column);
}

// The open month is 2007.03 and the calendar is 2007's; 2007.02 is closed.
class ExactAmounts : public test::LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        useClassLevels();
        setPeriods(2007, "01", "2007", "03");
        addCalendarYear(2007);
    }

    void cardWith(const QString& no, const QString& added, const QString& value, const QString& dec0 = "0",
                  const QString& decDate = QString())
    {
        exec("INSERT INTO fix_card (card, code, Dept_Id, add_date, dec_date, e_name, value, dec0, year_total)"
             " VALUES (?, '101', '01', ?, ?, '资产', ?, ?, 120)",
             {no, added, decDate.isEmpty() ? QVariant() : QVariant(decDate), value.toDouble(), dec0.toDouble()});
    }

    // Register, ledgers and tables over the whole span, each read where its figure is: the
    // value balance, or what the table shows of the cards' value (the analysis of the
    // closed month's balances, the net value of the cards in service, the depreciation
    // list's `column`).
    static std::vector<Report> Reports(int deprListColumn, int ageColumn)
    {
        return {
            {"register", [] { return LastCell(ComputeRegister({"2007", "01", "2007", "03", "", ""}), 10); }},
            {"general ledger", [] { return LastCell(LoadGeneralLedger({}), 4); }},
            {"detail ledger",
             [] { return LastCell(LoadDetailLedger({"", "", 2007, 2007, "01", "03"}).value(), 7); }},
            {"summary", [] { return LastCell(LoadSummaryTable({0, "2007", "03"}), 4); }},
            {"situation", [] { return LoadStateTable({"", "", "2007-03-01", "2007-03-31", "", 1}).front().value(14); }},
            {"analysis", [] { return LastCell(LoadAnalysisTable({1, "2007", "02"}), 2); }},
            {"age", [ageColumn] { return LastCell(LoadAgeRows(false, "2007.03"), ageColumn); }},
            {"depreciation list", [deprListColumn] { return LastCell(DeprListRows("2007", "02"), deprListColumn); }},
        };
    }

    // `n` cards of 9 999 999 999 999.99 added in the open month, the closed month's
    // balances and the depreciation rows carrying the same values.
    void thirteenPlaceBooks(int n)
    {
        const QString value = QStringLiteral("9999999999999.99");
        for (int i = 0; i < n; ++i) {
            const QByteArray no = QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
            cardWith(QString::fromUtf8(no), "2006-06-01", value);
            change({.card = no.constData(), .date = "2007-03-10", .flag = "a", .type = "购入", .a = "9999999999999.99",
                    .place = "01"});
            change({.card = no.constData(), .date = "2007-02-28", .flag = "g", .type = "计提折旧", .a = "0",
                    .b = "9999999999999.99", .place = "01"});
            const QByteArray dept = "D" + no;   // a month's balance is one row a department and class
            month({.year = "2007", .month = "02", .dept = dept.constData(), .code = "101", .value = value.toDouble()});
        }
    }
};

// 0.1 + 0.2 - 0.3 is not 0 in binary doubles: every report adds exactly and shows the
// balance back at zero as it shows zero (the analysis, whose total is then 0, nothing).
TEST_F(ExactAmounts, ABalanceBackToZeroShowsZeroInEveryReport)
{
    cardWith("Z1", "2007-03-05", "0");
    change({.card = "Z1", .date = "2007-03-05", .flag = "a", .type = "购入", .a = "0.1", .place = "01"});
    change({.card = "Z1", .date = "2007-03-06", .flag = "e", .type = "原值调增", .a = "0.2", .place = "01"});
    change({.card = "Z1", .date = "2007-03-07", .flag = "e", .type = "原值调减", .a = "0.3", .place = "01"});
    month({.year = "2007", .month = "02", .dept = "01", .code = "101", .value = 0.1});
    month({.year = "2007", .month = "02", .dept = "02", .code = "101", .value = 0.2});
    month({.year = "2007", .month = "02", .dept = "01", .code = "10201", .value = -0.3});
    // A card in service depreciated to nothing (0.3 less 0.1 + 0.2), and a month's
    // depreciation with a write-back that adds up to nothing.
    cardWith("Z2", "2006-01-01", "0.3", "0.1");
    cardWith("Z3", "2006-01-01", "0", "0", "2006-12-01");
    cardWith("Z4", "2006-01-01", "0", "0", "2006-12-01");
    change({.card = "Z2", .date = "2007-02-28", .flag = "g", .type = "计提折旧", .a = "0.2", .b = "0.3"});
    change({.card = "Z3", .date = "2007-02-28", .flag = "g", .type = "计提折旧", .a = "0.1"});
    change({.card = "Z4", .date = "2007-02-28", .flag = "g", .type = "计提折旧", .a = "-0.3"});

    const std::map<std::string, QString> expected{
        {"register", "0"}, {"general ledger", "0"}, {"detail ledger", "0"},   {"summary", "0"},
        {"situation", "0"}, {"analysis", "(none)"}, {"age", "0"}, {"depreciation list", "0"}};
    for (const Report& r : Reports(3, 8))
        EXPECT_EQ(r.figure(), expected.at(r.name)) << r.name;
}

// 50 × 9 999 999 999 999.99 is 499 999 999 999 999.50 to the cent in every report, in
// the report's own way of writing amounts; a double of 15 digits would show 5E14.
TEST_F(ExactAmounts, ThirteenPlaceValuesAddUpToTheCentInEveryReport)
{
    thirteenPlaceBooks(50);
    const std::map<std::string, QString> expected{{"register", "499999999999999.5"},
                                                  {"general ledger", "499999999999999.50"},
                                                  {"detail ledger", "499999999999999.5"},
                                                  {"summary", "499999999999999.50"},
                                                  {"situation", "499999999999999.5"},
                                                  {"analysis", "499,999,999,999,999.50"},
                                                  {"age", "499999999999999.50"},
                                                  {"depreciation list", "499999999999999.5"}};
    for (const Report& r : Reports(2, 6))
        EXPECT_EQ(r.figure(), expected.at(r.name)) << r.name;
}

// A stored amount with a fifth decimal, as another program may leave it (0.04495, a hair
// below its tie), reads in every report as the card form reads it, 0.0450, not 0.0449.
TEST_F(ExactAmounts, AFifthDecimalReadsAsTheCardFormReadsItInEveryReport)
{
    ASSERT_EQ(Money::fromDouble(0.04495).toText(4), "0.0450");   // the card form's reading
    cardWith("F1", "2006-06-01", "0.04495");
    change({.card = "F1", .date = "2007-03-10", .flag = "a", .type = "购入", .a = "0.04495", .place = "01"});
    change({.card = "F1", .date = "2007-02-28", .flag = "g", .type = "计提折旧", .a = "0", .b = "0.04495", .place = "01"});
    month({.year = "2007", .month = "02", .dept = "DF1", .code = "101", .value = 0.04495});
    const std::map<std::string, QString> expected{{"register", "0.045"},       {"general ledger", "0.05"},
                                                  {"detail ledger", "0.045"},  {"summary", "0.05"},
                                                  {"situation", "0.045"},      {"analysis", "0.05"},
                                                  {"age", "0.05"},             {"depreciation list", "0.045"}};
    for (const Report& r : Reports(2, 6))
        EXPECT_EQ(r.figure(), expected.at(r.name)) << r.name;
}

// Amounts an older program stored as odd texts read as the dialect's val() reads them, on
// their decimal value, whether a statement adds them or the program does: blanks count for
// nothing, D opens an exponent and no double rounds what follows the fourth decimal.
TEST_F(ExactAmounts, AmountsStoredAsOddTextsReadAlikeInEveryReport)
{
    cardWith("T1", "2006-06-01", "1000");
    change({.card = "T1", .date = "2007-01-31", .flag = "g", .type = "计提折旧", .a = "1 2.5", .b = "1 000", .place = "01"});
    change({.card = "T1", .date = "2007-02-28", .flag = "g", .type = "计提折旧", .a = "2 0", .b = "1 000", .place = "01"});
    cardWith("T2", "2007-03-05", "1334.3766");
    change({.card = "T2", .date = "2007-03-05", .flag = "a", .type = "购入", .a = "1 2 3 4.5", .place = "01"});
    change({.card = "T2", .date = "2007-03-06", .flag = "e", .type = "原值调增", .a = "1d2", .place = "01"});
    change({.card = "T2", .date = "2007-03-07", .flag = "e", .type = "原值调减", .a = "0.123449999999999999",
            .place = "01"});
    const std::map<std::string, QString> expected{
        {"register", "1334.3766"}, {"general ledger", "1334.38"}, {"detail ledger", "1334.3766"},
        {"summary", "1334.38"},    {"situation", "1334.3766"},    {"depreciation list", "32.5"}};
    for (const Report& r : Reports(4, 6))
        if (expected.count(r.name))
            EXPECT_EQ(r.figure(), expected.at(r.name)) << r.name;
    // The depreciation list reads February's row in C++ and January's in a statement; the
    // detail ledger adds both in a statement.
    EXPECT_EQ(LastCell(LoadDetailLedger({"", "", 2007, 2007, "01", "02"}).value(), 9), "32.5");
}

// The same stored doubles, as another unit's file may hold them, read alike in the card
// editor, the card list and the ledgers: the value 0.04495 as 0.05, the opening depreciation
// 12.34565 as 12.35.
TEST_F(ExactAmounts, TheCardFormAndTheCardListReadAFifthDecimalAsTheLedgersDo)
{
    cardWith("F1", "2006-06-01", "0.04495", "12.34565");
    exec("UPDATE fix_card SET CardCode = 'NO.F1', Value0 = value WHERE card = 'F1'");
    ASSERT_EQ(scalar("SELECT Value0 = 0.04495 AND dec0 = 12.34565 FROM fix_card").toInt(), 1) << "raw doubles stored";
    change({.card = "F1", .date = "2007-03-10", .flag = "a", .type = "购入", .a = "0.04495", .place = "01"});
    month({.year = "2007", .month = "02", .dept = "01", .code = "101", .value = 0.04495});

    CardForm form;
    CardStatus status;
    ASSERT_TRUE(LoadCardForm("NO.F1", form, status));
    const CardQueryResult list = LoadCardQuery(QString());
    ASSERT_EQ(list.count, 1);
    const QStringList& row = list.rows.front();
    const QStringList values{form.value0, form.monthValue, row[4], row[9], LastCell(LoadGeneralLedger({}), 4),
                             LastCell(LoadSummaryTable({0, "2007", "03"}), 4)};
    EXPECT_EQ(values, QStringList(6, "0.05")) << "card form, card list, general ledger, summary";
    EXPECT_EQ(QStringList({form.dec0, row[16], list.rows.back()[16]}), QStringList(3, "12.35"))
        << "card form, card list and its total";
}

// 93 such cards pass what the money type holds: every report refuses with error 6
// instead of rounding or writing an exponent.
TEST_F(ExactAmounts, ASumBeyondTheMoneyTypeIsOverflowInEveryReport)
{
    thirteenPlaceBooks(93);
    for (const Report& r : Reports(2, 6)) {
        try {
            const QString shown = r.figure();
            ADD_FAILURE() << r.name << " showed " << shown.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), 6) << r.name;
            EXPECT_EQ(e.description(), "溢出。") << r.name;
        }
    }
}

// 49, then 50 cards of 9 999 999 999 999.99, seven to a department, closed by month-end
// closing: the closed balances the general ledger, summary and change statement read are
// the exact sums, as the detail ledger, register and situation table add up the cards.
QString closingOfChangeStatement(const std::vector<QStringList>& rows)
{
    for (const QStringList& row : rows)
        if (row.value(0) == QStringLiteral("四. 固定资产期末原值"))
            return row.value(1);
    return {};
}

TEST_F(ExactAmounts, ClosedThirteenPlaceBalancesAreTheExactSums)
{
    signIn();
    CurFunId = QStringLiteral("qm01");
    exec("INSERT INTO fix_copys (ifdec, cur_month, Start_Flag) VALUES (-1, '03', 0)");
    exec("UPDATE copys SET cur_year = '2007', cur_month = '03'");   // the file's open month, as the session's
    CurYear = QStringLiteral("2007");
    CurMonth = QStringLiteral("03");
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('01', '购入', 'a')");
    for (int d = 0; d < 8; ++d)
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES (?, ?)",
             {QStringLiteral("D%1").arg(d), QStringLiteral("部门%1").arg(d)});
    const auto addCards = [this](int first, int count, const QString& date) {
        for (int i = first; i < first + count; ++i) {
            const QString card = QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')), dept = QStringLiteral("D%1").arg(i / 7);
            exec("INSERT INTO fix_card (card, code, Dept_Id, add_date, e_name, Value0, value, dec0, year_total)"
                 " VALUES (?, '101', ?, ?, '资产', 9999999999999.99, 9999999999999.99, 0, 120)",
                 {card, dept, date});
            exec("INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, a_e_place, fix_state,"
                 " copyyear, copy_month) VALUES (?, ?, 'a', '购入', '9999999999999.99', ?, 1, '2007', ?)",
                 {card, date, dept, date.mid(5, 2)});
        }
    };
    const auto close = [this](int month) {
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, ?, 0)", {month});
        dialogs_.answer(vbOK);
        EXPECT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done) << dialogs_.last().text.toStdString();
    };
    const auto figures = [](const QString& m) {
        const QString last = QDate(2007, m.toInt(), 1).addMonths(1).addDays(-1).toString(Qt::ISODate);
        return std::map<std::string, QString>{
            {"register", LastCell(ComputeRegister({"2007", "01", "2007", m, "", ""}), 10)},
            {"general ledger", LastCell(LoadGeneralLedger({}), 4)},
            {"detail ledger", LastCell(LoadDetailLedger({"", "", 2007, 2007, "01", m}).value(), 7)},
            {"summary", LastCell(LoadSummaryTable({0, "2007", m}), 4)},
            {"change statement", closingOfChangeStatement(LoadChangeStatement("2007", m))},
            {"situation", LoadStateTable({"", "", "2007-" + m + "-01", last, "", 1}).front().value(14)},
        };
    };

    addCards(0, 49, "2007-03-10");
    close(3);
    ASSERT_EQ(CurMonth, "04");
    for (const auto& [name, shown] : figures("04"))
        EXPECT_EQ(shown, "489999999999999.51") << name;

    addCards(49, 1, "2007-04-10");
    close(4);
    ASSERT_EQ(CurMonth, "05");
    const std::map<std::string, QString> fifty{{"register", "499999999999999.5"}, {"general ledger", "499999999999999.50"},
                                               {"detail ledger", "499999999999999.5"}, {"summary", "499999999999999.50"},
                                               {"change statement", "499999999999999.5"},
                                               {"situation", "499999999999999.5"}};
    for (const auto& [name, shown] : figures("05"))
        EXPECT_EQ(shown, fifty.at(name)) << name;
}

}  // namespace
}  // namespace zcgl
