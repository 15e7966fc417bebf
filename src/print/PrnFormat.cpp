#include <QVariant>
#include <cmath>

#include "platform/DataTable.h"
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
std::vector<int> PrnColWidths;
std::vector<bool> PrnColPrinted;
QString PrnItems;
int PrnTitleColCount = 0;
Recordset PrnFormatRs;
std::array<double, 11> PrnPageSetup{100, 2.5, 2.5, 2, 2, 1.5, 1.5};
std::array<bool, 2> PrnCentre{};
std::array<QString, 3> PrnTitleTexts;
std::array<QString, 3> PrnPageHeadParts, PrnPageFootParts;
std::array<PrnFontSet, 2> PrnHeadFootFonts;
std::array<PrnFontSet, 5> PrnFonts;
double PrnRowHeightCm = 0, PrnHeadHeightCm = 0;
int PrnRowHeight = 0, PrnHeadHeight = 0, PrnHeadReserve = 0, PrnTitleHeight = 0;
int PrnGridRows = 0;
int PrnBandCount = 1;
std::vector<int> PrnBandStart, PrnBandLeft, PrnBandRight;
std::array<int, 3> PrnPageTop{};
int PrnRowsPerPage = 0, PrnPageCount = 0;
int PrnFromPage = 1, PrnToPage = 0;
bool PrnAbort = false;
int PrnZoom = 0;
bool PrnSetupOnly = false, PrnScaleEnabled = false, PrnWindowLoading = false;
std::array<QString, 42> PrnPaperNames;
QString PrnLayoutFault;
std::function<PrnRangeChoice()> PrnRangeSource;

