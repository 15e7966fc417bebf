#pragma once
#include <QPainter>
#include <vector>

#include "PrintSurface.h"

class QPrinter;

namespace zcgl {

// One drawing kept on a recorded page; coordinates in twips.
struct SurfaceOp {
    enum Kind : quint8 { Text, Line, TextInRect, Fill };
    Kind kind;
    // Text: top left (x1, y1) and measured end (x2, y2 = y1 + height); Line: the two end
    // points; TextInRect and Fill: the rectangle's corners.
    double x1, y1, x2, y2;
    QString text;
    QFont font;        // Text and TextInRect
    QColor colour;     // text colour, or the fill
    int flags = 0;     // TextInRect: Qt alignment and wrap flags
    double penWidth = 0;  // Line: 0 the default pen

    QRectF rect() const { return QRectF(QPointF(x1, y1), QPointF(x2, y2)); }
};

struct SurfacePage {
    std::vector<SurfaceOp> ops;
};

// Paints one drawing, or one recorded page, with the painter's transform mapping twips
// onto its device.
void PaintSurfaceOp(QPainter& painter, const SurfaceOp& op);
void PaintSurfacePage(QPainter& painter, const SurfacePage& page);
// The scale of twips on a device of the given resolution (dots per inch) at a zoom.
inline double TwipScale(double dpi, double percent = 100) { return dpi / 1440.0 * percent / 100.0; }

// Keeps every page of a document, for the preview window to show and to print later.
// Text is measured with the real fonts, as on a printer.
class RecordingSurface : public PrintSurface {
public:
    RecordingSurface();

    QSizeF MeasureText(const QString& text) const override;
    QVector<double> PrefixWidths(const QString& text) const override;

    // The pages of the last ended document (none after KillDoc).
    int RecordedPages() const { return int(pages_.size()); }
    const SurfacePage& Page(int index) const { return pages_.at(size_t(index)); }
    // The page shown by a preview, 1-based.
    int PreviewPage() const { return previewPage_; }
    void SetPreviewPage(int page) { previewPage_ = page; }

    // Sends the recorded pages (from..to, 1-based, inclusive; 0 for all) to a printer or
    // PDF printer at the surface's print scale, the paper and orientation of the record.
    // false (and the error event) when the printer cannot start.
    bool PrintTo(QPrinter& printer, int fromPage = 0, int toPage = 0);
    // Sets a printer to this surface's paper, orientation and full-page layout.
    void ConfigurePrinter(QPrinter& printer) const;

protected:
    void DoText(double x, double y, const QString& text, const QSizeF& size) override;
    void DoLine(double x1, double y1, double x2, double y2, double widthTwips) override;
    void DoTextInRect(const QRectF& rect, const QString& text, int flags) override;
    void DoFill(const QRectF& rect, const QColor& colour) override;
    bool DoStartDoc() override;
    void DoEndDoc() override;
    void DoKillDoc() override;
    void DoNewPage() override;

private:
    std::vector<SurfacePage> pages_;
    int previewPage_ = 1;
};

}  // namespace zcgl
