/*
 * A dialog for editing the report's five font sets, its row height and its heading height, with a
 * sketch naming the parts of a page. Opening it copies the shared PrnFonts into fonts_, and the
 * font controls change only that copy, so cancelling leaves the shared settings alone. OK runs a
 * fixed chain: TestRowHei checks the heights, SavePrnRecord writes the format record, and only
 * then does GetSetup update the shared print variables. A failure at any step keeps the dialog
 * open. PrnWindowLoading is raised while the controls are first filled, so that their handlers do
 * nothing.
 */
#include "print/frmSPFont.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "common/Formatting.h"
#include "platform/Dialogs.h"
#include "platform/PrintSurface.h"
#include "platform/RecordingSurface.h"
#include "platform/Twips.h"
#include "platform/VbConvert.h"
#include "shell/Help.h"

namespace zcgl {

namespace {

// The position in this list ties everything together: the list row, the index into fonts_ and
// PrnFonts, and the field prefix in kSetPrefixes must agree. Reordering one array alone would
// store a font under another part's name.
const char* const kSetNames[] = {"标题1", "标题2", "标题3", "表头", "内容"};
const char* const kSetPrefixes[] = {"Title1", "Title2", "Title3", "Head", "Cont"};

// The fixed sketch of a printed page that says which setting is which part.
class PageSketch : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Offsets are in twips, converted by Px. The table starts 90 + 270 + 330 = 690 below the page
    // top and its four 240 rows end at 1650. In a sketch 2100 high the page is 1980 high, so the
    // foot rule falls at 1770, clear of the table.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect page = rect().adjusted(Px(150), Px(60), -Px(600), -Px(60));
        p.fillRect(page, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(page);
        const int x0 = page.left() + Px(150), x1 = page.right() - Px(150);
        const int rowH = Px(240);
        const int head = page.top() + Px(90), title = head + Px(270), table = title + Px(330);
        const int foot = page.bottom() - Px(210);
        p.drawLine(x0, head + Px(180), x1, head + Px(180));   // rule under the page header
        for (int r = 0; r < 4; ++r) p.drawRect(QRect(x0, table + r * rowH, x1 - x0, rowH));
        p.drawLine(x0, foot, x1, foot);
        // Each label takes the top of the band it names. The row height label sits on the fourth
        // table row, at table + 3 * rowH, to keep it apart from the heading and content labels on
        // the first two.
        const struct {
            const char* label;
            int top;
        } bands[] = {{"页眉", head},           {"标题区", title},           {"表头", table},
                     {"内容", table + rowH}, {"行高", table + 3 * rowH}, {"脚注", foot}};
        for (const auto& b : bands)
            p.drawText(QRect(page.right() + Px(60), b.top, Px(600), rowH), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromUtf8(b.label));
    }
};

QFont SampleFont(const PrnFontSet& f)
{
    QFont font(f.name);
    // Qt rejects a point size of zero or less, so an unset size is shown as 1.
    font.setPointSize(std::max(f.size, 1));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

}  // namespace

frmSPFont::frmSPFont(PrintSurface* measure, QWidget* parent) : QDialog(parent), measure_(measure)
{
    NameControl(this, QStringLiteral("frmSPFont"));
    setWindowTitle(QStringLiteral("行高字体设置"));
    setFixedSize(Px(7800), Px(3960));

    listfont = new QListWidget(this);
    NameControl(listfont, QStringLiteral("listfont"));
    for (const char* name : kSetNames) listfont->addItem(QString::fromUtf8(name));
    PlaceTwips(listfont, 120, 120, 1400, 2300);
    connect(listfont, &QListWidget::currentRowChanged, this, [this] { listfont_Click(); });

    auto* fontLabel = new QLabel(QStringLiteral("字体"), this);
    PlaceTwips(fontLabel, 1640, 160, 450, 300);
    TxtFontName = new QLineEdit(this);
    NameControl(TxtFontName, QStringLiteral("TxtFontName"));
    PlaceTwips(TxtFontName, 2100, 120, 1600, 330);
    TxtFontSize = new QLineEdit(this);
    NameControl(TxtFontSize, QStringLiteral("TxtFontSize"));
    PlaceTwips(TxtFontSize, 3760, 120, 600, 330);

    chkBold = new QCheckBox(QStringLiteral("粗体"), this);
    NameControl(chkBold, QStringLiteral("chkBold"));
    PlaceTwips(chkBold, 1640, 540, 900, 300);
    chkItalic = new QCheckBox(QStringLiteral("斜体"), this);
    NameControl(chkItalic, QStringLiteral("chkItalic"));
    PlaceTwips(chkItalic, 2560, 540, 900, 300);
    ChkUnLine = new QCheckBox(QStringLiteral("下划线"), this);
    NameControl(ChkUnLine, QStringLiteral("ChkUnLine"));
    PlaceTwips(ChkUnLine, 3480, 540, 1000, 300);
    // The clicked signal comes from the user only, so the setChecked calls in ShowFontSet do not
    // come back into chk_Click.
    for (QCheckBox* box : {chkBold, chkItalic, ChkUnLine})
        connect(box, &QCheckBox::clicked, this, [this, box] { chk_Click(box); });

    TxtFontShow = new QLabel(QStringLiteral("字体示例\n123456789\nAaBbCcDd"), this);
    NameControl(TxtFontShow, QStringLiteral("TxtFontShow"));
    TxtFontShow->setFrameShape(QFrame::StyledPanel);
    TxtFontShow->setAlignment(Qt::AlignCenter);
    TxtFontShow->setAutoFillBackground(true);
    PlaceTwips(TxtFontShow, 1640, 900, 2720, 1080);

    CmdSetFont = new QPushButton(QStringLiteral("设置字体(&F)"), this);
    NameControl(CmdSetFont, QStringLiteral("CmdSetFont"));
    PlaceTwips(CmdSetFont, 1640, 2060, 1500, 360);
    connect(CmdSetFont, &QPushButton::clicked, this, [this] { CmdSetFont_Click(); });

    // Builds one height group and hands its controls back through the reference parameters. The
    // two radio buttons are children of their own frame because Qt makes radio buttons with the
    // same parent exclude each other; under a common parent, choosing a row height would clear the
    // heading choice.
    const auto heightFrame = [this](const QString& title, int left, std::array<QRadioButton*, 2>& opts,
                                    QLineEdit*& box, const QString& optName, const QString& boxName,
                                    const QString& shown) {
        auto* frame = new QGroupBox(title, this);
        PlaceTwips(frame, left, 2560, 2200, 1180);
        opts[0] = new QRadioButton(shown, frame);
        opts[1] = new QRadioButton(QStringLiteral("自定义为"), frame);
        for (int i = 0; i < 2; ++i) NameControl(opts[size_t(i)], optName, i);
        PlaceTwips(opts[0], 150, 300, 1800, 300);
        PlaceTwips(opts[1], 150, 720, 1050, 300);
        box = new QLineEdit(frame);
        NameControl(box, boxName);
        PlaceTwips(box, 1200, 700, 600, 330);
        box->installEventFilter(this);
        auto* unit = new QLabel(QStringLiteral("厘米"), frame);
        PlaceTwips(unit, 1830, 740, 360, 300);
    };
    heightFrame(QStringLiteral("打印行高"), 120, OptRowHei, TxtRowHei, QStringLiteral("OptRowHei"),
                QStringLiteral("TxtRowHei"), QStringLiteral("显示行高"));
    heightFrame(QStringLiteral("打印表头高"), 2440, OptTabHei, TxtTabHei, QStringLiteral("OptTabHei"),
                QStringLiteral("TxtTabHei"), QStringLiteral("显示表头高"));
    for (int i = 0; i < 2; ++i) {
        connect(OptRowHei[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptRowHei_Click(i); });
        connect(OptTabHei[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptTabHei_Click(i); });
    }

    auto* about = new QGroupBox(QStringLiteral("说明"), this);
    PlaceTwips(about, 4520, 60, 3160, 2400);
    auto* sketch = new PageSketch(about);
    PlaceTwips(sketch, 60, 240, 3040, 2100);

    CmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    NameControl(CmdOK, QStringLiteral("CmdOK"));
    CmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    NameControl(CmdCancel, QStringLiteral("CmdCancel"));
    CmdHelp = new QPushButton(QStringLiteral("帮助(&H)"), this);
    NameControl(CmdHelp, QStringLiteral("CmdHelp"));
    PlaceTwips(CmdOK, 4900, 2660, 1200, 380);
    PlaceTwips(CmdCancel, 6250, 2660, 1200, 380);
    PlaceTwips(CmdHelp, 4900, 3200, 1200, 380);
    CmdOK->setDefault(true);
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmdHelp, &QPushButton::clicked, this, [this] { CmdHelp_Click(); });

