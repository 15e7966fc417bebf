/*
 * Checks how PrnLayoutPages spreads a grid over paper: columns fall into bands side by side, rows
 * into pages one below the other, and each pairing is a printed page. Margins are given in
 * centimetres, everything measured on the page in twips. Layout takes its input from global
 * settings and the system printer and writes band edges, table tops and page counts back to
 * globals, so the table-driven tests reset the engine before each case. A page that can't hold the
 * table makes it return false with a reason in PrnLayoutFault.
 */
#include "PrintFixture.h"

using namespace zcgl;
using test::PrintEngineTest;

namespace {

// One layout and its expected band edges. bandStart has one entry more than there are bands, the
// last being the column after the final band; with repeated columns it begins behind them.
struct BandCase {
    const char* name;
    std::vector<int> widths;
    std::vector<bool> printed;   // empty: all
    double left, right;
    bool centred;
    int titleCols;
    std::vector<int> bandStart;   // PrnBandStart 0..PrnBandCount
    std::vector<int> bandLeft, bandRight;   // entries 1..PrnBandCount
    std::vector<int> widthsAfter;
};

}  // namespace

TEST_F(PrintEngineTest, BandsAcrossThePage)
{
    // Centring applies the wider margin to both sides: 3 cm is 1701, twice that 3402, and 1701
    // plus half the rest gives 2953. In the title case 9638 - 2000 = 7638 holds one column of 4000
    // but not two, hence three bands.
    const BandCase cases[] = {
        // Room 9638: three columns of 3000 leave 638, the fourth opens band 2.
        {"four columns", {3000, 3000, 3000, 3000}, {}, 2, 2, false, 0, {0, 3, 4}, {1134, 1134}, {10134, 4134},
         {3000, 3000, 3000, 3000}},
        // M = 3402, room 8504, rest 2504.
        {"centred", {3000, 3000}, {}, 2, 3, true, 0, {0, 2}, {2953}, {8953}, {3000, 3000}},
        // Wider than the room: cut to room - 100 and alone in its band.
        {"too wide", {3000, 12000, 3000}, {}, 2, 2, false, 0, {0, 1, 2, 3}, {1134, 1134, 1134},
         {4134, 10672, 4134}, {3000, 9538, 3000}},
        // An unprinted column takes no room and opens no band.
        {"unprinted", {3000, 3000, 3000, 9000}, {true, true, true, false}, 2, 2, false, 0, {0, 4}, {1134},
         {10134}, {3000, 3000, 3000, 0}},
        // A repeated column narrows the room of every band.
        {"title column", {2000, 4000, 4000, 4000}, {}, 2, 2, false, 1, {1, 2, 3, 4}, {1134, 1134, 1134},
         {7134, 7134, 7134}, {2000, 4000, 4000, 4000}},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ResetPrintEngine();
        auto grid = test::MakeGrid(c.widths, 10);
        test::UseGrid(grid.get());
        for (size_t i = 0; i < c.widths.size(); ++i) PrnColWidths[i] = c.widths[i];
        for (size_t i = 0; i < c.printed.size(); ++i) PrnColPrinted[i] = c.printed[i];
        PrnPageSetup[3] = c.left;
        PrnPageSetup[4] = c.right;
        PrnCentre[0] = c.centred;
        PrnTitleColCount = c.titleCols;

        ASSERT_TRUE(PrnLayoutPages(grid.get(), surface_));
        EXPECT_EQ(PrnBandCount, int(c.bandStart.size()) - 1);
        EXPECT_EQ(std::vector<int>(PrnBandStart.begin(), PrnBandStart.begin() + PrnBandCount + 1), c.bandStart);
        // Entry 0 belongs to no band, so the comparison starts at 1.
        EXPECT_EQ(std::vector<int>(PrnBandLeft.begin() + 1, PrnBandLeft.begin() + PrnBandCount + 1), c.bandLeft);
        EXPECT_EQ(std::vector<int>(PrnBandRight.begin() + 1, PrnBandRight.begin() + PrnBandCount + 1), c.bandRight);
        // Layout changes the widths themselves: a column that is too wide is shortened, an
        // unprinted one becomes 0.
        EXPECT_EQ(std::vector<int>(PrnColWidths.begin(), PrnColWidths.begin() + PrnColCount), c.widthsAfter);
    }
}

TEST_F(PrintEngineTest, RowsPerPagePagesAndTableTops)
{
    const struct {
        int rows;
        bool centred;
        // Pages are bands times row pages, so 41 rows make 2 * 2 = 4. top0 is the table top on
        // full row pages, top1 on the last one: 20 centred rows give (16838 - (6000 + 600 + 900))
        // / 2 = 4669.
        int rowsPerPage, pages, top0, top1;
    } cases[] = {
        // (16838 - 2835 - 600 - 900) / 300 = 41.6: 40 rows a page.
        {100, false, 40, 6, 1417, 1417},
        {40, false, 40, 2, 1417, 1417},
        {41, false, 40, 4, 1417, 1417},
        // One row page of 10 rows, centred: (16838 - (3000 + 600 + 900)) / 2.
        {10, true, 40, 2, 6169, 6169},
        // 100 rows: full pages of 40, the last of 20.
        {100, true, 40, 6, 1669, 4669},
        {80, true, 40, 4, 1669, 1669},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << (c.centred ? " centred" : ""));
        test::ResetPrintEngine();
        auto grid = test::MakeGrid({3000, 3000, 3000, 3000}, c.rows);   // two bands
        test::UseGrid(grid.get());
        PrnCentre[1] = c.centred;
        ASSERT_TRUE(PrnLayoutPages(grid.get(), surface_));
        EXPECT_EQ(PrnTitleHeight, 900);
        EXPECT_EQ(PrnRowsPerPage, c.rowsPerPage);
        EXPECT_EQ(PrnPageCount, c.pages);
        EXPECT_EQ(PrnPageTop[0], c.top0);
        EXPECT_EQ(PrnPageTop[1], c.top1);
    }
}

