/*
 * Sends each drawing call at once to a QPrinter, which writes either to the system printer or to a
 * PDF file. The base class opens the document through DoStartDoc, which sets up the page, begins
 * the painter and scales it to twips; the drawing methods then wrap their arguments in a SurfaceOp
 * and hand it to PaintSurfaceOp. One painter stays active until the document is ended or killed.
 */
#include "platform/PrinterSurface.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "platform/RecordingSurface.h"
#include "platform/SystemPrinter.h"

namespace zcgl {

PrinterSurface::PrinterSurface() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    printer_->setPrinterName(SystemPrinter().DeviceName);
}

PrinterSurface::~PrinterSurface()
{
    // The base destructor does not close a running document, so it is ended here, while the
    // printer still exists.
    if (painter_.isActive()) painter_.end();
}

void PrinterSurface::SetOutputFile(const QString& pdfPath)
{
    // The format is set explicitly because QPrinter itself picks PDF only for a name ending in
    // .pdf.
    printer_->setOutputFormat(pdfPath.isEmpty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
    printer_->setOutputFileName(pdfPath);
}

QString PrinterSurface::OutputFile() const { return printer_->outputFileName(); }

QSizeF PrinterSurface::MeasureText(const QString& text) const { return QtTextSize(Font(), text); }

QVector<double> PrinterSurface::PrefixWidths(const QString& text) const { return QtPrefixWidths(Font(), text); }

QString PrinterSurface::DeviceName() const
{
    return printer_->outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF") : printer_->printerName();
}

void PrinterSurface::DoText(double x, double y, const QString& text, const QSizeF& size)
{
    PaintSurfaceOp(painter_, SurfaceOp{SurfaceOp::Text, x, y, x + size.width(), y + size.height(), text, Font(), TextColor()});
}

void PrinterSurface::DoLine(double x1, double y1, double x2, double y2, double widthTwips)
{
    SurfaceOp op{SurfaceOp::Line, x1, y1, x2, y2, {}, {}, {}};
    op.penWidth = widthTwips;
    PaintSurfaceOp(painter_, op);
}

void PrinterSurface::DoTextInRect(const QRectF& rect, const QString& text, int flags)
{
    SurfaceOp op{SurfaceOp::TextInRect, rect.left(), rect.top(), rect.right(), rect.bottom(), text, Font(), TextColor()};
    op.flags = flags;
    PaintSurfaceOp(painter_, op);
}

void PrinterSurface::DoFill(const QRectF& rect, const QColor& colour)
{
    PaintSurfaceOp(painter_, SurfaceOp{SurfaceOp::Fill, rect.left(), rect.top(), rect.right(), rect.bottom(), {}, {}, colour});
}

bool PrinterSurface::DoStartDoc()
{
    // A PDF needs no printer, so only native output is refused for want of a printer name.
    if (printer_->outputFormat() != QPrinter::PdfFormat && printer_->printerName().isEmpty()) {
        RaiseError(ErrNotReady);
        return false;
    }
    // Puts the origin at the paper's corner instead of the printable area's. Page size and
    // orientation must also be set before the painter begins, or the first page would not have
    // them.
    printer_->setFullPage(true);
    if (!printer_->setPageSize(QPageSize(QPageSize::PageSizeId(QtPageSizeOfPaperCode(PaperSize())))) ||
        !printer_->setPageOrientation(Orientation() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait)) {
        RaiseError(ErrSetup);
        return false;
    }
    printer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!painter_.begin(printer_.get())) {
        RaiseError(printer_->printerState() == QPrinter::Error ? ErrBusy : ErrNotReady);
        return false;
    }
    // A print scale of zero or less counts as 100 percent. The scale is set once and holds for all
    // pages, as the painter stays active across them.
    const double s = TwipScale(printer_->resolution(), PrintScale() > 0 ? PrintScale() : 100);
    painter_.scale(s, s);
    return true;
}

void PrinterSurface::DoEndDoc()
{
    painter_.end();
    // Checked after end(), since finishing the job can itself fail.
    if (printer_->printerState() == QPrinter::Error) RaiseError(ErrNotReady);
}

void PrinterSurface::DoKillDoc()
{
    const bool pdf = printer_->outputFormat() == QPrinter::PdfFormat;
    // The job must be aborted before the painter ends, as ending it would complete the job. A PDF
    // goes the other way: the painter ends first, which closes the file, and then the file is
    // removed.
    if (!pdf) printer_->abort();
    if (painter_.isActive()) painter_.end();
    if (pdf) QFile::remove(printer_->outputFileName());
}

void PrinterSurface::DoNewPage()
{
    if (!printer_->newPage()) RaiseError(ErrNotReady);
}

}  // namespace zcgl
