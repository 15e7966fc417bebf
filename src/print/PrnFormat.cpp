/*
 * Holds the state that a print run shares and fills it from the report's row in PrnFormat, which
 * is copied from a default row when absent. PrnOpenFormat has to come before PrnInitReport,
 * because the Format helpers read the open PrnFormatRs. PrnInitReport copies the row into the
 * globals, closes it, settles the column widths, lays out the pages and then calls
 * PrnGetPageRange. PrnGrid, PrnReportName and PrnColCount must be set by then. Lengths are stored
 * in centimetres and turned into twips, 567 to the centimetre, for layout and drawing.
 */
#include <QVariant>
#include <cmath>
#include <optional>

#include "platform/DataTable.h"
#include "platform/KeyFold.h"
#include "platform/PrintSurface.h"
#include "platform/VbConvert.h"
#include "print/PrnEngine.h"
#include "shell/DataAccess.h"

namespace zcgl {

DataTable* PrnGrid = nullptr;
QString PrnReportName;
QString PrnHeadLeft, PrnHeadCenter, PrnHeadRight;
std::vector<PrnColumnEntry> PrnColumns;
std::vector<PrnColumnEntry> PrnTitleGroups;
bool PrnHasTitleGroups = false;
int PrnColCount = 0;
// Twips per grid column. PrnLayoutPages sets the entry of an unprinted column to 0, so sums of
// widths need no test for it.
std::vector<int> PrnColWidths;
std::vector<bool> PrnColPrinted;
// One character per grid column: '1' at position i prints column i; another character, or a string
// too short to reach i, leaves it out.
QString PrnItems;
int PrnTitleColCount = 0;
Recordset PrnFormatRs;
// Slots 1 to 4 are the top, bottom, left and right margins, 5 and 6 the distances of page header
// and footer from the paper's edges, in centimetres.
std::array<double, 11> PrnPageSetup{100, 2.5, 2.5, 2, 2, 1.5, 1.5};
std::array<bool, 2> PrnCentre{};
std::array<QString, 3> PrnTitleTexts;
std::array<QString, 3> PrnPageHeadParts, PrnPageFootParts;
std::array<PrnFontSet, 2> PrnHeadFootFonts;
std::array<PrnFontSet, 5> PrnFonts;
// 0 means that the grid's own height is taken, see PrnLoadMetrics.
double PrnRowHeightCm = 0, PrnHeadHeightCm = 0;
int PrnRowHeight = 0, PrnHeadHeight = 0, PrnHeadReserve = 0, PrnTitleHeight = 0;
int PrnGridRows = 0;
int PrnBandCount = 1;
// Bands count from 1. Band k covers the columns from PrnBandStart[k-1] up to but not including
// PrnBandStart[k], and its table runs from PrnBandLeft[k] to PrnBandRight[k]. PrnBandStart[0] is
// where the repeated title columns end.
std::vector<int> PrnBandStart, PrnBandLeft, PrnBandRight;
// Slot 0 is the top of pages that further rows follow, slot 1 that of the last page of rows.
std::array<int, 3> PrnPageTop{};
int PrnRowsPerPage = 0, PrnPageCount = 0;
// While PrnToPage is 0, PrnPrintPage stops at page 1 and draws nothing.
int PrnFromPage = 1, PrnToPage = 0;
bool PrnAbort = false;
int PrnZoom = 0;
bool PrnSetupOnly = false, PrnScaleEnabled = false, PrnWindowLoading = false;
std::array<QString, 42> PrnPaperNames;
// Empty after a successful layout, otherwise the reason why PrnLayoutPages returned false.
// PrnInitReport drops that result, so the reason remains here.
QString PrnLayoutFault;
std::function<PrnRangeChoice()> PrnRangeSource;

namespace {

// The values of the default row, also what a Null column of any row reads as.
struct DefaultColumn {
    QString name;
    QVariant value;
};

// Built once, on first use. The names also form the column list of the INSERT in EnsureDefaultRow,
// so each has to exist in PrnFormat.
const std::vector<DefaultColumn>& Defaults()
{
    static const std::vector<DefaultColumn> columns = [] {
        std::vector<DefaultColumn> c = {
            {QStringLiteral("Title1Text"), QStringLiteral(",缺省报表格式,")},
            {QStringLiteral("Title2Text"), QStringLiteral(",,")},
            {QStringLiteral("Title3Text"), QStringLiteral(",,")},
            {QStringLiteral("YMText"), QStringLiteral(",,")},
            {QStringLiteral("YJText"), QStringLiteral(",[第几页][共几页],")},
            {QStringLiteral("n11"), 2.5}, {QStringLiteral("n12"), 2.5}, {QStringLiteral("n13"), 2.0},
            {QStringLiteral("n14"), 2.0}, {QStringLiteral("n21"), 1.5}, {QStringLiteral("n22"), 1.5},
            {QStringLiteral("b31"), -1}, {QStringLiteral("b32"), 0},
            {QStringLiteral("bprnitem"), QString(255, QLatin1Char('1'))},
            {QStringLiteral("TitleColsNumber"), 0},
            {QStringLiteral("iRowHei"), 0.0}, {QStringLiteral("iTabHei"), 0.0},
        };
        const struct {
            const char* prefix;
            int size;
            bool bold;
        } fonts[] = {{"YM", 9, false},      {"YJ", 9, false},    {"Title1", 16, true}, {"Title2", 10, false},
                     {"Title3", 10, false}, {"Head", 10, true}, {"Cont", 9, false}};
        // Flags are kept as -1 and 0; FormatFlag takes any non-zero value as true.
        for (const auto& f : fonts) {
            const QString prefix = QString::fromLatin1(f.prefix);
            c.push_back({prefix + QStringLiteral("FontName"), PrintSurface::DefaultFontName});
            c.push_back({prefix + QStringLiteral("FontSize"), f.size});
            c.push_back({prefix + QStringLiteral("FontBold"), f.bold ? -1 : 0});
            c.push_back({prefix + QStringLiteral("FontItalic"), 0});
            c.push_back({prefix + QStringLiteral("FontUnderline"), 0});
        }
        return c;
    }();
    return columns;
}

// A column without a default gives an invalid QVariant, which the helpers below turn into empty
// text, 0 or false.
QVariant DefaultOf(const QString& column)
{
    for (const DefaultColumn& d : Defaults())
        if (SameKey(column, d.name)) return d.value;
    return {};
}

// A column of the open row; Null reads as the default row's value.
QVariant FormatValue(const QString& column)
{
    const QVariant v = PrnFormatRs.value(column);
    return v.isNull() ? DefaultOf(column) : v;
}

QString FormatText(const QString& column) { return FormatValue(column).toString(); }
double FormatNumber(const QString& column) { return FormatValue(column).toDouble(); }
bool FormatFlag(const QString& column) { return FormatValue(column).toDouble() != 0; }

// OR IGNORE keeps a default row that already exists, with whatever was changed in it, so a
// repeated call changes nothing. This relies on for_id being unique.
void EnsureDefaultRow()
{
    QStringList columns{QStringLiteral("for_id")};
    QStringList marks{QStringLiteral("?")};
    Params values{PrnDefaultFormatName};
    // The three lists grow in step, so that value i lands in column i.
    for (const DefaultColumn& d : Defaults()) {
        columns << d.name;
        marks << QStringLiteral("?");
        values << d.value;
    }
    DataExecute(QStringLiteral("INSERT OR IGNORE INTO PrnFormat (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')),
                values);
}

}  // namespace

void PrnOpenFormat(QString& reportName)
{
    // Cut in the caller's own string, so the caller goes on with the key the row is stored under.
    if (reportName.size() > 100) reportName.truncate(100);
    const QString select = QStringLiteral("select * from PrnFormat where for_id = ?");
    DataOpenRsVar(PrnFormatRs, select, {reportName});
    if (PrnFormatRs.RecordCount() > 0) return;

    EnsureDefaultRow();
    // Every column but the key, title and column choice comes from the default row.
    QStringList targets, sources;
    // The recordset has no rows here and serves only for its column names. Index 0 is skipped as
    // the key, so for_id has to be the first column of the table.
    for (int i = 1; i < PrnFormatRs.FieldCount(); ++i) {
        const QString name = PrnFormatRs.FieldName(i);
        targets << name;
        if (SameKey(name, u"Title1Text"))
            sources << QStringLiteral("?2");
        else if (SameKey(name, u"bprnitem"))
            sources << QStringLiteral("?3");
        else
            sources << name;
    }
    // Numbered marks tie the values to their places whatever the column order. A report named
    // Sales gets the title ",Sales,", which PrnSplitTitle reads as centred text, and 255 ones, so
    // its first 255 columns print.
    DataExecute(QStringLiteral("INSERT INTO PrnFormat (for_id, %1) SELECT ?1, %2 FROM PrnFormat WHERE for_id = ?4")
                    .arg(targets.join(','), sources.join(',')),
                {reportName, QStringLiteral(",%1,").arg(reportName), QString(255, QLatin1Char('1')),
                 PrnDefaultFormatName});
    // Opened again, since the first result was read before the new row existed.
    DataOpenRsVar(PrnFormatRs, select, {reportName});
}

void PrnCloseFormat() { PrnFormatRs.Close(); }

// Needs Init_text before it, which loads the two heights in centimetres. A DbError ends the
// reading silently, and the values not yet reached keep what they held.
void PrnLoadMetrics(DataTable* grid)
{
    try {
        PrnColPrinted.assign(size_t(std::max(PrnColCount, 0) + 1), false);
        PrnItems = FormatText(QStringLiteral("bprnitem"));
        PrnTitleColCount = int(FormatNumber(QStringLiteral("TitleColsNumber")));
        // For example, 0.6 cm gives 340 twips: 0.6 × 567 is 340.2, rounded down.
        PrnRowHeight = PrnRowHeightCm != 0 ? PrnCmToTwips(PrnRowHeightCm) : grid->RowHeightTwips();
        PrnHeadHeight = PrnHeadHeightCm != 0 ? PrnCmToTwips(PrnHeadHeightCm) : grid->HeadingHeightTwips();
        // Two body rows of height, which PrnLayoutPages takes off each page before it counts the
        // rows.
        PrnHeadReserve = PrnRowHeight * 2;
    } catch (const DbError&) {
    }
}

void PrnApplyFont(PrintSurface& surface, const PrnFontSet& font)
{
    // The configured face whatever the zoom; one the surface lacks prints in the default.
    surface.SetFontName(surface.AcceptsFontName(font.name) ? font.name : PrintSurface::DefaultFontName);
    surface.SetFontSize(font.size);
    surface.SetFontBold(font.bold);
    surface.SetFontItalic(font.italic);
    surface.SetFontUnderline(font.underline);
}

PrnFontSet PrnReadFontSet(const QString& prefix)
{
    PrnFontSet f;
    f.name = FormatText(prefix + QStringLiteral("FontName"));
    f.size = int(FormatNumber(prefix + QStringLiteral("FontSize")));
    f.bold = FormatFlag(prefix + QStringLiteral("FontBold"));
    f.italic = FormatFlag(prefix + QStringLiteral("FontItalic"));
    f.underline = FormatFlag(prefix + QStringLiteral("FontUnderline"));
    return f;
}

// Counterpart of PrnReadFontSet on the open row, with true written as -1.
void PrnWriteFontSet(const QString& prefix, const PrnFontSet& font)
{
    PrnFormatRs.Fields(prefix + QStringLiteral("FontName")) = font.name;
    PrnFormatRs.Fields(prefix + QStringLiteral("FontSize")) = font.size;
    PrnFormatRs.Fields(prefix + QStringLiteral("FontBold")) = font.bold ? -1 : 0;
    PrnFormatRs.Fields(prefix + QStringLiteral("FontItalic")) = font.italic ? -1 : 0;
    PrnFormatRs.Fields(prefix + QStringLiteral("FontUnderline")) = font.underline ? -1 : 0;
}

void Init_ScaleOut(PrintSurface& surface)
{
    PrnScaleEnabled = true;
    surface.SetZoom(100);
    surface.SetPrintScale(100);
}

void Init_text()
{
    // Slot 0 centres the table across the page, slot 1 down the page.
    PrnCentre = {FormatFlag(QStringLiteral("b31")), FormatFlag(QStringLiteral("b32"))};
    PrnPageSetup[0] = 100;
    // The order fixes the slots: n11 goes to PrnPageSetup[1], n22 to PrnPageSetup[6].
    const char* margins[] = {"n11", "n12", "n13", "n14", "n21", "n22"};
    for (int i = 0; i < 6; ++i) PrnPageSetup[size_t(i) + 1] = FormatNumber(QString::fromLatin1(margins[i]));
    PrnRowHeightCm = FormatNumber(QStringLiteral("iRowHei"));
    PrnHeadHeightCm = FormatNumber(QStringLiteral("iTabHei"));
    // Read without the default: a Null title stays empty instead of showing the default row's
    // caption.
    for (int t = 0; t < 3; ++t) PrnTitleTexts[size_t(t)] = PrnFormatRs.value(QStringLiteral("Title%1Text").arg(t + 1)).toString();
    FillPaperNames();
}

// The drawing code counts on these slots: PrnFonts 0 to 2 are the title lines, 3 the column
// headings and head texts, 4 the body; PrnHeadFootFonts 0 is the page header, 1 the page footer.
void Init_Font()
{
    PrnHeadFootFonts = {PrnReadFontSet(QStringLiteral("YM")), PrnReadFontSet(QStringLiteral("YJ"))};
    const char* sets[] = {"Title1", "Title2", "Title3", "Head", "Cont"};
    for (int i = 0; i < 5; ++i) PrnFonts[size_t(i)] = PrnReadFontSet(QString::fromLatin1(sets[i]));
}

// Changes the shared font sets themselves, so it has to follow Init_Font, which would overwrite
// the replaced names.
void TestFont(PrintSurface& surface)
{
    const auto test = [&](PrnFontSet& f) {
        if (!surface.AcceptsFontName(f.name)) f.name = PrintSurface::DefaultFontName;
    };
    for (PrnFontSet& f : PrnHeadFootFonts) test(f);
    for (PrnFontSet& f : PrnFonts) test(f);
}

// Left, centre and right part, split at commas. An empty part before a comma becomes one blank,
// and text after a third comma is dropped: "a,,c,d" gives "a", " " and "c". Text without a comma
// is all left part.
std::array<QString, 3> PrnSplitPageText(const QString& text)
{
    std::array<QString, 3> parts;
    QString rest = text;
    for (size_t k = 0; k < 3; ++k) {
        const int comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            parts[k] = rest;
            break;
        }
        parts[k] = comma == 0 ? QStringLiteral(" ") : rest.left(comma);
        rest = rest.mid(comma + 1);
    }
    return parts;
}

void Init_YMJ()
{
    PrnPageHeadParts = PrnSplitPageText(FormatText(QStringLiteral("YMText")));
    PrnPageFootParts = PrnSplitPageText(FormatText(QStringLiteral("YJText")));
}

// The order counts: PrnLoadMetrics uses the heights from Init_text, GetColsWidth uses the PrnItems
// from PrnLoadMetrics, and the row may be closed only after Init_YMJ, its last reader. The layout
// needs the widths and PrnGridRows.
void PrnInitReport(PrintSurface& surface)
{
    Init_ScaleOut(surface);
    Init_text();
    Init_Font();
    TestFont(surface);
    PrnLoadMetrics(PrnGrid);
    Init_YMJ();
    PrnCloseFormat();
    PrnGridRows = PrnGrid->Rows();
    GetColsWidth(PrnReportName);
    PrnLayoutPages(PrnGrid, surface);
    PrnGetPageRange();
}

void GetColsWidth(QString reportName)
{
    reportName = reportName.left(100).trimmed();
    const int cols = std::max(PrnColCount, 0);
    PrnColPrinted.assign(size_t(cols) + 1, false);
    PrnColWidths.assign(size_t(cols) + 1, 0);
    for (int i = 0; i < cols; ++i) PrnColPrinted[size_t(i)] = PrnItems.mid(i, 1) == QLatin1String("1");

    // The stored width of each grid column; a gap or a Null counts as missing.
    std::vector<std::optional<double>> stored(size_t(cols) + 1);
    int found = 0;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select for_no, ColWidth from PrnColsWidth where for_id = ?"), {reportName});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString no = rs.value(QStringLiteral("for_no")).toString();
        bool ok = false;
        const int i = no.toInt(&ok);
        const QVariant cm = rs.value(QStringLiteral("ColWidth"));
        // The number must be in its plain form: "3" counts, "03" does not. Of two rows for one
        // column the first read wins, so found equals cols only when no column is missing.
        if (!ok || i < 0 || i >= cols || no != QString::number(i) || cm.isNull() || stored[size_t(i)]) continue;
        stored[size_t(i)] = cm.toDouble();
        ++found;
    }
    rs.Close();