namespace {

// The values of the default row, also what a Null column of any row reads as.
struct DefaultColumn {
    QString name;
    QVariant value;
};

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

QVariant DefaultOf(const QString& column)
{
    for (const DefaultColumn& d : Defaults())
        if (column.compare(d.name, Qt::CaseInsensitive) == 0) return d.value;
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

void EnsureDefaultRow()
{
    QStringList columns{QStringLiteral("for_id")};
    QStringList marks{QStringLiteral("?")};
    Params values{PrnDefaultFormatName};
    for (const DefaultColumn& d : Defaults()) {
        columns << d.name;
        marks << QStringLiteral("?");
        values << d.value;
    }
    DataExecute(QStringLiteral("INSERT OR IGNORE INTO PrnFormat (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')),
                values);
}

// The three parts of a page header or footer typed as "left,centre,right"; an empty
// part is one blank, later commas stay in the right part.
std::array<QString, 3> SplitHeadFoot(const QString& text)
{
    std::array<QString, 3> parts;
    const int p = text.indexOf(QLatin1Char(','));
    const int q = p < 0 ? -1 : text.indexOf(QLatin1Char(','), p + 1);
    parts[0] = p < 0 ? text : text.left(p);
    parts[1] = p < 0 ? QString() : q < 0 ? text.mid(p + 1) : text.mid(p + 1, q - p - 1);
    parts[2] = q < 0 ? QString() : text.mid(q + 1);
    for (QString& part : parts)
        if (part.isEmpty()) part = QStringLiteral(" ");
    return parts;
}

}  // namespace

void PrnOpenFormat(QString& reportName)
{
    if (reportName.size() > 100) reportName.truncate(100);
    const QString select = QStringLiteral("select * from PrnFormat where for_id = ?");
    DataOpenRsVar(PrnFormatRs, select, {reportName});
    if (PrnFormatRs.RecordCount() > 0) return;

    EnsureDefaultRow();
    // Every column but the key, title and column choice comes from the default row.
    QStringList targets, sources;
    for (int i = 1; i < PrnFormatRs.FieldCount(); ++i) {
        const QString name = PrnFormatRs.FieldName(i);
        targets << name;
        if (name.compare(QLatin1String("Title1Text"), Qt::CaseInsensitive) == 0)
            sources << QStringLiteral("?2");
        else if (name.compare(QLatin1String("bprnitem"), Qt::CaseInsensitive) == 0)
            sources << QStringLiteral("?3");
        else
            sources << name;
    }
    DataExecute(QStringLiteral("INSERT INTO PrnFormat (for_id, %1) SELECT ?1, %2 FROM PrnFormat WHERE for_id = ?4")
                    .arg(targets.join(','), sources.join(',')),
                {reportName, QStringLiteral(",%1,").arg(reportName), QString(255, QLatin1Char('1')),
                 PrnDefaultFormatName});
    DataOpenRsVar(PrnFormatRs, select, {reportName});
}

void PrnCloseFormat() { PrnFormatRs.Close(); }

void PrnLoadMetrics(DataTable* grid)
{
    try {
        PrnColPrinted.assign(size_t(std::max(PrnColCount, 0) + 1), false);
        PrnItems = FormatText(QStringLiteral("bprnitem"));
        PrnTitleColCount = int(FormatNumber(QStringLiteral("TitleColsNumber")));
        PrnRowHeight = PrnRowHeightCm != 0 ? PrnCmToTwips(PrnRowHeightCm) : grid->RowHeightTwips();
        PrnHeadHeight = PrnHeadHeightCm != 0 ? PrnCmToTwips(PrnHeadHeightCm) : grid->HeadingHeightTwips();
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

void PrnWriteFontSet(const QString& prefix, const PrnFontSet& font)
{
    PrnFormatRs.Fields(prefix + QStringLiteral("FontName")) = font.name;
    PrnFormatRs.Fields(prefix + QStringLiteral("FontSize")) = font.size;
    PrnFormatRs.Fields(prefix + QStringLiteral("FontBold")) = font.bold ? -1 : 0;
    PrnFormatRs.Fields(prefix + QStringLiteral("FontItalic")) = font.italic ? -1 : 0;
    PrnFormatRs.Fields(prefix + QStringLiteral("FontUnderline")) = font.underline ? -1 : 0;
}

void PrnInitReport(PrintSurface& surface)
{
    surface.SetZoom(100);
    PrnScaleEnabled = true;
    PrnCentre = {FormatFlag(QStringLiteral("b31")), FormatFlag(QStringLiteral("b32"))};
    PrnPageSetup[0] = 100;
    const char* margins[] = {"n11", "n12", "n13", "n14", "n21", "n22"};
    for (int i = 0; i < 6; ++i) PrnPageSetup[size_t(i) + 1] = FormatNumber(QString::fromLatin1(margins[i]));
    PrnRowHeightCm = FormatNumber(QStringLiteral("iRowHei"));
    PrnHeadHeightCm = FormatNumber(QStringLiteral("iTabHei"));
    for (int t = 0; t < 3; ++t) PrnTitleTexts[size_t(t)] = PrnFormatRs.value(QStringLiteral("Title%1Text").arg(t + 1)).toString();
    FillPaperNames();

    const auto accepted = [&](PrnFontSet f) {
        if (!surface.AcceptsFontName(f.name)) f.name = PrintSurface::DefaultFontName;
        return f;
    };
    PrnHeadFootFonts = {accepted(PrnReadFontSet(QStringLiteral("YM"))), accepted(PrnReadFontSet(QStringLiteral("YJ")))};
    const char* sets[] = {"Title1", "Title2", "Title3", "Head", "Cont"};
    for (int i = 0; i < 5; ++i) PrnFonts[size_t(i)] = accepted(PrnReadFontSet(QString::fromLatin1(sets[i])));

    PrnLoadMetrics(PrnGrid);
    PrnPageHeadParts = SplitHeadFoot(FormatText(QStringLiteral("YMText")));
    PrnPageFootParts = SplitHeadFoot(FormatText(QStringLiteral("YJText")));
    PrnCloseFormat();
    PrnGridRows = PrnGrid->Rows();
    PrnLoadColsWidth(PrnReportName);
    PrnLayoutPages(PrnGrid, surface);
    PrnGetPageRange();
}

void PrnLoadColsWidth(QString reportName)
{
    reportName = reportName.trimmed().left(100);
    const int cols = std::max(PrnColCount, 0);
    PrnColPrinted.assign(size_t(cols) + 1, false);
    PrnColWidths.assign(size_t(cols) + 1, 0);
    for (int i = 0; i < cols; ++i) PrnColPrinted[size_t(i)] = PrnItems.mid(i, 1) == QLatin1String("1");

    Recordset rs;
    // Numeric order: "10" follows "9", not "1".
    DataOpenRsVar(rs,
                  QStringLiteral("select for_no, ColWidth from PrnColsWidth where for_id = ? "
                                 "order by cast(for_no as integer)"),
                  {reportName});
    if (rs.RecordCount() < cols) {
        for (int i = 0; i < cols; ++i) PrnColWidths[size_t(i)] = PrnGrid->ColWidth(i);
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const int i = int(Val(rs.value(QStringLiteral("for_no")).toString()));
        const QVariant cm = rs.value(QStringLiteral("ColWidth"));
        if (i >= 0 && i < cols && !cm.isNull()) PrnColWidths[size_t(i)] = int(std::nearbyint(cm.toDouble() * 567));
    }
    rs.Close();
    for (int i = 0; i < cols; ++i) {
        if (PrnGrid->ColHidden(i)) {
            PrnColPrinted[size_t(i)] = false;
            PrnColWidths[size_t(i)] = 0;
        }
    }
}

}  // namespace zcgl
