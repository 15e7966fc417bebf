/*
 * Exercises the preview window, which renders the chosen page range, moves through it with toolbar
 * keys, offers zooms, reports printer errors and prints what it shows. The fixture first does the
 * print dialog's part: it sets the grid and title, lays out the pages and fetches the range,
 * because the window relies on that global Prn state. Tests change the range, orientation or rows
 * before Form_Activate, which does the rendering, and then call the handlers directly.
 */
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QStyle>
#include <QTemporaryDir>

#include "PrintFixture.h"
#include "platform/PrinterIcon.h"
#include "platform/SurfacePreview.h"
#include "print/frmBPrnView.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

using namespace zcgl;
using test::PrintEngineTest;

namespace {

class PreviewTest : public PrintEngineTest {
protected:
    // A report of two bands and several row pages, laid out as the print dialog leaves it.
    void SetUp() override
    {
        PrintEngineTest::SetUp();
        grid_ = test::MakeGrid({3000, 3000, 3000, 3000}, 200);
        test::UseGrid(grid_.get());
        PrnTitleTexts[0] = QStringLiteral(",资产清单,");
        RecordingSurface printDialogs;   // lays out in real fonts, as the preview does
        PrnLayoutPages(grid_.get(), printDialogs);
        // Comes after the layout, because the default range ends at the page count the layout
        // produces.
        PrnGetPageRange();
    }
    void Range(const char* from, const char* to)
    {
        // The callback keeps the two pointers, not copies of the text, and stays in PrnRangeSource
        // after this method returns. Callers therefore pass string literals.
        PrnRangeSource = [from, to] { return PrnRangeChoice{true, QString::fromUtf8(from), QString::fromUtf8(to)}; };
        PrnGetPageRange();
    }
    QString Panel(const frmBPrnView& w, const char* key) { return w.Panels[QString::fromLatin1(key)]->text(); }
    std::vector<bool> Navigation(const frmBPrnView& w)
    {
        // Holds the states in the order First, Prior, Next, Last, which the expected vectors
        // follow.
        std::vector<bool> enabled;
        for (const char* key : {"First", "Prior", "Next", "Last"}) enabled.push_back(w.Buttons[QString::fromLatin1(key)]->isEnabled());
        return enabled;
    }
    std::unique_ptr<DataTable> grid_;
    test::ScriptedDialogs dialogs_;
};

}  // namespace

TEST(frmBPrnView, WholePageZoom)
{
    // In the first case 100 / 2.305 is 43.4, which becomes 43. A page that fits exactly in one
    // direction gives 100 whatever the other side is: by the formula alone, 11906 x 100 would come
    // to 100 / 168.58, less than 1.
    const struct {
        double pw, ph, w, h;
        int zoom;
    } cases[] = {
        {11906, 16838, 6000, 8000, 43},    // 100 / max(1.98 + 0.2, 2.10 + 0.2)
        {11906, 16838, 11906, 100, 100},   // as wide as the page
        {11906, 16838, 100, 16838, 100},   // as tall
        {16838, 11906, 8000, 6000, 43},
    };
    for (const auto& c : cases) EXPECT_EQ(frmBPrnView::ShowZoomFor(c.pw, c.ph, c.w, c.h), c.zoom) << c.w << "x" << c.h;
}

