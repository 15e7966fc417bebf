#pragma once
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <functional>

namespace zcgl {

// Paper sizes by the printers' standard paper-size codes (1 Letter ... 8 A3, 9 A4 ...
// 41); portrait width and height in twips (567 to the centimetre). An unknown code gives
// A4.
QSizeF PaperSizeTwips(int paperCode);
// The standard code of a Qt page size; 9 (A4) when the table has none for it.
int PaperCodeOfPageSize(int qtPageSizeId);
// The Qt page size id of a standard code (QPageSize::PageSizeId), A4 for an unknown code.
int QtPageSizeOfPaperCode(int paperCode);

// A page-drawing target in twips measured from the top left corner of the paper. The
// report engines draw on it the same way whether the pages go to a printer, a PDF file,
// the preview window or a test.
//
// The surface keeps a current position and a current font: PrintText prints at the
// position (its top left corner) and moves x to the end of the text. A document runs from
// StartDoc to EndDoc (or KillDoc, which throws its pages away); NewPage starts the next
// page. Trouble is reported only through the error handler, with the codes below.
class PrintSurface {
public:
    enum ErrorCode {
        ErrOutOfMemory = 2,
        ErrNotReady = 3,
        ErrNotReady2 = 4,
        ErrUserAbort = 5,
        ErrBusy = 6,
        ErrSetup = 7,
    };
    // DbError number thrown by SetFontName for a name the surface does not have.
    // What the user is told of an error code 2..7 while printing.
    static QString ErrorText(int code);
    static constexpr int ErrFontName = 380;
    // The face every surface accepts, whatever the machine's fonts.
    static const QString DefaultFontName;  // "宋体"

    PrintSurface();
    virtual ~PrintSurface();
    PrintSurface(const PrintSurface&) = delete;
    PrintSurface& operator=(const PrintSurface&) = delete;

    // Paper: orientation 0 portrait, 1 landscape; paper size by standard code. Page width
    // and height follow both, in twips.
    int Orientation() const { return orientation_; }
    void SetOrientation(int orientation);
    int PaperSize() const { return paperCode_; }
    void SetPaperSize(int paperCode);
    double PageWidth() const;
    double PageHeight() const;

    double CurrentX() const { return x_; }
    double CurrentY() const { return y_; }
    void SetCurrentX(double x) { x_ = x; }
    void SetCurrentY(double y) { y_ = y; }

    // The font of the text that follows. SetFontName throws DbError(ErrFontName) for a
    // name the surface rejects; AcceptsFontName asks without throwing.
    QString FontName() const { return font_.family(); }
    void SetFontName(const QString& name);
    virtual bool AcceptsFontName(const QString& name) const;
    double FontSize() const { return fontSize_; }
    void SetFontSize(double points);
    bool FontBold() const { return font_.bold(); }
    void SetFontBold(bool on);
    bool FontItalic() const { return font_.italic(); }
    void SetFontItalic(bool on);
    bool FontUnderline() const { return font_.underline(); }
    void SetFontUnderline(bool on);
    // The current font as drawn: its pixel size is the point size in twips (20 a point).
    const QFont& Font() const { return font_; }
    QColor TextColor() const { return textColor_; }
    void SetTextColor(const QColor& c) { textColor_ = c; }

    // Measuring in the current font, nothing printed.
    double TextWidth(const QString& text) const { return MeasureText(text).width(); }
    double TextHeight(const QString& text) const { return MeasureText(text).height(); }
    virtual QSizeF MeasureText(const QString& text) const = 0;
    // The widths of the text's leading parts of 1, 2 ... n characters, in one measurement.
    virtual QVector<double> PrefixWidths(const QString& text) const = 0;

    // Drawing.
    void PrintText(const QString& text);
    // widthTwips 0 is the surface's default pen (a hairline).
    void DrawLine(double x1, double y1, double x2, double y2, double widthTwips = 0);
    // Text placed inside a rectangle by Qt alignment flags (Qt::AlignLeft | AlignVCenter
    // ...), wrapped at word boundaries (and inside long words) when wordWrap is set; the
    // current font and text colour; clipped to the rectangle.
    void DrawTextInRect(const QRectF& rect, const QString& text, int alignment, bool wordWrap);
    void FillRect(const QRectF& rect, const QColor& colour);

    // Document.
    void StartDoc();
    void EndDoc();
    void KillDoc();
    void NewPage();
    bool Printing() const { return printing_; }
    // Pages of the running (or last) document: 1 after StartDoc.
    int PageCount() const { return pages_; }

    // Display zoom in percent (the preview's business), print scale in percent.
    int Zoom() const { return zoom_; }
    void SetZoom(int percent) { zoom_ = percent; }
    int PrintScale() const { return printScale_; }
    void SetPrintScale(int percent) { printScale_ = percent; }
    virtual QString DeviceName() const;

    // The error event: called with one of the codes above.
    void SetErrorHandler(std::function<void(int code)> handler) { onError_ = std::move(handler); }

protected:
    void RaiseError(int code);

    // What each target does with a drawing; coordinates in twips, current font and colour
    // as the surface holds them.
    virtual void DoText(double x, double y, const QString& text, const QSizeF& size) = 0;
    virtual void DoLine(double x1, double y1, double x2, double y2, double widthTwips) = 0;
    virtual void DoTextInRect(const QRectF& rect, const QString& text, int flags) = 0;
    virtual void DoFill(const QRectF& rect, const QColor& colour) = 0;
    // false: the document could not start (the target has raised its error).
    virtual bool DoStartDoc() = 0;
    virtual void DoEndDoc() = 0;
    virtual void DoKillDoc() = 0;
    virtual void DoNewPage() = 0;

private:
    int orientation_ = 0;
    int paperCode_ = 9;
    double x_ = 0, y_ = 0;
    QFont font_;
    double fontSize_ = 10;
    QColor textColor_ = Qt::black;
    bool printing_ = false;
    int pages_ = 0;
    int zoom_ = 100;
    int printScale_ = 100;
    std::function<void(int)> onError_;
};

// Text metrics of Qt fonts in twips, shared by the surfaces that print real fonts.
QSizeF QtTextSize(const QFont& font, const QString& text);
QVector<double> QtPrefixWidths(const QFont& font, const QString& text);

}  // namespace zcgl
