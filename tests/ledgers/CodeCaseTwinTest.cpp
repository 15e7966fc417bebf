/*
 * Checks that codes match without regard to letter case: an account set that stores b1 where the
 * department list has B1 must give the same ledgers, tables, card lists and statistics. The
 * fixture fills a small database of cards, changes and month balances, and everyReport() reads it
 * into a list of named row sets. The first test takes that list, changes the case of the stored
 * codes in the database, takes the list again and compares the two by position. The second
 * rewrites the month balances alone and checks amounts worked out by hand. Reports are read from
 * the database at the time of the call, so the first list has to be taken before the codes change.
 */
#include "LedgerFixture.h"
#include "common/CodeCaseTwin.h"
#include "ledgers/AssetTables.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/GeneralLedger.h"
#include "ledgers/RegisterRows.h"
#include "ledgers/StateTable.h"
#include "queries/CardQuery.h"
#include "stats/CardFigures.h"

namespace zcgl {
namespace {

using Report = std::vector<QStringList>;

// Departments 01, 02 and B1 机房; classes 101, 102 > 10201 and X01 > X0101 汽车; the start
// month May closed, June open, with initial cards, an addition, a decrease, a value change,
// a transfer out of B1, one into it and depreciation in both months.
class CodeCaseTwin : public test::LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        useClassLevels();
        setPeriods(2007, "05", "2007", "06");
        exec("UPDATE acc_periods SET fix_flag = iif(copy_month = '05', 1, 0) WHERE copyyear = '2007'");
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('B1', '机房')");
        exec("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('X01', '运输', 1), ('X0101', '汽车', 0)");
        // Some of the names here and in the next table carry Latin letters, as in Idle or Buy购入,
        // because Chinese characters alone have no case that could differ.
        exec("INSERT INTO fix_used (code, used_type) VALUES ('1', '在用'), ('2', 'Idle')");
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('01', 'Buy购入', 'a'), ('03', 'Scrap报废', 'd'),"
             " ('06', '部门转移', 'b'), ('07', '原值调增', 'e')");
        // K1's 1050 is the 1000 of its month balance plus the increase of 50 dated 2007-06-15.
        addCard("K1", "X0101", "B1", "2007-04-20", 1050, 100, "Idle", "0");
        addCard("K2", "101", "01", "2007-04-20", 500, 0, "在用", "0");
        addCard("K3", "X0101", "B1", "2007-06-03", 300, 0, "Idle", "1");
        addCard("K4", "10201", "02", "2007-04-20", 800, 80, "在用", "0");
        addCard("K5", "101", "02", "2007-04-20", 200, 0, "Idle", "0");
        // The decrease is entered twice, on the card here and as a change row dated the same day
        // below, so that reports reading either table find it.
        exec("UPDATE fix_card SET dec_date = '2007-06-10', dec_type = 'Scrap报废' WHERE card = 'K4'");
        change({.card = "K1", .date = "2007-05-31", .flag = "g", .type = "计提折旧", .a = "10", .place = "B1"});
        change({.card = "K3", .date = "2007-06-03", .flag = "a", .type = "Buy购入", .a = "300", .place = "B1"});
        change({.card = "K4", .date = "2007-06-10", .flag = "d", .type = "Scrap报废", .a = "800", .decTotal = 80,
                .place = "02"});
        // In a transfer, a is the department the card goes to and b the one it leaves: K5 moves
        // from B1 to 02, and K2 below from 01 to B1.
        change({.card = "K5", .date = "2007-06-12", .flag = "b", .type = "部门转移", .a = "02", .b = "B1", .place = "02",
                .valueM = 200});
        change({.card = "K1", .date = "2007-06-15", .flag = "e", .type = "原值调增", .a = "50", .place = "B1"});
        change({.card = "K2", .date = "2007-06-20", .flag = "b", .type = "部门转移", .a = "B1", .b = "01", .place = "B1",
                .valueM = 500, .decM = 5});
        for (const auto& [card, dept, amount] :
             {std::tuple{"K1", "B1", "10"}, {"K2", "01", "5"}, {"K5", "02", "2"}})
            change({.card = card, .date = "2007-06-30", .flag = "g", .type = "计提折旧", .a = amount, .place = dept});
        for (const char* m : {"05", "06"}) {
            // June opens with May's 100 plus the 10 of depreciation booked for K1 on 2007-05-31.
            const double k1Depr = QByteArray(m) == "05" ? 100 : 110;
            month({.year = "2007", .month = m, .dept = "B1", .code = "X0101", .value = 1000, .decTotal = k1Depr,
                   .decPlan = 10});
            month({.year = "2007", .month = m, .dept = "01", .code = "101", .value = 500});
            month({.year = "2007", .month = m, .dept = "02", .code = "10201", .value = 800, .decTotal = 80});
            // This is K5, still under B1 in both months because it moves to 02 only on June 12. K3
            // has no balance row, as it is added on June 3, after the month has opened.
            month({.year = "2007", .month = m, .dept = "B1", .code = "101", .value = 200});
        }
    }

    void addCard(const char* no, const char* code, const char* dept, const char* added, double value, double dec0,
                 const char* used, const char* state)
    {
        // The bound values follow the order of the question marks; the amount is given twice, once
        // for Value0 and once for value. The asset name is made from the card number, so K1
        // becomes 资产K1.
        exec("INSERT INTO fix_card (card, code, Dept_Id, add_date, Value0, value, dec0, used_type, add_type, fix_state,"
             " numb, year_total, e_name, E_Unit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Buy购入', ?, 1, 60, ?, '台')",
             {QString::fromUtf8(no), QString::fromUtf8(code), QString::fromUtf8(dept), QString::fromUtf8(added), value,
              value, dec0, QString::fromUtf8(used), QString::fromUtf8(state), QStringLiteral("资产") + QString::fromUtf8(no)});
    }

    // Every ledger and table of the set, each under its name, asked for codes as the lists spell them.
    static std::vector<std::pair<QString, Report>> everyReport()
    {
        // The reports are added in a fixed order, which lets two runs be compared index by index.
        std::vector<std::pair<QString, Report>> out;
        const auto add = [&](const QString& name, const Report& rows) { out.emplace_back(name, rows); };
        for (const char* m : {"05", "06"}) {
            const QString month = QString::fromLatin1(m);
            // Three views with three level settings each make nine choices a month, and both the
            // summary and the analysis are taken for each.
            for (int view = 0; view < 3; ++view)
                for (const auto& [level, deepest] : {std::pair{1, false}, {2, false}, {1, true}}) {
                    const QString at = QStringLiteral(" %1 view %2 level %3%4").arg(month).arg(view).arg(level).arg(
                        deepest ? QStringLiteral(" deepest") : QString());
                    add(QStringLiteral("汇总表") + at, LoadSummaryTable({view, QStringLiteral("2007"), month, level, deepest}));
                    add(QStringLiteral("分析表") + at,
                        LoadAnalysisTable({view, QStringLiteral("2007"), month, level, deepest}));
                }
            add(QStringLiteral("变动表 ") + month, LoadChangeStatement(QStringLiteral("2007"), month));
        }
        for (const bool over : {true, false})
            add(QStringLiteral("役龄表 %1").arg(over), LoadAgeRows(over, QStringLiteral("2007.06")));
        for (const auto& [code, dept] : {std::pair{"", ""}, {"X0101", ""}, {"", "B1"}, {"X0101", "B1"}, {"101", "B1"}}) {
            const QString c = QString::fromLatin1(code), d = QString::fromLatin1(dept);
            // The test looks one of these names up as text: an empty code with department B1 gives
            // "明细账 /B1", so a change of this pattern must be made there too.
            const QString at = QStringLiteral(" %1/%2").arg(c, d);
            add(QStringLiteral("总账") + at, LoadGeneralLedger({c, d}));
            // The detail ledger takes the department before the class, the other way round from
            // the general ledger above; both are strings, so a swap would still compile. A ledger
            // that cannot be made becomes an empty report, which differs from one with rows when
            // the runs are compared.
            add(QStringLiteral("明细账") + at, LoadDetailLedger({d, c, 2007, 2007, QStringLiteral("05"), QStringLiteral("06")})
                                                     .value_or(Report{}));
            add(QStringLiteral("情况表") + at,
                LoadStateTable({c, c, QStringLiteral("2007-05-01"), QStringLiteral("2007-06-30"), d, 1}));
        }
        // The card list under every condition that names a code, as the dialog's lists offer them.
        const auto cards = [](const std::function<void(CardQueryFields&)>& set) {
            CardQueryFields f;
            set(f);
            return LoadCardQuery(BuildCardWhere(f)).rows;
        };
        add(QStringLiteral("卡片 all"), cards([](CardQueryFields&) {}));
        add(QStringLiteral("卡片 dept"), cards([](CardQueryFields& f) { f.dept = QStringLiteral("B1 机房"); }));
        add(QStringLiteral("卡片 class"), cards([](CardQueryFields& f) { f.fixType = QStringLiteral("X01 运输"); }));
        add(QStringLiteral("卡片 used"), cards([](CardQueryFields& f) { f.used = QStringLiteral("Idle"); }));
        add(QStringLiteral("卡片 added"), cards([](CardQueryFields& f) { f.way = QStringLiteral("Buy购入"); }));
        // With change set to Decrease, way names a kind of decrease; the condition before this one
        // leaves change at its default and names a kind of addition.
        add(QStringLiteral("卡片 decreased"), cards([](CardQueryFields& f) {
                f.change = CardQueryFields::Decrease;
                f.way = QStringLiteral("Scrap报废");
            }));
        add(QStringLiteral("统计 cards"), Report{stats::CardFigures()});
        for (const auto& [from, to] : {std::pair{"", ""}, {"X01", "X0101"}})
            add(QStringLiteral("登记簿 %1-%2").arg(QString::fromLatin1(from), QString::fromLatin1(to)),
                ComputeRegister({QStringLiteral("2007"), QStringLiteral("05"), QStringLiteral("2007"), QStringLiteral("06"),
                                 QString::fromLatin1(from), QString::fromLatin1(to)}));
        return out;
    }
};