TEST_F(PreviewTest, RendersTheRangeAndNavigates)
{
    // Three pages are recorded and count from 1 to 3 in the preview, while the panels show the
    // report's own 3 to 5. The page in the panel is thus PreviewPage() + 2.
    Range("3", "5");
    frmBPrnView w;
    w.Form_Activate();
    EXPECT_EQ(w.vsPrinter->Surface().RecordedPages(), 3);
    EXPECT_TRUE(w.vsPrinter->isVisibleTo(&w));
    EXPECT_FALSE(PrnWindowLoading);
    EXPECT_EQ(Panel(w, "Pages"), QStringLiteral("第3 页 至 第5 页"));
    EXPECT_EQ(Panel(w, "CurPage"), QStringLiteral("第3 页"));
    EXPECT_EQ(Panel(w, "Head"), QStringLiteral("纵向"));
    EXPECT_EQ(Panel(w, "Paper"), QStringLiteral(" A4, 21 x 29.7 厘米"));
    EXPECT_EQ(Panel(w, "Printer"), QStringLiteral("测试打印机"));
    EXPECT_EQ(Navigation(w), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(PrnZoom, 100);
    EXPECT_EQ(w.vsPrinter->Zoom(), 100);

    // The steps build on one another, so their order matters: the second Next finds the last page
    // already shown and stays there, as the first Prior stays on the first page.
    const struct {
        const char* key;
        const char* panel;
        int shown;
        std::vector<bool> navigation;
    } steps[] = {
        {"Prior", "第3页", 1, {false, false, true, true}},   // already on the first page
        {"Next", "第4页", 2, {true, true, true, true}},
        {"Last", "第5页", 3, {true, true, false, false}},
        {"Next", "第5页", 3, {true, true, false, false}},
        {"Prior", "第4页", 2, {true, true, true, true}},
        {"First", "第3页", 1, {false, false, true, true}},
    };
    for (const auto& s : steps) {
        w.Toolbar1_ButtonClick(QString::fromLatin1(s.key));
        EXPECT_EQ(Panel(w, "CurPage"), QString::fromUtf8(s.panel)) << s.key;
        EXPECT_EQ(w.vsPrinter->PreviewPage(), s.shown) << s.key;
        EXPECT_EQ(Navigation(w), s.navigation) << s.key;
    }
}

TEST_F(PreviewTest, SinglePageLandscapeAndZoomChoices)
{
    Range("2", "2");
    SystemPrinter().Orientation = 2;
    frmBPrnView w;
    w.Form_Activate();
    // A single page is first and last at once, so both pairs of buttons are off.
    EXPECT_EQ(Navigation(w), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(Panel(w, "Head"), QStringLiteral("横向"));
    EXPECT_EQ(w.vsPrinter->Surface().RecordedPages(), 1);

    // The control is smaller than the page: whole page, 60% and 100% on offer.
    ASSERT_EQ(w.CmbZoom->count(), 3);
    EXPECT_EQ(w.CmbZoom->itemText(0), QStringLiteral("(整页显示)"));
    EXPECT_EQ(w.CmbZoom->currentText(), QStringLiteral("100%"));
    w.CmbZoom->setCurrentIndex(1);
    w.CmbZoom_Click();
    EXPECT_EQ(w.vsPrinter->Zoom(), 60);
    EXPECT_EQ(PrnZoom, 60);
    w.CmbZoom->setCurrentIndex(0);
    w.CmbZoom_Click();
    // The whole-page zoom depends on the control's size, so it is compared with SetShowZoom() and
    // not with a fixed number.
    EXPECT_EQ(w.vsPrinter->Zoom(), w.SetShowZoom());
    EXPECT_LT(w.vsPrinter->Zoom(), 100);
}

// 打印 shows a printer, not the save button's floppy disk.
TEST_F(PreviewTest, ThePrintButtonShowsAPrinter)
{
    frmBPrnView w;
    // QIcon offers no comparison by content, so the icons are compared as images drawn at 32
    // pixels.
    const auto image = [](const QIcon& icon) { return icon.pixmap(32).toImage(); };
    const QImage print = image(w.Buttons[QStringLiteral("Print")]->icon());
    EXPECT_FALSE(print.isNull());
    EXPECT_NE(print, image(w.style()->standardIcon(QStyle::SP_DialogSaveButton)));
    EXPECT_EQ(print, image(PrinterIcon()));
}

TEST_F(PreviewTest, EmptyReportClosesTheWindow)
{
    // The fixture has already laid pages out. Emptying the grid afterwards makes Form_Activate
    // itself find that there is nothing to print.
    grid_->setRows(0);
    frmBPrnView w;
    dialogs_.answer(vbOK);
    w.Form_Activate();
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("无打印内容！"));
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(PrnAbort);
    EXPECT_FALSE(PrnWindowLoading);
}

TEST_F(PreviewTest, PrinterErrorsAndPrintingWhatIsShown)
{
    frmBPrnView w;
    w.Form_Activate();
    const int pages = w.vsPrinter->Surface().RecordedPages();
    ASSERT_EQ(pages, PrnPageCount);

    // Code 7 is worded differently here than in the print dialog, so the two windows cannot share
    // one list of texts.
    const struct {
        int code;
        const char* text;
    } errors[] = {{2, "文本溢出内存！"}, {4, "打印机未准备好！"}, {7, "打印机设置错误！"}};
    for (const auto& e : errors) {
        dialogs_.answer(vbOK);
        w.vsPrinter_Error(e.code);
        EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(e.text));
        EXPECT_EQ(dialogs_.last().title, QStringLiteral("打印机错误"));
        EXPECT_EQ(dialogs_.last().icon, vbCritical);
    }
    // In the print dialog code 9 leaves a set PrnAbort alone; here it clears it.
    PrnAbort = true;
    w.vsPrinter_Error(9);   // no message, and the run goes on
    EXPECT_FALSE(PrnAbort);

    QTemporaryDir dir;
    // PrintDocument takes the printer as a parameter, so the test can hand it one that writes a
    // PDF.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
    // Entry 0 of the page setup is the scale in percent, and it counts only while PrnScaleEnabled
    // is set: 80 is stored for both runs, yet the first prints at 100.
    PrnPageSetup[0] = 80;
    PrnScaleEnabled = false;
    w.PrintDocument(printer);
    EXPECT_EQ(w.vsPrinter->Surface().PrintScale(), 100);
    PrnScaleEnabled = true;
    w.PrintDocument(printer);
    EXPECT_EQ(w.vsPrinter->Surface().PrintScale(), 80);
    EXPECT_TRUE(QFile::exists(printer.outputFileName()));

    // No printer behind the print button: the error event says so.
    SystemPrinter().DeviceName.clear();
    dialogs_.answer(vbOK);
    // Without a device name the button ends in the same text as error 4.
    w.Toolbar1_ButtonClick(QStringLiteral("Print"));
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("打印机未准备好！"));
}
