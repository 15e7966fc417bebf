/*
 * Tests how a workbook sheet is cut into pages, drawn, previewed and written to PDF. Layout works
 * in twips, 15 to a sheet pixel, and splits rows into pages and columns into bands, with repeated
 * rows and columns put into each. Drawing goes to a recording surface, whose operations the
 * helpers search by page, text and position. The last test renders a real PDF and looks at its
 * pixels instead.
 */
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/CellPrint.h"
#include "platform/CellPrintDialogs.h"
#include "platform/CellWorkbook.h"
#include "platform/FixedMetricSurface.h"
#include "support/QtPrinters.h"

using namespace zcgl;

namespace {

using Rows = std::vector<std::vector<int>>;

// n columns of 100 pixels (1500 twips), `rows` rows of 20 pixels (300 twips).
void sizeSheet(CellWorkbook& book, int cols, int rows)
{
    // Cells are numbered from 1, and the counts include index 0, so n usable columns need n + 1.
    book.SetCols(cols + 1, 0);
    book.SetRows(rows + 1, 0);
    for (int c = 1; c <= cols; ++c)
        book.SetColWidth(100, c, 0);
}

// Keeps the order of drawing, so a test can check which text opens a page and which ends it.
std::vector<SurfaceOp> textsIn(const RecordingSurface& s, int page)
{
    std::vector<SurfaceOp> out;
    for (const SurfaceOp& op : s.Page(page).ops)
        if (op.kind == SurfaceOp::TextInRect)
            out.push_back(op);
    return out;
}

// Matches the whole text and gives nullptr when the page lacks it. The pointer leads into the
// surface's own record and must not outlive it.
const SurfaceOp* textOp(const RecordingSurface& s, int page, const QString& text)
{
    for (const SurfaceOp& op : s.Page(page).ops)
        if (op.kind == SurfaceOp::TextInRect && op.text == text)
            return &op;
    return nullptr;
}

// Whether a vertical line at x crosses the height y1..y2.
bool verticalLineAt(const RecordingSurface& s, int page, double x, double y1, double y2)
{
    // A single line has to span the whole height. Its ends may come in either order, hence min and
    // max, and one twip of rounding is allowed.
    for (const SurfaceOp& op : s.Page(page).ops)
        if (op.kind == SurfaceOp::Line && std::abs(op.x1 - x) < 1 && std::abs(op.x2 - x) < 1 &&
            std::min(op.y1, op.y2) <= y1 + 1 && std::max(op.y1, op.y2) >= y2 - 1)
            return true;
    return false;
}

}  // namespace

TEST(CellPrint, RowsFallOntoPagesWithTheirRepeatedRows)
{
    struct Case {
        const char* what;
        int topFirst, topLast, bottomFirst, bottomLast;
        Rows pages;
    };
    // A page of 1500 twips holds five rows of 300. Repeating rows 1, 2 and 10 leaves room for two
    // others, so page 1 is 1, 2, 3, 4, 10, and on the last page row 10 appears once. A heading in
    // row 2 stays in its place on page 1 and opens the later pages. Repeats that fill all five
    // places are dropped, as no other row would ever fit.
    const Case cases[] = {
        {"no repeats", 0, 0, 0, 0, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}},
        {"top and bottom", 1, 2, 10, 10, {{1, 2, 3, 4, 10}, {1, 2, 5, 6, 10}, {1, 2, 7, 8, 10}, {1, 2, 9, 10}}},
        {"heading rows below the title", 2, 2, 0, 0, {{1, 2, 3, 4, 5}, {2, 6, 7, 8, 9}, {2, 10}}},
        {"repeats too tall for the page", 1, 5, 0, 0, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellWorkbook book;
        sizeSheet(book, 2, 10);
        book.SetPrintTopTitle(c.topFirst, c.topLast, 0);
        book.SetPrintBottomTitle(c.bottomFirst, c.bottomLast, 0);
        const CellPageLayout layout = LayoutCellPages(book, 0, 3000, 1500);
        EXPECT_EQ(layout.rowPages, c.pages);
    }

    // A row taller than the page still gets a page of its own.
    CellWorkbook book;
    sizeSheet(book, 2, 3);
    // 200 pixels are 3000 twips, twice the height of the page.
    book.SetRowHeight(200, 2, 0);
    EXPECT_EQ(LayoutCellPages(book, 0, 3000, 1500).rowPages, (Rows{{1}, {2}, {3}}));
}

