/*
 * Splits a worksheet into printed pages and draws them on a print surface, either a printer or a
 * PDF file. Both entry points hand a surface to one drawing routine, which fixes paper and
 * orientation, derives the usable area, has the layout computed, and then draws each combination
 * of column band and row page. The layout holds only column and row numbers; positions in twips
 * are worked out anew for each page. Layout and drawing take their scale from the same function,
 * so what was measured to fit is drawn at that size. Errors come back through a handler set on the
 * surface before drawing starts.
 */
#include "platform/CellPrint.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "platform/CellWorkbook.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/PrinterSurface.h"
#include "platform/Twips.h"

namespace zcgl {

namespace {

// An inch is 1440 twips or 25.4 mm, so a 10 mm margin becomes about 567 twips.
constexpr double TwipsPerMillimetre = 1440.0 / 25.4;

// Pen widths of the border styles in twips: dotted as a hairline, thin half a point.
double penWidth(int style)
{
    // Style 0 would land in the default and get the widest pen, so callers test for a non-zero
    // style first.
    switch (style) {
    case 1: return 0;
    case 2: return 10;
    case 3: return 20;
    default: return 30;
    }
}

// Serves columns as well as rows. The bound is exclusive and a first of 0 or less means nothing
// repeats: first 1, last 5 with a bound of 4 gives 1, 2, 3.
std::vector<int> repeatedSpan(int first, int last, int rows)
{
    std::vector<int> out;
    if (first > 0)
        for (int r = first; r <= last && r < rows; ++r)
            out.push_back(r);
    return out;
}

// Position and size of the columns and rows on one page, by sheet index; size < 0: absent.
struct Span {
    double at = 0, size = -1;
};

class PageDrawer {
public:
    PageDrawer(const CellWorkbook& book, int sheet, PrintSurface& surface)
        : book_(book), sheet_(sheet), surface_(surface), twips_(CellTwipsPerPixel(book, sheet)),
          scale_(book.GetPage(sheet).scale / 100.0)
    {
    }

    void draw(const std::vector<int>& cols, const std::vector<int>& rows, double left, double top)
    {
        // Indexed directly by sheet column and row number. Entries not on this page keep size -1,
        // which the merge loops below use to skip them.
        std::vector<Span> x(size_t(book_.GetCols(sheet_))), y(size_t(book_.GetRows(sheet_)));
        for (int c : cols) {
            x[size_t(c)] = {left, book_.GetColWidth(c, sheet_) * twips_};
            left += x[size_t(c)].size;
        }
        for (int r : rows) {
            y[size_t(r)] = {top, book_.GetRowHeight(r, sheet_) * twips_};
            top += y[size_t(r)].size;
        }
        // Lives for one page only, so a merged range that crosses a page break is drawn again,
        // text included, on every page it touches.
        QSet<quint64> mergesDrawn;
        for (int r : rows) {
            for (int c : cols) {
                const CellWorkbook::Range m = book_.GetMergeRange(c, r, sheet_);
                if (m.col1 != m.col2 || m.row1 != m.row2) {
                    // The top-left cell identifies the range: row in the upper 32 bits, column in
                    // the lower.
                    const quint64 key = (quint64(m.row1) << 32) | quint64(m.col1);
                    if (mergesDrawn.contains(key))
                        continue;
                    mergesDrawn.insert(key);
                }
                // The part of a merged range on this page and band.
                double x1 = 1e300, x2 = -1e300, y1 = 1e300, y2 = -1e300;
                // The range may start on an earlier page or contain hidden columns, so the
                // rectangle is built from the columns and rows present here. The cell that led
                // here is one of them, so the extreme start values get replaced.
                for (int cc = m.col1; cc <= m.col2; ++cc) {
                    if (x[size_t(cc)].size < 0)
                        continue;
                    x1 = std::min(x1, x[size_t(cc)].at);
                    x2 = std::max(x2, x[size_t(cc)].at + x[size_t(cc)].size);
                }
                for (int rr = m.row1; rr <= m.row2; ++rr) {
                    if (y[size_t(rr)].size < 0)
                        continue;
                    y1 = std::min(y1, y[size_t(rr)].at);
                    y2 = std::max(y2, y[size_t(rr)].at + y[size_t(rr)].size);
                }
                cell(m, QRectF(QPointF(x1, y1), QPointF(x2, y2)));
            }
        }
    }

private:
    int border(int col, int row, CellWorkbook::Edge e, int ncol, int nrow, CellWorkbook::Edge ne) const
    {
        // Two neighbouring cells share one line, and either may define it. The higher style number
        // wins, so both cells draw the same line whichever comes first.
        return std::max(book_.GetCellBorder(col, row, sheet_, e), book_.GetCellBorder(ncol, nrow, sheet_, ne));
    }

