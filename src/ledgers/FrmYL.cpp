/*
 * Lets the user pick one month for either of two age tables, with blnYuL telling which. StartForm
 * reuses the loaded dialog or makes one, sets the table and the first-opening flag, and shows it.
 * OK passes the table and the month to the table window and hides the dialog, while Cancel leaves
 * the outcome to CancelSettings and blnFirst.
 */
#include "ledgers/FrmYL.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "common/Fillers.h"
#include "ledgers/LedgerWindow.h"
#include "ledgers/frmYL1.h"
#include "platform/Twips.h"

namespace zcgl {

namespace {
// Goes back to null when the dialog is deleted on close, so StartForm can tell that a new one is
// needed.
QPointer<FrmYL> loaded;
}

FrmYL::FrmYL()
{
    loaded = this;
    setWindowTitle(QStringLiteral("固定资产总帐设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Px(4200), Px(1650) - 30);
    auto* frame = new QGroupBox(this);
    PlaceControl(frame, this, QStringLiteral("Frame1"), 120, 60, 3735, 735);
    Label1 = new QLabel(QStringLiteral("会计期间："), frame);
    PlaceControl(Label1, frame, QStringLiteral("Label1"), 240, 300, 1000, 300);
    cbomonth = new QComboBox(frame);
    PlaceControl(cbomonth, frame, QStringLiteral("cbomonth"), 1300, 260, 2175, 300);
    cmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    PlaceControl(cmdOk, this, QStringLiteral("cmdOk"), 960, 900, 1100, 400);
    PlaceControl(cmdCancel, this, QStringLiteral("cmdCancel"), 2520, 900, 1100, 400);
    connect(cmdOk, &QPushButton::clicked, this, &FrmYL::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmYL::cmdCancel_Click);
    FillPeriodCombo(cbomonth);
    cbomonth->setCurrentIndex(cbomonth->count() - 1);
}

FrmYL* FrmYL::Loaded() { return loaded.data(); }

void FrmYL::StartForm(bool yuL, bool first)
{
    // Must be read before the constructor runs, because that sets loaded.
    const bool loading = !loaded;
    FrmYL* dialog = loading ? new FrmYL : loaded.data();
    dialog->blnYuL = yuL;
    // A newly made dialog counts as a first opening whatever the caller passed.
    dialog->blnFirst = loading ? true : first;
    dialog->setWindowTitle(yuL ? QStringLiteral("逾龄资产统计表设置") : QStringLiteral("役龄资产统计表设置"));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

bool FrmYL::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        setWindowTitle(blnYuL ? QStringLiteral("逾龄资产统计表设置") : QStringLiteral("役龄资产统计表设置"));
    return QDialog::event(e);
}

void FrmYL::cmdOk_Click()
{
    frmYL1::Instance()->StartForm(blnYuL, cbomonth->currentText().trimmed());
    // Hiding instead of closing keeps the dialog loaded, with its month still selected for the
    // next StartForm.
    hide();
}

void FrmYL::cmdCancel_Click() { CancelSettings(this, blnFirst); }

}  // namespace zcgl
