/*
 * Asks for a card, a number of copies and a date, and hands them to CopyCards together with the
 * editor's mode. The first show fills in the business date and the card named by the SourceCard
 * property; from then on each change of the card number looks up a date for it. CopyCards reports
 * its progress through a callback, and its outcome either closes the window or names the field to
 * correct. The result for the caller is left in the c_flag property.
 */
#include "card/FrmCardCopy.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "card/CardCopy.h"
#include "card/frmKVEL.h"
#include "common/InputFilters.h"
#include "common/PickerResult.h"
#include "platform/DateW.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {
// Below this many copies the run is over before a bar would be read.
constexpr int ProgressFrom = 200;
}  // namespace

FrmCardCopy::FrmCardCopy(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCardCopy"));
    setWindowTitle(QStringLiteral("卡片复制"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* frame = new QGroupBox(QStringLiteral("卡片复制"), this);
    PlaceControl(frame, this, QStringLiteral("Frame1"), 120, 60, 4335, 1800);
    Txtcard = new QLineEdit(frame);
    cmdcode1 = new QPushButton(QStringLiteral("..."), frame);
    Txtnum = new QLineEdit(frame);
    // Ten characters at most, on top of the digit filter installed below.
    LimitTyping(Txtnum, 10);
    txtdate = new DateW(frame);
    PlaceCaptionedControls(frame,
                           {{"卡片编号", Txtcard, "Txtcard"}, {"数    量", Txtnum, "Txtnum"}, {"日    期", txtdate, "txtdate"}},
                           {240, 900, 1200, 2500, 360, 450});
    PlaceControl(cmdcode1, frame, QStringLiteral("cmdcode1"), 3720, 345, 360, 360);
    CmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    PlaceControl(CmdOk, this, QStringLiteral("CmdOk"), 1200, 1980, 1095, 400);
    CmdQuit = new QPushButton(QStringLiteral("取消(&Q)"), this);
    PlaceControl(CmdQuit, this, QStringLiteral("CmdQuit"), 2760, 1980, 1095, 400);
    // Otherwise QDialog would press one of these buttons when Enter is typed in a line edit.
    for (QPushButton* b : {CmdOk, CmdQuit, cmdcode1})
        b->setAutoDefault(false);
    ProgressBar1 = new QProgressBar(this);
    PlaceControl(ProgressBar1, this, QStringLiteral("ProgressBar1"), 120, 2500, 4335, 240);
    ProgressBar1->hide();
    setFixedSize(Px(4575), Px(2900));

    InstallSelectAllText(Txtcard);
    InstallTextKeyFilter(Txtcard);
    InstallDigitKeyFilter(Txtnum);
    InstallEnterToTab(txtdate);
    connect(Txtcard, &QLineEdit::textChanged, this, &FrmCardCopy::Txtcard_Change);
    connect(cmdcode1, &QPushButton::clicked, this, &FrmCardCopy::cmdcode1_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FrmCardCopy::CmdOk_Click);
    connect(CmdQuit, &QPushButton::clicked, this, &FrmCardCopy::CmdQuit_Click);
}

void FrmCardCopy::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once; the flag keeps a later show from overwriting what was
    // typed. SourceCard therefore counts only when set before the first show.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
}

void FrmCardCopy::Form_Load()
{
    // The date goes in before the card, because setText below fires Txtcard_Change, which may put
    // the card's own copy date in its place.
    txtdate->setDate(BizDate);
    const QString card = property("SourceCard").toString();
    // A card number that is not in fix_card is dropped, and the box stays empty.
    if (!card.isEmpty() && DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card WHERE card=?"), {card}).toInt() > 0)
        Txtcard->setText(card);
}

void FrmCardCopy::Txtcard_Change(const QString& text)
{
    if (text.isEmpty())
        return;
    // This runs for half-typed numbers too; one without a copy date leaves the date box as it is.
    const QString date = CopyDateOf(CardEditMode, text);
    if (!date.isEmpty())
        txtdate->setDateText(date);
}

void FrmCardCopy::cmdcode1_Click()
{
    QWidget* picker = FormRegistry::Create(QStringLiteral("frmCard1"));
    if (!picker)
        return;
    // The list to pick from depends on the mode: cards with fix_state '1' in mode "A", those with
    // '0' in any other.
    picker->setProperty("inisql", CardEditMode == QLatin1String("A")
                                      ? QStringLiteral("SELECT * FROM fix_card WHERE fix_state = '1' Order By Card")
                                      : QStringLiteral("SELECT * FROM fix_card WHERE fix_state = '0' Order By Card"));
    FormRegistry::ShowRegisteredModal(QStringLiteral("frmCard1"));
    if (Txtcard->isEnabled())
        Txtcard->setFocus();
    // An empty PickedCode keeps the card already entered.
    if (!PickedCode.isEmpty())
        Txtcard->setText(PickedCode);
}

void FrmCardCopy::showProgress(int done, int total)
{
    // A run of 199 copies shows no bar; one of 200 shows it until done reaches total, when
    // setVisible gets false.
    if (total < ProgressFrom)
        return;
    ProgressBar1->setRange(0, total);
    ProgressBar1->setValue(done);
    ProgressBar1->setVisible(done < total);
    // The copying runs on this thread, so the bar is painted only if events are processed here.
    // User input is held back, so that no click can start a second run or close the window in the
    // middle.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmCardCopy::CmdOk_Click()
{
    const CardCopyRequest request{CardEditMode, Txtcard->text(), Txtnum->text(), txtdate->dateText(), shown_};
    const CardCopyOutcome out = CopyCards(request, [this](int done, int total) { showProgress(done, total); });
    // A run that stops early never reports done equal to total, so the bar is hidden here as well.
    ProgressBar1->hide();
    if (out.copied) {
        // Set before accept, so the flag is in place when the modal call returns.
        setProperty("c_flag", true);
        accept();
        return;
    }
    // The window stays open after a failure, with the entries kept and the cursor in the field
    // that CopyCards named.
    switch (out.focus) {
    case CardCopyField::Card: Txtcard->setFocus(); break;
    case CardCopyField::Count: Txtnum->setFocus(); break;
    case CardCopyField::Date: txtdate->setFocus(); break;
    case CardCopyField::None: break;
    }
}

void FrmCardCopy::CmdQuit_Click()
{
    setProperty("c_flag", false);
    reject();
}

void FrmCardCopy::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handling of Escape would reject without setting c_flag; this way Escape equals
    // Cancel.
    if (event->key() == Qt::Key_Escape) {
        CmdQuit_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zcgl
