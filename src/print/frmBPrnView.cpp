/*
 * Renders the report's page range once into the recording surface of vsPrinter, then pages
 * through, zooms and prints from that recording. The constructor builds the controls and calls
 * Form_Load, which raises the wait cursor and PrnWindowLoading. The first show queues
 * Form_Activate, which renders, fills the status panels and takes both back. Two page numbers run
 * side by side: the preview position, counted from 1 within the recording, and currentPage_, the
 * report's own number, counted from PrnFromPage.
 */
#include "print/frmBPrnView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <cmath>

#include "platform/Dialogs.h"
#include "platform/PrinterIcon.h"
#include "platform/SurfacePreview.h"
#include "platform/SystemPrinter.h"
#include "platform/Twips.h"
#include "platform/VbConvert.h"
#include "print/PrnEngine.h"

namespace zcgl {

namespace {

// Status panels: key, design text, width in twips (the last takes the rest).
struct PanelDef {
    const char* key;
    const char* text;
    int width;
};
// Each key serves as object name and as key into Panels, and Form_Resize lays the panels out in
// this order. The four fixed widths add up to 9900 twips, so in a client width of 12000 the last
// panel gets 2100.
const PanelDef kPanels[] = {
    {"Pages", "页码范围", 2400}, {"CurPage", "当前页码", 1200}, {"Printer", "打印机", 3000},
    {"Paper", "纸张大小", 3300}, {"Head", "纵向", 0},
};

constexpr int kStatusHeight = 300;

}  // namespace

frmBPrnView::frmBPrnView(QWidget* parent) : QDialog(parent)
{
    NameControl(this, QStringLiteral("frmBPrnView"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(Px(12000), Px(9000));

    CoolBar1 = new QWidget(this);
    NameControl(CoolBar1, QStringLiteral("CoolBar1"));
    Toolbar1 = new QToolBar(CoolBar1);
    NameControl(Toolbar1, QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct {
        const char* key;
        const char* caption;
        const char* tip;
        QIcon icon;
    } buttons[] = {
        {"First", "首张", "第一页", style()->standardIcon(QStyle::SP_MediaSkipBackward)},
        {"Prior", "上张", "上一页", style()->standardIcon(QStyle::SP_MediaSeekBackward)},
        {"Next", "下张", "下一页", style()->standardIcon(QStyle::SP_MediaSeekForward)},
        {"Last", "末张", "最后一页", style()->standardIcon(QStyle::SP_MediaSkipForward)},
        {"Print", "打印", "打印", PrinterIcon()},
        {"Exit", "关闭", "关闭", style()->standardIcon(QStyle::SP_DialogCloseButton)},
    };
    for (const auto& b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        // The zoom list goes in just before this button is added, so it stands between Last and
        // Print on the toolbar.
        if (key == QLatin1String("Print")) {
            CmbZoom = new QComboBox(Toolbar1);
            NameControl(CmbZoom, QStringLiteral("CmbZoom"));
            CmbZoom->setToolTip(QStringLiteral("显示比例"));
            CmbZoom->setMinimumWidth(Px(1500));
            Toolbar1->addWidget(CmbZoom);
            connect(CmbZoom, &QComboBox::activated, this, [this] { CmbZoom_Click(); });
        }
        QAction* action = Toolbar1->addAction(b.icon, QString::fromUtf8(b.caption));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(b.tip));
        // The key is captured by value because the loop's variable is gone by the time a button is
        // pressed.
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        Buttons.insert(key, action);
    }
    CoolBar1->setFixedHeight(Toolbar1->sizeHint().height());

    StatusBar1 = new QWidget(this);
    NameControl(StatusBar1, QStringLiteral("StatusBar1"));
    for (const PanelDef& p : kPanels) {
        auto* label = new QLabel(QString::fromUtf8(p.text), StatusBar1);
        NameControl(label, QString::fromLatin1(p.key));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        Panels.insert(QString::fromLatin1(p.key), label);
    }

    vsPrinter = new SurfacePreview(this);
    NameControl(vsPrinter, QStringLiteral("vsPrinter"));
    vsPrinter->hide();
    vsPrinter->Surface().SetErrorHandler([this](int code) { vsPrinter_Error(code); });

    ProgressBar1 = new QProgressBar(this);
    NameControl(ProgressBar1, QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    // Form_Resize reads the toolbar, the status bar, each panel, the progress bar and the preview,
    // so it has to come after all of them exist.
    Form_Load();
    Form_Resize();
}

frmBPrnView::~frmBPrnView()
{
    // Closed before it rendered: undo what loading set.
    if (!activated_) {
        // Override cursors form a stack, so this pop answers the push in Form_Load. Once
        // activated_ is set, Form_Activate does the pop instead.
        QApplication::restoreOverrideCursor();
        PrnWindowLoading = false;
    }
}

int frmBPrnView::ShowZoomFor(double pw, double ph, double w, double h)
{
    if (w >= pw || h >= ph) return 100;
    // The larger ratio decides, and the added 0.2 leaves some room around the page. A page of
    // 12000 x 16000 in a control of 10000 x 8000 gives x = 1.2 + 0.2 = 1.4 and y = 2.0 + 0.2 =
    // 2.2, and 100 / 2.2 is cut down to 45.
    const double x = pw / w + 0.2, y = ph / h + 0.2;
    return int(std::floor(100 / std::max(x, y)));
}

// Works out the zoom without applying it; callers store the result in PrnZoom. The control's
// pixels are converted to twips to match the page size.
int frmBPrnView::SetShowZoom() const
{
    RecordingSurface& s = vsPrinter->Surface();
    return ShowZoomFor(s.PageWidth(), s.PageHeight(), TwipsOf(vsPrinter->width()), TwipsOf(vsPrinter->height()));
}

void frmBPrnView::Form_Load()
{
    PrnWindowLoading = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrnGetPageRange();
    currentPage_ = 1;
}

void frmBPrnView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once, and this keeps the report from being rendered again.
    if (activated_) return;
    activated_ = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    // The zero timer lets this show event finish before the rendering starts from the event loop.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmBPrnView::Form_Activate()
{
    // Set here as well because this method is public: after a direct call, neither a later show
    // nor the destructor may repeat the work or pop the cursor again.
    activated_ = true;
    PrnZoom = SetShowZoom();
    CmbZoom->clear();
    if (PrnZoom == 100) {
        CmbZoom->addItem(QStringLiteral("100%"));
    } else {
        CmbZoom->addItems({QStringLiteral("(整页显示)"), QStringLiteral("60%"), QStringLiteral("100%")});
    }
    // The last entry is 100% in both lists, which agrees with the zoom set below. QComboBox emits
    // activated for a user's choice, not for this change, so CmbZoom_Click does not run.
    CmbZoom->setCurrentIndex(CmbZoom->count() - 1);
    PrnZoom = 100;
    vsPrinter->SetZoom(100);

    PrnPreviewReport(PrnGrid, vsPrinter->Surface(), ProgressBar1);
    if (PrnAbort) {
        // Nothing to show: the engine has said why.
        PrnAbort = false;
        QApplication::restoreOverrideCursor();
        PrnWindowLoading = false;
        reject();
        return;
    }
    PrnGetPageRange();
    // An end page of zero or less is shown as a range from page 1 to page 1.
    Panels[QStringLiteral("Pages")]->setText(PrnToPage <= 0 ? QStringLiteral("第 1 页 至 第 1 页")
                                                            : QStringLiteral("第%1 页 至 第%2 页").arg(PrnFromPage).arg(PrnToPage));
    Panels[QStringLiteral("CurPage")]->setText(QStringLiteral("第%1 页").arg(PrnFromPage));
    const RecordingSurface& s = vsPrinter->Surface();
    FillPaperNames();
    Panels[QStringLiteral("Head")]->setText(s.Orientation() == 0 ? QStringLiteral("纵向") : QStringLiteral("横向"));
    const int code = s.PaperSize();
    // Codes 0 to 41 index the names that FillPaperNames has just filled in, 42 blanks the panel,
    // and other codes leave the design text from kPanels.
    if (code >= 0 && code <= 42) Panels[QStringLiteral("Paper")]->setText(code < 42 ? PrnPaperNames[size_t(code)] : QString());
    Panels[QStringLiteral("Printer")]->setText(SystemPrinter().DeviceName);

    currentPage_ = PrnFromPage;
    // The recording starts at position 1 whatever the report's numbering: for pages 5 to 8 the
    // preview opens at position 1 while currentPage_ is 5.
    vsPrinter->SetPreviewPage(1);
    PlaceProgressBar();
    vsPrinter->show();
    ProgressBar1->hide();
    QApplication::restoreOverrideCursor();
    PrnWindowLoading = false;
    // A single page leaves nowhere to go. Otherwise the preview stands on the first page, so the
    // two backward buttons start disabled.
    if (PrnToPage == PrnFromPage)
        SetNavigation(false, false, false, false);
    else
        SetNavigation(false, false, true, true);
}

void frmBPrnView::SetNavigation(bool first, bool prior, bool next, bool last)
{
    Buttons[QStringLiteral("First")]->setEnabled(first);
    Buttons[QStringLiteral("Prior")]->setEnabled(prior);
    Buttons[QStringLiteral("Next")]->setEnabled(next);
    Buttons[QStringLiteral("Last")]->setEnabled(last);
}

void frmBPrnView::CmbZoom_Click()
{
    // While the window loads the surface is not yet filled, so choices made then are ignored.
    if (PrnWindowLoading) return;
    const QString item = CmbZoom->currentText();
    // Val reads the number before the percent sign, so "60%" gives 60. The whole-page entry is
    // measured anew, as the window may have been resized since.
    PrnZoom = item == QStringLiteral("(整页显示)") ? SetShowZoom() : int(Val(item));
    if (vsPrinter->Zoom() == PrnZoom) return;
    vsPrinter->SetZoom(PrnZoom);
}

void frmBPrnView::Toolbar1_ButtonClick(const QString& key)
{
    // The number of pages in the range; pages 5 to 8 give 4.
    const int n = PrnToPage - PrnFromPage + 1;
    int page = vsPrinter->PreviewPage();
    if (key == QLatin1String("First")) {
        page = 1;
        currentPage_ = PrnFromPage;
        SetNavigation(false, false, true, true);
    } else if (key == QLatin1String("Prior")) {
        // The position stops at 1. With pages 5 to 8 and position 3, this goes to position 2 and
        // currentPage_ 6, which is not the first page, so the backward buttons stay enabled.
        if (page > 1) --page;
        currentPage_ = PrnFromPage + page - 1;
        const bool back = currentPage_ != PrnFromPage;
        SetNavigation(back, back, true, true);
    } else if (key == QLatin1String("Next")) {
        // The position stops at n. With pages 5 to 8, going on from position 3 gives position 4
        // and currentPage_ 8, which disables Next and Last.
        if (page < n) ++page;
        currentPage_ = PrnFromPage + page - 1;
        const bool forward = currentPage_ != PrnToPage;
        SetNavigation(true, true, forward, forward);
    } else if (key == QLatin1String("Last")) {
        page = n;
        currentPage_ = PrnFromPage + page - 1;
        SetNavigation(true, true, false, false);
    } else if (key == QLatin1String("Print")) {
        QPrinter printer(QPrinter::HighResolution);
        // Called before the device name is read below. This branch returns early, so printing
        // changes neither the page shown nor the panels.
        FindSystemPrinter();
        printer.setPrinterName(SystemPrinter().DeviceName);
        PrintDocument(printer);
        return;
    } else if (key == QLatin1String("Exit")) {
        reject();
        return;
    } else {
        // An unknown key must not reach the shared page change below, which the four navigation
        // keys fall through to.
        return;
    }
    vsPrinter->SetPreviewPage(page);
    Panels[QStringLiteral("CurPage")]->setText(QStringLiteral("第%1页").arg(currentPage_));
    PlaceProgressBar();
}

void frmBPrnView::PrintDocument(QPrinter& printer)
{
    RecordingSurface& s = vsPrinter->Surface();
    if (PrnScaleEnabled) s.SetPrintScale(int(PrnPageSetup[0]));
    // Output to a file needs no printer, so an empty name counts as a fault for native output
    // alone.
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty()) {
        vsPrinter_Error(PrintSurface::ErrNotReady);
        return;
    }
    s.PrintTo(printer);
}

void frmBPrnView::vsPrinter_Error(int code)
{
    // Codes outside 2 to 7 show no message and clear PrnAbort, so they do not make Form_Activate
    // close the window.
    if (code < 2 || code > 7) {
        PrnAbort = false;
        return;
    }
    // The preview names a setup fault in words of its own.
    const QString text = code == PrintSurface::ErrSetup ? QStringLiteral("打印机设置错误！") : PrintSurface::ErrorText(code);
    MsgBox(text, vbOKOnly + vbCritical, QStringLiteral("打印机错误"));
    QApplication::restoreOverrideCursor();
}

void frmBPrnView::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmBPrnView::Form_Resize()
{
    // A minimized window has no useful client size to lay out in.
    if (isMinimized()) return;
    const int clientW = TwipsOf(width()), clientH = TwipsOf(height());
    PlaceTwips(CoolBar1, 0, 0, clientW, TwipsOf(CoolBar1->height()));
    Toolbar1->setGeometry(0, 0, width(), CoolBar1->height());
    PlaceTwips(StatusBar1, 0, clientH - kStatusHeight, clientW, kStatusHeight);
    int left = 0;
    for (const PanelDef& p : kPanels) {
        const int w = p.width > 0 ? p.width : std::max(0, clientW - left);
        PlaceTwips(Panels[QString::fromLatin1(p.key)], left, 0, w, kStatusHeight);
        left += w;
    }
    PlaceProgressBar();
    PlaceTwips(vsPrinter, 100, TwipsOf(CoolBar1->height()), clientW - 200,
               clientH - TwipsOf(Toolbar1->height()) - kStatusHeight);
}

// The bar is a child of the dialog, not of StatusBar1, so the status bar's own position is added.
// It covers the Pages and CurPage panels and takes its width from them, which is why Form_Resize
// calls this after placing the panels.
void frmBPrnView::PlaceProgressBar()
{
    const QRect bar = StatusBar1->geometry();
    PlaceTwips(ProgressBar1, TwipsOf(bar.left()) + 15, TwipsOf(bar.top()) + 30,
               TwipsOf(Panels[QStringLiteral("CurPage")]->width()) + TwipsOf(Panels[QStringLiteral("Pages")]->width()) + 15,
               TwipsOf(bar.height()) - 30);
}

}  // namespace zcgl