    void cell(const CellWorkbook::Range& m, const QRectF& r)
    {
        const QString text = book_.GetCellString(m.col1, m.row1, sheet_);
        if (!text.isEmpty()) {
            const CellWorkbook::Font f = book_.GetCellFont(m.col1, m.row1, sheet_);
            surface_.SetFontName(surface_.AcceptsFontName(f.name) ? f.name : PrintSurface::DefaultFontName);
            // Column widths already carry the scale through twips_, but the font size needs it
            // separately: 10 at 80 percent prints as 8.
            surface_.SetFontSize(f.size * scale_);
            surface_.SetFontBold(f.bold);
            surface_.SetFontItalic(f.italic);
            surface_.SetFontUnderline(f.underline);
            const bool number = book_.GetCellType(m.col1, m.row1, sheet_) == CellWorkbook::NumberCell;
            const int flags = int(CellAlignment(book_.GetCellAlign(m.col1, m.row1, sheet_), number));
            const double pad = 2 * twips_;
            surface_.DrawTextInRect(r.adjusted(pad, 0, -pad, 0), text, flags, false);
        }
        using E = CellWorkbook::Edge;
        const int left = border(m.col1, m.row1, E::LeftEdge, m.col1 - 1, m.row1, E::RightEdge);
        const int top = border(m.col1, m.row1, E::TopEdge, m.col1, m.row1 - 1, E::BottomEdge);
        const int right = border(m.col2, m.row1, E::RightEdge, m.col2 + 1, m.row1, E::LeftEdge);
        const int bottom = border(m.col1, m.row2, E::BottomEdge, m.col1, m.row2 + 1, E::TopEdge);
        if (left)
            surface_.DrawLine(r.left(), r.top(), r.left(), r.bottom(), penWidth(left));
        if (top)
            surface_.DrawLine(r.left(), r.top(), r.right(), r.top(), penWidth(top));
        if (right)
            surface_.DrawLine(r.right(), r.top(), r.right(), r.bottom(), penWidth(right));
        if (bottom)
            surface_.DrawLine(r.left(), r.bottom(), r.right(), r.bottom(), penWidth(bottom));
    }

