/*
 * Asks for a class, a department and a range of accounting months, and passes them to the detail
 * ledger window. One dialog is kept at a time: StartForm shows the loaded one or makes it. The two
 * month boxes push each other so that a pick cannot leave the start after the end, CheckMore tests
 * the range again by its text, and Accept hands the choice over.
 */
#include "ledgers/FrmMxz.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "common/Fillers.h"
#include "ledgers/frmMxz1.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/VbConvert.h"

namespace zcgl {

namespace {
// Turns null by itself when the dialog is destroyed, which makes Instance build a new one.
QPointer<FrmMxz> loaded;
}

FrmMxz::FrmMxz() : ClassDeptDialog(QStringLiteral("固定资产及累计折旧明细帐设置"), 2460)
{
    loaded = this;
    Label3 = new QLabel(QStringLiteral("会 计 期："), Frame1);
    PlaceControl(Label3, Frame1, QStringLiteral("Label3"), 120, 1040, 1000, 300);
    cboMonthF = new QComboBox(Frame1);
    PlaceControl(cboMonthF, Frame1, QStringLiteral("cboMonthF"), 1150, 1000, 1455, 330);
    Label4 = new QLabel(QStringLiteral("--"), Frame1);
    PlaceControl(Label4, Frame1, QStringLiteral("Label4"), 2700, 1040, 300, 300);
    cboMonthT = new QComboBox(Frame1);
    PlaceControl(cboMonthT, Frame1, QStringLiteral("cboMonthT"), 3050, 1000, 1455, 330);
    FillPeriodCombo(cboMonthF);
    FillPeriodCombo(cboMonthT);
    cboMonthF->setCurrentIndex(cboMonthF->count() - 1);
    cboMonthT->setCurrentIndex(cboMonthT->count() - 1);
    // The activated signal comes from the user's picks only, so setCurrentIndex inside one handler
    // does not set off the other.
    connect(cboMonthF, &QComboBox::activated, this, &FrmMxz::cboMonthF_Click);
    connect(cboMonthT, &QComboBox::activated, this, &FrmMxz::cboMonthT_Click);
}

FrmMxz* FrmMxz::Instance() { return loaded ? loaded.data() : new FrmMxz; }

FrmMxz* FrmMxz::Loaded() { return loaded.data(); }

void FrmMxz::StartForm(bool blnFlag)
{
    FrmMxz* dialog = Instance();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->FirstFlag = blnFlag;
}

void FrmMxz::cboMonthF_Click()
{
    // Positions stand for months here, so both boxes must hold the same list in the same order. A
    // start at 5 with an end at 3 moves the end to 5.
    if (cboMonthF->currentIndex() > cboMonthT->currentIndex())
        cboMonthT->setCurrentIndex(cboMonthF->currentIndex());
}

void FrmMxz::cboMonthT_Click()
{
    if (cboMonthT->currentIndex() < cboMonthF->currentIndex())
        cboMonthF->setCurrentIndex(cboMonthT->currentIndex());
}

bool FrmMxz::CheckMore()
{
    if (Val(cboMonthT->currentText()) < Val(cboMonthF->currentText())) {
        MsgBox(QStringLiteral("起始会计期不应大于终止会计期！"), vbExclamation, QStringLiteral("错误提示"));
        return false;
    }
    return true;
}

void FrmMxz::Accept()
{
    const QString from = cboMonthF->currentText(), to = cboMonthT->currentText();
    // The year is the first four characters and the month the last two, so "200705" gives 2007 and
    // "05".
    frmMxz1::Instance()->StartForm(txtId->text().trimmed(), txtcode->text().trimmed(), lblName->text().trimmed(),
                                   LblDname->text().trimmed(), from.left(4).toInt(), to.left(4).toInt(), from.right(2),
                                   to.right(2));
}

}  // namespace zcgl
