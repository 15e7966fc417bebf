/*
 * Records drawing calls as lists of operations, one list per page, and paints them later through a
 * QPainter. The base class lets drawing through only while a document runs, and DoStartDoc adds
 * the first page, so the drawing methods can append to the last page without checking. PrintTo
 * replays the recorded pages on a printer. PaintSurfaceOp does the painting for single operations
 * and is shared with the surface that prints directly.
 */
#include "platform/RecordingSurface.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace zcgl {

void PaintSurfaceOp(QPainter& painter, const SurfaceOp& op)
{
        switch (op.kind) {
        case SurfaceOp::Text:
            painter.setFont(op.font);
            painter.setPen(op.colour);
            // The rectangle was measured with Qt metrics, and the device may round differently;
            // without clipping, the last glyph is not cut off.
            painter.drawText(op.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, op.text);
            break;
        case SurfaceOp::Line:
            // Lines are black whatever the text colour. Width 0 gives Qt's cosmetic pen, one
            // device pixel wide at any scale.
            painter.setPen(QPen(Qt::black, op.penWidth > 0 ? op.penWidth : 0));
            painter.drawLine(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2));
            break;
        case SurfaceOp::TextInRect:
            // Save and restore keep this clip from cutting off later operations. IntersectClip
            // narrows a clip the caller has set instead of replacing it.
            painter.save();
            painter.setClipRect(op.rect(), Qt::IntersectClip);
            painter.setFont(op.font);
            painter.setPen(op.colour);
            painter.drawText(op.rect(), op.flags, op.text);
            painter.restore();
            break;
        case SurfaceOp::Fill:
            painter.fillRect(op.rect(), op.colour);
            break;
        }
}

void PaintSurfacePage(QPainter& painter, const SurfacePage& page)
{
    for (const SurfaceOp& op : page.ops) PaintSurfaceOp(painter, op);
}

RecordingSurface::RecordingSurface() = default;

QSizeF RecordingSurface::MeasureText(const QString& text) const { return QtTextSize(Font(), text); }

QVector<double> RecordingSurface::PrefixWidths(const QString& text) const { return QtPrefixWidths(Font(), text); }

void RecordingSurface::DoText(double x, double y, const QString& text, const QSizeF& size)
{
    // Font and colour are copied into the operation, so later changes to the surface do not affect
    // text already recorded.
    SurfaceOp op{SurfaceOp::Text, x, y, x + size.width(), y + size.height(), text, Font(), TextColor()};
    pages_.back().ops.push_back(std::move(op));
}

void RecordingSurface::DoLine(double x1, double y1, double x2, double y2, double widthTwips)
{
    SurfaceOp op{SurfaceOp::Line, x1, y1, x2, y2, {}, {}, {}};
    op.penWidth = widthTwips;
    pages_.back().ops.push_back(std::move(op));
}

void RecordingSurface::DoTextInRect(const QRectF& rect, const QString& text, int flags)
{
    SurfaceOp op{SurfaceOp::TextInRect, rect.left(), rect.top(), rect.right(), rect.bottom(), text, Font(), TextColor()};
    op.flags = flags;
    pages_.back().ops.push_back(std::move(op));
}

void RecordingSurface::DoFill(const QRectF& rect, const QColor& colour)
{
    pages_.back().ops.push_back(
        SurfaceOp{SurfaceOp::Fill, rect.left(), rect.top(), rect.right(), rect.bottom(), {}, {}, colour});
}

bool RecordingSurface::DoStartDoc()
{
    // The previous recording lasts until the next document starts; from here on there is always a
    // page to append to.
    pages_.clear();
    pages_.emplace_back();
    previewPage_ = 1;
    return true;
}

// Nothing to close: the pages stay for PrintTo.
void RecordingSurface::DoEndDoc() {}

void RecordingSurface::DoKillDoc() { pages_.clear(); }

void RecordingSurface::DoNewPage() { pages_.emplace_back(); }

void RecordingSurface::ConfigurePrinter(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::PageSizeId(QtPageSizeOfPaperCode(PaperSize()))));
    printer.setPageOrientation(Orientation() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

bool RecordingSurface::PrintTo(QPrinter& printer, int fromPage, int toPage)
{
    if (pages_.empty()) return true;
    const int first = fromPage >= 1 ? fromPage : 1;
    // Page numbers count from 1, and a bound below 1 means the first or last page. With five
    // pages, 2 to 0 prints pages 2 to 5, and 4 to 9 prints 4 and 5.
    const int last = toPage >= 1 ? std::min(toPage, RecordedPages()) : RecordedPages();
    // Must come before begin(), so that the first page already has the right paper and
    // orientation.
    ConfigurePrinter(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        RaiseError(ErrNotReady);
        return false;
    }
    const double s = TwipScale(printer.resolution(), PrintScale() > 0 ? PrintScale() : 100);
    for (int p = first; p <= last; ++p) {
        // begin() has already opened the first sheet, so a new one is needed only from the second
        // page on.
        if (p > first) printer.newPage();
        // The scale is undone after each page; otherwise it would multiply from page to page.
        painter.save();
        painter.scale(s, s);
        PaintSurfacePage(painter, Page(p - 1));
        painter.restore();
    }
    painter.end();
    return true;
}

}  // namespace zcgl
