/*
 * Shows one recorded page on a scrollable desk. The surface holds the pages, the zoom and the
 * current page number, so this widget keeps no copy of them. Changing the zoom or the widget's
 * size recomputes the scroll ranges, and painting turns the scroll values into the page's offset.
 */
#include "platform/SurfacePreview.h"

#include <QPainter>
#include <QScrollBar>

#include "platform/Twips.h"

namespace zcgl {

namespace {
constexpr int kDesk = 10;   // pixels of desk around the page
}

SurfacePreview::SurfacePreview(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void SurfacePreview::SetZoom(int percent)
{
    // A zoom of zero or less falls back to 100.
    surface_.SetZoom(percent > 0 ? percent : 100);
    UpdateScrollBars();
    viewport()->update();
}

void SurfacePreview::SetPreviewPage(int page)
{
    surface_.SetPreviewPage(page);
    viewport()->update();
}

QSize SurfacePreview::PageSizePixels() const
{
    // At zoom 100 the scale is 1/15, so a page 11906 twips wide is 793 pixels, the fraction
    // dropped.
    const double scale = surface_.Zoom() / 100.0 / TwipsPerPixel;
    return QSize(int(surface_.PageWidth() * scale), int(surface_.PageHeight() * scale));
}

void SurfacePreview::UpdateScrollBars()
{
    // The desk counts on both sides: a 793-pixel page needs 813, and in a 600-pixel view it
    // scrolls from 0 to 213.
    const QSize page = PageSizePixels() + QSize(2 * kDesk, 2 * kDesk);
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, page.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, page.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void SurfacePreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void SurfacePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QSize page = PageSizePixels();
    // The page is centred while the view has room, and otherwise starts after the desk margin,
    // moved by the scroll value.
    const int x = std::max(kDesk, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const int y = kDesk - verticalScrollBar()->value();
    // The shadow goes first, so the white sheet covers all but its 3-pixel edge.
    painter.fillRect(QRect(QPoint(x + 3, y + 3), page), Qt::black);
    painter.fillRect(QRect(QPoint(x, y), page), Qt::white);
    const int index = surface_.PreviewPage() - 1;
    // Without a recorded page of that number the sheet stays blank.
    if (index < 0 || index >= surface_.RecordedPages()) return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Moving before scaling keeps the offset in pixels; the other way round it would count as
    // twips.
    painter.translate(x, y);
    const double scale = surface_.Zoom() / 100.0 / TwipsPerPixel;
    painter.scale(scale, scale);
    PaintSurfacePage(painter, surface_.Page(index));
}

}  // namespace zcgl
