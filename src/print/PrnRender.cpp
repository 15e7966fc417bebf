/*
 * Draws the laid-out report on the surface, one page of rows per call. PrnPrintPage makes a sheet
 * for each band of those rows: page header and footer, the title lines on band 1, the head texts,
 * then the column headings and body rows, with the repeated title columns as a separate block left
 * of the band's own columns. Edges, widths and page counts come from the globals that
 * PrnLayoutPages fills, so a successful layout must come first. Text is measured and printed in
 * the font last set on the surface, which makes the order of the font changes part of the logic.
 */
#include <cmath>

#include "common/Formatting.h"
#include "platform/DataTable.h"
#include "platform/PrintSurface.h"
#include "platform/VbConvert.h"
#include "platform/VbFormat.h"
#include "print/PrnEngine.h"

namespace zcgl {

namespace {

const QString kCharHeight = QStringLiteral("字高");

double WidthOf(int col) { return col >= 0 && col < int(PrnColWidths.size()) ? PrnColWidths[size_t(col)] : 0; }

void PrintAt(PrintSurface& s, double x, double y, const QString& text)
{
    s.SetCurrentX(x);
    s.SetCurrentY(y);
    s.PrintText(text);
}

// A cell's amount in its column's pattern: a number text as the grid shows it, exact where it
// holds an amount; any other text by its leading number.
QString NumberInPattern(const QString& text, const QString& pattern)
{
    if (auto shown = VbFormatNumberText(text, pattern))
        return *std::move(shown);
    return VbFormat(Val(text), pattern);
}

// A to of 0 ends the list, except at index 0, where it can belong to an entry for column 0 alone.
bool IsTrailingEntry(int index) { return index > 0 && PrnColumns[size_t(index)].to == 0; }

QString TrimTrailingBlanks(const QString& text)
{
    int n = int(text.size());
    while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
    return text.left(n);
}

// Where a page's table stands: the heading from yT to yB, the title block from xL.
struct Page {
    PrintSurface& s;
    double yT, yB, xL;
    int band;
};

// One part of a column-head entry: its columns first..last from x0; returns the x
// where the part ends.
double DrawEntryPart(Page& p, const PrnColumnEntry& e, int first, int last, double x0, bool titleBlock)
{
    const double RH = PrnRowHeight, HH = PrnHeadHeight;
    // The first sub-caption decides for the whole entry: if it is empty, the others are not drawn
    // either.
    const bool twoLevel = !e.subCaptions.isEmpty() && !e.subCaptions[0].isEmpty();
    const bool group = twoLevel && e.to > e.from;
    // The rule between caption and sub-captions: one body row below the top in the title block,
    // half the heading height in a band.
    const double level = titleBlock ? p.yT + RH : p.yT + HH / 2;
    double x = x0;
    for (int c = first; c <= last; ++c) {
        const double w = WidthOf(c);
        // A column without width gets neither a rule nor a sub-caption, which would otherwise land
        // on its neighbour's edge.
        if (w < 1) continue;
        x += w;
        if (group) p.s.DrawLine(x, level, x, p.yB);
        if (twoLevel) {
            // Counted from the entry's first column, not from the part's: an entry 2 to 4 taken up
            // at column 3 continues with index 1. A list that is too short gives empty text.
            const QString sub = e.subCaptions.value(c - e.from);
            const QSizeF t = p.s.MeasureText(sub);
            const double y = titleBlock ? p.yT + RH + (RH - t.height()) / 2 : p.yT + HH / 2 + (HH / 2 - t.height()) / 2;
            PrintAt(p.s, x - w / 2 - t.width() / 2, y, sub);
        }
    }
    p.s.DrawLine(x0, p.yT, x, p.yT);
    p.s.DrawLine(x, p.yT, x, p.yB);
    // A part whose columns all lack width gets no caption. Otherwise the caption is centred over
    // this part alone, so a group cut between bands shows it in each piece.
    if (x > x0) {
        if (group) p.s.DrawLine(x0, level, x, level);
        const QSizeF t = p.s.MeasureText(e.caption);
        double y = (p.yT + p.yB) / 2 - t.height() / 2;
        if (twoLevel) y = titleBlock ? p.yT + RH - t.height() : p.yT + HH / 4 - t.height() / 2;
        PrintAt(p.s, (x0 + x) / 2 - t.width() / 2, y, e.caption);
    }
    return x;
}

// The title block's heading: columns 0..PrnBandStart[0]-1, an entry cut at its end.
void DrawTitleHeading(Page& p)
{
    const int end = PrnBandStart[0];
    double x = p.xL;
    for (int i = 0, c = 0; c < end && i < int(PrnColumns.size()) && !IsTrailingEntry(i); ++i) {
        const PrnColumnEntry& e = PrnColumns[size_t(i)];
        // With end 2, an entry 1 to 3 is drawn for column 1 only. On band 1 PrnPrintPage has
        // already moved the end behind such a group.
        const int last = std::min(e.to, end - 1);
        x = DrawEntryPart(p, e, e.from, last, x, true);
        c = last + 1;
    }
}

// The band block's heading from xB: it begins inside the entry holding the band's first
// column and stops before the first printed column past the band's end.
void DrawBandHeading(Page& p, double xB)
{
    // With title columns present, the rule that closes their block stands at xB already.
    if (PrnTitleColCount == 0) p.s.DrawLine(xB, p.yT, xB, p.yB);
    const int start = PrnBandStart[size_t(p.band) - 1], end = PrnBandStart[size_t(p.band)];
    int i = 0;
    while (i < int(PrnColumns.size()) && !IsTrailingEntry(i) &&
           !(PrnColumns[size_t(i)].from <= start && start <= PrnColumns[size_t(i)].to))
        ++i;
    double x = xB;
    for (int c = start; c < end && i < int(PrnColumns.size()) && !IsTrailingEntry(i); ++i) {
        const PrnColumnEntry& e = PrnColumns[size_t(i)];
        int last = c - 1;
        // Goes on past the band's end over columns without width, so hidden ones do not cut the
        // entry. With end 4 and column 4 visible, an entry 2 to 5 stops at 3; the next band starts
        // inside the same entry and draws 4 and 5.
        for (int cc = c; cc <= e.to; ++cc) {
            if (cc >= end && WidthOf(cc) >= 1) break;
            last = cc;
        }
        if (last < c) break;
        x = DrawEntryPart(p, e, c, last, x, false);
        // The band's end has cut this entry, so no later one belongs to the band.
        if (last < e.to) break;
        if (i + 1 < int(PrnColumns.size())) c = PrnColumns[size_t(i) + 1].from;
    }
}

// The body rows of one block: grid columns first..end-1 from xLeft.
void DrawBody(Page& p, DataTable* grid, int firstRow, int first, int end, double xLeft, bool titleBlock)
{
    PrintSurface& s = p.s;
    const double RH = PrnRowHeight;
    // Fewer rows on the last page, none for an empty grid: of 100 rows at 37 a page, firstRow 74
    // leaves 26.
    const int m = std::max(0, std::min(PrnRowsPerPage, PrnGridRows - firstRow));
    double xRight = xLeft;
    for (int c = first; c < end; ++c) xRight += WidthOf(c);

    // m rows need m + 1 rules, so an empty grid still gets one under the heading.
    for (int r = 0; r <= m; ++r) s.DrawLine(xLeft, p.yB + r * RH, xRight, p.yB + r * RH);
    double x = xLeft;
    for (int c = first; c < end; ++c) {
        s.DrawLine(x, p.yB, x, p.yB + m * RH);
        x += WidthOf(c);
    }
    // The title block leaves its right edge to the band block, whose first rule stands at the same
    // x.
    if (!titleBlock) s.DrawLine(xRight, p.yB, xRight, p.yB + m * RH);

    // Has to precede TextHeight and the width measurements below, which depend on the font.
    PrnApplyFont(s, PrnFonts[4]);
    const double h = s.TextHeight(kCharHeight);

    struct Column {
        int col;
        double right, width;
        bool date;
        QString pattern;
        int alignment;
    };
    // Pattern, type and alignment are read once per column instead of once per cell.
    std::vector<Column> columns;
    x = xLeft;
    for (int c = first; c < end; ++c) {
        x += WidthOf(c);
        if (c < int(PrnColPrinted.size()) && PrnColPrinted[size_t(c)]) {
            QString pattern = grid->ColFormat(c);
            pattern.replace(QLatin1Char('b'), QLatin1Char('0'));
            columns.push_back({c, x, WidthOf(c), grid->ColDataType(c) == DataTable::dtDateTime, pattern,
                               grid->ColAlignment(c)});
        }
    }

    for (int r = 0; r < m; ++r) {
        const double rowTop = p.yB + r * RH;
        const double textY = rowTop + std::floor((RH - h) / 2);
        for (const Column& col : columns) {
            QString t = grid->CellText(firstRow + r, col.col);
            if (titleBlock) {
                t = TrimBlanks(t);
            } else {
                // A lone 0 prints as a blank cell here unless the column holds dates.
                if (t == QLatin1String("0") && !col.date) t.clear();
                t = col.date ? TrimTrailingBlanks(t) : TrimBlanks(t);
            }
            if (col.alignment == 2) {
                // In the title block a pattern is applied to zero as well. In the band's columns
                // it is applied to non-zero amounts only, so a text like 0.00 stays as it is.
                if (titleBlock) {
                    if (!col.pattern.isEmpty()) t = NumberInPattern(t, col.pattern);
                    else if (t == QLatin1String("0")) t.clear();
                } else {
                    const double v = Val(t);
                    if (!col.pattern.isEmpty() && v != 0) {
                        t = NumberInPattern(t, col.pattern);
                        // A pattern without a digit before the point can give ".5", which prints
                        // as "0.5".
                        if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
                    } else if (t == QLatin1String("0")) {
                        t.clear();
                    }
                }
            }
            if (t.isEmpty()) continue;

            // 1 is centred, 2 is set to the right edge, any other value goes on to the wrapped
            // text at the left. These two print on a single line and are not cut at the column's
            // width.
            if (col.alignment == 1 || col.alignment == 2) {
                const double tw = s.TextWidth(t);
                const double tx = col.alignment == 1 ? col.right - col.width / 2 - tw / 2
                                  : titleBlock       ? col.right - tw - 100
                                                     : col.right - 30 - tw;
                PrintAt(s, tx, textY, t);
                continue;
            }
            // Left: wrapped at the column's width, as many lines as the row holds, each
            // centred in its share of the row.
            const QVector<double> prefix = s.PrefixWidths(t);
            QStringList lines;
            int start = 0;
            for (int i = 0; i < t.size(); ++i) {
                // prefix[i] is the width of characters 0 to i together. With 300 per character and
                // a column of 1000, character 3 would reach 1200, so the first line takes
                // characters 0 to 2 and the next starts at 3.
                const double lineWidth = prefix[i] - (start > 0 ? prefix[start - 1] : 0);
                if (lineWidth < col.width) continue;
                lines << t.mid(start, i - start);
                start = i;
            }
            lines << t.mid(start);
            // Lines beyond the row's height are dropped, and a row lower than one line prints
            // none. Row height 600 with h 250 holds 2 lines, centred at 150 and 450 below the
            // row's top.
            const int n = std::min(int(lines.size()), h > 0 ? int(std::floor(RH / h)) : 0);
            for (int i = 1; i <= n; ++i)
                PrintAt(s, col.right - col.width, rowTop + (2.0 * i - 1) * RH / (2.0 * n) - h / 2, lines[i - 1]);
        }
    }
}

}  // namespace

// Needs PrnPageCount from the layout. On page 2 of 6, "[第几页]/[共几页]" becomes " 第2页 / 共6页 ". A
// bracket that is never closed ends the scan, and the rest stays as typed.
QString PrnExpandMacros(const QString& text, int page, const QDateTime& now)
{
    QString t = text;
    int from = 0;
    for (;;) {
        const int s = t.indexOf(QLatin1Char('['), from);
        if (s < 0) break;
        const int e = t.indexOf(QLatin1Char(']'), s + 1);
        if (e < 0) break;
        const QStringView token = QStringView(t).mid(s, e - s + 1);
        QString replacement;
        if (token == u"[第几页]")
            replacement = QStringLiteral(" 第%1页 ").arg(page);
        else if (token == u"[共几页]")
            replacement = QStringLiteral(" 共%1页 ").arg(PrnPageCount);
        else if (token == u"[时间]")
            replacement = QStringLiteral(" %1时%2分 ").arg(now.time().hour()).arg(now.time().minute());
        else if (token == u"[日期]")
            replacement = QStringLiteral(" %1年%2月%3日").arg(now.date().year()).arg(now.date().month()).arg(now.date().day());
        else {
            // Not a macro: it prints as typed and the scan goes on inside it.
            from = s + 1;
            continue;
        }
        t = t.left(s) + replacement + t.mid(e + 1);
        // Goes on behind the inserted text, so a replacement is not searched again.
        from = s + int(replacement.size());
    }
    return t;
}

// Finds the role of a text by comparing it with the three head strings, so equal strings pass
// through more than one branch in a call. band counts from 0 here, hence the + 1 on the edges.
void PrnPrintHeadText(PrintSurface& s, double y, double x, const QString& text, int band)
{
    const double w = PrnBandRight[size_t(band) + 1] - PrnBandLeft[size_t(band) + 1];
    s.SetCurrentY(y);
    s.SetCurrentX(x);
    if (text.isEmpty()) return;
    const double leftWidth = s.TextWidth(PrnHeadLeft);
    if (text == PrnHeadLeft) {
        // A left text wider than the band is cut to the characters that fit; centre and right
        // texts are printed whole or not at all.
        if (leftWidth > w) {
            const QVector<double> prefix = s.PrefixWidths(text);
            int n = 0;
            while (n < prefix.size() && prefix[n] <= w) ++n;
            s.PrintText(text.left(n));
        } else {
            s.PrintText(text);
        }
    }
    bool centrePrinted = false;
    const double centreWidth = text == PrnHeadCenter || text == PrnHeadRight ? s.TextWidth(PrnHeadCenter) : 0;
    // The half band must hold half the centre text and all of the left one: width 9000, centre
    // 4000 and left 1500 pass, as 4500 exceeds 3500; with left 3000 the centre is dropped.
    if (text == PrnHeadCenter && w / 2 > centreWidth / 2 + leftWidth) {
        s.PrintText(text);
        centrePrinted = true;
    }
    if (text == PrnHeadRight) {
        const double o = centrePrinted ? std::floor(w / 2 + centreWidth / 2) : leftWidth;
        // At least one twip has to remain between the right text and what stands before it.
        if ((w - o) - s.TextWidth(text) >= 1) s.PrintText(text);
    }
}

// rowPage counts from 0. Its bands follow each other as consecutive sheets before the next rows
// come, and a sheet outside PrnFromPage to PrnToPage is not drawn.
void PrnPrintPage(DataTable* grid, PrintSurface& s, int rowPage)
{
    const int firstRow = rowPage * PrnRowsPerPage;
    const double PW = s.PageWidth(), PH = s.PageHeight();
    const int lastRowPage = PrnBandCount > 0 ? PrnPageCount / PrnBandCount - 1 : 0;
    // PrnSplitPageText can turn an empty part into a blank, so the parts are trimmed before the
    // test.
    const bool anyHead = std::any_of(PrnPageHeadParts.begin(), PrnPageHeadParts.end(),
                                     [](const QString& t) { return !t.trimmed().isEmpty(); });
    const bool anyFoot = std::any_of(PrnPageFootParts.begin(), PrnPageFootParts.end(),
                                     [](const QString& t) { return !t.trimmed().isEmpty(); });

    for (int k = 1; k <= PrnBandCount; ++k) {
        // Set again for every band, because band 1 may have moved it.
        PrnBandStart[0] = PrnTitleColCount;
        if (k == 1 && PrnTitleColCount > 0) {
            // Band 1 keeps a group that the title boundary cuts whole in its title block.
            for (const PrnColumnEntry& e : PrnColumns) {
                // With 2 title columns and a group 1 to 3, the title block of band 1 takes columns
                // 0 to 3 and its own columns begin at 4. Later bands go back to columns 0 and 1.
                if (e.to > e.from && e.from <= PrnTitleColCount - 1 && PrnTitleColCount - 1 < e.to) {
                    PrnBandStart[0] = e.to + 1;
                    break;
                }
            }
        }
        // With 2 bands, rowPage 1 prints sheets 3 and 4.
        const int n = rowPage * PrnBandCount + k;
        if (n < PrnFromPage) continue;
        if (n > PrnToPage) return;

        // Page header and footer, against the paper's edges.
        PrnApplyFont(s, PrnHeadFootFonts[0]);
        double y = std::floor(PrnPageSetup[5] * 567);
        PrintAt(s, 720, y, PrnExpandMacros(PrnPageHeadParts[0], n));
        QString t = PrnExpandMacros(PrnPageHeadParts[1], n);
        PrintAt(s, std::floor(PW / 2 - s.TextWidth(t) / 2), y, t);
        t = PrnExpandMacros(PrnPageHeadParts[2], n);
        PrintAt(s, PW - s.TextWidth(t) - 720, y, t);
        if (anyHead) {
            // The rule starts where the last PrintAt left the cursor and ends equally far from the
            // right edge, so text printed in between would move it.
            const double x1 = s.CurrentX();
            const double ly = y + s.TextHeight(kCharHeight) + 10;
            s.DrawLine(x1, ly, PW - x1, ly);
        }

        PrnApplyFont(s, PrnHeadFootFonts[1]);
        y = PH - PrnPageSetup[6] * 567;
        PrintAt(s, 720, y, PrnExpandMacros(PrnPageFootParts[0], n));
        t = PrnExpandMacros(PrnPageFootParts[1], n);
        // Centred by the trimmed width, since the expanded macros bring blanks with them.
        PrintAt(s, std::floor(PW / 2 - s.TextWidth(t.trimmed()) / 2), y, t);
        t = PrnExpandMacros(PrnPageFootParts[2], n);
        const QSizeF right = s.MeasureText(t);
        PrintAt(s, PW - right.width() - 720, y, t);
        if (anyFoot) {
            const double x1 = s.CurrentX();
            s.DrawLine(x1, y - right.height(), PW - x1, y - right.height());
        }

        const double L = PrnBandLeft[size_t(k)], R = PrnBandRight[size_t(k)];
        const double y0 = rowPage < lastRowPage ? PrnPageTop[0] : PrnPageTop[1];
        if (k == 1) {
            y = y0;
            for (int line = 0; line < 3; ++line) {
                PrnApplyFont(s, PrnFonts[size_t(line)]);
                const auto parts = PrnSplitTitle(PrnTitleTexts[size_t(line)]);
                PrintAt(s, L, y, parts[0]);
                PrintAt(s, std::floor((L + R) / 2 - s.TextWidth(parts[1]) / 2), y, parts[1]);
                const QSizeF r = s.MeasureText(parts[2]);
                PrintAt(s, R - r.width(), y, parts[2]);
                // A blank right part advances by the font's character height, any other by its own
                // measured height.
                y += parts[2].trimmed().isEmpty() ? s.TextHeight(kCharHeight) : r.height();
            }
        }

        PrnApplyFont(s, PrnFonts[3]);
        const double h = s.TextHeight(kCharHeight);
        // The title height is added on every band, though only band 1 prints titles, so the tables
        // of all bands start at the same height.
        const double yH = y0 + PrnTitleHeight + PrnRowHeight;
        // With title columns, each band carries the left and right head text and no centre one.
        // Without them, left and centre go on the first band and the right text on the last.
        if (PrnTitleColCount != 0) {
            PrnPrintHeadText(s, yH, L, PrnHeadLeft, k - 1);
            PrnPrintHeadText(s, yH, std::floor(R - s.TextWidth(PrnHeadRight)), PrnHeadRight, k - 1);
        } else {
            if (k == 1) {
                PrnPrintHeadText(s, yH, L, PrnHeadLeft, k - 1);
                PrnPrintHeadText(s, yH, std::nearbyint((L + R - s.TextWidth(PrnHeadCenter)) / 2), PrnHeadCenter, k - 1);
            }
            if (k == PrnBandCount) PrnPrintHeadText(s, yH, R - s.TextWidth(PrnHeadRight), PrnHeadRight, k - 1);
        }

        Page page{s, yH + h, yH + h + PrnHeadHeight, L, k};
        s.DrawLine(L, page.yT, L, page.yB);
        double xB = L;
        for (int c = 0; c < PrnBandStart[0]; ++c) xB += WidthOf(c);
        if (PrnBandStart[0] > 0) {
            DrawTitleHeading(page);
            DrawBody(page, grid, firstRow, 0, PrnBandStart[0], L, true);
        }
        // DrawBody has switched to the body font, so the heading font is needed again.
        PrnApplyFont(s, PrnFonts[3]);
        DrawBandHeading(page, xB);
        DrawBody(page, grid, firstRow, PrnBandStart[size_t(k) - 1], PrnBandStart[size_t(k)], xB, false);

        // A range typed past the report's end leaves no blank page after the last.
        if (n < std::min(PrnToPage, PrnPageCount)) s.NewPage();
    }
}

// Splits at the first two commas only: "a,b,c,d" gives "a", "b" and "c,d". Text without a comma is
// the centre part, whereas PrnSplitPageText puts it left.
std::array<QString, 3> PrnSplitTitle(const QString& text)
{
    const int p = text.indexOf(QLatin1Char(','));
    if (p < 0) return {QString(), text, QString()};
    const QString rest = text.mid(p + 1);
    const int q = rest.indexOf(QLatin1Char(','));
    return {text.left(p), q < 0 ? rest : rest.left(q), q < 0 ? QString() : rest.mid(q + 1)};
}

}  // namespace zcgl
