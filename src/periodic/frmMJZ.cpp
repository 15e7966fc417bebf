/*
 * Builds a small fixed-size dialog that shows the session's year and month and passes its two
 * month buttons on to CloseMonth and ReopenMonth. Both results come back through finish: success
 * closes the dialog as accepted, any other outcome leaves it open with the period read again from
 * the session. The constructor opens a usage log entry and the destructor ends it, so the entry
 * spans the dialog's life.
 */
#include "periodic/frmMJZ.h"

#include <QLabel>
#include <QPushButton>

#include "periodic/MonthEnd.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

// CurFunId is copied at opening, so a later change of the session value does not reach the log
// entry or the month actions.
frmMJZ::frmMJZ(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      lblYear(new QLabel(this)),
      lblMonth(new QLabel(this)),
      lbl1(new QLabel(QStringLiteral("结  帐：结帐后本期固定资产数据不可更改。\n"
                                     "反结帐：取消上次结帐，可修改上次结帐前数据。"),
                      this)),
      cmdOk(new QPushButton(QStringLiteral("结帐(&O)"), this)),
      cmdCancel(new QPushButton(QStringLiteral("取消(&C) "), this)),
      cmdUndo(new QPushButton(QStringLiteral("反结帐(&F)"), this)),
      funId_(CurFunId)
{
    setObjectName(QStringLiteral("frmMJZ"));
    setWindowTitle(QStringLiteral("月末结帐"));
    setFixedSize(Px(4950), Px(2670));
    auto* label2 = new QLabel(QStringLiteral("年度："), this);
    auto* label1 = new QLabel(QStringLiteral("月份："), this);
    PlaceControl(label2, this, QStringLiteral("label2"), 360, 240, 600, 255);
    PlaceControl(lblYear, this, QStringLiteral("lblYear"), 960, 240, 800, 255);
    PlaceControl(label1, this, QStringLiteral("Label1"), 2160, 240, 600, 255);
    PlaceControl(lblMonth, this, QStringLiteral("lblMonth"), 2760, 240, 600, 255);
    PlaceControl(lbl1, this, QStringLiteral("lbl1"), 360, 660, 2895, 1515);
    lbl1->setWordWrap(true);
    lbl1->setFrameShape(QFrame::Box);
    lbl1->setAutoFillBackground(true);
    QPalette white = lbl1->palette();
    white.setColor(QPalette::Window, Qt::white);
    lbl1->setPalette(white);
    PlaceControl(cmdOk, this, QStringLiteral("cmdOk"), 3495, 660, 1215, 375);
    PlaceControl(cmdUndo, this, QStringLiteral("cmdUndo"), 3495, 1230, 1215, 375);
    PlaceControl(cmdCancel, this, QStringLiteral("cmdCancel"), 3495, 1800, 1215, 375);
    // In a QDialog push buttons are auto-default, so Enter would press one of them. With that off,
    // a stray Enter cannot close or reopen a month.
    for (QPushButton* b : {cmdOk, cmdUndo, cmdCancel})
        b->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, &frmMJZ::cmdOk_Click);
    connect(cmdUndo, &QPushButton::clicked, this, &frmMJZ::cmdUndo_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    logId_ = LogFunctionIn(funId_, CurCopyId, CurYear);
    lblYear->setText(CurYear);
    lblMonth->setText(CurMonth);
}

// The id comes from LogFunctionIn in the constructor and ties the end to the same log entry.
frmMJZ::~frmMJZ() { LogFunctionOut(logId_); }

void frmMJZ::cmdOk_Click() { finish(CloseMonth(funId_)); }

void frmMJZ::cmdUndo_Click() { finish(ReopenMonth(funId_)); }

// A refusal may have taken another workstation's month into the session: shown at once.
void frmMJZ::finish(MonthEndOutcome outcome)
{
    if (outcome == MonthEndOutcome::Done) {
        accept();
        return;
    }
    // The dialog stays open here, so the user can try again or cancel.
    lblYear->setText(CurYear);
    lblMonth->setText(CurMonth);
}

}  // namespace zcgl
