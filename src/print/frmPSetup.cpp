/*
 * Edits the page setup of a report through three tab pages and a miniature of the sheet. Settings
 * holds the state: controls write their changes into it, and the Init and Show methods fill the
 * controls from it. The constructor chooses a surface to measure with, builds the pages and then
 * runs Init with PrnWindowLoading raised. Distances and the last title column are checked as the
 * focus moves, by way of eventFilter, and OK tests everything again before saving. syncing_ marks
 * grid changes made by code, and validating_ marks focus changes caused by a message box.
 */
#include "print/frmPSetup.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include "common/InputFilters.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPressFilter.h"
#include "platform/ModalWindow.h"
#include "platform/PrinterSurface.h"
#include "platform/RecordingSurface.h"
#include "platform/SystemPrinter.h"
#include "platform/Twips.h"
#include "print/PrnEngine.h"
#include "print/frmBPrint.h"
#include "print/frmSPFont.h"
#include "print/frmTitle.h"
#include "shell/Help.h"

namespace zcgl {

namespace {

const QColor Grey(0xC0, 0xC0, 0xC0);
const QColor LightYellow(255, 255, 240);

// Design measures in twips.
constexpr int PageLeft = 120, PageTop = 480, PageWidth = 7365, PageHeight = 4260;
// The box is square, so one limit serves for fitting both an upright and a lying sheet. Left and
// top count from Frame3, and PlaceArrows adds them because the arrows are children of that frame.
constexpr int PicBoxLeft = 240, PicBoxTop = 420, PicBoxWidth = 2160, PicBoxHeight = 2160;
constexpr int ArrowSize = 150, TableWidth = 600, TableHeight = 450;

// Both colour roles are set because line edits paint their field with Base, while plain widgets
// use their background role. A plain child widget paints no background of its own unless
// autoFillBackground is on.
void SetBackground(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    palette.setColor(w->backgroundRole(), colour);
    palette.setColor(QPalette::Base, colour);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

// A margin line of the miniature: a strip one pixel thick in its colour.
QWidget* MakeLine(QWidget* parent, const QString& name, int index, const QColor& colour)
{
    auto* line = new QWidget(parent);
    NameControl(line, name, index);
    SetBackground(line, colour);
    return line;
}

// The arrows that mark the line being edited, pointing right, left, down or up.
class Arrow : public QWidget {
public:
    Arrow(QWidget* parent, Qt::ArrowType direction) : QWidget(parent), direction_(direction) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::red);
        p.setPen(Qt::NoPen);
        const QRectF r = rect();
        QPolygonF t;
        // Each triangle has its base along one edge and its tip at the middle of the opposite
        // edge; the up arrow is the default case.
        switch (direction_) {
        case Qt::RightArrow: t << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft(); break;
        case Qt::LeftArrow: t << r.topRight() << QPointF(r.left(), r.center().y()) << r.bottomRight(); break;
        case Qt::DownArrow: t << r.topLeft() << r.topRight() << QPointF(r.center().x(), r.bottom()); break;
        default: t << r.bottomLeft() << r.bottomRight() << QPointF(r.center().x(), r.top()); break;
        }
        p.drawPolygon(t);
    }

private:
    Qt::ArrowType direction_;
};

// A sheet of paper upright or lying, with a letter on it.
class OrientPicture : public QWidget {
public:
    OrientPicture(QWidget* parent, bool landscape) : QWidget(parent), landscape_(landscape) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QSize s = size();
        // The short side is two thirds of the widget's height or width, and the long side leaves 2
        // pixels for the outline. In a widget of 36 x 40 pixels the upright sheet is 26 x 38 and
        // the lying one 34 x 24.
        const int w = landscape_ ? s.width() - 2 : s.height() * 2 / 3;
        const int h = landscape_ ? s.width() * 2 / 3 : s.height() - 2;
        const QRect sheet((s.width() - w) / 2, (s.height() - h) / 2, w, h);
        p.fillRect(sheet, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(sheet);
        QFont f = font();
        // Half the shorter side, but at least 8 pixels so that the letter stays readable.
        f.setPixelSize(std::max(8, std::min(w, h) / 2));
        f.setBold(true);
        p.setFont(f);
        p.drawText(sheet, Qt::AlignCenter, QStringLiteral("A"));
    }

private:
    bool landscape_;
};

// The table on the miniature: a few ruled rows.
class TablePicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height,
        // so it is made smaller to keep the right and bottom lines inside the widget.
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.fillRect(r, QColor(230, 230, 230));
        p.setPen(Qt::darkGray);
        p.drawRect(r);
        // Multiplying before dividing spreads the rounding over the rows: a height of 29 puts the
        // four lines at 5, 11, 17 and 23.
        for (int i = 1; i < 5; ++i) p.drawLine(r.left(), r.top() + r.height() * i / 5, r.right(), r.top() + r.height() * i / 5);
        for (int i = 1; i < 3; ++i) p.drawLine(r.left() + r.width() * i / 3, r.top(), r.left() + r.width() * i / 3, r.bottom());
    }
};

QLabel* MakeLabel(const QString& text, QWidget* parent, const QString& name, int index, int left, int top, int width,
                  int height = 255)
{
    auto* label = new QLabel(text, parent);
    NameControl(label, name, index);
    PlaceTwips(label, left, top, width, height);
    return label;
}