TEST_F(PrintEngineTest, PaperAndOrientationComeFromTheSystemPrinter)
{
    auto grid = test::MakeGrid({3000, 3000, 3000, 3000}, 10);
    test::UseGrid(grid.get());
    // The printer's 2 for landscape is 1 on the surface.
    SystemPrinter().Orientation = 2;
    ASSERT_TRUE(PrnLayoutPages(grid.get(), surface_));
    EXPECT_EQ(surface_.Orientation(), 1);
    EXPECT_EQ(surface_.PageWidth(), 16838);
    EXPECT_EQ(PrnBandCount, 1);   // room 14570 holds all four

    SystemPrinter() = SystemPrinterInfo{QStringLiteral("测试打印机"), 1, 8};
    ASSERT_TRUE(PrnLayoutPages(grid.get(), surface_));
    EXPECT_EQ(surface_.PaperSize(), 8);
    EXPECT_EQ(surface_.PageHeight(), 23811);
}

TEST_F(PrintEngineTest, ATableTooWideForAPortraitPageIsTurnedUnlessTheUserChose)
{
    SystemPrinter().OrientationChosen = false;
    auto wide = test::MakeGrid({3000, 3000, 3000, 3000}, 10);
    test::UseGrid(wide.get());
    ASSERT_TRUE(PrnLayoutPages(wide.get(), surface_));
    EXPECT_EQ(surface_.Orientation(), 1);
    EXPECT_EQ(PrnBandCount, 1) << "one page across, not two";

    // The surface is still landscape here; 6000 twips fit into 9638, so layout has to turn it
    // back.
    auto narrow = test::MakeGrid({3000, 3000}, 10);
    test::UseGrid(narrow.get());
    ASSERT_TRUE(PrnLayoutPages(narrow.get(), surface_));
    EXPECT_EQ(surface_.Orientation(), 0);

    test::UseGrid(wide.get());
    // The user's choice wins even though it costs a second band.
    SystemPrinter().OrientationChosen = true;
    ASSERT_TRUE(PrnLayoutPages(wide.get(), surface_));
    EXPECT_EQ(surface_.Orientation(), 0);
    EXPECT_EQ(PrnBandCount, 2);
}

TEST_F(PrintEngineTest, PageWithoutRoomIsRefused)
{
    auto grid = test::MakeGrid({3000, 3000}, 10);
    test::UseGrid(grid.get());

    PrnPageSetup[3] = PrnPageSetup[4] = 10.45;   // 11850 of 11906 twips
    EXPECT_FALSE(PrnLayoutPages(grid.get(), surface_));
    EXPECT_FALSE(PrnLayoutFault.isEmpty());
    EXPECT_EQ(PrnPageCount, 0);

    PrnPageSetup[3] = PrnPageSetup[4] = 2;
    PrnTitleColCount = 1;
    PrnColWidths[0] = 9600;   // the repeated column leaves 38 twips
    EXPECT_FALSE(PrnLayoutPages(grid.get(), surface_));

    PrnTitleColCount = 0;
    PrnColWidths[0] = 3000;
    // Taller than the space left for rows, so not one fits. Zero is refused further down as well,
    // since rows per page come from dividing by this height.
    PrnRowHeight = 16000;
    EXPECT_FALSE(PrnLayoutPages(grid.get(), surface_));
    EXPECT_FALSE(PrnLayoutFault.isEmpty());
    PrnRowHeight = 0;
    EXPECT_FALSE(PrnLayoutPages(grid.get(), surface_));

    // A layout that succeeds must also clear the fault text of the refusals before it.
    PrnRowHeight = 300;
    EXPECT_TRUE(PrnLayoutPages(grid.get(), surface_));
    EXPECT_TRUE(PrnLayoutFault.isEmpty());
}

TEST(PrnLayout, PaperNamesAndMarginCheck)
{
    FillPaperNames();
    EXPECT_EQ(PrnPaperNames[9], QStringLiteral(" A4, 21 x 29.7 厘米"));
    EXPECT_EQ(PrnPaperNames[41], QStringLiteral(" FanfoldLglGerman: German Legal Fanfold, 8?x 13 英寸"));
    PrnPaperNames[9] = QStringLiteral("changed");
    FillPaperNames();
    EXPECT_EQ(PrnPaperNames[9], QStringLiteral("changed"));   // filled once only
    // The table is global and won't be filled again, so the name is put back for later tests.
    PrnPaperNames[9] = QStringLiteral(" A4, 21 x 29.7 厘米");

    // The number may be at most 20 either way; text without a number passes, and so does one with
    // a unit behind it.
    const struct {
        const char* typed;
        bool valid;
    } margins[] = {{"20", true}, {"-20", true}, {"abc", true}, {"", true}, {"20.5", false}, {"3cm", true}, {"-21", false}};
    for (const auto& m : margins) EXPECT_EQ(PrnIsValidMargin(QString::fromUtf8(m.typed)), m.valid) << m.typed;

    EXPECT_EQ(PrnCmToTwips(0.5), 283);
    EXPECT_EQ(PrnCmToTwips(2), 1134);
}
