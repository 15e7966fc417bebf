/*
 * Runs whole print and preview jobs on recording surfaces and checks page counts, message boxes,
 * aborts and page ranges. DriverTest prepares a six-page report before each of its tests, in the
 * order UseGrid, PrnLayoutPages, PrnGetPageRange, since each step relies on engine globals set by
 * the one before. Pages come out row page by row page, with all bands of one row page before the
 * next. An answer to a message box is queued before the call that shows it.
 */
#include <QProgressBar>

#include "PrintFixture.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

using namespace zcgl;
using test::PrintEngineTest;

namespace {

// A surface that reports an error when a given page starts, as a printer running out of
// paper would, and counts the pages it was asked to start.
class FailingSurface : public FixedMetricSurface {
public:
    // Counted from 1; the default 0 matches no page.
    int failAtPage = 0;
    int newPages = 0;

protected:
    void DoNewPage() override
    {
        // The base call goes first, so PageCount() is compared after the page change.
        FixedMetricSurface::DoNewPage();
        ++newPages;
        if (PageCount() + 1 == failAtPage) RaiseError(ErrNotReady);
    }
};

class DriverTest : public PrintEngineTest {
protected:
    void SetUp() override
    {
        PrintEngineTest::SetUp();
        // Four columns of 3000 twips make 12000, wider than portrait A4 (11906), so the fourth
        // falls into a second band.
        grid_ = test::MakeGrid({3000, 3000, 3000, 3000}, 100);   // 2 bands x 3 row pages
        test::UseGrid(grid_.get());
        PrnPageSetup[1] = 2;
        PrnLayoutPages(grid_.get(), surface_);
        // The reset left PrnToPage at 0. With no PrnRangeSource this selects the whole report,
        // pages 1 to 6, which takes the page count from the layout.
        PrnGetPageRange();
    }
    std::unique_ptr<DataTable> grid_;
    test::ScriptedDialogs dialogs_;
};

}  // namespace

TEST_F(DriverTest, PrintsEveryRowPageOfTheRange)
{
    EXPECT_TRUE(PrnPrintReport(grid_.get(), surface_));
    EXPECT_EQ(PrnPageCount, 6);
    EXPECT_EQ(surface_.RecordedPages(), 6);
    EXPECT_FALSE(surface_.Printing());
    EXPECT_EQ(surface_.PrintScale(), 100);

    // Scale 100 leaves the surface alone; 80 applies to the run.
    surface_.SetPrintScale(55);
    PrnPrintReport(grid_.get(), surface_);
    EXPECT_EQ(surface_.PrintScale(), 55);
    PrnPageSetup[0] = 80;
    PrnPrintReport(grid_.get(), surface_);
    // The 80 stays on the surface after the run; the earlier 55 is not put back.
    EXPECT_EQ(surface_.PrintScale(), 80);
}

TEST_F(DriverTest, AnAbortStopsAfterTheRowPage)
{
    FailingSurface failing;
    // The handler only raises the flag. Page 4 fails inside row page 1 (pages 3 and 4), page 5 is
    // still started, and then the run stops.
    failing.SetErrorHandler([](int) { PrnAbort = true; });
    failing.failAtPage = 4;   // row page 1, its second page
    EXPECT_FALSE(PrnPrintReport(grid_.get(), failing));
    EXPECT_EQ(failing.newPages, 4);          // pages 2 to 5 started; nothing drawn on page 5
    EXPECT_EQ(failing.RecordedPages(), 0);   // the document is discarded
    // Cleared on the way out, so the next print does not inherit the abort.
    EXPECT_FALSE(PrnAbort);
    EXPECT_FALSE(failing.Printing());
}