    const CellWorkbook& book_;
    int sheet_;
    PrintSurface& surface_;
    double twips_;
    double scale_;
};

}  // namespace

double CellTwipsPerPixel(const CellWorkbook& book, int sheet)
{
    return TwipsPerPixel * book.GetPage(sheet).scale / 100.0;
}

// Columns are cut into bands and rows into pages independently of each other; the caller combines
// them.
CellPageLayout LayoutCellPages(const CellWorkbook& book, int sheet, double areaWidth, double areaHeight)
{
    CellPageLayout layout;
    const double twips = CellTwipsPerPixel(book, sheet);
    const CellWorkbook::Page page = book.GetPage(sheet);
    auto width = [&](int c) { return book.IsColHidden(c, sheet) ? 0.0 : book.GetColWidth(c, sheet) * twips; };
    std::vector<int> left;
    double leftWidth = 0;
    for (int c : repeatedSpan(page.leftFirst, page.leftLast, book.GetCols(sheet)))
        if (width(c) > 0) {
            left.push_back(c);
            leftWidth += width(c);
        }
    std::vector<int> band;
    double used = 0;
    bool any = false;   // the band holds a column of its own, not only repeats
    for (int c = 1; c < book.GetCols(sheet); ++c) {
        const double w = width(c);
        if (w <= 0)
            continue;
        // A column wider than the whole area still gets a band, because the break needs a column
        // already placed. An exact fit stays on the band.
        if (any && used + w > areaWidth) {
            layout.bands.push_back(band);
            band.clear();
            used = 0;
            any = false;
            // Repeats are added only once the flow has passed them, or they would appear twice.
            // With an area of 100, repeated column 1 of width 20 and columns 2 to 4 of 40, the
            // bands are 1, 2, 3 and then 1, 4.
            if (!left.empty() && c > left.back() && leftWidth + w <= areaWidth) {
                band = left;
                used = leftWidth;
            }
        }
        band.push_back(c);
        used += w;
        any = true;
    }
    if (!band.empty() || layout.bands.empty())
        layout.bands.push_back(band);

    const int rows = book.GetRows(sheet);
    auto height = [&](int r) { return book.GetRowHeight(r, sheet) * twips; };
    const std::vector<int> bottom = repeatedSpan(page.bottomFirst, page.bottomLast, rows);
    std::vector<int> top;
    // A row in both spans counts as a bottom row only.
    for (int r : repeatedSpan(page.topFirst, page.topLast, rows))
        if (std::find(bottom.begin(), bottom.end(), r) == bottom.end())
            top.push_back(r);
    double bottomHeight = 0, topHeight = 0;
    for (int r : bottom)
        bottomHeight += height(r);
    for (int r : top)
        topHeight += height(r);
    // Bottom rows leave the flow since every page gets them at its end. Top rows stay in it, so
    // they first print in their normal place.
    std::vector<int> flow;
    for (int r = 1; r < rows; ++r)
        if (std::find(bottom.begin(), bottom.end(), r) == bottom.end())
            flow.push_back(r);

    size_t next = 0;
    // Runs at least once, so a sheet whose rows are all bottom rows still yields a page.
    do {
        std::vector<int> rowsOfPage;
        double room = areaHeight - bottomHeight;
        // With an area of 100, a bottom of 10, top row 1 of height 20 and other rows of 30, page
        // one takes rows 1, 2, 3 and page two takes 1, 4, 5, each followed by the bottom rows.
        if (!layout.rowPages.empty() && !top.empty() && next < flow.size() && flow[next] > top.back() &&
            topHeight < room) {
            rowsOfPage = top;
            room -= topHeight;
        }
        bool any = false;
        while (next < flow.size()) {
            const double h = height(flow[next]);
            // At least one flow row is taken per page even when it is too tall, which guarantees
            // that the loop ends.
            if (any && h > room)
                break;
            rowsOfPage.push_back(flow[next++]);
            room -= h;
            any = true;
        }
        // Bottom rows follow directly after the last row of the page; they are not pushed down to
        // the lower margin.
        rowsOfPage.insert(rowsOfPage.end(), bottom.begin(), bottom.end());
        layout.rowPages.push_back(rowsOfPage);
    } while (next < flow.size());
    return layout;
}

void DrawCellSheet(const CellWorkbook& book, int sheet, PrintSurface& surface)
{
    const CellWorkbook::Page page = book.GetPage(sheet);
    const double twips = CellTwipsPerPixel(book, sheet);
    surface.SetPaperSize(page.paper);
    surface.SetOrientation(page.orientation);
    const double left = page.marginLeft * TwipsPerMillimetre;
    const double top = page.marginTop * TwipsPerMillimetre;
    // A lambda because the page width must be read again after the orientation may have changed
    // below.
    const auto areaWidth = [&] { return surface.PageWidth() - left - page.marginRight * TwipsPerMillimetre; };
    // A sheet too wide for a portrait page is turned rather than cut into more bands, unless
    // the user chose how the page lies.
    if (page.orientation == 0 && !page.orientationChosen) {
        double sheetWidth = 0;
        for (int c = 1; c < book.GetCols(sheet); ++c)
            if (!book.IsColHidden(c, sheet))
                sheetWidth += book.GetColWidth(c, sheet) * twips;
        if (sheetWidth > areaWidth())
            surface.SetOrientation(1);
    }
    // Both sizes are read only after the final orientation is set, since the layout depends on
    // them.
    const double width = areaWidth();
    const double height = surface.PageHeight() - top - page.marginBottom * TwipsPerMillimetre;
    const CellPageLayout layout = LayoutCellPages(book, sheet, width, height);

    surface.StartDoc();
    if (!surface.Printing())
        return;
    PageDrawer drawer(book, sheet, surface);
    bool first = true;
    for (const auto& cols : layout.bands) {
        double bandWidth = 0;
        for (int c : cols)
            bandWidth += book.GetColWidth(c, sheet) * twips;
        // Each band is centred by its own width: with a left margin of 500, a usable width of
        // 10000 and a band of 6000, it starts at 2500. A band that is too wide stays at the
        // margin.
        const double x = page.centre && bandWidth < width ? left + (width - bandWidth) / 2 : left;
        for (const auto& rows : layout.rowPages) {
            // The page break comes before every page but the first, so no blank page trails the
            // document.
            if (!first)
                surface.NewPage();
            first = false;
            drawer.draw(cols, rows, x, top);
        }
    }
    surface.EndDoc();
}

bool PrintCellSheet(const CellWorkbook& book, int sheet)
{
    PrinterSurface surface;
    int error = 0;
    surface.SetErrorHandler([&](int code) {
        // Keeps the first error, which is reported once after drawing rather than for each later
        // failure.
        if (!error)
            error = code;
    });
    DrawCellSheet(book, sheet, surface);
    if (error)
        MsgBox(PrintSurface::ErrorText(error), vbOKOnly + vbCritical, QStringLiteral("打印机错误"));
    return error == 0;
}

void PrintCellSheetToPdf(const CellWorkbook& book, int sheet, const QString& path)
{
    // Checked before a surface exists, so a missing folder is reported as such and not as a write
    // failure.
    if (!QFileInfo(path).absoluteDir().exists())
        throw DbError(CellErr::PathNotFound, QStringLiteral("路径未找到：%1").arg(path));
    PrinterSurface surface;
    surface.SetOutputFile(path);
    int error = 0;
    surface.SetErrorHandler([&](int code) { error = code; });
    DrawCellSheet(book, sheet, surface);
    // The file must also exist afterwards, which catches a run that produced nothing without
    // reporting an error.
    if (error || !QFileInfo::exists(path))
        throw DbError(CellErr::FileAccess, QStringLiteral("文件不能写入：%1").arg(path));
}

}  // namespace zcgl
