/*
 * Keeps the paper, position, font and document state of a page-drawing target, and passes the
 * drawing on to the Do... methods that a target supplies. Drawing and page calls reach those
 * methods only between a successful StartDoc and the end of the document, so a target can count on
 * an open document while it draws. The paper table turns standard codes into twips and Qt page
 * ids. The two measuring functions at the end serve the targets that print with Qt fonts.
 */
#include "platform/PrintSurface.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QTextLayout>
#include <cmath>

#include "platform/DbError.h"

namespace zcgl {

namespace {

// The dimensions stand beside the Qt id because PaperSizeTwips computes from them alone, without
// asking Qt.
struct PaperDef {
    QPageSize::PageSizeId qt;
    double width, height;
    bool inches;  // else millimetres
};

// Index = standard paper-size code; entry 0 unused.
const PaperDef kPapers[] = {
    {QPageSize::A4, 210, 297, false},
    {QPageSize::Letter, 8.5, 11, true},                  // 1
    {QPageSize::Letter, 8.5, 11, true},                  // 2 letter small
    {QPageSize::Tabloid, 11, 17, true},                  // 3
    {QPageSize::Ledger, 17, 11, true},                   // 4
    {QPageSize::Legal, 8.5, 14, true},                   // 5
    {QPageSize::Statement, 5.5, 8.5, true},              // 6
    {QPageSize::Executive, 7.25, 10.5, true},            // 7
    {QPageSize::A3, 297, 420, false},                    // 8
    {QPageSize::A4, 210, 297, false},                    // 9
    {QPageSize::A4, 210, 297, false},                    // 10 A4 small
    {QPageSize::A5, 148, 210, false},                    // 11
    {QPageSize::B4, 250, 354, false},                    // 12
    {QPageSize::JisB5, 182, 257, false},                 // 13
    {QPageSize::FanFoldGermanLegal, 8.5, 13, true},      // 14 folio
    {QPageSize::Quarto, 215, 275, false},                // 15
    {QPageSize::Imperial10x14, 10, 14, true},            // 16
    {QPageSize::Tabloid, 11, 17, true},                  // 17
    {QPageSize::Note, 8.5, 11, true},                    // 18
    {QPageSize::Envelope9, 3.875, 8.875, true},          // 19
    {QPageSize::Comm10E, 4.125, 9.5, true},              // 20
    {QPageSize::Envelope11, 4.5, 10.375, true},          // 21
    {QPageSize::Envelope12, 4.75, 11, true},             // 22
    {QPageSize::Envelope14, 5, 11.5, true},              // 23
    {QPageSize::AnsiC, 17, 22, true},                    // 24
    {QPageSize::AnsiD, 22, 34, true},                    // 25
    {QPageSize::AnsiE, 34, 44, true},                    // 26
    {QPageSize::EnvelopeDL, 110, 220, false},            // 27
    {QPageSize::EnvelopeC5, 162, 229, false},            // 28
    {QPageSize::EnvelopeC3, 324, 458, false},            // 29
    {QPageSize::EnvelopeC4, 229, 324, false},            // 30
    {QPageSize::EnvelopeC6, 114, 162, false},            // 31
    {QPageSize::EnvelopeC65, 114, 229, false},           // 32
    {QPageSize::EnvelopeB4, 250, 353, false},            // 33
    {QPageSize::EnvelopeB5, 176, 250, false},            // 34
    {QPageSize::EnvelopeB6, 176, 125, false},            // 35
    {QPageSize::EnvelopeItalian, 110, 230, false},       // 36
    {QPageSize::EnvelopeMonarch, 3.875, 7.5, true},      // 37
    {QPageSize::EnvelopePersonal, 3.625, 6.5, true},     // 38
    {QPageSize::FanFoldUS, 14.875, 11, true},            // 39
    {QPageSize::FanFoldGerman, 8.5, 12, true},           // 40
    {QPageSize::FanFoldGermanLegal, 8.5, 13, true},      // 41
};
// Entry 0 is counted too, so the valid codes run from 1 to kPaperCount - 1, that is 41.
constexpr int kPaperCount = int(sizeof kPapers / sizeof kPapers[0]);

// A code outside the table, such as 0 or 42, gets entry 9 (A4) and never indexes past the array.
const PaperDef& PaperOf(int code) { return code >= 1 && code < kPaperCount ? kPapers[code] : kPapers[9]; }

// An inch is 1440 twips or 25.4 mm: 8.5 inches give 12240, and 210 mm give 11905.5, rounded to
// 11906.
double Twips(double v, bool inches) { return std::round(inches ? v * 1440 : v / 25.4 * 1440); }

}  // namespace

QSizeF PaperSizeTwips(int paperCode)
{
    const PaperDef& p = PaperOf(paperCode);
    return QSizeF(Twips(p.width, p.inches), Twips(p.height, p.inches));
}

int PaperCodeOfPageSize(int qtPageSizeId)
{
    // Some codes share a Qt id and the lowest one wins: Letter gives 1, not 2, and Tabloid 3, not
    // 17. The search skips entry 0, which also holds A4 and would give code 0.
    for (int code = 1; code < kPaperCount; ++code)
        if (kPapers[code].qt == qtPageSizeId) return code;
    return 9;
}

int QtPageSizeOfPaperCode(int paperCode) { return PaperOf(paperCode).qt; }

const QString PrintSurface::DefaultFontName = QStringLiteral("宋体");

PrintSurface::PrintSurface()
{
    // Set directly, not through SetFontName: a virtual AcceptsFontName called from this
    // constructor would not reach a derived class's override.
    font_.setFamily(DefaultFontName);
    // Hinting fits glyphs to whole pixels. Here a font pixel stands for a twip, not for a dot of
    // the device, so that fitting would only distort the widths.
    font_.setHintingPreference(QFont::PreferNoHinting);
    font_.setPixelSize(int(std::lround(fontSize_ * 20)));
}

PrintSurface::~PrintSurface() = default;

void PrintSurface::SetOrientation(int orientation)
{
    // Anything but 1 counts as portrait.
    orientation_ = orientation == 1 ? 1 : 0;
}

void PrintSurface::SetPaperSize(int paperCode)
{
    // The fallback is stored, so PaperSize() then reports 9 and not the code passed in.
    paperCode_ = paperCode >= 1 && paperCode < kPaperCount ? paperCode : 9;
}

double PrintSurface::PageWidth() const
{
    const QSizeF s = PaperSizeTwips(paperCode_);
    // The table holds upright sizes, so landscape swaps the sides: A4 is 11906 wide upright and
    // 16838 wide in landscape. PageHeight must swap in the same way.
    return orientation_ == 1 ? s.height() : s.width();
}

double PrintSurface::PageHeight() const
{
    const QSizeF s = PaperSizeTwips(paperCode_);
    return orientation_ == 1 ? s.width() : s.height();
}

bool PrintSurface::AcceptsFontName(const QString& name) const
{
    // The default face passes before the font database is asked, so it is accepted even on a
    // machine that lacks it.
    return name.compare(DefaultFontName, Qt::CaseInsensitive) == 0 || QFontDatabase::hasFamily(name);
}

void PrintSurface::SetFontName(const QString& name)
{
    // Checked before anything changes, so a rejected name leaves the current font as it was.
    if (!AcceptsFontName(name))
        throw DbError(ErrFontName, QStringLiteral("无效的字体名称：%1").arg(name));
    font_.setFamily(name);
}

void PrintSurface::SetFontSize(double points)
{
    // A zero or negative size is ignored and the previous one stays.
    if (points <= 0) return;
    fontSize_ = points;
    // 10 points give 200 pixels. A tiny size such as 0.01 would round to 0, which Qt does not
    // accept as a pixel size, hence the minimum of 1.
    font_.setPixelSize(std::max(1, int(std::lround(points * 20))));
}

void PrintSurface::SetFontBold(bool on) { font_.setBold(on); }
void PrintSurface::SetFontItalic(bool on) { font_.setItalic(on); }
void PrintSurface::SetFontUnderline(bool on) { font_.setUnderline(on); }

void PrintSurface::PrintText(const QString& text)
{
    // Measured even when no document is open, because x moves on by the text's width in either
    // case. y stays, so the caller moves to the next line itself.
    const QSizeF size = MeasureText(text);
    if (printing_ && !text.isEmpty()) DoText(x_, y_, text, size);
    x_ += size.width();
}

void PrintSurface::DrawLine(double x1, double y1, double x2, double y2, double widthTwips)
{
    if (printing_) DoLine(x1, y1, x2, y2, widthTwips);
}

void PrintSurface::DrawTextInRect(const QRectF& rect, const QString& text, int alignment, bool wordWrap)
{
    if (!printing_ || text.isEmpty()) return;
    int flags = alignment;
    if (wordWrap) flags |= Qt::TextWordWrap | Qt::TextWrapAnywhere;
    // A rectangle given from right to left or bottom to top is turned round, so targets get no
    // negative width or height.
    DoTextInRect(rect.normalized(), text, flags);
}

void PrintSurface::FillRect(const QRectF& rect, const QColor& colour)
{
    if (printing_) DoFill(rect.normalized(), colour);
}

void PrintSurface::StartDoc()
{
    // A document still running is thrown away, not finished, before the new one starts.
    if (printing_) DoKillDoc();
    printing_ = false;
    pages_ = 0;
    // If the target cannot start, Printing() stays false and PageCount() 0, and the drawing calls
    // that follow do nothing but move the position.
    if (!DoStartDoc()) return;
    printing_ = true;
    pages_ = 1;
    x_ = y_ = 0;
}

void PrintSurface::EndDoc()
{
    if (!printing_) return;
    // The page count is left alone here, so PageCount() still tells the length of the finished
    // document; KillDoc sets it to 0.
    DoEndDoc();
    printing_ = false;
}

void PrintSurface::KillDoc()
{
    if (!printing_) return;
    DoKillDoc();
    printing_ = false;
    pages_ = 0;
}

void PrintSurface::NewPage()
{
    if (!printing_) return;
    DoNewPage();
    ++pages_;
    // Only the position starts afresh; font and colour carry over to the new page.
    x_ = y_ = 0;
}

QString PrintSurface::DeviceName() const { return QString(); }

QString PrintSurface::ErrorText(int code)
{
    switch (code) {
    case ErrOutOfMemory: return QStringLiteral("文本溢出内存！");
    case ErrUserAbort: return QStringLiteral("打印被用户中断！");
    case ErrBusy: return QStringLiteral("打印机忙，不能开始新任务！");
    case ErrSetup: return QStringLiteral("打印机设置发生错误！");
    // Both not-ready codes, 3 and 4, end here, as does any unknown code.
    default: return QStringLiteral("打印机未准备好！");
    }
}

void PrintSurface::RaiseError(int code)
{
    // Without a handler the error is dropped silently.
    if (onError_) onError_(code);
}

QSizeF QtTextSize(const QFont& font, const QString& text)
{
    const QFontMetricsF fm(font);
    if (!text.contains(QLatin1Char('\n'))) return QSizeF(fm.horizontalAdvance(text), fm.height());
    const QStringList lines = text.split(QLatin1Char('\n'));
    double w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    // The last line counts with its full height and each line before it with the line spacing, so
    // three lines take one height plus two spacings. The width is that of the widest line.
    return QSizeF(w, fm.height() + (lines.size() - 1) * fm.lineSpacing());
}

QVector<double> QtPrefixWidths(const QFont& font, const QString& text)
{
    QVector<double> widths;
    widths.reserve(text.size());
    if (text.isEmpty()) return widths;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that the text does not wrap; cursorToX can then measure all of it on this one
    // line.
    line.setLineWidth(1e9);
    layout.endLayout();
    // Positions come from the text laid out as a whole, so kerning between neighbours is included,
    // which adding up single characters would miss. The index counts QChar units.
    for (int i = 1; i <= text.size(); ++i) widths.push_back(line.cursorToX(i) - line.cursorToX(0));
    return widths;
}

}  // namespace zcgl