TEST_F(DriverTest, NothingToPrintOrNoRoom)
{
    grid_->setRows(0);
    dialogs_.answer(vbOK);
    // The box offers OK and Cancel, but even OK ends in false.
    EXPECT_FALSE(PrnPrintReport(grid_.get(), surface_));
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("无打印内容！"));
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("信息"));
    EXPECT_EQ(dialogs_.last().buttons, vbOKCancel);
    EXPECT_EQ(dialogs_.last().icon, vbInformation);
    EXPECT_EQ(surface_.RecordedPages(), 0);

    dialogs_.answer(vbOK);
    PrnPreviewReport(grid_.get(), surface_);
    // Unlike the print, the preview leaves the flag raised, so the test lowers it before printing
    // again.
    EXPECT_TRUE(PrnAbort);
    PrnAbort = false;

    grid_->AddRow({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // The engine keeps its own row count, which has to follow the grid by hand.
    PrnGridRows = 1;
    // Taller than the whole A4 sheet (16838 twips), so not one row fits.
    PrnRowHeight = 20000;
    dialogs_.answer(vbOK);
    EXPECT_FALSE(PrnPrintReport(grid_.get(), surface_));
    EXPECT_EQ(dialogs_.last().text, PrnLayoutFault);
    EXPECT_EQ(dialogs_.last().icon, vbExclamation);
    EXPECT_EQ(surface_.RecordedPages(), 0);
}

TEST_F(DriverTest, PreviewOfThreeBandsShowsTitlesOnTheFirstBandOnly)
{
    // Drops the column list from SetUp; UseGrid would otherwise keep those four entries for the
    // nine-column grid.
    test::ResetPrintEngine();
    grid_ = test::MakeGrid(std::vector<int>(9, 3000), 9);   // three columns a band
    test::UseGrid(grid_.get());
    PrnTitleTexts[0] = QStringLiteral(",资产清单,");
    PrnRowHeight = 3000;   // (16838 - 2835 - 600 - 900) / 3000 - 1: three rows a page
    ASSERT_TRUE(PrnLayoutPages(grid_.get(), surface_));
    PrnGetPageRange();

    QProgressBar bar;
    PrnPreviewReport(grid_.get(), surface_, &bar);
    ASSERT_EQ(PrnBandCount, 3);
    ASSERT_EQ(PrnRowsPerPage, 3);
    ASSERT_EQ(surface_.RecordedPages(), 9);
    for (int page = 0; page < 9; ++page)
        EXPECT_EQ(surface_.FindText(page, QStringLiteral("资产清单")) != nullptr, page % 3 == 0) << page;
    // Page 8, counted from 0, is the third band of the third row page: rows 6 to 8, columns 6 to
    // 8.
    EXPECT_TRUE(surface_.FindText(8, QStringLiteral("8,8")));
    EXPECT_FALSE(bar.isVisible());
    // The bar counts row pages, not sheets: three of them give 0 to 2.
    EXPECT_EQ(bar.maximum(), 2);
    EXPECT_EQ(bar.value(), 0);

    // One row page: no progress at all.
    QProgressBar untouched;
    // An unusual maximum, so that any change by the preview would show.
    untouched.setRange(0, 7);
    grid_->setRows(2);
    PrnGridRows = 2;
    PrnPreviewReport(grid_.get(), surface_, &untouched);
    EXPECT_EQ(surface_.RecordedPages(), 3);
    EXPECT_EQ(untouched.maximum(), 7);
}

TEST_F(DriverTest, PageRangeFromThePrintDialog)
{
    PrnLayoutPages(grid_.get(), surface_);
    const struct {
        bool pages;
        const char* from;
        const char* to;
        int first, last;
    } cases[] = {
        {false, "3", "4", 1, 6}, {true, "3", "4", 3, 4}, {true, "2页", "4.5", 2, 4}, {true, "", "5.5", 0, 6}, {true, "abc", "x", 0, 0},
    };
    // Without a page choice the texts are ignored. Otherwise the leading number counts and halves
    // round to the even page: 4.5 gives 4, 5.5 gives 6. Text without a number gives 0.
    for (const auto& c : cases) {
        PrnRangeSource = [&] { return PrnRangeChoice{c.pages, QString::fromUtf8(c.from), QString::fromUtf8(c.to)}; };
        PrnGetPageRange();
        EXPECT_EQ(PrnFromPage, c.first) << c.from;
        EXPECT_EQ(PrnToPage, c.last) << c.to;
    }
}

TEST_F(PrintEngineTest, HasPrinterOnlyWithADevice)
{
    test::ScriptedDialogs dialogs;
    EXPECT_TRUE(PrnHasPrinter());
    SystemPrinter().DeviceName.clear();
    dialogs.answer(vbOK);
    EXPECT_FALSE(PrnHasPrinter());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("未安装打印机！"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("错误"));
    EXPECT_EQ(dialogs.last().icon, vbCritical);

    // A printer installed while the program runs is found at the next print; the page
    // the session chose stays.
    const auto machine = MachineDefaultPrinter;
    MachineDefaultPrinter = [] { return SystemPrinterInfo{QStringLiteral("新装打印机"), 1, 9, QStringLiteral("本机")}; };
    // Differs from the fixture's portrait setting, so losing the session's choice would show.
    SystemPrinter().Orientation = 2;
    EXPECT_TRUE(PrnHasPrinter());
    MachineDefaultPrinter = machine;
    EXPECT_EQ(SystemPrinter().DeviceName, QStringLiteral("新装打印机"));
    EXPECT_EQ(SystemPrinter().Orientation, 2);
    // Still the one box from the failed check; finding the new printer shows none.
    EXPECT_EQ(dialogs.boxes().size(), 1u);
}
