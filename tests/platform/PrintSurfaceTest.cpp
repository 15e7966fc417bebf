/*
 * Checks page sizes, text measures and document handling of the print surfaces without needing a
 * printer. FixedMetricSurface has fixed character widths, so positions and recorded operations can
 * be compared exactly; RecordingSurface measures real fonts and replays its pages into a QPrinter;
 * PrinterSurface writes a PDF directly. A document opens with StartDoc, and EndDoc keeps it while
 * KillDoc drops it. Lengths are in twips, 1440 to the inch.
 */
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/FixedMetricSurface.h"
#include "platform/PrinterSurface.h"
#include "platform/SystemPrinter.h"
#include "support/ErrorOf.h"
#include "support/QtPrinters.h"

using namespace zcgl;

namespace {

// Pages of a PDF file, counted by its page objects.
int PdfPages(const QString& path)
{
    QFile f(path);
    // No page count is -1, so a file that was never written fails the comparison instead of
    // passing for an empty one.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = f.readAll();
    // The character after the name matters: without it the page tree's "/Type /Pages" would be
    // counted too.
    return int(data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page>") +
               data.count("/Type /Page "));
}

}  // namespace

TEST(PrintSurface, PaperSizesInTwips)
{
    // Sizes are rounded to whole twips: 210 mm / 25.4 * 1440 = 11905.5 gives 11906, and 8.5 inches
    // give 12240.
    const struct {
        int code;
        double width, height;
    } cases[] = {
        {9, 11906, 16838},   // A4
        {8, 16838, 23811},   // A3
        {1, 12240, 15840},   // Letter
        {0, 11906, 16838},   // unknown: A4
        {99, 11906, 16838},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PaperSizeTwips(c.code), QSizeF(c.width, c.height)) << c.code;
    }
    FixedMetricSurface s;
    s.SetPaperSize(9);
    // Orientation 1 swaps the sides of the sheet.
    s.SetOrientation(1);
    EXPECT_EQ(s.PageWidth(), 16838);
    EXPECT_EQ(s.PageHeight(), 11906);
    EXPECT_EQ(PaperCodeOfPageSize(QtPageSizeOfPaperCode(8)), 8);
}