    // Without a caller's surface the dialog makes and owns one, set to the content font (set 4),
    // so that TestRowHei has a text height to compare with. A surface passed in is not owned and
    // must outlive the dialog.
    if (!measure_) {
        ownSurface_ = std::make_unique<RecordingSurface>();
        PrnApplyFont(*ownSurface_, PrnFonts[4]);
        measure_ = ownSurface_.get();
    }

    // Form_Load
    PrnWindowLoading = true;
    Init_Font();
    Init_RowHei();
    PrnWindowLoading = false;
}

frmSPFont::~frmSPFont() = default;

// The list reports row -1 when nothing is current; clamping turns that into set 0 and keeps the
// index valid for the five sets.
int frmSPFont::CurrentSet() const { return std::clamp(listfont->currentRow(), 0, 4); }

void frmSPFont::Init_Font()
{
    // Selecting the row fires listfont_Click before fonts_ is filled. The loading flag makes that
    // call return, and ShowFontSet runs below once the copy exists.
    listfont->setCurrentRow(0);
    fonts_ = PrnFonts;
    ShowFontSet();
}

void frmSPFont::ShowFontSet()
{
    const PrnFontSet& f = fonts_[size_t(CurrentSet())];
    TxtFontShow->setFont(SampleFont(f));
    TxtFontName->setText(f.name);
    TxtFontSize->setText(QString::number(f.size));
    chkBold->setChecked(f.bold);
    chkItalic->setChecked(f.italic);
    ChkUnLine->setChecked(f.underline);
}