// The same account set with its referenced codes in the other case reads the same in every
// ledger and table: a card stored under "b1" counts in 机房 and under "x0101" in 汽车, and
// K2's transfer into "b1" comes into 机房's detail ledger.
TEST_F(CodeCaseTwin, EveryLedgerAndTableReadsTheSame)
{
    // Cards of the national classes the statistics count: a car, and a class below 00105.
    exec("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('001030201', '轿车', 0), ('00105A', '家具', 0)");
    addCard("K6", "001030201", "02", "2007-04-20", 150000, 0, "Idle", "0");
    // The letter in 00105A gives this class a case to change, which the all-digit 001030201 does
    // not have.
    addCard("K7", "00105A", "01", "2007-04-20", 26000, 0, "在用", "0");
    const auto asListed = everyReport();
    // Two empty card lists would compare equal and prove nothing, so each must list a card first;
    // a single row counts as none.
    for (const auto& [name, rows] : asListed)
        if (name.startsWith(QStringLiteral("卡片 ")))
            EXPECT_GT(rows.size(), 1u) << name.toStdString() << " lists no card to compare";
    const auto figures = std::find_if(asListed.begin(), asListed.end(),
                                      [](const auto& r) { return r.first.startsWith(QStringLiteral("统计 ")); });
    ASSERT_NE(figures, asListed.end());
    // Amounts are in units of 10 000: K6's 150000 reads 15, K7's 26000 reads 2.6, and together
    // they make 17.6.
    EXPECT_EQ(figures->second.front().join(u'|'), QStringLiteral("|17.6|||15||2.6||1|1|")) << "K6 and K7 counted";
    const auto machineRoom = std::find_if(asListed.begin(), asListed.end(),
                                          [](const auto& r) { return r.first == QStringLiteral("明细账 /B1"); });
    ASSERT_NE(machineRoom, asListed.end());
    // Column 1 holds the card number; value() gives an empty string for a row too short to have
    // one.
    const auto k2 = std::find_if(machineRoom->second.begin(), machineRoom->second.end(),
                                 [](const QStringList& row) { return row.value(1) == QStringLiteral("K2"); });
    ASSERT_NE(k2, machineRoom->second.end());
    // Columns 4 to 6 are the quantity, the amount coming in and the amount going out, so K2
    // arrives as one piece of 500.
    EXPECT_EQ(k2->mid(4, 3), QStringList({"1", "500", "0"})) << "K2 comes into 机房";
    test::FlipReferencedCodeCase();
    // Proves that the codes really changed, as the comparison below would pass just as well on
    // untouched data. BINARY makes the match exact, and the two cards are K1 and K3, the ones
    // stored under B1.
    ASSERT_EQ(scalar("SELECT count(*) FROM fix_card WHERE Dept_Id = 'b1' COLLATE BINARY").toInt(), 2);
    const auto flipped = everyReport();
    // Stops here on a difference in length, since the loop uses one index for both lists.
    ASSERT_EQ(asListed.size(), flipped.size());
    for (size_t i = 0; i < asListed.size(); ++i)
        EXPECT_EQ(flipped[i].second, asListed[i].second) << asListed[i].first.toStdString();
}

