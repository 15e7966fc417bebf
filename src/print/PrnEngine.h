#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Database.h"

class QProgressBar;

namespace zcgl {

class DataTable;
class PrintSurface;
class TableTitle;

// The grid print engine: one set of state shared by the report windows, the print dialog,
// page setup, the preview and the font dialog, and the routines that work on it. Lengths
// are twips (567 to the centimetre) unless a name ends in Cm.

// One font of the format: name, size in points, bold, italic, underline.
struct PrnFontSet {
    QString name;
    int size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// A column-head entry: grid columns from..to (inclusive), the caption (a group's main
// title) and one sub-caption per column; a first sub-caption that is not empty makes the
// entry two-level.
struct PrnColumnEntry {
    int from = 0;
    int to = 0;
    QString caption;
    QStringList subCaptions;
};

// The default format row every new report copies.
inline const QString PrnDefaultFormatName = QStringLiteral("缺省报表格式");

// ---- engine state ---------------------------------------------------------------------
extern DataTable* PrnGrid;
extern QString PrnReportName;
extern QString PrnHeadLeft, PrnHeadCenter, PrnHeadRight;
extern std::vector<PrnColumnEntry> PrnColumns;
extern std::vector<PrnColumnEntry> PrnTitleGroups;   // last entry: an empty placeholder
extern bool PrnHasTitleGroups;
extern int PrnColCount;
extern std::vector<int> PrnColWidths;                // 0..PrnColCount
extern std::vector<bool> PrnColPrinted;              // 0..PrnColCount
extern QString PrnItems;
extern int PrnTitleColCount;
extern Recordset PrnFormatRs;
// 0 print scale (%), 1 top, 2 bottom, 3 left, 4 right margin, 5 header, 6 footer distance (cm)
extern std::array<double, 11> PrnPageSetup;
extern std::array<bool, 2> PrnCentre;                // 0 across, 1 down
extern std::array<QString, 3> PrnTitleTexts;
extern std::array<QString, 3> PrnPageHeadParts, PrnPageFootParts;
extern std::array<PrnFontSet, 2> PrnHeadFootFonts;   // 0 page header, 1 page footer
extern std::array<PrnFontSet, 5> PrnFonts;           // Title1, Title2, Title3, Head, Cont
extern double PrnRowHeightCm, PrnHeadHeightCm;
extern int PrnRowHeight, PrnHeadHeight, PrnHeadReserve, PrnTitleHeight;
extern int PrnGridRows;
extern int PrnBandCount;
extern std::vector<int> PrnBandStart, PrnBandLeft, PrnBandRight;
extern std::array<int, 3> PrnPageTop;
extern int PrnRowsPerPage, PrnPageCount;
extern int PrnFromPage, PrnToPage;
extern bool PrnAbort;
extern int PrnZoom;
extern bool PrnSetupOnly, PrnScaleEnabled, PrnWindowLoading;
extern std::array<QString, 42> PrnPaperNames;        // 1..41 by paper-size code
// Why the last PrnLayoutPages found the page unusable; empty when the layout is good.
extern QString PrnLayoutFault;

// The print dialog's page-range controls, as PrnGetPageRange reads them: whether "页数" is
// chosen and the texts of the first and last page boxes. The dialog installs the source
// while it is loaded; without one the whole report is the range.
struct PrnRangeChoice {
    bool pages = false;
    QString from, to;
};
extern std::function<PrnRangeChoice()> PrnRangeSource;

// ---- format record --------------------------------------------------------------------
// Positions PrnFormatRs on the report's row, making it from the default row (which is
// itself made again when missing) the first time; a name longer than 100 characters is cut
// to 100 in the caller's variable.
void PrnOpenFormat(QString& reportName);
void PrnCloseFormat();
// Reads bprnitem, TitleColsNumber and the two heights from the open row.
void PrnLoadMetrics(DataTable* grid);
void PrnApplyFont(PrintSurface& surface, const PrnFontSet& font);
// Reads one font set of the open row ("Title1", "Head", "YM" ...); Null columns give
// the default row's values.
PrnFontSet PrnReadFontSet(const QString& prefix);
void PrnWriteFontSet(const QString& prefix, const PrnFontSet& font);
// The print dialog's loading of the open row, after its caption and printer line:
// Init_ScaleOut, Init_text, Init_Font, TestFont, PrnLoadMetrics, Init_YMJ; then it closes
// the row, counts the grid rows, runs GetColsWidth, lays out and takes the page range.
void PrnInitReport(PrintSurface& surface);
// PrnScaleEnabled on and the surface at 100 percent.
void Init_ScaleOut(PrintSurface& surface);
// Centring, margins, row heights and title texts of the open row; fills PrnPaperNames.
void Init_text();
// The seven font sets of the open row.
void Init_Font();
// A font name the surface rejects becomes "宋体".
void TestFont(PrintSurface& surface);
// The page header and footer parts of the open row (PrnSplitPageText).
void Init_YMJ();
// "left,centre,right" cut at every comma into three parts: an empty part before a comma is
// one blank, the part after the last comma read stays as it is, parts not reached are empty.
std::array<QString, 3> PrnSplitPageText(const QString& text);
// PrnColPrinted from PrnItems and PrnColWidths from PrnColsWidth (nearest twip, halves to
// even); when the report has fewer rows than grid columns every column's row is written
// with the grid's width first. Hidden columns do not print.
void GetColsWidth(QString reportName);

// ---- column lists and title groups ------------------------------------------------------
void PrnLoadGridColumns();
// One entry per title group and per ungrouped column, and an empty entry at the end;
// without title groups the same as PrnLoadGridColumns.
void PrnLoadTitleColumns();
// subTitles nullopt: the group has none. A list shorter than the group is padded.
void PrnAddTitleGroup(int fromCol, int toCol, const QString& mainTitle,
                      const std::optional<QStringList>& subTitles);
// Starts a new group list from the headings of a window's TableTitle; windows call it
// when they print, before PrnLoadTitleColumns.
void PrnImportTableTitle(const TableTitle& title);

// ---- layout ---------------------------------------------------------------------------
// Bands across, rows per page, page count and table tops. false when the page leaves no
// room for a body row or for a column (PrnLayoutFault says which); the drivers then refuse.
bool PrnLayoutPages(DataTable* grid, PrintSurface& surface);
void FillPaperNames();
bool PrnIsValidMargin(const QString& typed);
// floor(cm × 567) as the format's single-precision centimetres give it.
int PrnCmToTwips(double cm);

// ---- drivers --------------------------------------------------------------------------
bool PrnHasPrinter();
// true when every page of the range went out and the document ended without a printer
// error; false when there was nothing to print, the page was unusable or printing failed.
bool PrnPrintReport(DataTable* grid, PrintSurface& surface);
void PrnPreviewReport(DataTable* grid, PrintSurface& surface, QProgressBar* progress = nullptr);
void PrnGetPageRange();

// ---- page rendering -------------------------------------------------------------------
// A title line "left,centre,right": the first comma ends the left part, the second the
// centre part; a text without a comma is all centre.
std::array<QString, 3> PrnSplitTitle(const QString& text);
QString PrnExpandMacros(const QString& text, int page, const QDateTime& now = QDateTime::currentDateTime());
void PrnPrintHeadText(PrintSurface& surface, double y, double x, const QString& text, int band);
void PrnPrintPage(DataTable* grid, PrintSurface& surface, int rowPage);

}  // namespace zcgl