    // One missing width replaces them all: with 5 columns and 4 stored widths, all 5 are written
    // anew from the grid. The transaction prevents a half-written set, and the error still reaches
    // the caller after the rollback.
    if (found < cols) {
        DataConn->BeginTrans();
        try {
            PreparedStatement store = DataConn->Prepare(QStringLiteral(
                "insert into PrnColsWidth (for_id, for_no, ColWidth) values (?, ?, ?) "
                "on conflict (for_id, for_no) do update set ColWidth = excluded.ColWidth"));
            for (int i = 0; i < cols; ++i) store.execute({reportName, QString::number(i), PrnGrid->ColWidth(i) / 567.0});
            DataConn->CommitTrans();
        } catch (...) {
            DataConn->RollbackTrans();
            throw;
        }
        for (int i = 0; i < cols; ++i) PrnColWidths[size_t(i)] = PrnGrid->ColWidth(i);
    } else {
        // Nearest twip, halves to the even one: 2.5 cm is 1418.
        for (int i = 0; i < cols; ++i) PrnColWidths[size_t(i)] = int(std::nearbyint(*stored[size_t(i)] * 567));
    }
    // Comes after both branches, so a hidden column stays out whatever PrnItems or its stored
    // width says. The stored width itself is not touched.
    for (int i = 0; i < cols; ++i) {
        if (PrnGrid->ColHidden(i)) {
            PrnColPrinted[size_t(i)] = false;
            PrnColWidths[size_t(i)] = 0;
        }
    }
}

}  // namespace zcgl