// Puts a height box in one of two states: enabled, white and holding the height to two decimals
// with the text selected for overtyping, or disabled, grey and empty.
void frmSPFont::SetHeightBox(QLineEdit* box, bool custom, double cm)
{
    box->setEnabled(custom);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, custom ? QColor(Qt::white) : QColor(192, 192, 192));
    box->setPalette(palette);
    box->setText(custom ? Format(cm, QStringLiteral("##0.00")) : QString());
    if (custom) box->selectAll();
}

void frmSPFont::Init_RowHei()
{
    // There are about 567 twips to a centimetre, so a row height of 300 gives 0.53 in the box.
    // These values are kept to fill the box when the user switches to a custom height.
    rowCm_ = PrnRowHeight / 567.0;
    headCm_ = PrnHeadHeight / 567.0;
    // A stored height above zero means custom and selects button 1; zero means the displayed
    // height and selects button 0. The setChecked calls don't emit clicked, so the option handlers
    // don't overwrite the stored value put in the box.
    SetHeightBox(TxtRowHei, PrnRowHeightCm > 0, PrnRowHeightCm);
    OptRowHei[PrnRowHeightCm > 0 ? 1 : 0]->setChecked(true);
    SetHeightBox(TxtTabHei, PrnHeadHeightCm > 0, PrnHeadHeightCm);
    OptTabHei[PrnHeadHeightCm > 0 ? 1 : 0]->setChecked(true);
}

void frmSPFont::listfont_Click()
{
    if (PrnWindowLoading) return;
    ShowFontSet();
}

void frmSPFont::chk_Click(QCheckBox* box)
{
    // The reference goes into the working copy, so the change survives moving to another set and
    // back, and reaches PrnFonts only through OK.
    PrnFontSet& f = fonts_[size_t(CurrentSet())];
    (box == chkBold ? f.bold : box == chkItalic ? f.italic : f.underline) = box->isChecked();
    ShowFontSet();
}

void frmSPFont::CmdSetFont_Click()
{
    PrnFontSet& f = fonts_[size_t(CurrentSet())];
    const auto chosen = ChooseFont(SampleFont(f));
    if (!chosen) return;
    f.name = chosen->family();
    f.bold = chosen->bold();
    // The size is kept whole. By default nearbyint rounds halves to the even number, so 10.5
    // becomes 10 and 11.5 becomes 12.
    f.size = int(std::nearbyint(chosen->pointSizeF()));
    f.italic = chosen->italic();
    f.underline = chosen->underline();
    ShowFontSet();
}

void frmSPFont::OptRowHei_Click(int index)
{
    if (PrnWindowLoading) return;
    // Needed because TestRowHei also calls this directly with 0, when no click has moved the radio
    // button.
    OptRowHei[size_t(index)]->setChecked(true);
    SetHeightBox(TxtRowHei, index == 1, rowCm_);
    if (index == 1) TxtRowHei->setFocus();
}