// K1 of 1 000.00 stored under "b1" beside K2 of 500.00 under 01, and its class stored "x0101":
// the department summary and analysis count both, the class summary counts K1 under 汽车.
TEST_F(CodeCaseTwin, CardsUnderAnotherCaseCountInTheirDepartmentAndClass)
{
    // AND binds before OR, so the rows kept in each month are K1's 1000 under B1 and X0101 and
    // K2's 500 under 01, which makes the total of 1500.
    exec("DELETE FROM fix_month WHERE NOT (dept_id = 'B1' AND fix_code = 'X0101' OR dept_id = '01')");
    // The department and class lists keep B1 and X0101, so names and groups are found only if the
    // match ignores case.
    exec("UPDATE fix_month SET dept_id = 'b1', fix_code = 'x0101' WHERE dept_id = 'B1'");
    const auto opening = [](const Report& rows, const char* name) {
        for (const QStringList& row : rows)
            if (row[0] == QString::fromUtf8(name))
                return row[1];
        // A row that is not there yields this word, so the failed comparison shows it in place of
        // an amount.
        return QStringLiteral("missing");
    };
    const Report summary = LoadSummaryTable({0, QStringLiteral("2007"), QStringLiteral("06")});
    EXPECT_EQ(opening(summary, "机房"), QStringLiteral("1000.00"));
    EXPECT_EQ(opening(summary, "合 计"), QStringLiteral("1500.00"));
    // Level 2 is asked for because 汽车 is X0101, one step below X01.
    const Report byClass = LoadSummaryTable({2, QStringLiteral("2007"), QStringLiteral("06"), 2, false});
    EXPECT_EQ(opening(byClass, "汽车"), QStringLiteral("1000.00"));
    EXPECT_EQ(opening(byClass, "合 计"), QStringLiteral("1500.00"));
    const Report analysis = LoadAnalysisTable({1, QStringLiteral("2007"), QStringLiteral("06"), 1, false});
    QStringList subtotals;
    for (const QStringList& row : analysis)
        if (row[1] == QStringLiteral("小计"))
            subtotals << row[2];
    // One subtotal per department, 01 before B1; the analysis writes amounts with a thousands
    // separator, the summary above without.
    EXPECT_EQ(subtotals, QStringList({QStringLiteral("500.00"), QStringLiteral("1,000.00")}));
    EXPECT_EQ(analysis.back()[2], QStringLiteral("1,500.00"));
}

}  // namespace
}  // namespace zcgl
