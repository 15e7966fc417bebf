/*
 * Turns the shared row editor into a window for a date, a cost and a note. The constructor creates
 * these fields in Frame1 and then calls finish, which needs them in place. The base class drives
 * the rest: loadRow and clearFields fill the fields, checkFields judges them, and rowValues turns
 * them back into cells in the same order as the headings.
 */
#include "card/frmDXL.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/AssetSettings.h"
#include "common/InputFilters.h"
#include "platform/AmountEntry.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "platform/VbConvert.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

RowEditorWindow::Traits DxlTraits()
{
    RowEditorWindow::Traits t;
    t.caption = QStringLiteral("大修理记录");
    t.helpTopic = QStringLiteral("KVELHELP\\大修理.htm");
    t.saveCaption = QStringLiteral("保存(&S)");
    t.deleteTitle = QStringLiteral("提示信息");
    t.headings = {QStringLiteral("修理日期"), QStringLiteral("大修理费用"), QStringLiteral("修理说明")};
    t.rightCheck = true;
    return t;
}

// A blank cost stays blank instead of becoming zero. Other text that ReadEntry gives no value for
// becomes a zero amount.
QString Cost(const QString& text)
{
    return text.trimmed().isEmpty() ? QString() : ReadEntry(text, LineLimit).value_or(Money()).toText(2);
}

}  // namespace

frmDXL::frmDXL(QWidget* parent) : RowEditorWindow(DxlTraits(), parent)
{
    setObjectName(QStringLiteral("frmDXL"));
    txtdate = new DateW(Frame1);
    txtXLFY = new QLineEdit(Frame1);
    txtXLSM = new QLineEdit(Frame1);
    PlaceCaptionedControls(Frame1,
                           {{"修理日期", txtdate, "txtdate"}, {"修理费用", txtXLFY, "txtXLFY"},
                            {"修理说明", txtXLSM, "txtXLSM"}},
                           {120, 840, 1000, 2250, 400, 520});
    PlaceTwips(cmdSave, 1900, 3700, 1200, 400);
    LimitTyping(txtXLFY, 15);
    LimitTyping(txtXLSM, 20, LimitUnit::Bytes);
    InstallEnterToTab(txtdate);
    InstallActiveNumKeyPress(txtXLFY);
    InstallTextKeyFilter(txtXLSM);
    InstallSelectAllText(txtXLFY);
    InstallSelectAllText(txtXLSM);
    finish({txtdate, txtXLFY, txtXLSM}, txtdate);
}

void frmDXL::loadRow(const QStringList& cells)
{
    txtdate->setDateText(cells.value(0));
    txtXLFY->setText(Cost(cells.value(1)));
    txtXLSM->setText(cells.value(2));
}

void frmDXL::clearFields()
{
    txtXLFY->clear();
    txtXLSM->clear();
    txtdate->setDateText(BizDate.toString(QStringLiteral("yyyy-MM-dd")));
}

bool frmDXL::checkFields()
{
    const auto date = txtdate->date();
    const auto refuse = [this](const QString& text) {
        MsgBox(text, vbExclamation, QStringLiteral("提示信息"));
        focusIfEnabled(txtdate);
        return false;
    };
    if (!date || date->year() < 1900)
        return refuse(QStringLiteral("日期错误！"));
    // Both sides are text, so FixStartDate must have the same yyyy-MM-dd form, where text order is
    // date order. The date itself is refused too: against 2020-01-01, 2019-12-31 passes and
    // 2020-01-01 does not.
    if (date->toString(QStringLiteral("yyyy-MM-dd")) >= FixStartDate)
        return refuse(QStringLiteral("变动日期应在起始日期之前!"));
    // Checks the raw text, because Cost in rowValues would quietly turn an unreadable amount into
    // zero.
    if (const auto fault = EntryFault(txtXLFY->text(), QStringLiteral("修理费用"), LineLimit)) {
        MsgBox(*fault, vbExclamation, QStringLiteral("提示信息"));
        focusIfEnabled(txtXLFY);
        return false;
    }
    return true;
}

QStringList frmDXL::rowValues() const
{
    return {txtdate->dateText().trimmed(), Cost(txtXLFY->text()), txtXLSM->text().trimmed()};
}

}  // namespace zcgl