QGroupBox* MakeFrame(const QString& text, QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* frame = new QGroupBox(text, parent);
    NameControl(frame, name);
    PlaceTwips(frame, left, top, width, height);
    return frame;
}

QPushButton* MakeButton(const QString& text, QWidget* parent, const QString& name, int index, int left, int top,
                        int width)
{
    auto* button = new QPushButton(text, parent);
    NameControl(button, name, index);
    PlaceTwips(button, left, top, width, 375);
    // In a QDialog, Enter presses an auto-default button. With that off, Enter is left to the
    // fields, whose key filters move the focus on.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

frmPSetup::frmPSetup(PrintSurface* measure, QWidget* parent) : QDialog(parent), surface_(measure)
{
    NameControl(this, QStringLiteral("frmPSetup"));
    setWindowTitle(QStringLiteral("页面设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(7605), Px(5430));
    // The caller's surface comes first, then that of the loaded print dialog, then one of this
    // dialog's own. The first two are borrowed and have to outlive this dialog.
    if (!surface_ && frmBPrint::Loaded()) surface_ = frmBPrint::Loaded()->vsPrinter.get();
    if (!surface_) {
        ownSurface_ = std::make_unique<RecordingSurface>();
        ownSurface_->SetPaperSize(SystemPrinter().PaperSize);
        // The system printer counts orientation from 1 and the surface from 0, so upright goes
        // from 1 to 0.
        ownSurface_->SetOrientation(SystemPrinter().Orientation - 1);
        surface_ = ownSurface_.get();
    }

    ts1 = new QTabBar(this);
    NameControl(ts1, QStringLiteral("ts1"));
    for (const char* tab : {"打印设置", "页眉/页脚", "工作表"}) ts1->addTab(QString::fromUtf8(tab));
    PlaceTwips(ts1, PageLeft, 120, PageWidth, 360);
    // Pages are kept under 1 to 3 while the tab bar counts from 0, hence the + 1 in ts1_Click.
    for (int i = 1; i <= 3; ++i) {
        auto* page = new QWidget(this);
        Picture1[size_t(i)] = page;
        NameControl(page, QStringLiteral("Picture1"), i);
        // Every page stands where the first does.
        PlaceTwips(page, PageLeft, PageTop, PageWidth, PageHeight);
        page->setVisible(i == 1);
    }
    BuildPrintPage(Picture1[1]);
    BuildHeadFootPage(Picture1[2]);
    BuildWorkPage(Picture1[3]);
    // Connected after the tabs and pages exist, because adding the first tab already emits
    // currentChanged and ts1_Click would then use pages that are not there yet.
    connect(ts1, &QTabBar::currentChanged, this, [this](int index) { ts1_Click(index); });

    CmdOk = MakeButton(QStringLiteral("确定(&O)"), this, QStringLiteral("CmdOk"), -1, 3720, 4900, 1150);
    CmdCancel = MakeButton(QStringLiteral("取消(&C)"), this, QStringLiteral("CmdCancel"), -1, 4990, 4900, 1150);
    CmdHelp = MakeButton(QStringLiteral("帮助(&H)"), this, QStringLiteral("CmdHelp"), -1, 6260, 4900, 1150);
    connect(CmdOk, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmdHelp, &QPushButton::clicked, this, [this] { CmdHelp_Click(); });

    // Form_Load
    PrnWindowLoading = true;
    try {
        Init();
    } catch (...) {
        // A constructor that throws gets no destructor call, and the flag is shared with the other
        // print windows, so it has to be lowered here.
        PrnWindowLoading = false;
        throw;
    }
    PrnWindowLoading = false;
}

frmPSetup::~frmPSetup() = default;

void frmPSetup::BuildPrintPage(QWidget* page)
{
    MakeLabel(QStringLiteral("纸张尺寸"), page, QStringLiteral("Label3"), 0, 120, 180, 900);
    PaperCombo = new QComboBox(page);
    NameControl(PaperCombo, QStringLiteral("PaperCombo"));
    PlaceTwips(PaperCombo, 1020, 120, 3400, 315);
    connect(PaperCombo, &QComboBox::activated, this, [this](int index) { PaperCombo_Click(index); });

    QGroupBox* frame1 = MakeFrame(QStringLiteral("打印方向"), page, QStringLiteral("Frame1"), 120, 600, 2100, 1150);
    for (int i = 0; i < 2; ++i) {
        ImgOrient[size_t(i)] = new OrientPicture(frame1, i == 1);
        NameControl(ImgOrient[size_t(i)], QStringLiteral("ImgOrient"), i);
        // Both pictures take the same place; Init_Pic shows the one for the current orientation
        // and hides the other.
        PlaceTwips(ImgOrient[size_t(i)], 150, 330, 540, 600);
        OpnOrient[size_t(i)] = new QRadioButton(i == 0 ? QStringLiteral("纵向打印") : QStringLiteral("横向打印"), frame1);
        NameControl(OpnOrient[size_t(i)], QStringLiteral("OpnOrient"), i);
        PlaceTwips(OpnOrient[size_t(i)], 780, i == 0 ? 380 : 760, 1250, 270);
        connect(OpnOrient[size_t(i)], &QRadioButton::clicked, this, [this, i] { OpnOrient_Click(i); });
    }

    QGroupBox* frame2 = MakeFrame(QStringLiteral("居中方式"), page, QStringLiteral("Frame2"), 2340, 600, 2080, 1150);
    ChkHMid = new QCheckBox(QStringLiteral("水平居中"), frame2);
    NameControl(ChkHMid, QStringLiteral("ChkHMid"));
    PlaceTwips(ChkHMid, 200, 380, 1500, 270);
    connect(ChkHMid, &QCheckBox::clicked, this, [this] { ChkHMid_Click(); });
    ChkVMid = new QCheckBox(QStringLiteral("垂直居中"), frame2);
    NameControl(ChkVMid, QStringLiteral("ChkVMid"));
    PlaceTwips(ChkVMid, 200, 760, 1500, 270);
    connect(ChkVMid, &QCheckBox::clicked, this, [this] { ChkVMid_Click(); });

    QGroupBox* frame4 = MakeFrame(QStringLiteral("表格页边距（厘米）"), page, QStringLiteral("Frame4"), 120, 1870, 2100, 1150);
    QGroupBox* frame5 = MakeFrame(QStringLiteral("页边界（厘米）"), page, QStringLiteral("Frame5"), 2340, 1870, 2080, 1150);
    // The position in this table is the index used throughout: 0 scale, 1 top, 2 bottom, 3 left, 4
    // right, 5 header, 6 footer. TxtPParam, Settings.Distances and the box argument of PlaceLine
    // all depend on this order.
    const struct {
        const char* caption;
        QWidget* parent;
        int left, top, captionWidth;
    } boxes[] = {{"缩放比例", page, 120, 3200, 900}, {"上", frame4, 150, 400, 250},  {"下", frame4, 1100, 400, 250},
                 {"左", frame4, 150, 780, 250},      {"右", frame4, 1100, 780, 250}, {"页眉", frame5, 150, 400, 450},
                 {"页脚", frame5, 150, 780, 450}};
    for (int i = 0; i < 7; ++i) {
        const auto& b = boxes[i];
        MakeLabel(QString::fromUtf8(b.caption), b.parent, QStringLiteral("Label4"), i, b.left, b.top, b.captionWidth);
        auto* box = new QLineEdit(b.parent);
        TxtPParam[size_t(i)] = box;
        NameControl(box, QStringLiteral("TxtPParam"), i);
        PlaceTwips(box, b.left + b.captionWidth + 20, b.top - 40, 560, 300);
        // Return walks from box 1 to box 6 in turn; from the scale box and from box 6 it goes to
        // OK. Returning 0 drops the key, so just digits, the point and Backspace get through to
        // the box.
        new KeyPressFilter(box, [this, i](int key) {
            if (key == vbKeyReturn) {
                if (i >= 1 && i <= 5)
                    TxtPParam[size_t(i) + 1]->setFocus();
                else
                    CmdOk->setFocus();
                return 0;
            }
            return key == vbKeyBack || key == '.' || (key >= '0' && key <= '9') ? key : 0;
        });
        // Text goes into Settings as it is typed, still unchecked; the range check waits until the
        // focus moves.
        connect(box, &QLineEdit::textChanged, this, [this, i](const QString& text) { Settings.Distances[size_t(i)] = text; });
        box->installEventFilter(this);
    }
    MakeLabel(QStringLiteral("%"), page, QStringLiteral("Label5"), -1, 1720, 3200, 200);

    Frame3 = MakeFrame(QStringLiteral("打印预览"), page, QStringLiteral("Frame3"), 4620, 60, 2640, 2940);
    PicBox = new QWidget(Frame3);
    NameControl(PicBox, QStringLiteral("PicBox"));
    SetBackground(PicBox, QColor(128, 128, 128));
    PlaceTwips(PicBox, PicBoxLeft, PicBoxTop, PicBoxWidth, PicBoxHeight);
    const QColor margin(0, 0, 255), edge(0, 128, 0);
    // These lines lie on the grey box and are made before PicPaper, so the paper covers their
    // middle. Their partners on the paper are made further down, and each pair together looks like
    // one line running across the whole box.
    for (int i = 0; i < 2; ++i) {
        LineYB[size_t(i)] = MakeLine(PicBox, QStringLiteral("LineYB"), i, margin);
        LineXB[size_t(i)] = MakeLine(PicBox, QStringLiteral("LineXB"), i, margin);
        LineYMJYB[size_t(i)] = MakeLine(PicBox, QStringLiteral("LineYMJYB"), i, edge);
    }
    PicPaper = new QWidget(PicBox);
    NameControl(PicPaper, QStringLiteral("PicPaper"));
    SetBackground(PicPaper, Qt::white);
    // Made before the lines on the paper, so that they are drawn over the table.
    TableImage = new TablePicture(PicPaper);
    NameControl(TableImage, QStringLiteral("TableImage"));
    PlaceTwips(TableImage, 0, 0, TableWidth, TableHeight);
    for (int i = 0; i < 2; ++i) {
        LineYP[size_t(i)] = MakeLine(PicPaper, QStringLiteral("LineYP"), i, margin);
        LineXP[size_t(i)] = MakeLine(PicPaper, QStringLiteral("LineXP"), i, margin);
        LineYMJYP[size_t(i)] = MakeLine(PicPaper, QStringLiteral("LineYMJYP"), i, edge);
    }
    // The arrows belong to Frame3 because they stand outside the edges of PicBox, where a child of
    // the box would be clipped.
    const Qt::ArrowType yArrows[] = {Qt::RightArrow, Qt::LeftArrow}, xArrows[] = {Qt::DownArrow, Qt::UpArrow};
    for (int i = 0; i < 2; ++i) {
        ImageY[size_t(i)] = new Arrow(Frame3, yArrows[i]);
        NameControl(ImageY[size_t(i)], QStringLiteral("ImageY"), i);
        ImageX[size_t(i)] = new Arrow(Frame3, xArrows[i]);
        NameControl(ImageX[size_t(i)], QStringLiteral("ImageX"), i);
        ImageY[size_t(i)]->hide();
        ImageX[size_t(i)]->hide();
    }
}

void frmPSetup::BuildHeadFootPage(QWidget* page)
{
    // The header strip lies above its list and the footer strip below its own, so the lists at 950
    // and 2250 stand between the strips at 240 and 2900.
    const int stripTop[] = {240, 2900}, listTop[] = {950, 2250};
    for (int i = 0; i < 2; ++i) {
        QWidget* strip = new QFrame(page);
        Picture2[size_t(i)] = strip;
        NameControl(strip, QStringLiteral("Picture2"), i);
        static_cast<QFrame*>(strip)->setFrameShape(QFrame::Box);
        SetBackground(strip, Qt::white);
        PlaceTwips(strip, 240, stripTop[i], 6880, 600);
        for (int k = 0; k < 3; ++k) {
            auto* label = new QLabel(strip);
            // One flat array holds both strips: 0 to 2 are the header's left, middle and right
            // parts, 3 to 5 the footer's.
            Label2[size_t(3 * i + k)] = label;
            NameControl(label, QStringLiteral("Label2"), 3 * i + k);
            label->setFont(QFont(QStringLiteral("宋体"), 9));
        }
        MakeLabel(i == 0 ? QStringLiteral("页眉：") : QStringLiteral("页脚："), page, QStringLiteral("Label1"), i, 240,
                  listTop[i] + 50, 700);
        auto* list = new QComboBox(page);
        CmbYMJ[size_t(i)] = list;
        NameControl(list, QStringLiteral("CmbYMJ"), i);
        PlaceTwips(list, 960, listTop[i], 5000, 315);
        // currentIndexChanged also fires for changes made by code, unlike activated. Init relies
        // on this to get the labels laid out.
        connect(list, &QComboBox::currentIndexChanged, this, [this, i] { CmbYMJ_Click(i); });
        CmdSetFont[size_t(i)] = MakeButton(i == 0 ? QStringLiteral("自定义页眉(&C)") : QStringLiteral("自定义页脚(&U)"), page,
                                           QStringLiteral("CmdSetFont"), i, i == 0 ? 1800 : 3900, 1600, 1700);
    }
}

void frmPSetup::BuildWorkPage(QWidget* page)
{
    QGroupBox* frame6 = MakeFrame(QStringLiteral("打印范围"), page, QStringLiteral("Frame6"), 120, 60, 4900, 4080);
    WidDT = new FlexGrid(frame6);
    NameControl(WidDT, QStringLiteral("WidDT"));
    PlaceTwips(WidDT, 150, 300, 3500, 3620);
    WidDT->setCols(3);
    WidDT->setRows(1);
    WidDT->setFixedRows(1);
    WidDT->setFixedCols(0);
    const char* const headings[] = {"打印", "名称", "列宽"};
    const int widths[] = {600, 1900, 900};
    for (int c = 0; c < 3; ++c) {
        WidDT->setTextMatrix(0, c, QString::fromUtf8(headings[c]));
        WidDT->setColumnWidth(c, Px(widths[c]));
    }
    WidDT->setColFormat(2, QStringLiteral("#0.0"));
    WidDT->setEditable(true);
    // Setting the key to 0 drops it. Just the width column takes typing, limited to digits, the
    // point, Backspace and Return.
    WidDT->setKeyPressEdit([](int, int col, int& key) {
        if (col != 2) key = 0;
        else if (key != vbKeyBack && key != vbKeyReturn && key != '.' && (key < '0' || key > '9')) key = 0;
    });
    connect(WidDT, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Grid row 0 holds the headings, so grid row 1 belongs to Columns[0]. itemChanged fires
        // for changes by code too, and syncing_ keeps those from being written back into Settings.
        const int r = item->row() - 1;
        if (syncing_ || r < 0 || r >= int(Settings.Columns.size())) return;
        if (item->column() == 0) Settings.Columns[size_t(r)].printed = item->checkState() == Qt::Checked;
        if (item->column() == 2) Settings.Columns[size_t(r)].width = item->text();
    });

    LstItem = new QListWidget(frame6);
    NameControl(LstItem, QStringLiteral("LstItem"));
    LstItem->hide();
    CmdAll = MakeButton(QStringLiteral("全选"), frame6, QStringLiteral("CmdAll"), -1, 3780, 300, 960);
    CmdClear = MakeButton(QStringLiteral("全清"), frame6, QStringLiteral("CmdClear"), -1, 3780, 780, 960);
    connect(CmdAll, &QPushButton::clicked, this, [this] { CmdAll_Click(); });
    connect(CmdClear, &QPushButton::clicked, this, [this] { CmdClear_Click(); });

    CmdTitle = MakeButton(QStringLiteral("标题区设置"), page, QStringLiteral("CmdTitle"), -1, 5200, 240, 2000);
    CmdFont = MakeButton(QStringLiteral("行高字体设置"), page, QStringLiteral("CmdFont"), -1, 5200, 720, 2000);
    connect(CmdTitle, &QPushButton::clicked, this, [this] { CmdTitle_Click(); });
    connect(CmdFont, &QPushButton::clicked, this, [this] { CmdFont_Click(); });

    QGroupBox* frame9 = MakeFrame(QStringLiteral("标题列"), page, QStringLiteral("Frame9"), 5200, 1320, 2000, 1200);
    ChkTitle = new QCheckBox(QStringLiteral("无"), frame9);
    NameControl(ChkTitle, QStringLiteral("ChkTitle"));
    PlaceTwips(ChkTitle, 150, 330, 800, 270);
    connect(ChkTitle, &QCheckBox::clicked, this, [this] { ChkTitle_Click(); });
    TxtTitleStart = new QLineEdit(frame9);
    NameControl(TxtTitleStart, QStringLiteral("TxtTitleStart"));
    // Title columns start at column 1 whenever there are any, so just the end can be edited.
    TxtTitleStart->setReadOnly(true);
    PlaceTwips(TxtTitleStart, 150, 720, 450, 300);
    MakeLabel(QStringLiteral("至"), frame9, QStringLiteral("Label8"), -1, 660, 760, 220);
    TxtTitleEnd = new QLineEdit(frame9);
    NameControl(TxtTitleEnd, QStringLiteral("TxtTitleEnd"));
    PlaceTwips(TxtTitleEnd, 900, 720, 450, 300);
    InstallDigitKeyFilter(TxtTitleEnd, '1');
    connect(TxtTitleEnd, &QLineEdit::textChanged, this, [this](const QString& text) { Settings.TitleEnd = text; });
    // Leaving this box runs TxtTitleEnd_LostFocus by way of eventFilter.
    TxtTitleEnd->installEventFilter(this);
    MakeLabel(QStringLiteral("列"), frame9, QStringLiteral("Label9"), -1, 1410, 760, 220);
}

// ---- loading ------------------------------------------------------------------------------

void frmPSetup::Init()
{
    // Comes first, because each step below reads Settings.
    Settings.Load(*surface_);
    Init_text();
    Init_Printer();
    Init_Pic();
    Init_WorkTable();
    for (int i = 0; i < 2; ++i) {
        // Passing through -1 makes the choice of entry 1 a real change, so that the signal runs
        // CmbYMJ_Click and lays out the labels. CmbYMJ_Click ignores the -1 itself.
        CmbYMJ[size_t(i)]->setCurrentIndex(-1);
        CmbYMJ[size_t(i)]->setCurrentIndex(1);
    }
}

void frmPSetup::Init_text()
{
    for (size_t i = 0; i < 7; ++i) TxtPParam[i]->setText(Settings.Distances[i]);
    // The box stays visible but grey when the scale cannot be set.
    TxtPParam[0]->setEnabled(Settings.ScaleAvailable);
    if (!Settings.ScaleAvailable) SetBackground(TxtPParam[0], Grey);
    for (int i = 0; i < 2; ++i) {
        CmbYMJ[size_t(i)]->clear();
        // The entry's index is the value stored in Settings.Choice: 0 for none, 1 for the stored
        // text. Filling an empty list makes entry 0 current and fires the signal, so the choice
        // stands at 0 until Init selects entry 1.
        CmbYMJ[size_t(i)]->addItems({QStringLiteral("无"), Settings.StoredText(i)});
    }
}

void frmPSetup::Init_Printer()
{
    FillPaperNames();
    PaperCombo->clear();
    // The list index is a position in PaperCodes, not a paper code. FillPaperNames has to run
    // before the names are read.
    for (int code : Settings.PaperCodes) PaperCombo->addItem(PrnPaperNames[size_t(code)]);
    PaperCombo->setCurrentIndex(Settings.PaperCodes.empty() ? -1 : Settings.PaperIndex);
}

void frmPSetup::Init_Pic()
{
    // The miniature's size comes first, since the placing of paper, lines and table all depends on
    // it.
    paper_ = PageSettings::Fit(Settings.Page, PicBoxWidth);
    SetHand();
    // setChecked does not emit clicked, so OpnOrient_Click does not run and this method is not
    // entered again.
    OpnOrient[size_t(Settings.CurOrient)]->setChecked(true);
    ImgOrient[size_t(Settings.CurOrient)]->show();
    ImgOrient[size_t(1 - Settings.CurOrient)]->hide();
    ChkHMid->setChecked(Settings.CentreH);
    ChkVMid->setChecked(Settings.CentreV);
    PlaceTable();
}

void frmPSetup::SetHand()
{
    // Centres the sheet in the box: a sheet of 1500 x 2160 gets left (2160 - 1500) / 2 = 330 and
    // top 0. Both offsets must be set before the loop below, because PlaceLine adds them for the
    // lines on the box.
    paperLeft_ = (PicBoxWidth - paper_.width) / 2;
    paperTop_ = (PicBoxHeight - paper_.height) / 2;
    PlaceTwips(PicPaper, paperLeft_, paperTop_, paper_.width, paper_.height);
    for (int box = 1; box <= 6; ++box) PlaceLine(box);
    PlaceTable();
}

void frmPSetup::ClearHand()
{
    for (QWidget* arrow : {ImageY[0], ImageY[1], ImageX[0], ImageX[1]}) arrow->hide();
}

// Positions are measured from the paper's edge, but the twin lines are children of PicBox, so the
// paper's place in the box is added. Boxes 3 and 4 are vertical lines and take the left offset;
// the others take the top one.
int frmPSetup::LineTwinOffset(int box) const { return box == 3 || box == 4 ? paperLeft_ : paperTop_; }

// Moves the line of a distance box on the paper together with its twin on the box behind. It takes
// boxes 1 to 6; box 0, the scale, has no line.
void frmPSetup::PlaceLine(int box)
{
    const int at = Settings.LinePosition(box, paper_);
    // Odd boxes are the first of their pair and even ones the second, so box 4, the right margin,
    // uses LineXP[1] and LineXB[1]. The Y arrays hold horizontal lines, placed by height, and the
    // X arrays vertical ones.
    const size_t i = size_t(box == 1 || box == 3 || box == 5 ? 0 : 1);
    const bool vertical = box == 3 || box == 4;
    QWidget* line = box <= 2 ? LineYP[i] : vertical ? LineXP[i] : LineYMJYP[i];
    QWidget* twin = box <= 2 ? LineYB[i] : vertical ? LineXB[i] : LineYMJYB[i];
    const int twinAt = at + LineTwinOffset(box);
    if (vertical) {
        PlaceTwips(line, at, 0, TwipsPerPixel, paper_.height);
        PlaceTwips(twin, twinAt, 0, TwipsPerPixel, PicBoxHeight);
    } else {
        PlaceTwips(line, 0, at, paper_.width, TwipsPerPixel);
        PlaceTwips(twin, 0, twinAt, PicBoxWidth, TwipsPerPixel);
    }
}

void frmPSetup::PlaceArrows(int box)
{
    // The twin's position is used because it already counts from the edge of PicBox; adding the
    // box's place in Frame3 then gives the frame's coordinates that the arrows need.
    const int twinAt = Settings.LinePosition(box, paper_) + LineTwinOffset(box);
    if (box == 3 || box == 4) {
        // 80 is about half the arrow's 150, which puts its tip on the line: with twinAt 400 the
        // arrow starts at 400 + 240 - 80 = 560 and its middle is at 635, beside the line at 640.
        // The 70 used for rows does the same.
        const int left = twinAt + PicBoxLeft - 80;
        PlaceTwips(ImageX[0], left, PicBoxTop - ArrowSize - 20, ArrowSize, ArrowSize);
        PlaceTwips(ImageX[1], left, PicBoxTop + PicBoxHeight + 20, ArrowSize, ArrowSize);
    } else {
        const int top = twinAt + PicBoxTop - 70;
        PlaceTwips(ImageY[0], PicBoxLeft - ArrowSize - 20, top, ArrowSize, ArrowSize);
        PlaceTwips(ImageY[1], PicBoxLeft + PicBoxWidth + 20, top, ArrowSize, ArrowSize);
    }
}

// Centring takes the place of the margin in its own direction. On paper 1500 wide a centred table
// stands at (1500 - 600) / 2 = 450; otherwise its corner follows the left and top margin lines.
void frmPSetup::PlaceTable()
{
    const int left = Settings.CentreH ? (paper_.width - TableWidth) / 2 : Settings.LinePosition(3, paper_);
    const int top = Settings.CentreV ? (paper_.height - TableHeight) / 2 : Settings.LinePosition(1, paper_);
    PlaceTwips(TableImage, left, top, TableWidth, TableHeight);
}

void frmPSetup::Init_WorkTable()
{
    // Blanking the cells below fires itemChanged. Without this flag the empty texts would be
    // written into Settings.Columns and wipe the widths that ShowColumns is about to show.
    syncing_ = true;
    LstItem->clear();
    for (const PageColumn& c : Settings.Columns) LstItem->addItem(c.name);
    WidDT->setRows(1 + int(Settings.Columns.size()));
    for (int r = 1; r < WidDT->Rows(); ++r) {
        WidDT->setTextMatrix(r, 0, QString());
        WidDT->setTextMatrix(r, 1, QString());
        WidDT->setTextMatrix(r, 2, QString());
        // A QTableWidget returns null for a cell that has no item, so the texts are written before
        // the items are fetched.
        QTableWidgetItem* mark = WidDT->item(r, 0);
        // Leaving out ItemIsEditable means the mark can be ticked but not typed in. The name gets
        // no tick and no editing, while the width cell keeps its default flags.
        mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        mark->setBackground(palette().window());
        QTableWidgetItem* name = WidDT->item(r, 1);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        name->setBackground(LightYellow);
    }
    // Lowered before ShowColumns, which raises and lowers the same flag itself; it is a plain bool
    // and does not nest.
    syncing_ = false;
    ShowColumns();
    ShowTitleBoxes();
}

// Copies the columns from Settings to the grid, one row down for the headings. Call it after a
// step that changes the columns in Settings, since the grid does not follow by itself.
void frmPSetup::ShowColumns()
{
    syncing_ = true;
    for (size_t r = 0; r < Settings.Columns.size(); ++r) {
        const PageColumn& c = Settings.Columns[r];
        const int row = int(r) + 1;
        WidDT->item(row, 0)->setCheckState(c.printed ? Qt::Checked : Qt::Unchecked);
        WidDT->setTextMatrix(row, 1, c.name);
        WidDT->setTextMatrix(row, 2, c.width);
    }
    syncing_ = false;
}

void frmPSetup::ShowTitleBoxes()
{
    const bool none = Settings.NoTitleColumns;
    ChkTitle->setChecked(none);
    TxtTitleStart->setText(none ? QString() : QStringLiteral("1"));
    TxtTitleEnd->setText(Settings.TitleEnd);
    TxtTitleEnd->setEnabled(!none);
    for (QLineEdit* box : {TxtTitleStart, TxtTitleEnd}) SetBackground(box, none ? Grey : QColor(Qt::white));
}

// ---- tab pages ----------------------------------------------------------------------------

void frmPSetup::ts1_Click(int index)
{
    // Tab 0 shows Picture1[1], and so on; the three pages share one place, so the other two are
    // hidden.
    for (int i = 1; i <= 3; ++i) Picture1[size_t(i)]->setVisible(i == index + 1);
    Picture1[size_t(index) + 1]->raise();
}

void frmPSetup::CmbYMJ_Click(int index)
{
    const int choice = CmbYMJ[size_t(index)]->currentIndex();
    // The index is -1 while the list is empty and during the reset in Init.
    if (choice < 0) return;
    Settings.Choice[size_t(index)] = choice;
    const std::array<QString, 3> parts = Settings.Parts(index);
    // Points at the first of the three labels of this strip, so index 1 starts at Label2[3].
    QLabel* const* labels = &Label2[size_t(3 * index)];
    for (int k = 0; k < 3; ++k) {
        labels[k]->setText(parts[size_t(k)]);
        // The middle and right labels are placed by their own width, so each is fitted to its new
        // text first. In a strip of 460 pixels a middle label 100 wide goes to 230 - 50 = 180.
        labels[k]->adjustSize();
    }
    if (choice == 0) return;
    const int width = Picture2[size_t(index)]->width(), middle = width / 2;
    labels[0]->move(0, 0);
    labels[1]->move(middle - labels[1]->width() / 2, 0);
    labels[2]->move(width - labels[2]->width(), 0);
}

void frmPSetup::PaperCombo_Click(int index)
{
    if (PrnWindowLoading) return;
    // The arrows point at a line's old position, and the new sheet moves the lines, so they are
    // hidden until a distance box gains the focus again.
    ClearHand();
    Settings.ChoosePaper(index, *surface_);
    Init_Pic();
}

void frmPSetup::OpnOrient_Click(int index)
{
    if (PrnWindowLoading) return;
    ClearHand();
    // A false result means there is nothing to redraw.
    if (!Settings.ChooseOrientation(index)) return;
    Init_Pic();
}

void frmPSetup::ChkHMid_Click()
{
    Settings.CentreH = ChkHMid->isChecked();
    PlaceTable();
}

void frmPSetup::ChkVMid_Click()
{
    Settings.CentreV = ChkVMid->isChecked();
    PlaceTable();
}

void frmPSetup::TxtPParam_GotFocus(int index)
{
    // The scale box has no line on the miniature and so no arrows.
    if (index < 1) return;
    const bool vertical = index == 3 || index == 4;
    // A horizontal line gets the arrows at its left and right ends, a vertical one those above and
    // below.
    ImageY[0]->setVisible(!vertical);
    ImageY[1]->setVisible(!vertical);
    ImageX[0]->setVisible(vertical);
    ImageX[1]->setVisible(vertical);
    PlaceLine(index);
    PlaceArrows(index);
}

// Returns true when a distance was refused and a message shown. All distances are checked, not
// just the one being left, and a call reports one of them at most.
bool frmPSetup::GuardDistances(const QString& text)
{
    const int bad = Settings.GuardDistances();
    if (bad < 0) return false;
    // Brings the box back in line with the value Settings holds after its check.
    TxtPParam[size_t(bad)]->setText(Settings.Distances[size_t(bad)]);
    // The message box takes the focus and gives it back; the flag stops eventFilter from starting
    // further checks over that.
    validating_ = true;
    MsgBox(text, vbOKOnly + vbCritical, QStringLiteral("错误信息"));
    validating_ = false;
    return true;
}

void frmPSetup::TxtPParam_LostFocus(int index)
{
    // After a refused value the lines stay where they were.
    if (GuardDistances(QStringLiteral("无效设置数值！"))) return;
    if (index < 1) return;
    PlaceLine(index);
    PlaceArrows(index);
    // The table's corner depends on the top margin (1) and the left margin (3), and on each just
    // while that direction is not centred, as in PlaceTable.
    if ((index == 1 && !Settings.CentreV) || (index == 3 && !Settings.CentreH)) PlaceTable();
}

void frmPSetup::ChkTitle_Click()
{
    if (ChkTitle->isChecked()) {
        Settings.TickNoTitle();
        ShowTitleBoxes();
        return;
    }
    Settings.UntickNoTitle();
    ShowTitleBoxes();
    // The end box has just been enabled, so the user can type the number straight away.
    if (!PrnWindowLoading) {
        TxtTitleEnd->setFocus();
        TxtTitleEnd->selectAll();
    }
}

void frmPSetup::TxtTitleEnd_LostFocus()
{
    if (Settings.NoTitleColumns) return;
    // On a fault the box is filled again from Settings and regains the focus. validating_ stays up
    // through setFocus as well, so that this focus change starts no new check.
    if (const auto fault = Settings.LeaveTitleEnd()) {
        validating_ = true;
        MsgBox(fault->text, vbOKOnly + vbCritical, fault->title);
        TxtTitleEnd->setText(Settings.TitleEnd);
        TxtTitleEnd->setFocus();
        validating_ = false;
        return;
    }
    ShowColumns();
}

void frmPSetup::CmdAll_Click()
{
    Settings.SetAllPrinted(true);
    ShowColumns();
}

void frmPSetup::CmdClear_Click()
{
    Settings.SetAllPrinted(false);
    ShowColumns();
}

void frmPSetup::CmdTitle_Click()
{
    // Declared outside the try block so that the window outlives it. A database error while it is
    // being built is reported, and no window opens.
    std::unique_ptr<frmTitle> title;
    try {
        title = std::make_unique<frmTitle>(this);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return;
    }
    ShowModal(title.get());
}

void frmPSetup::CmdFont_Click()
{
    // The font dialog measures with the same surface as this one, so both work from the same
    // paper.
    frmSPFont font(surface_, this);
    ShowModal(&font);
}

// Text in an open cell editor reaches the item, and through itemChanged Settings, when the
// delegate commits it. Without this CmdOk_Click could test and save the width from before the
// edit. With no editor open the pointer is null and nothing happens.
void frmPSetup::EndGridEdit()
{
    if (QWidget* editor = WidDT->indexWidget(WidDT->currentIndex())) {
        emit WidDT->itemDelegate()->commitData(editor);
        emit WidDT->itemDelegate()->closeEditor(editor);
    }
}

void frmPSetup::ShowFault(const PageFault& fault)
{
    validating_ = true;
    MsgBox(fault.text, vbOKOnly + vbCritical, fault.title);
    validating_ = false;
    // The page that holds the field comes to the front.
    ts1->setCurrentIndex(fault.field == PageFault::Distance ? 0 : 2);
    // The focus is set after the tab has changed, because a widget on a hidden page cannot take it
    // at once.
    switch (fault.field) {
    case PageFault::Distance:
        TxtPParam[size_t(fault.index)]->setFocus();
        TxtPParam[size_t(fault.index)]->selectAll();
        break;
    case PageFault::TitleEnd:
        TxtTitleEnd->setFocus();
        TxtTitleEnd->selectAll();
        break;
    case PageFault::Width:
        // fault.index counts columns from 0 and the grid has a heading row, so a fault at index 2
        // selects row 3, in the width column.
        WidDT->setCurrentCell(fault.index + 1, 2);
        WidDT->setFocus();
        break;
    case PageFault::Columns:
        WidDT->setFocus();
        break;
    }
}

void frmPSetup::CmdOk_Click()
{
    EndGridEdit();
    // Nothing is saved until the whole setup passes; the first fault leads the user to its field
    // and leaves the dialog open.
    if (const auto fault = Settings.TestSetup(*surface_)) {
        ShowFault(*fault);
        return;
    }
    try {
        Settings.GetSetup(*surface_);
    } catch (const DbError& e) {
        // A failed save keeps the dialog open with the entries intact, so OK can be pressed again.
        MsgBox(QStringLiteral("打印格式未能保存：%1").arg(e.description()), vbOKOnly + vbCritical, QStringLiteral("错误信息"));
        return;
    }
    accept();
}

void frmPSetup::CmdHelp_Click()
{
    HelpShowPage(QStringLiteral("打印设置.htm"));
}

void frmPSetup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        CmdHelp_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPSetup::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ResetMousePointer();
}

// Turns focus changes of the distance boxes and the title end box into checks. Tabbing from box 1
// to box 2 sends FocusOut first, which raises leftCheckDue_ and queues the check of box 1. FocusIn
// then shows the arrows for box 2 and, seeing the flag, queues nothing, so one check runs rather
// than two.
bool frmPSetup::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && !validating_) {
        int index = -1;
        for (int i = 0; i < 7; ++i)
            if (watched == TxtPParam[size_t(i)]) index = i;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup also moves the focus, but the user has
        // not left the field, so neither counts.
        const bool moved = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (type == QEvent::FocusIn && index >= 0 && moved) {
            TxtPParam_GotFocus(index);
            // A value left out of range unchecked (the focus went to Cancel first) is caught as a
            // box gains the focus; one coming from a box is checked as that box is left.
            if (!leftCheckDue_)
                QTimer::singleShot(0, this, [this] {
                    // Both flags are tested again because they may have changed between queuing
                    // and running.
                    if (!validating_ && !leftCheckDue_) GuardDistances(QStringLiteral("当前设置不适于指定纸张大小！"));
                });
        } else if (type == QEvent::FocusOut && moved && (index >= 0 || watched == TxtTitleEnd)) {
            // Checked once the focus has settled, so that no message box opens inside a focus
            // change; going to Cancel checks nothing.
            leftCheckDue_ = true;
            QTimer::singleShot(0, this, [this, index] {
                // Lowered before the early return below; otherwise going to Cancel would leave it
                // up and later checks on gaining the focus would be skipped.
                leftCheckDue_ = false;
                if (validating_ || QApplication::focusWidget() == CmdCancel) return;
                // An index of -1 can come only from TxtTitleEnd here, as the condition above
                // admits nothing else.
                if (index >= 0)
                    TxtPParam_LostFocus(index);
                else
                    TxtTitleEnd_LostFocus();
            });
        }
    }
    // The event is passed on, so the box still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

}  // namespace zcgl
