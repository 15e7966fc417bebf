/*
 * Shows three title lines as left, centre and right text boxes and moves them between the report's
 * format row and the print engine. The constructor builds the controls and then fills them through
 * GetTitleRecord. OK runs GetSetup, which joins each line into one text, writes the row and only
 * then hands the texts to PrnTitleTexts. PrnFormatRs is shared state, opened and closed again
 * within each load or save.
 */
#include "print/frmTitle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "platform/KeyPressFilter.h"
#include "platform/Twips.h"
#include "print/PrnEngine.h"
#include "shell/Help.h"

namespace zcgl {

namespace {

constexpr int MaxPartLength = 60;

QString TitleColumn(int k) { return QStringLiteral("Title%1Text").arg(k + 1); }

}  // namespace

frmTitle::frmTitle(QWidget* parent) : QDialog(parent)
{
    NameControl(this, QStringLiteral("frmTitle"));
    setWindowTitle(QStringLiteral("标题区设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(8580), Px(1740));
    const QFont font(QStringLiteral("宋体"), 9);

    const struct {
        const char* label;
        const char* name;
        const char* boxes;
    } lines[] = {{"标题１", "Label3", "TxtTitle1"}, {"标题２", "Label2", "TxtTitle2"}, {"标题３", "Label4", "TxtTitle3"}};
    for (int k = 0; k < 3; ++k) {
        const int top = 180 + 480 * k;
        auto* label = new QLabel(QString::fromUtf8(lines[k].label), this);
        NameControl(label, QString::fromLatin1(lines[k].name));
        label->setFont(font);
        PlaceTwips(label, 120, top + 40, 620, 255);
        for (int i = 0; i < 3; ++i) {
            auto* box = new QLineEdit(this);
            // Line returns the member array itself, so this fills TxtTitle1 to TxtTitle3; all nine
            // must be set before GetTitleRecord runs.
            Line(k)[size_t(i)] = box;
            NameControl(box, QString::fromLatin1(lines[k].boxes), i);
            box->setFont(font);
            PlaceTwips(box, 780 + 2100 * i, top, 2000, 315);
            // At most 60 characters typed; a left or centre part takes no comma, which would
            // move the text after it into the next part.
            new KeyPressFilter(box, [box, i](int key) {
                // Backspace and Enter pass before the length check, so a full box can still be
                // corrected. Selected text is not counted, as the typed key replaces it: 60
                // characters with 5 selected count as 55, and the key is taken.
                if (key == vbKeyBack || key == vbKeyReturn) return key;
                if (i < 2 && key == ',') return 0;
                return box->text().size() - box->selectedText().size() < MaxPartLength ? key : 0;
            });
        }
    }

    CmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    NameControl(CmdOk, QStringLiteral("CmdOk"));
    PlaceTwips(CmdOk, 7170, 150, 1215, 375);
    CmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    NameControl(CmdCancel, QStringLiteral("CmdCancel"));
    PlaceTwips(CmdCancel, 7170, 630, 1215, 375);
    CmdHelp = new QPushButton(QStringLiteral("帮助(&H)"), this);
    NameControl(CmdHelp, QStringLiteral("CmdHelp"));
    PlaceTwips(CmdHelp, 7170, 1110, 1215, 375);
    CmdHelp->hide();
    CmdOk->setDefault(true);
    connect(CmdOk, &QPushButton::clicked, this, [this] {
        // A failed save leaves the dialog open with the typed text, so OK can be tried again.
        if (GetSetup()) accept();
    });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmdHelp, &QPushButton::clicked, this, [this] { CmdHelp_Click(); });

    GetTitleRecord();
}

std::array<QLineEdit*, 3>& frmTitle::Line(int k) { return k == 0 ? TxtTitle1 : k == 1 ? TxtTitle2 : TxtTitle3; }

void frmTitle::GetTitleRecord()
{
    PrnOpenFormat(PrnReportName);
    for (int k = 0; k < 3; ++k) {
        const QVariant stored = PrnFormatRs.value(TitleColumn(k));
        // A null column leaves its boxes as they are, which is empty when the constructor calls
        // this.
        if (stored.isNull()) continue;
        const std::array<QString, 3> parts = PrnSplitTitle(stored.toString());
        for (int i = 0; i < 3; ++i) Line(k)[size_t(i)]->setText(parts[size_t(i)]);
    }
    PrnCloseFormat();
}

bool frmTitle::SaveTitleRecord()
{
    std::array<QString, 3> texts;
    try {
        PrnOpenFormat(PrnReportName);
        for (int k = 0; k < 3; ++k) {
            const auto& boxes = Line(k);
            // Both commas are written even around empty parts, since the parts are told apart by
            // position: left A, no centre and right B give "A,,B".
            QString text = boxes[0]->text() + QLatin1Char(',') + boxes[1]->text() + QLatin1Char(',') + boxes[2]->text();
            if (text.size() >= 100) text.truncate(199);
            PrnFormatRs.Fields(TitleColumn(k)) = text;
            texts[size_t(k)] = text;
        }
        PrnFormatRs.Update();
        PrnCloseFormat();
    } catch (const DbError& e) {
        // The open itself can be what failed, so a pending edit is looked for only on an open
        // record, and dropped before the record is closed.
        if (PrnFormatRs.isOpen() && PrnFormatRs.EditPending()) PrnFormatRs.CancelUpdate();
        PrnCloseFormat();
        MsgBox(QStringLiteral("打印格式未能保存：%1").arg(e.description()), vbOKOnly + vbCritical, QStringLiteral("错误信息"));
        return false;
    }
    // Reached only after Update succeeded, so a failed save leaves the running print with its
    // former titles.
    PrnTitleTexts = texts;
    return true;
}

bool frmTitle::GetSetup() { return SaveTitleRecord(); }

void frmTitle::CmdHelp_Click()
{
    HelpShowPage(QStringLiteral("凭证打印设置.htm"));
}

void frmTitle::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        CmdHelp_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zcgl
