#pragma once
#include <QPainter>
#include <memory>

#include "PrintSurface.h"

class QPrinter;

namespace zcgl {

// Draws straight onto the system printer, or into a PDF file when an output file is set,
// page by page as the document runs. Paper, orientation and print scale are taken over when the
// document starts.
class PrinterSurface : public PrintSurface {
public:
    PrinterSurface();
    ~PrinterSurface() override;

    QPrinter& Printer() { return *printer_; }
    // A PDF file instead of the printer; an empty path goes back to the printer.
    void SetOutputFile(const QString& pdfPath);
    QString OutputFile() const;

    QSizeF MeasureText(const QString& text) const override;
    QVector<double> PrefixWidths(const QString& text) const override;
    QString DeviceName() const override;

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
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
};

}  // namespace zcgl
