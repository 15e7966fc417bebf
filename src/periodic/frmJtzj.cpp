/*
 * Runs the month's depreciation behind a small progress dialog and then offers the resulting list.
 * Start shows the dialog and calls zhejiu_jisuan, which gives RunDepreciation two callbacks: one
 * sets the range of the bar, the other, nextCard, shows progress and answers whether to stop. The
 * callbacks process events themselves, so a click on the cancel button takes effect through the
 * flag cancelRequested_ rather than by interrupting the run.
 */
#include "periodic/frmJtzj.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "periodic/DeprRun.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {

// Repainting and taking input on every card would cost more than the cards themselves.
constexpr qint64 RepaintMs = 50;

}  // namespace

frmJtzj::frmJtzj(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      Label1(new QLabel(QStringLiteral("正在折旧......"), this)),
      Label2(new QLabel(QStringLiteral("折旧卡片："), this)),
      lblname(new QLabel(this)),
      ProgressBar1(new QProgressBar(this)),
      cmdCancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("frmJtzj"));
    setWindowTitle(QStringLiteral("计提折旧"));
    setFixedSize(Px(4680), Px(1635));
    PlaceControl(Label1, this, QStringLiteral("Label1"), 120, 120, 2400, 255);
    PlaceControl(cmdCancel, this, QStringLiteral("cmdCancel"), 3480, 60, 1035, 345);
    PlaceControl(ProgressBar1, this, QStringLiteral("ProgressBar1"), 120, 480, 4395, 300);
    PlaceControl(Label2, this, QStringLiteral("Label2"), 120, 930, 1000, 255);
    PlaceControl(lblname, this, QStringLiteral("lblname"), 1080, 930, 3435, 255);
    ProgressBar1->setTextVisible(false);
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmJtzj::cmdCancel_Click);
    loadLogId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
}

frmJtzj::~frmJtzj()
{
    // Two log entries end here: the one for the window and the one zhejiu_jisuan opened for the
    // run.
    LogFunctionOut(loadLogId_);
    LogFunctionOut(runLogId_);
}

void frmJtzj::cmdCancel_Click()
{
    // Only raises the flag; the run learns of it from the next return of nextCard.
    if (running_)
        cancelRequested_ = true;
}

// Esc in a dialog ends up here. During a run it counts as a cancel request, because hiding the
// dialog would not stop the calculation.
void frmJtzj::reject()
{
    if (running_)
        cmdCancel_Click();
    else
        QDialog::reject();
}

bool frmJtzj::nextCard(int ordinal, const QString& card, const QString& name)
{
    // The first card is shown at once, later ones at most every 50 ms: at 5 ms a card, about every
    // tenth appears.
    if (ordinal == 1 || sinceShown_.elapsed() >= RepaintMs) {
        ProgressBar1->setValue(ordinal);
        lblname->setText(card + "-" + name);
        QApplication::processEvents();
        sinceShown_.restart();
    }
    // Read after the events were processed, so a click taken in just now counts for this card. The
    // answer is also given for cards that are not shown.
    return cancelRequested_;
}

void frmJtzj::zhejiu_jisuan()
{
    // Both flags are set before the first callback can process events; a later reset could wipe
    // out a click.
    cancelRequested_ = false;
    running_ = true;
    runLogId_ = LogFunctionIn(QStringLiteral("gd06"), CurCopyId, CurYear);
    sinceShown_.start();
    const DeprRunOutcome outcome = RunDepreciation(
        {[this](int cards) { ProgressBar1->setRange(0, cards); },
         [this](int ordinal, const QString& card, const QString& name) { return nextCard(ordinal, card, name); }});
    running_ = false;
    // From here on there is nothing left to cancel.
    cmdCancel->setEnabled(false);
    // A run that did not finish ends without the question, as it has no complete list to offer.
    if (outcome != DeprRunOutcome::Done)
        return;
    // The run is over: its progress window would stand empty behind the question.
    hide();
    if (MsgBox(QStringLiteral("本月固定资产已折旧完毕 是否显示折旧清单？"), vbOKCancel + vbQuestion,
               QStringLiteral("计提折旧")) != vbOK)
        return;
    // The list outlives this dialog and frees itself on closing. The month is set before show(),
    // so it is in place when the window appears; a null result opens nothing.
    if (QWidget* list = FormRegistry::Create(QStringLiteral("frmZjqd"))) {
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->setProperty("copy_month", CurMonth);
        list->show();
    }
}

void frmJtzj::Start()
{
    // The dialog lives on the stack, so its destructor ends the log entries when Start returns,
    // after the run and the question.
    frmJtzj window;
    SetProgressStarter(&window, QApplication::activeWindow());
    ShowBlocking(&window);
    // Gives the dialog a chance to be drawn before the run occupies the thread.
    QApplication::processEvents();
    window.zhejiu_jisuan();
}

}  // namespace zcgl
