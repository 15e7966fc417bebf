/*
 * Divides a report into sheets: columns that exceed the paper's width go into bands, rows that
 * exceed its height onto further pages. PrnLayoutPages works from the widths, margins, fonts and
 * heights that PrnInitReport has loaded, and leaves band edges, rows per page, page count and page
 * tops in the globals that PrnPrintPage draws by. The width is settled first, since turning the
 * page also changes the height from which the rows are counted. A page that is too small ends the
 * layout with a page count of 0 and a message in PrnLayoutFault.
 */
#include <cmath>

#include "platform/PrintSurface.h"
#include "platform/SystemPrinter.h"
#include "platform/VbConvert.h"
#include "print/PrnEngine.h"

namespace zcgl {

namespace {

// cm × 567 as the format's single-precision centimetres give it.
double CmTimes567(double cm) { return double(float(cm) * 567.0f); }

double WidthOf(int col) { return col >= 0 && col < int(PrnColWidths.size()) ? PrnColWidths[size_t(col)] : 0; }

}  // namespace

// Rounds down: 2.5 cm is 1417 twips here, whereas GetColsWidth makes 1418 of the same stored
// width.
int PrnCmToTwips(double cm) { return int(std::floor(CmTimes567(cm))); }

bool PrnLayoutPages(DataTable*, PrintSurface& surface)
{
    PrnLayoutFault.clear();
    const int cols = std::max(PrnColCount, 0);
    PrnBandStart.assign(size_t(cols) + 1, 0);
    PrnBandLeft.assign(2, 0);
    PrnBandRight.assign(2, 0);
    PrnPageTop = {0, 0, 0};

    // The printer counts orientations from 1, the surface from 0. Orientation and paper size are
    // set before the page is measured.
    surface.SetOrientation(SystemPrinter().Orientation - 1);
    surface.SetPaperSize(SystemPrinter().PaperSize);

    if (int(PrnColWidths.size()) < cols + 1) PrnColWidths.resize(size_t(cols) + 1, 0);
    if (int(PrnColPrinted.size()) < cols + 1) PrnColPrinted.resize(size_t(cols) + 1, false);
    // Unprinted columns keep their index but take no room, so a band can run across them.
    for (int i = 0; i < cols; ++i)
        if (!PrnColPrinted[size_t(i)]) PrnColWidths[size_t(i)] = 0;

    const int titleCols = std::clamp(PrnTitleColCount, 0, cols);
    double titleWidth = 0;
    for (int i = 0; i < titleCols; ++i) titleWidth += WidthOf(i);

    const double left = PrnPageSetup[3], right = PrnPageSetup[4];
    // When centred, both sides get the larger margin: 2 and 3 cm keep 2 × 3 × 567 = 3402 twips
    // free.
    const double M = PrnCentre[0] ? std::floor(CmTimes567(2 * (left > right ? left : right))) : 0;
    // The title columns are printed again on every band, so their width comes off the room of
    // each.
    const auto roomOn = [&](double pageWidth) {
        return PrnCentre[0] ? pageWidth - M - titleWidth : std::floor(pageWidth - CmTimes567(left + right) - titleWidth);
    };
    // Same strict test as the band loop below: a column exactly as wide as the remaining room does
    // not fit.
    const auto fitsAcross = [&](double room) {
        for (int c = titleCols; c < cols; room -= WidthOf(c), ++c)
            if (room <= WidthOf(c)) return false;
        return true;
    };
    // A table too wide for a portrait page is turned rather than cut into bands, unless
    // the user chose how the page lies.
    if (SystemPrinter().Orientation == 1 && !SystemPrinter().OrientationChosen && !fitsAcross(roomOn(surface.PageWidth())))
        surface.SetOrientation(1);
    const double W = surface.PageWidth();
    const double room = roomOn(W);
    PrnBandCount = 1;
    // With more than 100 twips the narrowed width below, int(room) - 100, cannot become negative.
    if (room <= 100) {
        PrnPageCount = 0;
        PrnLayoutFault = QStringLiteral("纸张宽度放不下表格的列，请减小左右页边距或重复打印的列数，或换用更宽的纸张。");
        return false;
    }

    // Room 5000 turns a width of 6000 into 4900. Without this the band loop would try such a
    // column again without end.
    for (int c = 0; c < cols; ++c)
        if (PrnColWidths[size_t(c)] >= room) PrnColWidths[size_t(c)] = int(room) - 100;

    double rest = room;
    // rest is the room the band leaves unused. When centred, half of it goes to each side: W
    // 12000, M 2268 and rest 732 give a left edge of 366 + 1134 = 1500 and a right edge of 10500.
    const auto setEdges = [&](int k) {
        if (!PrnCentre[0]) {
            PrnBandLeft[size_t(k)] = PrnCmToTwips(left);
            PrnBandRight[size_t(k)] = int(std::floor(W - CmTimes567(right) - rest));
        } else {
            PrnBandLeft[size_t(k)] = int(std::floor(rest / 2 + M / 2));
            PrnBandRight[size_t(k)] = int(W) - PrnBandLeft[size_t(k)];
        }
    };
    PrnBandStart[0] = titleCols;
    // With room 5000, no title columns and three columns of 2000, the third meets a rest of 1000:
    // band 1 closes before it and PrnBandStart becomes 0, 2, 3. c stays put when a band closes, so
    // the same column opens the next one.
    for (int c = titleCols; c < cols;) {
        if (rest > WidthOf(c)) {
            rest -= WidthOf(c);
            ++c;
            continue;
        }
        const int k = PrnBandCount;
        PrnBandStart[size_t(k)] = c;
        setEdges(k);
        PrnBandCount = k + 1;
        PrnBandLeft.resize(size_t(k) + 2, 0);
        PrnBandRight.resize(size_t(k) + 2, 0);
        rest = room;
    }
    if (int(PrnBandStart.size()) < PrnBandCount + 1) PrnBandStart.resize(size_t(PrnBandCount) + 1, 0);
    PrnBandStart[size_t(PrnBandCount)] = cols;
    setEdges(PrnBandCount);

    // All three lines count, empty ones too.
    PrnTitleHeight = 0;
    for (int k = 0; k < 3; ++k) {
        const PrnFontSet& f = PrnFonts[size_t(k)];
        surface.SetFontName(surface.AcceptsFontName(f.name) ? f.name : PrintSurface::DefaultFontName);
        surface.SetFontSize(f.size);
        PrnTitleHeight += int(std::lround(surface.TextHeight(QStringLiteral("字高"))));
    }

    const double H = surface.PageHeight();
    const double top = PrnPageSetup[1], bottom = PrnPageSetup[2];
    const double V = PrnCentre[1] ? std::floor(CmTimes567(2 * (top > bottom ? top : bottom))) : std::floor(CmTimes567(top + bottom));
    // H 16000, V 2835, reserve 600, titles 900 and row height 300 leave 11665, which is 38 rows,
    // less one: 37.
    if (PrnRowHeight > 0)
        PrnRowsPerPage = int(std::floor((H - V - PrnHeadReserve - PrnTitleHeight) / PrnRowHeight)) - 1;
    // The row height is tested too, because without a positive one PrnRowsPerPage still holds an
    // earlier value.
    if (PrnRowHeight <= 0 || PrnRowsPerPage <= 0) {
        PrnPageCount = 0;
        PrnLayoutFault = QStringLiteral("纸张高度放不下表格的一行，请减小上下页边距、标题字号或行高，或换用更长的纸张。");
        return false;
    }

    // Rounded up: 100 rows at 37 a page make (100 + 36) / 37 = 3 pages. A grid without rows still
    // gets one.
    const int rowPages = PrnGridRows > PrnRowsPerPage ? (PrnGridRows + PrnRowsPerPage - 1) / PrnRowsPerPage : 1;
    PrnPageCount = rowPages * PrnBandCount;

    const int fixedPart = PrnHeadReserve + PrnTitleHeight;
    if (!PrnCentre[1]) {
        PrnPageTop[0] = PrnPageTop[1] = PrnCmToTwips(top);
    } else if (PrnPageCount == PrnBandCount) {
        PrnPageTop[0] = PrnPageTop[1] = int(std::floor((H - (double(PrnGridRows) * PrnRowHeight + fixedPart)) / 2));
    } else {
        // Full pages are centred by PrnRowsPerPage, the last by the rows left on it: 100 rows at
        // 37 leave 26. A remainder of 0 means that the last page is full as well.
        PrnPageTop[0] = int(std::floor((H - (double(PrnRowsPerPage) * PrnRowHeight + fixedPart)) / 2));
        const int r = PrnGridRows % PrnRowsPerPage;
        PrnPageTop[1] = r == 0 ? PrnPageTop[0] : int(std::floor((H - double(r) * PrnRowHeight - fixedPart) / 2));
    }
    return true;
}

void FillPaperNames()
{
    if (!PrnPaperNames[1].isEmpty()) return;
    static const char* const names[] = {
        " Letter, 8?x 11 英寸",
        " Letter Small, 8?x 11 英寸",
        " Tabloid, 11 x 17 英寸",
        " Ledger, 17 x 11 英寸",
        " Legal, 8?x 14 英寸",
        " Statement, 5?x 8?英寸",
        " Executive, 7?x 10?英寸",
        " A3, 29.7 x 42 厘米",
        " A4, 21 x 29.7 厘米",
        " A4 Small, 21 x 29.7 厘米",
        " A5, 14.8 x 21 厘米",
        " B4, 25 x 35.4 厘米",
        " B5, 18.2 x 25.7 厘米",
        " Folio, 8?x 13 英寸",
        " Quarto, 215 x 275 厘米",
        " 10 x 14 英寸",
        " 11 x 17 英寸",
        " Note, 8?x 11 英寸",
        " Envelope #9, 37/8 x 87/8 英寸",
        " Envelope #10, 41/8 x 9?英寸",
        " Envelope #11, 4?x 10 3/8 英寸",
        " Envelope #12, 4?x 11 英寸",
        " Envelope #14, 5 x 11?英寸",
        " C size sheet",
        " D size sheet",
        " E size sheet",
        " Envelope DL, 11 x 22 厘米",
        " Envelope C5, 16.2 x 22.9 厘米",
        " Envelope C3, 32.4 x 45.8 厘米",
        " Envelope C4, 22.9 x 32.4 厘米",
        " Envelope C6, 11.4 x 16.2 厘米",
        " Envelope C65, 11.4 x 22.9 厘米",
        " Envelope B4, 25 x 35.3 厘米",
        " Envelope B5, 17.6 x 25 厘米",
        " Envelope B6, 17.6 x 12.5 厘米",
        " Envelope, 11 x 23 厘米",
        " Envelope Monarch, 37/8 x 7?英寸",
        " Envelope, 35/8 x 6?英寸",
        " U.S. Standard Fanfold, 147/8 x 11 英寸",
        " FanfoldStdGerman: German Standard Fanfold, 8?x 12 英寸",
        " FanfoldLglGerman: German Legal Fanfold, 8?x 13 英寸",
    };
    // The list order is the paper code, so a name must not be moved; slot 0 stays empty.
    for (int code = 1; code <= 41; ++code) PrnPaperNames[size_t(code)] = QString::fromUtf8(names[code - 1]);
}

// Tests the size without the sign, 20 included: "20" passes, "20.5" does not.
bool PrnIsValidMargin(const QString& typed) { return std::fabs(Val(typed)) <= 20; }

}  // namespace zcgl
