/*
 * Holds a working copy of the print engine's page setup, checks it and writes it back. Load fills
 * it from the engine globals, the surface and the stored column widths; the choices made
 * afterwards change the copy alone. TestSetup then returns the first failed check as a PageFault,
 * and GetSetup relies on those checks having passed. GetSetup works out every new value first,
 * commits the format row and the widths in one transaction, and only after that assigns the engine
 * globals, the printer and the surface. Columns and RowColIndex run in parallel: entry r of both
 * describes list row r.
 */
#include "print/PageSettings.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

#include "platform/DataTable.h"
#include "platform/PrintSurface.h"
#include "platform/SystemPrinter.h"
#include "platform/VbConvert.h"
#include "print/PrnEngine.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// Reading and storing widths both build the PrnColsWidth key here, so the two must keep the same
// cut and trim or stored widths are no longer found.
QString WidthName(const QString& reportName) { return reportName.left(100).trimmed(); }

QString Joined(const std::array<QString, 3>& parts)
{
    return parts[0] + QLatin1Char(',') + parts[1] + QLatin1Char(',') + parts[2];
}

}  // namespace

QString PageSettings::DistanceText(double cm)
{
    // Rounding to single precision and printing seven digits hides binary noise: 0.1 becomes
    // 0.10000000149 as a float and still prints as 0.1.
    const double single = double(float(cm));
    QString text = QString::number(single, 'g', 7);
    // The g format turns to an exponent for very small or large values. 0.00001 gives 1e-05, is
    // printed again as 0.0000100 and loses its trailing zeros.
    if (text.contains(QLatin1Char('e'))) text = QString::number(single, 'f', 7).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

void PageSettings::Init_text()
{
    for (size_t i = 0; i < 7; ++i) Distances[i] = DistanceText(PrnPageSetup[i]);
    // GuardDistances puts back a rejected box from this snapshot, so it must be taken after the
    // loop has filled Distances.
    opening_ = Distances;
    ScaleAvailable = PrnScaleEnabled;
    Stored = {PrnPageHeadParts, PrnPageFootParts};
    Choice = {1, 1};
}

void PageSettings::Init_Printer(const PrintSurface& surface)
{
    CurOrient = surface.Orientation();
    PaperCodes.clear();
    PaperIndex = 0;
    for (int code = 1; code <= 41; ++code) {
        if (!SystemPrinter().SupportsPaper(code)) continue;
        // When the surface's paper is not among the supported ones, PaperIndex stays 0 and the
        // first listed paper is chosen. With no supported paper at all, 0 is out of range, which
        // is why later uses test the index.
        if (code == surface.PaperSize()) PaperIndex = int(PaperCodes.size());
        PaperCodes.push_back(code);
    }
}

void PageSettings::Init_Pic(const PrintSurface& surface)
{
    Page = QSizeF(surface.PageWidth(), surface.PageHeight());
    CentreH = PrnCentre[0];
    // The opening value is kept apart because ChooseOrientation clears CentreV and ChoosePaper
    // needs to know whether to set it again.
    CentreV = openingCentreV_ = PrnCentre[1];
}

void PageSettings::Init_WorkTable(QString& reportName)
{
    // This cuts the caller's own string; Load passes PrnReportName, so the engine's name is
    // shortened too.
    if (reportName.size() > 100) reportName.truncate(100);
    const int cols = std::max(PrnColCount, 0);
    RowColIndex.assign(size_t(cols) + 1, 0);
    Columns.clear();

    QHash<QString, double> stored;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select for_no, ColWidth from PrnColsWidth where for_id = ?"), {WidthName(reportName)});
    // Rows with a Null width are left out, so their columns fall back to the engine's width below.
    for (; !rs.Eof(); rs.MoveNext())
        if (!rs.value(QStringLiteral("ColWidth")).isNull())
            stored.insert(rs.value(QStringLiteral("for_no")).toString(), rs.value(QStringLiteral("ColWidth")).toDouble());
    rs.Close();

    // Columns outside the grid count as hidden, which keeps them out of the list.
    const auto hidden = [&](int col) { return col < 0 || col >= cols || (PrnGrid && PrnGrid->ColHidden(col)); };
    const auto add = [&](int col, const QString& name) {
        // Written before the push_back, while Columns.size() is still the index of the row being
        // added.
        RowColIndex[Columns.size()] = col;
        // A column without a stored width shows the width it prints at.
        const auto found = stored.constFind(QString::number(col));
        // Engine widths are twips, so 1134 shows as 2 cm.
        const double cm = found != stored.constEnd()        ? *found
                          : size_t(col) < PrnColWidths.size() ? PrnColWidths[size_t(col)] / 567.0
                                                              : 0;
        const bool printed = size_t(col) < PrnColPrinted.size() && PrnColPrinted[size_t(col)];
        Columns.push_back({col, name, printed, QString::number(cm, 'g', QLocale::FloatingPointShortest)});
    };
    for (const PrnColumnEntry& entry : PrnColumns) {
        // This also passes over the empty entry that PrnLoadTitleColumns puts at the end.
        if (entry.caption.isEmpty()) continue;
        if (entry.subCaptions.isEmpty() || entry.subCaptions[0].isEmpty()) {
            if (!hidden(entry.from)) add(entry.from, entry.caption);
            continue;
        }
        // The first empty sub-caption ends the entry, even if the group spans further columns.
        for (int k = 0; k < entry.subCaptions.size() && !entry.subCaptions[k].isEmpty() && int(Columns.size()) < cols; ++k) {
            const int col = entry.from + k;
            if (hidden(col)) continue;
            const QString& sub = entry.subCaptions[k];
            // An entry for one column is a heading split over two lines, so its halves are joined
            // directly. In a wider group the main title is set off with two dashes to tell the
            // columns apart.
            add(col, entry.from == entry.to ? entry.caption + sub : entry.caption + QStringLiteral("--") + sub);
        }
    }

    NoTitleColumns = PrnTitleColCount <= 0;
    if (NoTitleColumns)
        TickNoTitle();
    else
        UntickNoTitle();
}

void PageSettings::Load(PrintSurface& surface)
{
    Init_text();
    Init_Printer(surface);
    Init_Pic(surface);
    Init_WorkTable(PrnReportName);
}

QSizeF PageSettings::MeasurePaper(PrintSurface& surface) const
{
    const int paper = surface.PaperSize(), orient = surface.Orientation();
    // An index outside the list leaves the surface's own paper in place for the measurement.
    if (PaperIndex >= 0 && PaperIndex < int(PaperCodes.size())) surface.SetPaperSize(PaperCodes[size_t(PaperIndex)]);
    surface.SetOrientation(CurOrient);
    const QSizeF page(surface.PageWidth(), surface.PageHeight());
    surface.SetPaperSize(paper);
    surface.SetOrientation(orient);
    return page;
}

int PageSettings::GuardDistances()
{
    // Box 0 is the scale and is not a margin. One call restores one box, so with boxes 2 and 4
    // both bad, box 4 waits for the next call.
    for (size_t i = 1; i <= 6; ++i) {
        if (PrnIsValidMargin(Distances[i])) continue;
        Distances[i] = opening_[i];
        return int(i);
    }
    return -1;
}

void PageSettings::ChoosePaper(int index, PrintSurface& surface)
{
    PaperIndex = index;
    Page = MeasurePaper(surface);
    if (openingCentreV_) CentreV = true;
}

bool PageSettings::ChooseOrientation(int orient)
{
    // Choosing the shown orientation again must not reach the transpose, which would turn Page
    // away from CurOrient.
    if (orient == CurOrient) return false;
    Page.transpose();
    CurOrient = orient;
    CentreH = CentreV = false;
    return true;
}

PageSettings::Miniature PageSettings::Fit(QSizeF page, int areaWidth)
{
    // The longer side fills the area less 200. A 10000 by 20000 page in an area of 2200 gets scale
    // 2000 / 20000 = 0.1 and a miniature 1000 wide and 2000 high.
    const double a = areaWidth - 200;
    Miniature m;
    if (page.width() < page.height()) {
        m.scale = a / page.height();
        m.height = int(a);
        m.width = int(std::floor(m.scale * page.width()));
    } else {
        m.scale = a / page.width();
        m.width = int(a);
        m.height = int(std::floor(page.height() * m.scale));
    }
    return m;
}

int PageSettings::LinePosition(int box, const Miniature& paper) const
{
    // 2 cm at scale 0.1 is 113.4, floored to 113. As the bottom margin on a miniature 2000 high,
    // the line stands at 2000 - 113 = 1887.
    const int d = int(std::floor(Val(Distances[size_t(box)]) * 567 * paper.scale));
    switch (box) {
    case 2:
    case 6: return paper.height - d;
    case 4: return paper.width - d;
    default: return d;
    }
}

QString PageSettings::StoredText(int list) const { return Joined(Stored[size_t(list)]); }

std::array<QString, 3> PageSettings::Parts(int list) const
{
    if (Choice[size_t(list)] == 0) return {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")};
    const QString text = StoredText(list);
    // StoredText joins three parts, so both commas are found. Any further comma stays in the last
    // part.
    const int p = text.indexOf(QLatin1Char(','));
    const int q = text.indexOf(QLatin1Char(','), p + 1);
    return {text.left(p), text.mid(p + 1, q - p - 1), text.mid(q + 1)};
}

void PageSettings::SetAllPrinted(bool printed)
{
    for (PageColumn& c : Columns) c.printed = printed;
}

void PageSettings::UntickNoTitle()
{
    NoTitleColumns = false;
    // The fallback goes in first, because Init_TitleColNumber changes TitleEnd only when it finds
    // a matching row.
    TitleEnd = QStringLiteral("1");
    if (PrnTitleColCount > 0) Init_TitleColNumber();
}

void PageSettings::TickNoTitle()
{
    NoTitleColumns = true;
    TitleEnd.clear();
}

void PageSettings::Init_TitleColNumber()
{
    // PrnTitleColCount counts grid columns while TitleEnd counts list rows, and hidden columns
    // make them differ. With grid column 1 hidden, RowColIndex begins 0, 2, 3; a count of 3 looks
    // for column 2, finds row 1 and gives "2". TitleColCount goes the other way, from "2" back to
    // 3.
    for (size_t r = 0; r < Columns.size(); ++r) {
        if (RowColIndex[r] == PrnTitleColCount - 1) {
            TitleEnd = QString::number(r + 1);
            return;
        }
    }
}

std::optional<PageFault> PageSettings::TitleEndFault() const
{
    // At least one listed column must be left beside the title columns.
    const double n = Val(TitleEnd);
    // The list size is converted to double before 1 is taken off, so an empty list gives -1 and
    // fails instead of wrapping round as an unsigned number.
    if (n >= 1 && n <= PrnColCount - 1 && n <= double(Columns.size()) - 1) return std::nullopt;
    return PageFault{QStringLiteral("标题列数无效！请重新设定。"), QStringLiteral("设置错误信息"), PageFault::TitleEnd, 0};
}

std::optional<PageFault> PageSettings::LeaveTitleEnd()
{
    if (auto fault = TitleEndFault()) {
        TitleEnd = QStringLiteral("1");
        return fault;
    }
    const int n = int(Val(TitleEnd));
    // Title columns repeat on every band, so they have to be marked as printed. The check above
    // keeps n below the list size, so the index stays in range.
    for (int r = 0; r < n; ++r) Columns[size_t(r)].printed = true;
    return std::nullopt;
}

int PageSettings::TitleColCount() const
{
    if (NoTitleColumns) return 0;
    const int n = int(Val(TitleEnd));
    return n < 1 ? 1 : RowColIndex.at(size_t(n) - 1) + 1;
}

std::optional<PageFault> PageSettings::TestSetup(PrintSurface& surface) const
{
    const auto fault = [](const char* text, const char* title, PageFault::Field field, int index) {
        return PageFault{QString::fromUtf8(text), QString::fromUtf8(title), field, index};
    };
    // The margins are checked before any arithmetic uses them, and the title end before it serves
    // as an index into RowColIndex.
    for (int i = 1; i <= 6; ++i)
        if (!PrnIsValidMargin(Distances[size_t(i)])) return fault("无效设置数值！", "错误信息", PageFault::Distance, i);
    if (!NoTitleColumns)
        if (auto f = TitleEndFault()) return f;

    const QSizeF page = MeasurePaper(surface);
    const double top = Val(Distances[1]), bottom = Val(Distances[2]);
    if (page.height() < std::floor((top + bottom) * 567))
        return fault("上，下边距当前设置无效，请重新设置！", "设置错误", PageFault::Distance, 1);
    // The header has to fit inside the top margin, and below the footer inside the bottom one.
    if (Val(Distances[5]) > top) return fault("页眉距当前设置无效，请重新设置！", "设置错误", PageFault::Distance, 5);
    if (Val(Distances[6]) > bottom) return fault("页脚距当前设置无效，请重新设置！", "设置错误", PageFault::Distance, 6);

    // The title columns at the widths they print at now.
    double titleWidth = 0;
    if (!NoTitleColumns) {
        // Entry n, counted from 0, is the first list row after the title rows. With rows 0, 2, 3
        // and a title end of 2 it is grid column 3, so the widths of columns 0 to 2 are added.
        const int end = RowColIndex.at(size_t(Val(TitleEnd)));
        for (int c = 0; c < end && size_t(c) < PrnColWidths.size(); ++c) titleWidth += PrnColWidths[size_t(c)];
    }
    const double left = Val(Distances[3]), right = Val(Distances[4]);
    // Centred across, the smaller side margin counts on both sides. Margins of 2 and 3 cm take 4
    // cm (2268 twips) when centred and 5 cm (2835 twips) otherwise.
    const double usable = CentreH ? page.width() - std::floor(2 * std::min(left, right) * 567) - titleWidth
                                  : page.width() - (left + right) * 567 - titleWidth;
    for (size_t r = 0; r < Columns.size(); ++r)
        if (Val(Columns[r].width) * 567 > usable)
            return fault("当前设置不适于指定纸张大小，请重新设置。", "设置错误", PageFault::Width, int(r));

    if (std::none_of(Columns.begin(), Columns.end(), [](const PageColumn& c) { return c.printed; }))
        return fault("所选打印范围无效！必须重新设置。", "错误信息", PageFault::Columns, 0);
    return std::nullopt;
}

void PageSettings::GetSetup(PrintSurface& surface)
{
    // Get_PageSetup, GetField and GetYMJ, worked out before anything is stored.
    std::array<double, 11> setup = PrnPageSetup;
    // Only entries 0 to 6 have boxes; the rest of the array keeps its engine values.
    for (size_t i = 0; i < 7; ++i) setup[i] = Val(Distances[i]);
    const int paper = PaperIndex >= 0 && PaperIndex < int(PaperCodes.size()) ? PaperCodes[size_t(PaperIndex)]
                                                                              : SystemPrinter().PaperSize;
    std::vector<bool> printed = PrnColPrinted;
    std::vector<int> widths = PrnColWidths;
    QString items = PrnItems;
    for (const PageColumn& c : Columns) {
        const size_t col = size_t(c.gridCol);
        if (col >= printed.size()) printed.resize(col + 1, false);
        if (col >= widths.size()) widths.resize(col + 1, 0);
        printed[col] = c.printed;
        // A column that does not print keeps its engine width, though its typed width is still
        // stored in the table below.
        if (c.printed) widths[col] = PrnCmToTwips(Val(c.width));
        // Only marks already present in the string are changed; it is not lengthened.
        if (int(col) < items.size()) items[int(col)] = c.printed ? QLatin1Char('1') : QLatin1Char('0');
    }
    const int titleCols = TitleColCount();
    const std::array<QString, 3> head = Parts(0), foot = Parts(1);

    // SavePrnRecord and GetTableColsWid, together or not at all.
    DataConn->BeginTrans();
    try {
        PrnOpenFormat(PrnReportName);
        const char* const columns[] = {"n11", "n12", "n13", "n14", "n21", "n22"};
        // The six columns take entries 1 to 6. The scale in entry 0 is not written to the row and
        // reaches only PrnPageSetup.
        for (size_t i = 0; i < 6; ++i) PrnFormatRs.Fields(QString::fromLatin1(columns[i])) = setup[i + 1];
        PrnFormatRs.Fields(QStringLiteral("b31")) = CentreH ? -1 : 0;
        PrnFormatRs.Fields(QStringLiteral("b32")) = CentreV ? -1 : 0;
        PrnFormatRs.Fields(QStringLiteral("bprnitem")) = items;
        PrnFormatRs.Fields(QStringLiteral("TitleColsNumber")) = titleCols;
        // The cut to 255 characters applies to the row alone; the engine receives the uncut parts
        // further down.
        PrnFormatRs.Fields(QStringLiteral("YMText")) = Joined(head).left(255);
        PrnFormatRs.Fields(QStringLiteral("YJText")) = Joined(foot).left(255);
        PrnFormatRs.Update();
        PrnCloseFormat();

        PreparedStatement store = DataConn->Prepare(QStringLiteral(
            "insert into PrnColsWidth (for_id, for_no, ColWidth) values (?, ?, ?) "
            "on conflict (for_id, for_no) do update set ColWidth = excluded.ColWidth"));
        const QString name = WidthName(PrnReportName);
        for (const PageColumn& c : Columns) store.execute({name, QString::number(c.gridCol), Val(c.width)});
        DataConn->CommitTrans();
    } catch (...) {
        // A pending edit is cancelled before the recordset is closed and the transaction rolled
        // back. The rethrow keeps the assignments below from running, so engine state does not get
        // ahead of the database.
        if (PrnFormatRs.isOpen() && PrnFormatRs.EditPending()) PrnFormatRs.CancelUpdate();
        PrnCloseFormat();
        DataConn->RollbackTrans();
        throw;
    }

    PrnPageSetup = setup;
    SystemPrinter().PaperSize = paper;
    surface.SetPaperSize(SystemPrinter().PaperSize);
    // Orientation is 0 or 1 here and on the surface, but 1 or 2 in the printer record.
    SystemPrinter().Orientation = CurOrient + 1;
    SystemPrinter().OrientationChosen = true;
    surface.SetOrientation(CurOrient);
    PrnCentre = {CentreH, CentreV};
    PrnColPrinted = std::move(printed);
    PrnColWidths = std::move(widths);
    PrnItems = items;
    PrnTitleColCount = titleCols;
    PrnPageHeadParts = head;
    PrnPageFootParts = foot;
}

}  // namespace zcgl
