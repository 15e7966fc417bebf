/*
 * Follows census records through their whole path against the fixture's database:
 * FetchCensusAssets copies a unit's records from a FakeCensus into ZcPcIn, ListCensusRows turns
 * the staged rows into grid rows, ApplyCensusEdit and CheckCensusInput work on those, and
 * CreateCensusCards writes fix_card and fix_month and marks the staged rows with IfIn. The tests
 * read the tables back with SQL, so they judge what was stored as well as what was returned.
 * Message boxes go to the shared dialogs_, where an answer has to be queued before the call that
 * shows the box. Several tests run a list of cases on one database, so rows left by one case are
 * still there for the next unless the loop deletes them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CardGenFixture.h"
#include "FakeCensus.h"
#include "cardgen/CensusCards.h"
#include "cardgen/CensusStaging.h"
#include "platform/DbError.h"
#include "support/ErrorOf.h"

namespace zcgl::test {

namespace {

// A default QVariant is a null. It stands for an empty census field in the fake records and binds
// as SQL NULL in the statements.
const QVariant Null;

}  // namespace

class CensusTest : public CardGenFixture {
protected:
    // Gives the staged row as eleven texts in the order of the SELECT, so callers index it: 1 is
    // code, 3 used_type, 5 Dept_Id, 6 Value0, 7 dec0, 9 fix_dj. The lookup goes by AssetCode
    // alone, without the unit, so a test that uses it should keep its asset codes distinct across
    // units.
    QStringList staged(const QString& asset)
    {
        // A missing Value0 is turned into the word null, so that a row without an amount can be
        // told from one whose amount is 0.
        const auto rows = DataConn->ColumnTexts(
            "SELECT TypeCode, code, E_Type, used_type, add_type, Dept_Id, ifnull(Value0,'null'), dec0, numb, fix_dj, "
            "IfIn FROM ZcPcIn WHERE AssetCode=?",
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {asset});
        // An asset that was not staged gives an empty list, which the cases write as {}.
        return rows.empty() ? QStringList() : rows[0];
    }
    // A staged row as the grid lists it, made ready for cards.
    static QStringList ready(const QString& asset, const QString& numb, const QString& price, const QString& amount,
                             const QString& depr)
    {
        // The eighteen cells stand in the order of the CensusCol positions, beginning with the
        // tick and the carded mark and ending with type and asset code. The card date 2007-04-30
        // is the last day before the start date 2007-05-01, so it passes the date check; the type
        // T1 matches what stage() inserts, which the run needs to find the row to mark.
        return {"True", "0", "01001", "房子", "2007-01-02", "", "2007-04-30", "规格", "间", "使用中", "购入",
                "01", numb, price, amount, depr, "T1", asset};
    }
    // Puts in the bare key of a row. The cards take their figures from the grid rows that ready()
    // builds, so the staged row is needed here just to be found and marked.
    void stage(const QString& asset)
    {
        exec("INSERT INTO ZcPcIn (UnitCode, TypeCode, AssetCode) VALUES ('U1','T1',?)", {asset});
    }
};

TEST_F(CensusTest, TheFetchMapsEachKindOfCensusAsset)
{
    FakeCensus census;
    // Buildings carry their value in ten thousands of yuan: 12.5 becomes 125000, as both amount
    // and unit price, with a quantity of 1.
    census.add("Pc_FwJz", "U1", "B1", "101", {{"summ", 12.5}});
    census.add("Pc_FwJz", "U2", "B9", "101", {{"summ", 1}});   // another unit
    // The amount is 100 × 2 = 200 and the present value 0.01 × 10000 = 100, so the depreciation is
    // 200 - 100 = 100.
    census.add("Pc_Cl", "U1", "V1", "201", {{"price", 100}, {"assetnum", 2}, {"nowm", 0.01}, {"assespec", "轿车"}});
    // Here the present value, 0.05 × 10000 = 500, is above the amount of 200. The depreciation is
    // then 0, not -300.
    census.add("Pc_Cl", "U1", "V2", "201", {{"price", 100}, {"assetnum", 2}, {"nowm", 0.05}});
    // A vehicle with a count of 0 is not staged.
    census.add("Pc_Cl", "U1", "V3", "201", {{"price", 100}, {"assetnum", 0}});
    // The count is good, but price, old value and present value give no amount, so this vehicle is
    // not staged either.
    census.add("Pc_Cl", "U1", "V4", "201", {{"price", Null}, {"assetnum", 3}, {"oldm", 0}, {"nowm", Null}});
    // A null count is treated as not above 0, so the vehicle is left out although it has a price.
    census.add("Pc_Cl", "U1", "V5", "201", {{"price", 10}, {"assetnum", Null}});
    // Equipment without a price takes its amount from the present value: 3 × 10000 = 30000. The
    // next row has a present value of 0 and falls back on the old value, 5 × 10000 = 50000; the
    // one after has neither and is staged with a null amount.
    census.add("Pc_SbQc", "U1", "E1", "301", {{"price", 0}, {"assetnum", 1}, {"oldm", 5}, {"nowm", 3}});
    census.add("Pc_SbQc", "U1", "E2", "301", {{"price", 0}, {"assetnum", 1}, {"oldm", 5}, {"nowm", 0}});
    census.add("Pc_SbQc", "U1", "E3", "301", {{"price", 0}, {"assetnum", 0}, {"oldm", 0}, {"nowm", 0}});
    // A repeated unit, type and asset code adds nothing: the first record's figures stay, and the
    // row is not counted.
    census.add("Pc_SbQc", "U1", "E1", "301", {{"price", 9}, {"assetnum", 9}});   // the same key again
    // Land is staged under type 002 whatever type the census gives. The two L1 records, 999 and
    // 888, therefore fall on the same key, and the first one, 0.3 × 10000 = 3000, is kept.
    census.add("Pc_Td", "U1", "L1", "999", {{"pcm", 0.3}});
    census.add("Pc_Td", "U1", "L1", "888", {{"pcm", 7}});
    // A null land value is staged as 0, unlike equipment without any value. The quote in the code
    // checks that it reaches the SQL as plain text.
    census.add("Pc_Td", "U1", "L'2", "999", {{"pcm", Null}});

    QStringList steps;
    // Eight rows: B1, V1, V2, E1, E2, E3, L1 and L'2. Three vehicles, two repeated keys and the
    // other unit's building are not in the count.
    EXPECT_EQ(FetchCensusAssets(census, "U1", [&](const QString& s) { steps << s; }), 8);
    // One step is reported for each asset table, in the order buildings, vehicles, equipment,
    // land. Other tests here lean on land being last.
    EXPECT_EQ(steps, (QStringList{"请捎候，正在取房屋建筑类资产。。。。。。", "请捎候，正在取车辆资产。。。。。。",
                                  "请捎候，正在取设备器材资产。。。。。。", "请捎候，正在取土地资产。。。。。。"}));
    const struct {
        const char* asset;
        QStringList row;   // TypeCode code E_Type used add dept Value0 dec0 numb fix_dj IfIn
    } cases[] = {
        {"B1", {"101", "101", "", "使用中", "", "", "125000", "0", "1", "125000", "0"}},
        {"V1", {"201", "201", "轿车", "使用中", "", "", "200", "100", "2", "100", "0"}},
        {"V2", {"201", "201", "", "使用中", "", "", "200", "0", "2", "100", "0"}},
        {"V3", {}},
        {"V4", {}},
        {"V5", {}},
        {"E1", {"301", "301", "", "使用中", "", "", "30000", "0", "1", "0", "0"}},
        {"E2", {"301", "301", "", "使用中", "", "", "50000", "0", "1", "0", "0"}},
        {"E3", {"301", "301", "", "使用中", "", "", "null", "0", "0", "0", "0"}},
        {"L1", {"002", "002", "", "使用中", "", "", "3000", "0", "1", "3000", "0"}},
        {"L'2", {"002", "002", "", "使用中", "", "", "0", "0", "1", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asset);
        EXPECT_EQ(staged(c.asset), c.row);
    }
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE UnitCode<>'U1'"), 0);

    // A second fetch leaves staged rows alone, even with new census figures, and adds the new.
    exec("UPDATE ZcPcIn SET Dept_Id='01', IfIn=1 WHERE AssetCode='B1'");
    // Changes B1's census value after it was staged. If the fetch updated existing rows, the
    // 125000 checked below would turn into 990000.
    census.tables["Pc_FwJz"][0]["summ"] = 99.0;
    census.add("Pc_FwJz", "U1", "B2", "101", {{"summ", 1}});
    // The result counts newly added rows, so B2 alone gives 1.
    EXPECT_EQ(FetchCensusAssets(census, "U1"), 1);
    EXPECT_EQ(staged("B1")[6], "125000");
    EXPECT_EQ(staged("B1")[5], "01");

    const auto listed = ListCensusRows("U1");
    // The eight rows of the first fetch and B2 of the second.
    ASSERT_EQ(listed.size(), 9u);
    // The list is ordered by type and then asset code: both 002 land rows come before type 101,
    // and L'2 before L1 because the quote sorts before a digit. A fresh row is unticked, has its
    // type code as class, and leaves dates, source and department blank.
    EXPECT_EQ(listed[0], (QStringList{"False", "0", "002", "L'2名", "", "", "", "", "", "使用中", "", "", "1", "0", "0", "0",
                                      "002", "L'2"}));
    EXPECT_EQ(listed[2][CensusCol::AssetCode], "B1");
    // The carded cell shows the IfIn mark that the UPDATE above set.
    EXPECT_EQ(listed[2][CensusCol::Carded], "1");
}

// Amounts in ten thousands of yuan become yuan exactly, then go to four places.
TEST_F(CensusTest, TenThousandsOfYuanAreMultipliedExactly)
{
    FakeCensus census;
    census.add("Pc_FwJz", "U1", "B1", "101", {{"summ", 67.77004}});
    // 0.123456789 × 10000 = 1234.56789, which is rounded to 1234.5679.
    census.add("Pc_Td", "U1", "L1", "002", {{"pcm", 0.123456789}});
    // 1.00000005 × 10000 = 10000.0005 needs all four places; rounding before the multiplication
    // would lose the last digit.
    census.add("Pc_SbQc", "U1", "E1", "301", {{"price", 0}, {"assetnum", 1}, {"oldm", 5}, {"nowm", 1.00000005}});
    // The depreciation is 700000 - 677700.4 = 22299.6, so the subtraction has to come out as exact
    // as the product does.
    census.add("Pc_Cl", "U1", "V1", "201", {{"price", 700000}, {"assetnum", 1}, {"nowm", 67.77004}});
    ASSERT_EQ(FetchCensusAssets(census, "U1"), 4);
    const struct {
        const char* asset;
        double value0, dec0, price;
    } cases[] = {
        {"B1", 677700.4, 0, 677700.4},
        {"L1", 1234.5679, 0, 1234.5679},
        {"E1", 10000.0005, 0, 0},
        {"V1", 700000, 22299.6, 700000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asset);
        const QStringList row = staged(c.asset);
        // An asset that was not staged gives an empty list, so the size is asserted before the
        // cells are indexed.
        ASSERT_EQ(row.size(), 11);
        // The doubles are compared without a tolerance: the staged text must read back as the very
        // double that the decimal in the table gives.
        EXPECT_EQ(row[6].toDouble(), c.value0);
        EXPECT_EQ(row[7].toDouble(), c.dec0);
        EXPECT_EQ(row[9].toDouble(), c.price);
    }
}

// The grid holds the staged figures in plain digits, never with an exponent, so that a cell
// reads back as the figure it shows.
TEST_F(CensusTest, TheListShowsFiguresInPlainDigits)
{
    // The values are picked for where common number formatting turns to an exponent: 100000 and
    // above on the large side, 0.00005 on the small side. Nulls must give empty cells, not 0.
    const struct {
        const char* asset;
        QVariant numb, price, value0, dec0;
        QStringList cells;   // quantity, price, amount, depreciation
    } cases[] = {
        {"A1", 100000, 4000.0, 400000.0, 0.5, {"100000", "4000", "400000", "0.5"}},
        {"A2", 3.0e7, 1.0e6, 3.0e13, 1.0e12, {"30000000", "1000000", "30000000000000", "1000000000000"}},
        {"A3", 2.0, 0.0001, 0.0002, 0.00005, {"2", "0.0001", "0.0002", "0.00005"}},
        {"A4", 1.0, 12.34565, 123456789.07, 0.0, {"1", "12.34565", "123456789.07", "0"}},
        {"A5", Null, Null, Null, Null, {"", "", "", ""}},
    };
    for (const auto& c : cases)
        exec("INSERT INTO ZcPcIn (UnitCode, TypeCode, AssetCode, numb, fix_dj, Value0, dec0) VALUES ('U1','T1',?,?,?,?,?)",
             {c.asset, c.numb, c.price, c.value0, c.dec0});
    // Listed rows and cases are paired by position, so the cases have to stay in the order in
    // which the list returns their asset codes.
    const auto listed = ListCensusRows("U1");
    ASSERT_EQ(listed.size(), std::size(cases));
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(cases[i].asset);
        ASSERT_EQ(listed[i].size(), CensusCol::Count);
        // Quantity, price, amount and depreciation are neighbours in the grid, so four cells from
        // Quantity on cover them.
        EXPECT_EQ(listed[i].mid(CensusCol::Quantity, 4), cases[i].cells);
    }
}

// A long name or model is staged and listed cut, counted in characters (𠀀 is two UTF-16 units),
// and its cards take it whole: from a staging made before the whole texts were kept apart (a
// data file without their table) and from one the fetch made, adding it. One of the cut's
// own length is listed and carded as it is.
TEST_F(CensusTest, ALongNameIsListedCutAndCardedWhole)
{
    // One character outside the basic plane, held by a QString as a surrogate pair. A cut counted
    // in UTF-16 units would come too early or split the pair.
    const QString ext = QString::fromUcs4(U"\U00020000");
    // Builds a text of the given number of characters: 名 first, then 𠀀 and a in turn, so text(3)
    // is 名𠀀a with four UTF-16 units. A shorter text is the beginning of every longer one, which is
    // why shown() can build the expected cut from text(CensusShownChars).
    const auto text = [&](int chars) {
        QString t = QStringLiteral("名");
        for (int i = 1; i < chars; ++i)
            t += i % 2 ? ext : QStringLiteral("a");
        return t;
    };
    // A1's name is one character past the limit and must be cut, A2's is exactly at the limit and
    // must not be. A2's model is far over it, and A3 has nothing to cut.
    const struct {
        const char* asset;
        int nameChars, specChars;
        bool nameCut, specCut;
    } cases[] = {
        {"A1", CensusShownChars + 1, 3, true, false},
        {"A2", CensusShownChars, 20000, false, true},
        {"A3", 5, 5, false, false},
    };
    // The expected cell: a cut text is the first CensusShownChars characters and an ellipsis, so
    // it is one character longer than the limit.
    const auto shown = [&](int chars, bool cut) { return cut ? text(CensusShownChars) + QStringLiteral("…") : text(chars); };
    // Lists the unit, checks the rows of `suffix` and makes their cards.
    const auto listAndCard = [&](const QString& suffix) {
        CensusRows rows;
        for (const QStringList& listed : ListCensusRows("U1")) {
            for (const auto& c : cases) {
                // The second call also lists the rows of the first, which are already carded. The
                // suffix keeps them out.
                if (listed[CensusCol::AssetCode] != c.asset + suffix)
                    continue;
                SCOPED_TRACE(listed[CensusCol::AssetCode].toStdString());
                EXPECT_EQ(listed[CensusCol::Name], shown(c.nameChars, c.nameCut));
                EXPECT_EQ(listed[CensusCol::Spec], shown(c.specChars, c.specCut));
                EXPECT_EQ(CutInTheList(listed[CensusCol::Name]), c.nameCut);
                EXPECT_EQ(CutInTheList(listed[CensusCol::Spec]), c.specCut);
                // Starts from a ready row and puts in the listed type, name and model. The type
                // matters because the fetched rows are staged under 301, not T1; the name and
                // model go in cut, so the whole texts can reach the card from the data file alone.
                rows.push_back(ready(c.asset + suffix, "1", "10", "10", "0"));
                rows.back()[CensusCol::TypeCode] = listed[CensusCol::TypeCode];
                rows.back()[CensusCol::Name] = listed[CensusCol::Name];
                rows.back()[CensusCol::Spec] = listed[CensusCol::Spec];
            }
        }
        // An ASSERT in a lambda leaves the lambda, not the test, so the code after the call still
        // runs when this fails.
        ASSERT_EQ(rows.size(), std::size(cases));
        dialogs_.answer(vbOK);
        ASSERT_EQ(CreateCensusCards("U1", rows).cards, 3);
        // Both runs use the same texts, and the cards of the S run stay in fix_card. After the F
        // run each text is therefore found twice.
        for (const auto& c : cases)
            EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE e_name=? AND E_Type=?", {text(c.nameChars), text(c.specChars)}),
                      suffix == "F" ? 2 : 1)
                << c.asset;
    };

    // Gives the data file the older shape, in which ZcPcIn itself holds the whole texts, as the
    // inserts below do.
    exec("DROP TABLE ZcPcInWhole");
    for (const auto& c : cases)
        exec("INSERT INTO ZcPcIn (UnitCode, TypeCode, AssetCode, e_name, E_Type) VALUES ('U1','T1',?,?,?)",
             {c.asset + QStringLiteral("S"), text(c.nameChars), text(c.specChars)});
    listAndCard("S");

    FakeCensus census;
    for (const auto& c : cases)
        census.add("Pc_SbQc", "U1", c.asset + QStringLiteral("F"), "301",
                   {{"price", 10}, {"assetnum", 1}, {"assetname", text(c.nameChars)}, {"assespec", text(c.specChars)}});
    // The fetch runs while ZcPcInWhole is still missing, so it has to create the table before it
    // can put the cut texts aside.
    ASSERT_EQ(FetchCensusAssets(census, "U1"), 3);
    // The staged row is short; only a cut text is kept apart.
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE AssetCode LIKE '%F' AND length(e_name) <= ? AND length(E_Type) <= ?",
                    {CensusShownChars + 1, CensusShownChars + 1}),
              3);
    // A3F is not listed here because neither of its texts was cut.
    EXPECT_EQ(DataConn->ColumnTexts("SELECT AssetCode FROM ZcPcInWhole ORDER BY AssetCode", {0}),
              (std::vector<QStringList>{{"A1F"}, {"A2F"}}));
    listAndCard("F");
}

// The closing count is the cards kept: a negative quantity stores none, and 取消 keeps
// nothing of the run, wherever it comes.
TEST_F(CensusTest, TheClosingCountIsTheCardsKept)
{
    // In the first case the cards are 2 + 0 + 1 = 3, and the row with -3 is marked although it
    // gave none. The second cancels after the first row's two cards, at the border between rows;
    // the third after three cards, which is one card into the second row.
    const struct {
        const char* name;
        std::vector<const char*> quantities;
        int cancelAfter;   // cards stored when 取消 is pressed; 0: never
        const char* message;
        const char* marked;
    } cases[] = {
        {"a negative quantity", {"2", "-3", "1"}, 0, "共生成3张卡片！", "A1,A2,A3"},
        {"cancel at a row's last card", {"2", "2"}, 2, "已生成0张卡片！", ""},
        {"cancel within a row", {"2", "3"}, 3, "已生成0张卡片！", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use the same asset codes again, so cards and staged rows of the previous case
        // must go first.
        exec("DELETE FROM fix_card");
        exec("DELETE FROM ZcPcIn");
        CensusRows rows;
        for (const char* q : c.quantities) {
            const QString asset = QStringLiteral("A%1").arg(rows.size() + 1);
            stage(asset);
            rows.push_back(ready(asset, q, "10", "", ""));
        }
        CensusRunObserver observer;
        int stored = 0;
        // The run reports each stored card, and the cancel test below reads the same counter. That
        // fixes the card at which the cancel falls without any timing.
        observer.cardStored = [&](int, int) { ++stored; };
        observer.cancelled = [&] { return c.cancelAfter > 0 && stored >= c.cancelAfter; };
        dialogs_.answer(vbOK);
        const CensusRunResult result = CreateCensusCards("U1", rows, observer);
        // A cancelled run still reports ok; a failing one does not, as the test on failing runs
        // shows.
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(result.cards, count("SELECT count(*) FROM fix_card"));
        // The inner query sorts the codes before they are joined, so the text is stable. With no
        // marked row the result is null, which reads as the empty text the cancelled cases expect.
        EXPECT_EQ(scalar("SELECT group_concat(AssetCode) FROM (SELECT AssetCode FROM ZcPcIn WHERE IfIn=1 "
                         "ORDER BY AssetCode)")
                      .toString(),
                  c.marked);
    }
}

// A unit is staged whole or not at all: a table missing, a figure the books cannot hold in any
// table, or a write failing at the last row leaves ZcPcIn as it was, and the refusal names the
// table, the asset and the column.
TEST_F(CensusTest, AUnitIsStagedWholeOrNotAtAll)
{
    // B0 shows whether existing rows of the unit are disturbed. U2's B1 has the same type and code
    // as the census building of U1, so it also shows that the unit is part of the key.
    exec("INSERT INTO ZcPcIn (UnitCode, TypeCode, AssetCode, Dept_Id) VALUES ('U1','101','B0','01'), ('U2','101','B1','')");
    const QString before = scalar("SELECT group_concat(UnitCode || AssetCode || Dept_Id) FROM ZcPcIn").toString();
    // Makes a new census for each case, so that one case's spoiling does not reach the next.
    // Fetched as it is, it adds B1, V1, E1 and L1.
    const auto sound = [] {
        FakeCensus c;
        c.add("Pc_FwJz", "U1", "B1", "101", {{"summ", 1.5}});
        c.add("Pc_Cl", "U1", "V1", "201", {{"price", 100.0}, {"assetnum", 2.0}, {"nowm", 0.01}});
        c.add("Pc_Cl", "U1", "V2", "201", {{"price", 0.0}, {"assetnum", 0.0}});   // not staged, checked all the same
        c.add("Pc_SbQc", "U1", "E1", "301", {{"price", 10.0}, {"assetnum", 3.0}});
        // A bad figure in another unit's row does not stop the fetch, but the case that blanks
        // this row's unit code does, since the row can then not be assigned to a unit.
        c.add("Pc_SbQc", "U2", "E9", "301", {{"price", qQNaN()}});   // another unit's row
        c.add("Pc_Td", "U1", "L1", "002", {{"pcm", 0.3}});
        return c;
    };
    // Returns a function that replaces one cell. The row counts from 0 here and from 1 in the
    // messages, so row 1 of Pc_Cl is reported as 第2行. The captures are copies because the function
    // runs after this call has ended.
    const auto figure = [](const char* table, int row, const char* column, QVariant value) {
        return [=](FakeCensus& c) { c.tables[table][size_t(row)][column] = value; };
    };
    // Two cases mark the limit from both sides: a price of 1e13 is refused by itself, while 4e12
    // passes as a price and is refused as a cost, 4e12 × 3 = 1.2e13. For land the figure named is
    // the one after the multiplication, 1e300 × 10000 = 1e304.
    const struct {
        const char* name;
        std::function<void(FakeCensus&)> spoil;
        int error;
        // Null where the words are not checked; that case compares the error number alone.
        const char* text;   // the refusal, whole
    } cases[] = {
        {"a table missing", [](FakeCensus& c) { c.tables.erase("Pc_Td"); }, 3078, "找不到输入表“Pc_Td”。"},
        {"a column missing", [](FakeCensus& c) { c.tables["Pc_SbQc"][0].remove("nowm"); }, DbErr::NoSuchField,
         "资产普查数据库中表Pc_SbQc缺少列NowM。"},
        {"the unit's column missing", [](FakeCensus& c) { c.tables["Pc_Td"][0].remove("unitcode"); }, DbErr::NoSuchField,
         "资产普查数据库中表Pc_Td缺少列UnitCode。"},
        {"NaN", figure("Pc_SbQc", 0, "price", qQNaN()), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_SbQc中资产E1的Price为“nan”，不是有效的数值。"},
        {"infinity", figure("Pc_Cl", 0, "nowm", -qInf()), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_Cl中资产V1的NowM为“-inf”，不是有效的数值。"},
        {"a text", figure("Pc_Cl", 0, "oldm", "12万"), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_Cl中资产V1的OldM为“12万”，不是数值。"},
        {"a code and a text with control and bidi characters",
         [](FakeCensus& c) {
             c.tables["Pc_Cl"][0]["assetcode"] = QString::fromUtf16(u"V\u202E\n1");
             c.tables["Pc_Cl"][0]["oldm"] = QStringLiteral("12") + QChar(0) + QStringLiteral("万\t");
         },
         DbErr::TypeMismatch, "资产普查数据库中的数据有误：表Pc_Cl中资产V\\u202E\\n1的OldM为“12\\u0000万\\t”，不是数值。"},
        {"1e300 ten thousands", figure("Pc_Td", 0, "pcm", 1e300), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_Td中资产L1的PcM×10000为“1e+304”，超出了金额的范围。"},
        {"a price past the amount boxes", figure("Pc_SbQc", 0, "price", 1e13), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_SbQc中资产E1的Price为“1e+13”，超出了金额的范围。"},
        {"a cost past them", figure("Pc_SbQc", 0, "price", 4e12), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_SbQc中资产E1的Price×AssetNum为“1.2e+13”，超出了金额的范围。"},
        {"a negative count", figure("Pc_SbQc", 0, "assetnum", -1.0), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_SbQc中资产E1的AssetNum为“-1”，不是有效的数量。"},
        {"a fractional count", figure("Pc_SbQc", 0, "assetnum", 2.5), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_SbQc中资产E1的AssetNum为“2.5”，不是有效的数量。"},
        {"a count of 1e300", figure("Pc_SbQc", 0, "assetnum", 1e300), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_SbQc中资产E1的AssetNum为“1e+300”，不是有效的数量。"},
        {"a value that cannot be read", figure("Pc_SbQc", 0, "assetname", QVariant::fromValue(CensusUnreadable{})),
         DbErr::Damaged, "资产普查数据库已损坏：表Pc_SbQc中资产E1的AssetName无法读取。"},
        {"an unreadable code, named by its place", figure("Pc_Cl", 1, "assetcode", QVariant::fromValue(CensusUnreadable{})),
         DbErr::Damaged, "资产普查数据库已损坏：表Pc_Cl中第2行的AssetCode无法读取。"},
        {"a name that came as no UTF-8 text", figure("Pc_SbQc", 0, "assetname", QVariant::fromValue(CensusUnreadable{true})),
         DbErr::Damaged, "资产普查数据库已损坏：表Pc_SbQc中资产E1的AssetName不是有效的文本。"},
        // An asset table's row of any unit: a row of nothing, where libmdb cannot place a row.
        {"another unit's row without its unit", figure("Pc_SbQc", 1, "unitcode", Null), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_SbQc第2行的UnitCode为空。"},
        {"an empty asset code", figure("Pc_Td", 0, "assetcode", " "), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_Td第1行的AssetCode为空。"},
        {"an empty type code", figure("Pc_FwJz", 0, "typecode", ""), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_FwJz第1行的TypeCode为空。"},
        {"a vehicle staged with a fractional count", figure("Pc_Cl", 0, "assetnum", 1.5), DbErr::TypeMismatch,
         "资产普查数据库中的数据有误：表Pc_Cl中资产V1的AssetNum为“1.5”，不是有效的数量。"},
        {"the last row's write failing",
         [](FakeCensus&) {
             // Land is the last table, so the unit's other rows have been dealt with before this
             // insert aborts, and none of them may stay. The trigger remains in the database until
             // it is dropped after the loop, so this case has to be the last one.
             exec("CREATE TRIGGER refuse_land BEFORE INSERT ON ZcPcIn WHEN NEW.AssetCode = 'L1' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         DbErr::ConstraintFault, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCensus census = sound();
        c.spoil(census);
        QString text;
        try {
            FetchCensusAssets(census, "U1");
            ADD_FAILURE() << "staged";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), c.error);
            text = e.description();
        }
        if (c.text)
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        // Compared after each case, so rows left behind by a refused fetch show up under the name
        // of the case that left them.
        EXPECT_EQ(scalar("SELECT group_concat(UnitCode || AssetCode || Dept_Id) FROM ZcPcIn").toString(), before);
    }
    exec("DROP TRIGGER refuse_land");
    FakeCensus census = sound();
    // Shows that the refusals came from the spoiled cells: the same census without them adds B1,
    // V1, E1 and L1, while V2 with a count of 0 is passed over.
    EXPECT_EQ(FetchCensusAssets(census, "U1"), 4) << "the sound census, staged whole";
}

// The vehicle rule comes before any check of the figures: a vehicle it does not stage (a
// count not above 0, or no amount) is passed over whatever else it holds; one it would stage is
// refused for a figure no card can hold, and with it the unit.
TEST_F(CensusTest, TheVehicleRuleComesBeforeTheChecksOfFigures)
{
    FakeCensus census;
    census.add("Pc_Cl", "U1", "S1", "201", {{"assetnum", -1.0}, {"price", 100.0}});
    census.add("Pc_Cl", "U1", "S2", "201", {{"assetnum", 0.0}, {"price", qInf()}});
    census.add("Pc_Cl", "U1", "S3", "201", {{"assetnum", Null}, {"price", "十万"}});
    // No comparison with NaN is true, so this count is not above 0 and the vehicle is passed over,
    // not refused.
    census.add("Pc_Cl", "U1", "S4", "201", {{"assetnum", qQNaN()}, {"price", 1.0}});
    // The count of 2.5 would be refused on a vehicle to be staged, but with price, old value and
    // present value all empty or 0 there is no amount, and the vehicle is passed over first.
    census.add("Pc_Cl", "U1", "S5", "201", {{"assetnum", 2.5}, {"price", 0.0}, {"oldm", Null}, {"nowm", 0.0}});
    census.add("Pc_Cl", "U1", "S6", "201", {{"assetnum", -0.5}, {"price", 1e300}, {"oldm", -qInf()}});
    // The price is 0, but the old value gives an amount, so this is the one vehicle of the seven
    // that is staged.
    census.add("Pc_Cl", "U1", "V1", "201", {{"assetnum", 2.0}, {"price", 0.0}, {"oldm", 1.0}});
    EXPECT_EQ(FetchCensusAssets(census, "U1"), 1);
    EXPECT_EQ(scalar("SELECT group_concat(AssetCode) FROM ZcPcIn").toString(), "V1");

    // A count above 0 and a price make this a vehicle to stage, so now its fraction counts. V3 is
    // sound and comes after it, to show that the refusal takes the rest of the unit along.
    census.add("Pc_Cl", "U1", "V2", "201", {{"assetnum", 2.5}, {"price", 10.0}});
    census.add("Pc_Cl", "U1", "V3", "201", {{"assetnum", 1.0}, {"price", 10.0}});
    try {
        FetchCensusAssets(census, "U1");
        ADD_FAILURE() << "staged";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "资产普查数据库中的数据有误：表Pc_Cl中资产V2的AssetNum为“2.5”，不是有效的数量。");
    }
    // V1 is still there from the first fetch, and neither V2 nor V3 has joined it.
    EXPECT_EQ(scalar("SELECT group_concat(AssetCode) FROM ZcPcIn").toString(), "V1");
}

// The census units: codes there and readable, IFReive a number (a Null is not 0).
TEST_F(CensusTest, TheUnitsAreCheckedAsTheAssetsAre)
{
    const auto units = [](std::vector<CensusRecord> rows) {
        FakeCensus c;
        c.tables["UnitInfo"] = std::move(rows);
        return c;
    };
    // The rows are given out of order. The result must be sorted by code, with U12345678 before
    // U2, each item being code, space and name; U1 is missing from it because its IFReive is null.
    FakeCensus sound = units({{{"unitcode", "U2"}, {"unitname", "乙"}, {"ifreive", 0.0}},
                              {{"unitcode", "U1"}, {"unitname", "甲"}, {"ifreive", Null}},
                              {{"unitcode", "U12345678"}, {"unitname", "丙"}, {"ifreive", 1.0}}});
    EXPECT_EQ(CensusUnitItems(sound), (QStringList{"U12345678 丙", "U2 乙"}));
    const struct {
        const char* name;
        CensusRecord row;
        const char* text;
    } cases[] = {
        {"no code", {{"unitcode", ""}, {"unitname", "甲"}, {"ifreive", 0.0}}, "中的数据有误：表UnitInfo第1行的UnitCode为空。"},
        {"a name that cannot be read",
         {{"unitcode", "U1"}, {"unitname", QVariant::fromValue(CensusUnreadable{})}, {"ifreive", 0.0}},
         "已损坏：表UnitInfo中单位U1的UnitName无法读取。"},
        {"no name column", {{"unitcode", "U1"}, {"ifreive", 0.0}}, "中表UnitInfo缺少列UnitName。"},
        {"IFReive no number", {{"unitcode", "U1"}, {"unitname", "甲"}, {"ifreive", "否"}},
         "中的数据有误：表UnitInfo中单位U1的IFReive为“否”，不是数值。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCensus census = units({c.row});
        try {
            CensusUnitItems(census);
            ADD_FAILURE() << "listed";
        } catch (const DbError& e) {
            // The messages share their beginning, so the table holds just what follows it.
            EXPECT_EQ(e.description(), "资产普查数据库" + QString::fromUtf8(c.text));
        }
    }
}

// Another user stages the unit while this fetch still reads the file: what was staged meanwhile
// is left as it is, the rest added, nothing doubled.
TEST_F(CensusTest, RowsAnotherUserStagedMeanwhileAreLeftAsTheyAre)
{
    FakeCensus census;
    census.add("Pc_FwJz", "U1", "B1", "101", {{"summ", 1.0}});
    census.add("Pc_Td", "U1", "L1", "002", {{"pcm", 2.0}});
    // The step callback runs inside the fetch. At the land step the building table has already
    // been gone through, so the other user's B1 arrives after this fetch first met that asset.
    const int added = FetchCensusAssets(census, "U1", [](const QString& step) {
        if (step.contains("土地"))
            asOtherUser([] { exec("INSERT INTO ZcPcIn (UnitCode, TypeCode, AssetCode, Dept_Id) VALUES ('U1','101','B1','09')"); });
    });
    // L1 alone counts as added; B1 was staged by the other user and keeps the department 09 given
    // there.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn"), 2);
    EXPECT_EQ(staged("B1")[5], "09");
}

TEST_F(CensusTest, CardsShareTheRowsAmountAndDepreciationAndTheRowIsMarked)
{
    for (const char* a : {"A1", "A2", "A3", "A4"})
        stage(a);
    // A1 has no unit price, so its amount is shared: 1000 / 3 = 333.3333, with a depreciation of
    // 300 / 3 = 100. A2 has a price of 250, which wins over its amount of 7. A3 has neither and
    // gives two cards of 0, and A4 with a quantity of 0 gives none.
    CensusRows rows{ready("A1", "3", "0", "1000", "300"), ready("A2", "4", "250", "7", ""), ready("A3", "2", "0", "0", "0"),
                    ready("A4", "0", "5", "5", "0")};
    // A5 is not ticked, so its nine cards must not appear; it is not staged either.
    rows.push_back(ready("A5", "9", "1", "1", "0"));
    rows.back()[CensusCol::Tick] = "False";
    dialogs_.answer(vbOK);
    const CensusRunResult result = CreateCensusCards("U1", rows);
    EXPECT_TRUE(result.ok);
    // 3 + 4 + 2 + 0 cards.
    EXPECT_EQ(result.cards, 9);
    EXPECT_EQ(dialogs_.last().text, "共生成9张卡片！");
    EXPECT_EQ(dialogs_.last().icon, 0);

    // Counts the cards that match a condition on top of what the rows have in common: one piece
    // per card, the dates of ready(), and a null start date from its blank cell.
    const auto byRow = [&](const QString& where) {
        return count("SELECT count(*) FROM fix_card WHERE fix_state='0' AND numb=1 AND year_total=60 AND b_reg_month=0 "
                     "AND dec_flag=-1 AND code='01001' AND Dept_Id='01' AND add_date='2007-04-30' AND acc_date='2007-01-02' "
                     "AND start_date IS NULL AND sal_ratio=5 AND " + where);
    };
    EXPECT_EQ(byRow("value=333.3333 AND Value0=333.3333 AND fix_dj=333.3333 AND dec0=100"), 3);
    EXPECT_EQ(byRow("value=250 AND Value0=250 AND fix_dj=250 AND dec0=0"), 4);
    EXPECT_EQ(byRow("value=0 AND fix_dj=0"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM fix_change"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE IfIn=1"), 4) << "a row of quantity 0 is marked too";
    // The run changes the caller's rows as well as the table, so the grid shows the mark without
    // being listed again.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows[i][CensusCol::Carded], "1");

    // Carded rows are checked again but never carded twice.
    dialogs_.answer(vbOK);
    EXPECT_EQ(CreateCensusCards("U1", rows).cards, 0);
    EXPECT_EQ(dialogs_.last().text, "共生成0张卡片！");
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 9);
}

TEST_F(CensusTest, RowsAnotherUserCardedSinceTheListingGetNoSecondCards)
{
    for (const char* a : {"A1", "A2", "A3"})
        stage(a);
    // This list is taken before the other user's run and still shows A2 as not carded, so the run
    // has to look at the data file to learn otherwise.
    CensusRows mine{ready("A1", "3", "10", "30", "0"), ready("A2", "2", "10", "20", "0"), ready("A3", "1", "10", "10", "0")};
    asOtherUser([&] {
        CensusRows theirs{mine[1]};
        dialogs_.answer(vbOK);
        ASSERT_EQ(CreateCensusCards("U1", theirs).cards, 2);
    });
    // Two boxes follow: the closing count, then the one that names the rows left out.
    dialogs_.answer(vbOK).answer(vbOK);
    const CensusRunResult result = CreateCensusCards("U1", mine);
    EXPECT_TRUE(result.ok);
    // Three cards for A1 and one for A3. With the other user's two for A2, fix_card holds six.
    EXPECT_EQ(result.cards, 4);
    EXPECT_EQ(dialogs_.boxes().end()[-2].text, "共生成4张卡片！");
    EXPECT_EQ(dialogs_.last().text, "A2已由其他用户生成卡片，本次未再生成。");
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 6);
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE IfIn=1"), 3);
    // A2 is marked in this user's rows too, though its cards came from the other run.
    EXPECT_EQ(mine[1][CensusCol::Carded], "1");
}

TEST_F(CensusTest, ARunCancelledOrFailingKeepsNothingAndSaysWhy)
{
    stage("A1");
    stage("A2");
    // The first row is sound in each case, so what it gave must be taken back together with the
    // second row. The error box joins the error's number, its description and a closing phrase
    // without spaces.
    const struct {
        const char* name;
        int col;   // the second row's cell made bad, or -1
        const char* value;
        const char* error;   // the box before the count, or none
    } cases[] = {
        {"取消 during the second row", -1, "", nullptr},
        {"a class fix_code lacks", CensusCol::Class, "09", "3021资产类别09不存在！在生成卡片时出现错误！"},
        {"a quantity past 16 bits", CensusCol::Quantity, "40000", "6溢出在生成卡片时出现错误！"},
        {"a price that is no number", CensusCol::Price, "12元", "13类型不匹配在生成卡片时出现错误！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CensusRows rows{ready("A1", "2", "10", "", ""), ready("A2", "3", "10", "", "")};
        if (c.col >= 0)
            rows[1][c.col] = QString::fromUtf8(c.value);
        CensusRunObserver observer;
        int stored = 0;
        observer.cardStored = [&](int, int) { ++stored; };
        // A1 gives two cards and A2 three, so four stored cards put the cancel in the middle of
        // the second row.
        observer.cancelled = [&] { return !c.error && stored >= 4; };
        dialogs_.clear();
        dialogs_.answer(vbOK);
        // A failure shows its own box before the closing count and so needs a second answer.
        if (c.error)
            dialogs_.answer(vbOK);
        const CensusRunResult result = CreateCensusCards("U1", rows, observer);
        EXPECT_EQ(result.ok, !c.error);
        EXPECT_EQ(result.cards, 0);
        ASSERT_EQ(dialogs_.boxes().size(), c.error ? 2u : 1u);
        if (c.error) {
            EXPECT_EQ(dialogs_.boxes()[0].text, QString::fromUtf8(c.error));
            EXPECT_EQ(dialogs_.boxes()[0].title, "");
        }
        EXPECT_EQ(dialogs_.last().text, "已生成0张卡片！");
        EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM fix_month"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE IfIn=1"), 0);
        // The caller's row must not be marked for cards that were taken back, or the grid would
        // show A1 as carded while ZcPcIn does not.
        EXPECT_EQ(rows[0][CensusCol::Carded], "0");
    }
}

// The start month's balances hold the cards as soon as the run commits: nothing waits for
// the window to close.
TEST_F(CensusTest, TheCardsAreInTheStartBalancesOnceTheRunCommits)
{
    stage("A1");
    stage("A2");
    // A1 comes to 3 × 1000 = 3000 with a depreciation of 300. A2 has no price, so its two cards
    // share the amount of 500 and add up to it again, with a depreciation of 100.
    CensusRows rows{ready("A1", "3", "1000", "", "300"), ready("A2", "2", "0", "500", "100")};
    // The cell holds code and name as a choice list shows them; the balances below must be under
    // the code 02 alone.
    rows[1][CensusCol::Dept] = "02 财务科";
    dialogs_.answer(vbOK);
    ASSERT_EQ(CreateCensusCards("U1", rows).cards, 5);
    // Counted over all months: one row for each department, so the run leaves no balances outside
    // the start month that the next check reads.
    EXPECT_EQ(DataConn->ColumnTexts("SELECT CopyYear, copy_month, dept_id, fix_code, fix_value, dec_total FROM fix_month "
                                    "ORDER BY dept_id",
                                    {0, 1, 2, 3, 4, 5})
                  .size(),
              2u);
    EXPECT_EQ(scalar("SELECT group_concat(dept_id || ':' || fix_value || '/' || dec_total) FROM (SELECT * FROM fix_month "
                     "WHERE CopyYear = '2007' AND copy_month = '05' ORDER BY dept_id)")
                  .toString(),
              "01:3000.0/300.0,02:500.0/100.0");
    EXPECT_EQ(scalar("SELECT ifdec FROM fix_deprlist WHERE iyear = 2007 AND iperiod = 5").toInt(), 1)
        << "the start month is depreciated anew";
}

// A depreciation shared out to the fifth decimal is kept to the fourth, half away from zero as
// the figure shows, and the start balances add what the cards keep.
TEST_F(CensusTest, ASharedDepreciationIsKeptToTheFourthDecimal)
{
    stage("A1");
    // 24.6913 / 2 = 12.34565, which goes up to 12.3457 on both cards. Their sum is 24.6914, and
    // the balance must show that rather than the 24.6913 typed in.
    CensusRows rows{ready("A1", "2", "1000", "", "24.6913")};
    dialogs_.answer(vbOK);
    ASSERT_EQ(CreateCensusCards("U1", rows).cards, 2);
    EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE dec0 = 12.3457"), 2);
    EXPECT_EQ(scalar("SELECT dec_total FROM fix_month WHERE CopyYear = '2007' AND copy_month = '05'").toDouble(), 24.6914);
}

TEST_F(CensusTest, ClassesAndDepartmentsAreFoundAsTheDataFileFindsThem)
{
    addLetterCodes();
    // The number runs on through the cases, because the staged rows of earlier ones are not
    // deleted and a code used twice would meet them.
    int asset = 0;
    for (const LetterCase& c : letterCases()) {
        SCOPED_TRACE(c.name);
        CensusRows rows;
        for (const auto& [cls, dept] : c.lines) {
            const QString code = QStringLiteral("A%1").arg(++asset);
            stage(code);
            rows.push_back(ready(code, "1", "10", "", ""));
            rows.back()[CensusCol::Class] = cls;
            rows.back()[CensusCol::Dept] = dept;
        }
        dialogs_.clear();
        dialogs_.answer(vbOK);
        // A refused case shows the error and then the count, so it needs one more answer than a
        // case that goes through.
        if (!c.refused.isEmpty())
            dialogs_.answer(vbOK);
        EXPECT_EQ(CreateCensusCards("U1", rows).ok, c.refused.isEmpty());
        EXPECT_EQ(letterCards(c), c.cards);
        // Looks through all the boxes, since the refusal is not the last one shown.
        EXPECT_TRUE(c.refused.isEmpty() || std::any_of(dialogs_.boxes().begin(), dialogs_.boxes().end(), [&](const MsgRecord& b) {
            return b.text.contains(c.refused);
        }));
    }
}

// The batch edit's boxes take typed text; the staged row and the grid get the lists' codes.
TEST_F(CensusTest, TheBatchEditStoresCodesInTheirListsSpelling)
{
    addLetterCodes();
    exec("INSERT INTO fix_used (code, used_type) VALUES ('2', 'Idle')");
    stage("A1");
    CensusRows rows{ready("A1", "1", "10", "", "")};
    CensusEdit edit;
    // Class, department and use are typed in a different letter case from the lists. What is
    // stored must be the list's own spelling, AB, D1 and Idle, in the table and in the grid row
    // alike.
    edit.classCode = "ab";
    edit.deptCode = "d1";
    edit.used = "IDLE";
    edit.source = "购入";
    ASSERT_EQ(ApplyCensusEdit("U1", rows, {0}, edit), 1);
    const QStringList row = staged("A1");
    EXPECT_EQ(QStringList({row[1], row[3], row[5]}), QStringList({"AB", "Idle", "D1"}));
    EXPECT_EQ(QStringList({rows[0][CensusCol::Class], rows[0][CensusCol::Used], rows[0][CensusCol::Dept]}),
              QStringList({"AB", "Idle", "D1"}));
}

TEST_F(CensusTest, ChecksOfTheTickedRowsInTheirOrder)
{
    const QStringList good = ready("A1", "1", "1", "1", "0");
    // Some values sit right at a rule's edge: a card date equal to the start date is already too
    // late, 40000 is past the 32767 of a 16-bit quantity, 1e400 is more than a double can hold,
    // and 01 exists but has classes below it.
    const struct {
        int col;
        const char* value;
        const char* message;
    } cases[] = {
        {CensusCol::AccDate, "2007-02-30", "入账日期错误！"},
        {CensusCol::StartDate, "x", "启用日期错误！"},
        {CensusCol::AddDate, "", "建卡日期不能为空！"},
        {CensusCol::AddDate, "2007-4-31", "建卡日期错误！"},
        {CensusCol::AddDate, "2007-05-01", "建卡日期应在起始日期2007-05-01之前！"},
        {CensusCol::Source, "", "资产来源不能为空！"},
        {CensusCol::Class, "", "资产类别不能为空！"},
        {CensusCol::Class, "09", "资产类别09不存在！"},
        {CensusCol::Class, "01", "资产分类代码应为明细代码！"},
        {CensusCol::Dept, "", "请选择使用部门！"},
        {CensusCol::Dept, "88", "使用部门88不存在！"},
        {CensusCol::Used, "", "请选择使用情况！"},
        {CensusCol::Quantity, "40000", "数量错误！"},
        {CensusCol::Quantity, "三", "数量错误！"},
        {CensusCol::Price, "12元", "单价错误！"},
        {CensusCol::Amount, "1e400", "金额错误！"},
        {CensusCol::Depr, "10000000000000", "折旧过大！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QStringList bad = good;
        bad[c.col] = QString::fromUtf8(c.value);
        QStringList unticked = bad;
        unticked[CensusCol::Tick] = "False";
        dialogs_.answer(vbOK);
        // The first row has the same bad cell but is not ticked, and the second is sound. The
        // check must pass both and stop at index 2, which the message counts from 1 as 第3行.
        const auto failed = CheckCensusInput({unticked, good, bad});
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->row, 2);
        EXPECT_EQ(failed->col, c.col);
        EXPECT_EQ(dialogs_.last().text, "第3行：" + QString::fromUtf8(c.message));
    }
    QStringList earlier = good;
    earlier[CensusCol::AddDate] = "2007-04-30";
    // The day before the start date is accepted. Sound rows give an empty result and show no box,
    // so no answer is queued.
    EXPECT_FALSE(CheckCensusInput({earlier, good}));
}

TEST_F(CensusTest, TheBatchEditChangesOnlyUncardedRowsAndTakesQuotesAsText)
{
    stage("A'1");
    stage("A2");
    // Makes A2 a carded row with a class of its own, so that a change by the edit would be seen.
    exec("UPDATE ZcPcIn SET IfIn=1, code='X' WHERE AssetCode='A2'");
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('0''3','后勤')");
    CensusRows rows = ListCensusRows("U1");
    ASSERT_EQ(rows.size(), 2u);
    CensusEdit edit;
    EXPECT_EQ(ApplyCensusEdit("U1", rows, {0, 1}, edit), 0) << "no value, no change";
    edit.classCode = "01001";
    edit.deptCode = "0'3";
    edit.addDate = "2007-04-01";
    edit.source = "购入";
    edit.used = "使用中";
    // Both rows are chosen, but A2 is already carded; the result counts the changed row alone.
    EXPECT_EQ(ApplyCensusEdit("U1", rows, {0, 1}, edit), 1);
    EXPECT_EQ(rows[0][CensusCol::Dept], "0'3");
    EXPECT_EQ(rows[0][CensusCol::Class], "01001");
    EXPECT_EQ(rows[1][CensusCol::Class], "X");
    // The edited rows must equal a fresh list, which shows that grid and table got the same
    // values.
    EXPECT_EQ(ListCensusRows("U1"), rows);

    // The quoted codes go on through the checks and the run.
    rows[0][CensusCol::Tick] = "True";
    // The staged row has no quantity and the edit does not set one, so it is given here for the
    // run to make a card.
    rows[0][CensusCol::Quantity] = "1";
    EXPECT_FALSE(CheckCensusInput(rows));
    dialogs_.answer(vbOK);
    // A2 was left unticked, so the one card is that of A'1.
    EXPECT_EQ(CreateCensusCards("U1", rows).cards, 1);
    EXPECT_EQ(count("SELECT count(*) FROM fix_card WHERE Dept_Id='0''3'"), 1);
    EXPECT_EQ(count("SELECT IfIn FROM ZcPcIn WHERE AssetCode='A''1'"), 1);
}

}  // namespace zcgl::test