void frmSPFont::OptTabHei_Click(int index)
{
    if (PrnWindowLoading) return;
    OptTabHei[size_t(index)]->setChecked(true);
    SetHeightBox(TxtTabHei, index == 1, headCm_);
    if (index == 1) TxtTabHei->setFocus();
}

// Checks only the heights set to custom, rows first, and stops at the first one refused. Exactly 5
// cm for rows or 10 cm for the heading still passes.
bool frmSPFont::TestRowHei()
{
    if (OptRowHei[1]->isChecked()) {
        const double cm = Val(TxtRowHei->text());
        if (cm > 5) {
            MsgBox(QStringLiteral("行高设置过大!"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
            TxtRowHei->setFocus();
            return false;
        }
        // A row must be at least as high as the sample text; equal is accepted. With text 240
        // twips high, 0.4 cm (about 227) is refused and 0.5 cm (about 284) passes.
        if (PrnCmToTwips(cm) < measure_->TextHeight(QStringLiteral("字体示例"))) {
            const int answer = MsgBox(QStringLiteral("行高值小于字高，将不能正常打印 \n\r必须重新设置行高"),
                                      vbOKCancel + vbCritical, QStringLiteral("错误信息"));
            // Either answer returns false, so nothing is saved yet. OK selects the value for
            // retyping; Cancel goes back to the displayed height, and the user then has to confirm
            // the dialog again.
            if (answer == vbOK) {
                TxtRowHei->selectAll();
            } else {
                TxtRowHei->del();
                OptRowHei_Click(0);
            }
            return false;
        }
    }
    if (OptTabHei[1]->isChecked()) {
        const double cm = Val(TxtTabHei->text());
        if (cm > 10) {
            MsgBox(QStringLiteral("表头高设置过大!"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
            TxtTabHei->setFocus();
            return false;
        }
        // An empty or unreadable height would print the heading with no height at all.
        if (PrnCmToTwips(cm) <= 0) {
            MsgBox(QStringLiteral("表头高必须大于0!"), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
            TxtTabHei->setFocus();
            return false;
        }
    }
    return true;
}

bool frmSPFont::SavePrnRecord()
{
    try {
        PrnOpenFormat(PrnReportName);
        for (int i = 0; i < 5; ++i) PrnWriteFontSet(QString::fromLatin1(kSetPrefixes[i]), fonts_[size_t(i)]);
        // The displayed height is stored as 0, matching the above-zero test for a custom height in
        // Init_RowHei.
        PrnFormatRs.Fields(QStringLiteral("iRowHei")) = OptRowHei[0]->isChecked() ? 0.0 : Val(TxtRowHei->text());
        PrnFormatRs.Fields(QStringLiteral("iTabHei")) = OptTabHei[0]->isChecked() ? 0.0 : Val(TxtTabHei->text());
        PrnFormatRs.Update();
        PrnCloseFormat();
        return true;
    } catch (const DbError& e) {
        // A half-written record is dropped before closing. Returning false makes GetSetup stop
        // before it touches the shared settings.
        if (PrnFormatRs.isOpen() && PrnFormatRs.EditPending()) PrnFormatRs.CancelUpdate();
        PrnCloseFormat();
        MsgBox(QStringLiteral("打印格式未能保存：%1").arg(e.description()), vbOKOnly + vbCritical,
               QStringLiteral("错误信息"));
        return false;
    }
}

bool frmSPFont::GetSetup()
{
    // Saving comes first so that the settings in memory don't run ahead of the stored record when
    // the write fails.
    if (!SavePrnRecord()) return false;
    PrnFonts = fonts_;
    if (OptRowHei[1]->isChecked()) {
        PrnRowHeight = PrnCmToTwips(Val(TxtRowHei->text()));
        // The reserve follows the row height at two rows, so a row of 300 twips gives 600.
        PrnHeadReserve = PrnRowHeight * 2;
    }
    if (OptTabHei[1]->isChecked()) PrnHeadHeight = PrnCmToTwips(Val(TxtTabHei->text()));
    return true;
}

void frmSPFont::CmdOK_Click()
{
    if (TestRowHei() && GetSetup()) accept();
}

void frmSPFont::CmdHelp_Click()
{
    HelpShowPage(QStringLiteral("打印设置.htm"));
}

void frmSPFont::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        CmdHelp_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmSPFont::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == TxtRowHei || watched == TxtTabHei) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in a height box only moves the focus to the OK button. Passed on, the key would
        // press the dialog's default button and confirm at once.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CmdOK->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zcgl