TEST(PrintSurface, FixedMetricsAndRecordedPages)
{
    FixedMetricSurface s;
    s.SetFontSize(12);
    // At 12 points, or 240 twips, a Chinese character is 240 wide and an ASCII one half of that.
    // The prefix widths are running sums, one for each character: 120, 360, 480.
    EXPECT_EQ(s.MeasureText(QStringLiteral("字高")), QSizeF(480, 240));
    EXPECT_EQ(s.TextWidth(QStringLiteral("A字1")), 120 + 240 + 120);
    EXPECT_EQ(s.PrefixWidths(QStringLiteral("A字1")), (QVector<double>{120, 360, 480}));

    // Outside a document nothing is kept, yet the position moves as it prints.
    s.SetCurrentX(100);
    s.PrintText(QStringLiteral("ab"));
    EXPECT_EQ(s.CurrentX(), 340);

    s.StartDoc();
    s.SetCurrentX(1000);
    s.SetCurrentY(2000);
    s.PrintText(QStringLiteral("合计"));
    // Printing moves X by the text's width, 1000 + 480, and leaves Y on the line.
    EXPECT_EQ(s.CurrentX(), 1480);
    EXPECT_EQ(s.CurrentY(), 2000);
    s.DrawLine(0, 10, 500, 10);
    s.NewPage();
    s.FillRect(QRectF(10, 10, 100, 100), Qt::yellow);
    s.DrawTextInRect(QRectF(0, 0, 1000, 500), QStringLiteral("居中"), Qt::AlignCenter, true);
    s.EndDoc();

    // StartDoc opens the first page itself, so a single NewPage makes two. Pages are indexed from
    // 0.
    ASSERT_EQ(s.RecordedPages(), 2);
    EXPECT_EQ(s.PageCount(), 2);
    const SurfaceOp* text = s.FindText(0, QStringLiteral("合计"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rect(), QRectF(1000, 2000, 480, 240));
    ASSERT_EQ(s.Lines(0).size(), 1u);
    EXPECT_EQ(s.Lines(0)[0].x2, 500);
    ASSERT_EQ(s.Page(1).ops.size(), 2u);
    EXPECT_EQ(s.Page(1).ops[0].kind, SurfaceOp::Fill);
    EXPECT_EQ(s.Page(1).ops[1].kind, SurfaceOp::TextInRect);
    EXPECT_TRUE(s.Page(1).ops[1].flags & Qt::TextWordWrap);

    s.StartDoc();
    s.PrintText(QStringLiteral("x"));
    s.KillDoc();
    // After the discard nothing is left to show, not even the two pages of the document before.
    EXPECT_EQ(s.RecordedPages(), 0);
    EXPECT_FALSE(s.Printing());
}

TEST(PrintSurface, RejectedFontNameIsAnError)
{
    FixedMetricSurface s;
    s.RejectFontName(QStringLiteral("无此字体"));
    EXPECT_EQ(test::errorOf([&] { s.SetFontName(QStringLiteral("无此字体")); }), PrintSurface::ErrFontName);
    // A refused name leaves the former font in force.
    EXPECT_EQ(s.FontName(), PrintSurface::DefaultFontName);
    s.SetFontName(QStringLiteral("黑体"));
    EXPECT_EQ(s.FontName(), QStringLiteral("黑体"));

    RecordingSurface real;
    EXPECT_TRUE(real.AcceptsFontName(PrintSurface::DefaultFontName));
    EXPECT_FALSE(real.AcceptsFontName(QStringLiteral("No Such Face 123")));
}

TEST(PrintSurface, QtMetricsMeasureOnceForAllPrefixes)
{
    RecordingSurface s;
    s.SetFontSize(10.5);
    const QString text = QStringLiteral("资产合计 Total 1,234.50");
    const QVector<double> prefix = s.PrefixWidths(text);
    ASSERT_EQ(prefix.size(), text.size());
    // A prefix may never be narrower than a shorter one.
    for (int i = 1; i < prefix.size(); ++i) EXPECT_GE(prefix[i], prefix[i - 1]);
    // The last prefix and the whole text may differ by 2 twips, a tenth of a point.
    EXPECT_NEAR(prefix.back(), s.TextWidth(text), 2);
    // A line of a 10.5-point font is some 13 points high, whatever the screen.
    EXPECT_GT(s.TextHeight(QStringLiteral("字高")), 200);
    // The bounds are 10 and 16 points.
    EXPECT_LT(s.TextHeight(QStringLiteral("字高")), 320);
}

TEST(PrintSurface, RecordingPrintsToPdfAndPrinterSurfaceWritesPdf)
{
    QTemporaryDir dir;
    RecordingSurface rec;
    rec.SetPaperSize(9);
    rec.StartDoc();
    for (int p = 0; p < 3; ++p) {
        // Only the second and third pages need a NewPage.
        if (p) rec.NewPage();
        rec.SetCurrentX(1134);
        rec.SetCurrentY(1134);
        rec.PrintText(QStringLiteral("第%1页").arg(p + 1));
        rec.DrawLine(1134, 1500, 10000, 1500);
    }
    rec.EndDoc();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString recorded = dir.filePath(QStringLiteral("recorded.pdf"));
    printer.setOutputFileName(recorded);
    // The range counts from 1 and includes both ends, so pages 2 to 3 of three give two.
    ASSERT_TRUE(rec.PrintTo(printer, 2, 3));
    EXPECT_EQ(PdfPages(recorded), 2);

    PrinterSurface pdf;
    const QString direct = dir.filePath(QStringLiteral("direct.pdf"));
    pdf.SetOutputFile(direct);
    EXPECT_EQ(pdf.DeviceName(), QStringLiteral("PDF"));
    pdf.StartDoc();
    pdf.PrintText(QStringLiteral("一"));
    pdf.NewPage();
    pdf.PrintText(QStringLiteral("二"));
    pdf.EndDoc();
    EXPECT_EQ(PdfPages(direct), 2);

    // A discarded document leaves no file behind.
    const QString killed = dir.filePath(QStringLiteral("killed.pdf"));
    pdf.SetOutputFile(killed);
    pdf.StartDoc();
    pdf.PrintText(QStringLiteral("三"));
    pdf.KillDoc();
    EXPECT_FALSE(QFile::exists(killed));
}

TEST(PrintSurface, PrinterWithoutDeviceReportsNotReady)
{
    // The printer record is shared by the whole process. It is copied here and put back at the
    // end, so the test uses only checks that go on after a failure; one that returned early would
    // leave later tests without a device name.
    const SystemPrinterInfo saved = SystemPrinter();
    SystemPrinter().DeviceName.clear();
    PrinterSurface s;
    std::vector<int> errors;
    // With a handler set, the failure arrives there as a code and StartDoc simply returns with no
    // document open.
    s.SetErrorHandler([&](int code) { errors.push_back(code); });
    s.StartDoc();
    EXPECT_FALSE(s.Printing());
    EXPECT_EQ(errors, std::vector<int>{PrintSurface::ErrNotReady});
    SystemPrinter() = saved;
}