TEST(CellPrint, ColumnsFallIntoBandsSkippingHiddenOnes)
{
    CellWorkbook book;
    sizeSheet(book, 4, 2);
    // 3500 twips take two columns of 1500. With column 2 hidden, column 3 moves up into the first
    // band.
    EXPECT_EQ(LayoutCellPages(book, 0, 3500, 9000).bands, (Rows{{1, 2}, {3, 4}}));
    book.SetColHidden(2, 0, true);
    EXPECT_EQ(LayoutCellPages(book, 0, 3500, 9000).bands, (Rows{{1, 3}, {4}}));
    // At half scale four columns fit in 3000 twips.
    CellWorkbook::Page page = book.GetPage(0);
    // Half scale makes a column 750 twips, and 4 × 750 = 3000 fills the width exactly; an exact
    // fit must not start a new band.
    page.scale = 50;
    book.SetPage(0, page);
    book.SetColHidden(2, 0, false);
    EXPECT_EQ(LayoutCellPages(book, 0, 3000, 9000).bands, (Rows{{1, 2, 3, 4}}));
}

TEST(CellPrint, LaterBandsStartWithTheRepeatedColumns)
{
    struct Case {
        const char* what;
        int leftFirst, leftLast;
        int hidden;   // a column hidden, 0: none
        Rows bands;
    };
    // 4600 twips hold three columns. Repeating column 1 leaves two places in the later bands,
    // repeating 1 and 2 leaves one. Repeating 1 to 3 takes 4500 and leaves no room, so the repeat
    // is dropped. With column 1 hidden only column 2 is repeated, which frees a place again.
    const Case cases[] = {
        {"no repeats", 0, 0, 0, {{1, 2, 3}, {4, 5, 6}}},
        {"first column", 1, 1, 0, {{1, 2, 3}, {1, 4, 5}, {1, 6}}},
        {"two columns", 1, 2, 0, {{1, 2, 3}, {1, 2, 4}, {1, 2, 5}, {1, 2, 6}}},
        {"repeats leaving no room", 1, 3, 0, {{1, 2, 3}, {4, 5, 6}}},
        {"a hidden repeated column", 1, 2, 1, {{2, 3, 4}, {2, 5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellWorkbook book;
        sizeSheet(book, 6, 2);
        book.SetPrintLeftTitle(c.leftFirst, c.leftLast, 0);
        if (c.hidden)
            book.SetColHidden(c.hidden, 0, true);
        EXPECT_EQ(LayoutCellPages(book, 0, 4600, 9000).bands, c.bands);
    }
}

// A statistics sheet as the grid reports build it: title, a head line, a heading row with
// 项目 in column 1, body rows and a tail line, 14 columns of 100 pixels.
void fillWideStatSheet(CellWorkbook& book)
{
    sizeSheet(book, 14, 8);
    book.SetRowHeight(45, 1, 0);
    book.SetCellString(1, 1, 0, "资产情况表");
    book.MergeCells(1, 1, 14, 1, 0);
    book.SetCellString(1, 2, 0, "制表日期：");
    book.SetCellString(2, 2, 0, "2026年12月13日");
    // The date's merge covers columns 2 to 14, so a later band starts inside it and must still
    // draw the text.
    book.MergeCells(2, 2, 14, 2, 0);
    book.SetCellString(1, 3, 0, "项目");
    for (int c = 2; c <= 14; ++c)
        book.SetCellString(c, 3, 0, QStringLiteral("列%1").arg(c));
    for (int r = 4; r <= 7; ++r)
        book.SetCellString(1, r, 0, QStringLiteral("行%1").arg(r));
    book.SetCellString(1, 8, 0, "制表人：");
    // Rows 1 to 3 are repeated at the top, row 8 at the bottom and column 1 at the left.
    book.SetPrintTopTitle(1, 3, 0);
    book.SetPrintBottomTitle(8, 8, 0);
    book.SetPrintLeftTitle(1, 1, 0);
}

TEST(CellPrint, WideSheetLiesLandscapeWithItsHeadingsOnEveryPage)
{
    struct Case {
        const char* what;
        bool portraitChosen;
        int orientation;
        int pages;
        int lastBandFirstCol;
    };
    // A4 between 20 mm margins: 9638 twips across a portrait page, 14570 a landscape one;
    // a column is 1500.
    const Case cases[] = {
        {"turned landscape", false, 1, 2, 10},
        {"portrait as the user chose", true, 0, 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellWorkbook book;
        fillWideStatSheet(book);
        CellWorkbook::Page page = book.GetPage(0);
        // When set, the page keeps its orientation; otherwise a sheet too wide for portrait is
        // turned.
        page.orientationChosen = c.portraitChosen;
        book.SetPage(0, page);
        FixedMetricSurface surface;
        DrawCellSheet(book, 0, surface);
        EXPECT_EQ(surface.Orientation(), c.orientation);
        ASSERT_EQ(surface.RecordedPages(), c.pages);
        for (int p = 0; p < c.pages; ++p) {
            SCOPED_TRACE(p);
            for (const char* text : {"资产情况表", "制表日期：", "2026年12月13日", "项目", "行4", "行7", "制表人："})
                EXPECT_NE(textOp(surface, p, QString::fromUtf8(text)), nullptr) << text;
        }
        // The first column is followed by the band's own columns.
        const SurfaceOp* item = textOp(surface, c.pages - 1, "项目");
        const SurfaceOp* next = textOp(surface, c.pages - 1, QStringLiteral("列%1").arg(c.lastBandFirstCol));
        ASSERT_TRUE(item && next);
        EXPECT_NEAR(next->x1 - item->x1, 1500, 0.01);
    }
}

TEST(CellPrint, PagesDrawMergesTextsAndBorders)
{
    CellWorkbook book;
    sizeSheet(book, 3, 60);
    book.SetRowHeight(45, 1, 0);
    book.SetCellString(1, 1, 0, "资产情况表");
    book.SetCellAlign(1, 1, 0, 36);
    book.SetCellFont(1, 1, 0, {"黑体", 20});
    book.MergeCells(1, 1, 3, 1, 0);
    // The grid is ruled over cells that are already merged, while the PDF test below merges after
    // ruling. Either way no line may cross the merged title.
    book.DrawGridLines(1, 1, 3, 60, 0);
    book.SetCellString(1, 2, 0, "名称");
    book.SetCellDouble(2, 3, 0, 1234.5);
    book.SetCellNumberFormat(2, 3, 0, "#,##0.00");
    book.SetCellString(1, 60, 0, "末行");
    book.SetPrintTopTitle(1, 2, 0);
    CellWorkbook::Page page = book.GetPage(0);
    page.marginLeft = page.marginTop = 25.4;   // an inch: 1440 twips
    book.SetPage(0, page);

    FixedMetricSurface surface;
    // Makes the surface refuse this face, as on a system without it, so that the fallback is used.
    surface.RejectFontName("黑体");
    DrawCellSheet(book, 0, surface);
    // The bottom margin stays at 20 mm, leaving 14264 twips. The title's 675 and 45 rows of 300
    // take 14175; one more row would not fit.
    ASSERT_EQ(surface.RecordedPages(), 2);   // rows 1 to 46 fill the first A4 page

    const SurfaceOp* title = textOp(surface, 0, "资产情况表");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->x1, 1440 + 30, 0.01);   // padded by two pixels
    EXPECT_NEAR(title->x2, 1440 + 4500 - 30, 0.01);
    EXPECT_NEAR(title->y2 - title->y1, 675, 0.01);
    EXPECT_EQ(title->flags & (Qt::AlignHCenter | Qt::AlignVCenter), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(title->font.family(), PrintSurface::DefaultFontName);   // the rejected face replaced
    const SurfaceOp* number = textOp(surface, 0, "1,234.50");
    ASSERT_NE(number, nullptr);
    // No alignment was set for this cell: numbers go to the right by themselves.
    EXPECT_TRUE(number->flags & Qt::AlignRight);

    // Inside the merged title no line parts columns 1 and 2; in the body one does.
    const double between = 1440 + 1500;
    EXPECT_FALSE(verticalLineAt(surface, 0, between, 1440, 1440 + 675));
    // The strip checked is row 2, the 300 twips just below the title's 675.
    EXPECT_TRUE(verticalLineAt(surface, 0, between, 1440 + 675, 1440 + 975));

    // Page 2 starts with the title and the heading row again.
    const auto second = textsIn(surface, 1);
    // Title, heading and the last row are the only texts expected here, as rows 47 to 59 are
    // empty.
    ASSERT_GE(second.size(), 3u);
    EXPECT_EQ(second[0].text, QStringLiteral("资产情况表"));
    EXPECT_NEAR(second[0].y1, 1440, 0.01);
    EXPECT_EQ(second[1].text, QStringLiteral("名称"));
    EXPECT_EQ(second.back().text, QStringLiteral("末行"));
}

TEST(CellPrint, PageSetupDialogEditsThePageSettings)
{
    CellWorkbook::Page page;
    // The 12 counts row 0 too, so the highest row that can be chosen is 11.
    CellPageSetupDialog dialog(page, 12);
    EXPECT_EQ(dialog.Value(), page);
    // The paper is found by the code stored with the entry, not by its position in the list.
    dialog.Paper()->setCurrentIndex(dialog.Paper()->findData(8));
    dialog.Landscape()->setChecked(true);
    dialog.Margin(0)->setValue(12.5);
    dialog.Scale()->setValue(80);
    dialog.RepeatRow(0)->setValue(2);
    dialog.RepeatRow(1)->setValue(1);   // before its first row: the first alone
    dialog.RepeatRow(3)->setValue(9);   // no first row: no bottom rows
    const CellWorkbook::Page v = dialog.Value();
    EXPECT_EQ(v.paper, 8);
    EXPECT_EQ(v.orientation, 1);
    EXPECT_EQ(v.marginLeft, 12.5);
    EXPECT_EQ(v.scale, 80);
    EXPECT_EQ(v.topFirst, 2);
    EXPECT_EQ(v.topLast, 2);
    EXPECT_EQ(v.bottomFirst, 0);
    EXPECT_EQ(v.bottomLast, 0);
    EXPECT_EQ(dialog.RepeatRow(0)->maximum(), 11);
    EXPECT_TRUE(v.orientationChosen);

    // Portrait kept on purpose is a choice too: a wide sheet then stays portrait.
    CellPageSetupDialog kept(page, 12);
    EXPECT_FALSE(kept.Value().orientationChosen);
    auto* portrait = kept.findChild<QRadioButton*>("optOrientation(0)");
    ASSERT_NE(portrait, nullptr);
    // A click, not setChecked(): a button that is already checked reports no toggle, but a click
    // is still a signal the dialog can notice.
    portrait->click();
    EXPECT_EQ(kept.Value().orientation, 0);
    EXPECT_TRUE(kept.Value().orientationChosen);
}

TEST(CellPrint, PreviewShowsThePagesOfTheSheet)
{
    CellWorkbook book;
    // 120 rows of 300 twips make 36000. A portrait A4 page between 20 mm margins takes 14570, or
    // 48 rows, so three pages are needed.
    sizeSheet(book, 3, 120);
    book.SetCellString(1, 1, 0, "第一页");
    CellPreviewDialog preview(book, 0);
    EXPECT_EQ(preview.PageCount(), 3);
    EXPECT_EQ(preview.CurrentPage(), 1);
    // A number beyond the end goes to the last page.
    preview.ShowPage(9);
    EXPECT_EQ(preview.CurrentPage(), 3);
    preview.SetZoom(100);
    EXPECT_EQ(preview.Zoom(), 100);
    // The preview counts pages from 1, the surface from 0.
    EXPECT_NE(textOp(preview.Surface(), 0, "第一页"), nullptr);
}

TEST(CellPrint, PdfOfAFilledSheetShowsTextBordersAndMerges)
{
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir dir;
    CellWorkbook book;
    sizeSheet(book, 3, 4);
    book.SetRowHeight(45, 1, 0);
    book.SetCellString(1, 1, 0, "资产表");
    book.SetCellAlign(1, 1, 0, 36);
    book.SetCellFontSize(1, 1, 0, 20);
    book.DrawGridLines(1, 1, 3, 4, 0);
    book.MergeCells(1, 1, 3, 1, 0);
    book.SetCellString(1, 2, 0, "名称");
    book.SetCellString(2, 2, 0, "原值");
    book.SetCellString(1, 3, 0, "办公桌");
    book.SetCellDouble(2, 3, 0, 1200);
    const QString pdf = dir.filePath("sheet.pdf");
    PrintCellSheetToPdf(book, 0, pdf);

    // At 96 dots per inch a pixel of the sheet is a pixel of the image.
    QProcess p;
    // With -singlefile the image is named sheet.png, without a page number added.
    p.start(pdftoppm, {"-png", "-r", "96", "-singlefile", pdf, dir.filePath("sheet")});
    ASSERT_TRUE(p.waitForFinished(-1));
    QImage image(dir.filePath("sheet.png"));
    ASSERT_FALSE(image.isNull());
    const double left = 20 / 25.4 * 96, top = left;   // 20 mm margins
    // Takes the darkest of five neighbouring pixels, since rounding may put a thin line a pixel or
    // two aside.
    auto darkestAcross = [&](double x, double y) {
        int darkest = 255;
        for (int dx = -2; dx <= 2; ++dx)
            darkest = std::min(darkest, qGray(image.pixel(int(x) + dx, int(y))));
        return darkest;
    };
    // Columns 2 and 3 meet at x = left + 200: ruled in the body, not in the merged title.
    EXPECT_LT(darkestAcross(left + 200, top + 45 + 30), 128);
    // Ten pixels down lies inside the 45 pixel title row, so the grid line ruled there before
    // merging must be gone.
    EXPECT_GT(darkestAcross(left + 200, top + 10), 200);
    EXPECT_LT(darkestAcross(left, top + 10), 128);   // the title's own frame
    // The title's characters are drawn (dark pixels in the middle of the title row).
    int ink = 0;
    // Three characters of 20 points are about 80 pixels wide and centred in 300, which puts them
    // between 110 and 190.
    for (int x = int(left + 110); x < int(left + 190); ++x)
        for (int y = int(top + 5); y < int(top + 40); ++y)
            ink += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(ink, 100);
}
