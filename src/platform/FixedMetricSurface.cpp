/*
 * Works out text sizes by plain arithmetic, so that the same text measures the same on every
 * machine, and picks recorded operations out of a page for checking. Both measuring methods share
 * one character width rule and add to one count.
 */
#include "platform/FixedMetricSurface.h"

namespace zcgl {

namespace {
double CharWidth(QChar c, double em) { return c.unicode() >= 256 ? em : em / 2; }
}  // namespace

// The widest line gives the width: at 12 points "ab\nc" has lines of 240 and 120, so the size is
// 240 by 480. Empty text is still one line high.
QSizeF FixedMetricSurface::MeasureText(const QString& text) const
{
    ++measurements_;
    const double em = FontSize() * 20;
    double width = 0, line = 0;
    int lines = 1;
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) {
            ++lines;
            line = 0;
            continue;
        }
        line += CharWidth(c, em);
        width = std::max(width, line);
    }
    return QSizeF(width, lines * em);
}

// Entry i includes character i itself: "ab" at 12 points gives 120 and 240.
QVector<double> FixedMetricSurface::PrefixWidths(const QString& text) const
{
    ++measurements_;
    const double em = FontSize() * 20;
    QVector<double> widths;
    widths.reserve(text.size());
    double w = 0;
    for (QChar c : text) widths.push_back(w += CharWidth(c, em));
    return widths;
}

// Rejected names match in any case.
bool FixedMetricSurface::AcceptsFontName(const QString& name) const
{
    return !name.isEmpty() && !rejected_.contains(name, Qt::CaseInsensitive);
}

std::vector<SurfaceOp> FixedMetricSurface::Texts(int page) const
{
    std::vector<SurfaceOp> out;
    for (const SurfaceOp& op : Page(page).ops)
        if (op.kind == SurfaceOp::Text) out.push_back(op);
    return out;
}

std::vector<SurfaceOp> FixedMetricSurface::Lines(int page) const
{
    std::vector<SurfaceOp> out;
    for (const SurfaceOp& op : Page(page).ops)
        if (op.kind == SurfaceOp::Line) out.push_back(op);
    return out;
}

const SurfaceOp* FixedMetricSurface::FindText(int page, const QString& text) const
{
    for (const SurfaceOp& op : Page(page).ops)
        if (op.kind == SurfaceOp::Text && op.text == text) return &op;
    return nullptr;
}

}  // namespace zcgl
