/*
 * Shows a sheet as printed pages in a modal preview, and edits a sheet's page settings in a second
 * dialog. The preview draws the sheet into a recording when it is built; turning pages or zooming
 * changes the page number or the percentage, after which updateState resizes and repaints the view
 * from that recording, and printing sends the same recording to the printer. The page setup works
 * on a copy of the settings: its constructor fills the controls, Value reads them back, and
 * CellPageSetup stores the result in the workbook once the user has accepted and something
 * differs.
 */
#include "platform/CellPrintDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/CellPrint.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/SystemPrinter.h"
#include "platform/Twips.h"

namespace zcgl {

// Holds no page data of its own: it reads page_, zoom_ and surface_ from the dialog as it paints,
// so code that changes one of them must call fit afterwards, as updateState does.
class CellPreviewDialog::PageView : public QWidget {
public:
    explicit PageView(CellPreviewDialog* dialog) : dialog_(dialog) {}

    double scale() const { return TwipScale(logicalDpiX(), dialog_->zoom_); }
    void fit()
    {
        const auto& s = dialog_->surface_;
        // The margin is added after scaling, so it stays 12 pixels at any zoom: a page 600 pixels
        // wide gives a widget 624 wide. The scroll area takes its range from this fixed size.
        setFixedSize(int(s.PageWidth() * scale()) + 2 * Margin, int(s.PageHeight() * scale()) + 2 * Margin);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        const QRect paper(Margin, Margin, width() - 2 * Margin, height() - 2 * Margin);
        painter.fillRect(paper.translated(3, 3), QColor(64, 64, 64));
        painter.fillRect(paper, Qt::white);
        const auto& s = dialog_->surface_;
        // With nothing recorded page_ is still 1, which lies above a count of 0, so the paper
        // stays blank and no missing page is read.
        if (dialog_->page_ < 1 || dialog_->page_ > s.RecordedPages())
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Translating before scaling keeps the offset in pixels; the other way round the margin
        // would grow and shrink with the zoom and the page would leave its paper.
        painter.translate(Margin, Margin);
        painter.scale(scale(), scale());
        PaintSurfacePage(painter, s.Page(dialog_->page_ - 1));
    }

private:
    static constexpr int Margin = 12;
    CellPreviewDialog* dialog_;
};

CellPreviewDialog::CellPreviewDialog(const CellWorkbook& book, int sheet, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印预览"));
    // The book is not kept after this, so turning pages, zooming and printing all work on the
    // sheet as it was when the dialog opened.
    DrawCellSheet(book, sheet, surface_);

    auto* print = new QPushButton(QStringLiteral("打印(&P)"), this);
    auto* previous = new QPushButton(QStringLiteral("上一页"), this);
    auto* next = new QPushButton(QStringLiteral("下一页"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    NameControl(print, "cmdPrint");
    NameControl(previous, "cmdPrevious");
    NameControl(next, "cmdNext");
    NameControl(close, "cmdClose");
    pageLabel_ = new QLabel(this);
    zoomBox_ = new QComboBox(this);
    NameControl(zoomBox_, "cboZoom");
    for (int z : {50, 75, 100, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    view_ = new PageView(this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{print, previous, next, zoomBox_, pageLabel_})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);
    resize(900, 700);

    // A failed print leaves the preview open after the message, so the user can try again.
    connect(print, &QPushButton::clicked, this, [this] {
        if (PrintPages())
            accept();
    });
    connect(previous, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(zoomBox_, &QComboBox::activated, this, [this](int i) { SetZoom(zoomBox_->itemData(i).toInt()); });
    // Comes last because it reaches the combo box, the label and the view; it selects the starting
    // zoom in the box and gives the view its first size.
    SetZoom(zoom_);
}

CellPreviewDialog::~CellPreviewDialog() = default;

void CellPreviewDialog::ShowPage(int page)
{
    // Previous and next need no checks of their own: on page 3 of 3, next asks for 4 and stays at
    // 3. The upper bound is at least 1 because std::clamp needs its bounds in order even when
    // there are no pages.
    page_ = std::clamp(page, 1, std::max(PageCount(), 1));
    updateState();
}

void CellPreviewDialog::SetZoom(int percent)
{
    zoom_ = std::clamp(percent, 10, 400);
    // A zoom that is not in the list, such as 120, finds index -1 and leaves the box without a
    // selection, while the view still uses 120. Setting the index from code does not emit
    // activated, so this does not call itself again.
    zoomBox_->setCurrentIndex(zoomBox_->findData(zoom_));
    updateState();
}

void CellPreviewDialog::updateState()
{
    pageLabel_->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(page_).arg(PageCount()));
    view_->fit();
}

bool CellPreviewDialog::PrintPages()
{
    QPrinter printer(QPrinter::HighResolution);
    FindSystemPrinter();
    printer.setPrinterName(SystemPrinter().DeviceName);
    // Without a printer name Qt would produce a PDF instead of paper, so that case is treated as a
    // failure before anything is sent.
    if (printer.printerName().isEmpty() || !surface_.PrintTo(printer)) {
        MsgBox(QStringLiteral("打印机未准备好！"), vbOKOnly + vbCritical, QStringLiteral("打印机错误"));
        return false;
    }
    return true;
}

namespace {

// The code is what the page settings store; it travels as the combo item's data, and the name is
// UTF-8 text for display.
struct PaperName {
    int code;
    const char* name;
};
constexpr PaperName Papers[] = {
    {9, "A4 (210 x 297 毫米)"},  {8, "A3 (297 x 420 毫米)"},    {11, "A5 (148 x 210 毫米)"},
    {13, "B5 (182 x 257 毫米)"}, {1, "Letter (8.5 x 11 英寸)"}, {5, "Legal (8.5 x 14 英寸)"},
};

QSpinBox* rowBox(int rows, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // The row count passed in is one more than the last row: 21 gives a choice of 0 to 20. The
    // range must precede setValue, which would otherwise cut a row above 99 to the spin box's
    // default maximum. The text for "none" appears at the minimum, so that has to stay 0.
    box->setRange(0, std::max(rows - 1, 0));
    box->setSpecialValueText(QStringLiteral("无"));
    box->setValue(value);
    return box;
}

}  // namespace

CellPageSetupDialog::CellPageSetupDialog(const CellWorkbook::Page& page, int sheetRows, QWidget* parent)
    : QDialog(parent), page_(page)
{
    setWindowTitle(QStringLiteral("页面设置"));
    paper_ = new QComboBox(this);
    NameControl(paper_, "cboPaper");
    for (const PaperName& p : Papers)
        paper_->addItem(QString::fromUtf8(p.name), p.code);
    // A paper outside the table gets an entry of its own; otherwise nothing would be selected and
    // Value would return paper 0 in its place.
    if (paper_->findData(page.paper) < 0)
        paper_->addItem(QStringLiteral("纸张 %1").arg(page.paper), page.paper);
    paper_->setCurrentIndex(paper_->findData(page.paper));

    portrait_ = new QRadioButton(QStringLiteral("纵向"), this);
    landscape_ = new QRadioButton(QStringLiteral("横向"), this);
    NameControl(portrait_, "optOrientation", 0);
    NameControl(landscape_, "optOrientation", 1);
    (page.orientation == 1 ? landscape_ : portrait_)->setChecked(true);
    // Clicked also fires on the button that is already checked, so pressing portrait on a portrait
    // sheet counts as a choice; setChecked above does not fire it.
    for (QRadioButton* b : {portrait_, landscape_})
        connect(b, &QRadioButton::clicked, this, [this] { orientationChosen_ = true; });
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);

    // The order left, top, right, bottom is shared with the captions, with Margin and with Value.
    const double values[4] = {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    auto* margins = new QHBoxLayout;
    const char* captions[4] = {"左", "上", "右", "下"};
    for (int i = 0; i < 4; ++i) {
        margins_[i] = new QDoubleSpinBox(this);
        NameControl(margins_[i], "txtMargin", i);
        margins_[i]->setRange(0, 100);
        // Set before the value, which is rounded to it: a stored 12.34 reads back as 12.3.
        margins_[i]->setDecimals(1);
        margins_[i]->setSuffix(QStringLiteral(" 毫米"));
        margins_[i]->setValue(values[i]);
        margins->addWidget(new QLabel(QString::fromUtf8(captions[i]), this));
        margins->addWidget(margins_[i]);
    }
    centre_ = new QCheckBox(QStringLiteral("水平居中"), this);
    NameControl(centre_, "chkCentre");
    centre_->setChecked(page.centre);
    scale_ = new QSpinBox(this);
    NameControl(scale_, "txtScale");
    // Must come before setValue, since a spin box starts with a maximum of 99 and would turn 100%
    // into 99%.
    scale_->setRange(10, 400);
    scale_->setSuffix(QStringLiteral("%"));
    scale_->setValue(page.scale);

    const int rowValues[4] = {page.topFirst, page.topLast, page.bottomFirst, page.bottomLast};
    for (int i = 0; i < 4; ++i) {
        repeat_[i] = rowBox(sheetRows, rowValues[i], this);
        NameControl(repeat_[i], "txtRepeat", i);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(repeat_[0]);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(repeat_[1]);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(repeat_[2]);
    bottom->addWidget(new QLabel(QStringLiteral("至"), this));
    bottom->addWidget(repeat_[3]);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("纸张："), paper_);
    form->addRow(QStringLiteral("方向："), orientation);
    form->addRow(QStringLiteral("页边距："), margins);
    form->addRow(QString(), centre_);
    form->addRow(QStringLiteral("缩放："), scale_);
    form->addRow(QStringLiteral("顶端重复行："), top);
    form->addRow(QStringLiteral("底端重复行："), bottom);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

CellWorkbook::Page CellPageSetupDialog::Value() const
{
    // Starting from the copy keeps whatever is not assigned below as it was.
    CellWorkbook::Page p = page_;
    p.paper = paper_->currentData().toInt();
    p.orientation = landscape_->isChecked() ? 1 : 0;
    // Once set, the flag is not cleared here. The last test catches a button checked from code,
    // which changes the orientation without a click.
    p.orientationChosen = page_.orientationChosen || orientationChosen_ || p.orientation != page_.orientation;
    p.marginLeft = margins_[0]->value();
    p.marginTop = margins_[1]->value();
    p.marginRight = margins_[2]->value();
    p.marginBottom = margins_[3]->value();
    p.centre = centre_->isChecked();
    p.scale = scale_->value();
    // A range needs its first row; a last row before it means the first alone.
    auto span = [](int first, int last, int& f, int& l) {
        f = first;
        // First 2 and last 4 stay as they are, 3 and 1 become 3 and 3, and 0 and 5 become 0 and 0.
        l = first > 0 ? std::max(first, last) : 0;
    };
    span(repeat_[0]->value(), repeat_[1]->value(), p.topFirst, p.topLast);
    span(repeat_[2]->value(), repeat_[3]->value(), p.bottomFirst, p.bottomLast);
    return p;
}

void PreviewCellSheet(const CellWorkbook& book, int sheet, QWidget* parent)
{
    CellPreviewDialog dialog(book, sheet, parent);
    ShowModal(&dialog);
}

bool CellPageSetup(CellWorkbook& book, int sheet, QWidget* parent)
{
    CellPageSetupDialog dialog(book.GetPage(sheet), book.GetRows(sheet), parent);
    // Accepting unchanged settings counts as no change: the workbook is not written and the answer
    // is false, the same as for cancel.
    if (ShowModal(&dialog) != QDialog::Accepted || dialog.Value() == book.GetPage(sheet))
        return false;
    book.SetPage(sheet, dialog.Value());
    return true;
}

}  // namespace zcgl
