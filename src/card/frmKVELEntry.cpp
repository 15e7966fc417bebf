#include "card/frmKVEL.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "card/CardFigures.h"
#include "common/AssetSettings.h"
#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "common/PickerResult.h"
#include "platform/AmountEntry.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"
namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");

bool rowEmpty(const FlexGrid* grid, int row)
{
    for (int c = 0; c < grid->Cols(); ++c) {
        if (grid->ColHidden(c))
            continue;
        const QString text = grid->TextMatrix(row, c);
        if (grid->ColDataType(c) == FlexGrid::flexDTDouble ? Val(text) != 0 : !text.isEmpty())
            return false;
    }
    return true;
}

}  // namespace

// ---- field steps

void frmKVEL::setText(QLineEdit* box, const QString& text)
{
    // Set by a step of what the user changed: derived, even when the box already shows it.
    editedBoxes_.insert(box);
    if (box->text() != text)
        box->setText(text);
}

void frmKVEL::markModified()
{
    card_modified = true;
}

bool frmKVEL::workload() const
{
    return cboZJ->currentIndex() == Workload;
}

QString frmKVEL::deptCode() const
{
    return CodeOfItem(cboDept->currentText());
}

void frmKVEL::CalcDecFields()
{
    CardForm f = FormValues();
    zcgl::CalcDecFields(f, CurYear, CurMonth);
    setText(TxtZJunit, f.zjUnit);
    if (!workload())
        setText(TxtnumUnit, f.numUnit);
}

void frmKVEL::amountStep()
{
    setText(Txt_value, AmountOf(txt_num->text(), TxtDj->text()));
    setText(TxtJe, Txt_value->text());
}

void frmKVEL::priceLeave()
{
    amountStep();
    setText(TxtDj, KeptEntryText(TxtDj->text()));
}

void frmKVEL::value0Change()
{
    markModified();
    setText(txt_month_value, CurrentValueOf(Txt_value->text(), SumValueChange(fCard)));
    CalcDecFields();
}

void frmKVEL::value0Leave()
{
    setText(txt_month_value, CurrentValueOf(Txt_value->text(), SumValueChange(fCard)));
    CalcDecFields();
    if (!Txt_value->text().isEmpty())
        setText(Txt_value, KeptEntryText(Txt_value->text()));
    const auto value = BoxAmount(Txt_value->text()), quantity = BoxAmount(txt_num->text());
    if (value && quantity && !quantity->isZero())
        setText(TxtDj, (*value / quantity->toDouble()).round2().toText(2));
}

void frmKVEL::monthValueChange()
{
    netValueStep();
    setText(txtCZ, SalvageOf(txtCZL->text(), txt_month_value->text()));
}

void frmKVEL::netValueStep()
{
    setText(txt_zj_value, NetValueOf(txt_month_value->text(), txtdec->text(), TxtLjDec->text()));
}

void frmKVEL::salvageChange()
{
    markModified();
    salvage_guard = 1;
    if (const auto ratio = RatioOf(txtCZ->text(), txt_month_value->text()))
        setText(txtCZL, *ratio);
}

void frmKVEL::ratioChange()
{
    markModified();
    if (salvage_guard == 1)
        salvage_guard = 2;
    else
        setText(txtCZ, SalvageOf(txtCZL->text(), txt_month_value->text()));
    CalcDecFields();
}

void frmKVEL::methodSwitch()
{
    const bool w = workload();
    Label26->setText(w ? QStringLiteral("累计工作量") : QStringLiteral("已计提月份"));
    Label23->setText(w ? QStringLiteral("折旧单位") : QStringLiteral("月折旧率"));
    Label24->setText(w ? QStringLiteral("总工作量") : QStringLiteral("使用年限"));
    Label25->setText(w ? QStringLiteral("工作量单位") : QStringLiteral("月折旧额"));
    TxtZnum->setVisible(w);
    for (QWidget* x : std::initializer_list<QWidget*>{txtyear, Txtmonth, Label12, Label30, Label31})
        x->setVisible(!w);
    if (w) {
        TxtnumUnit->setEnabled(TxtZnum->isEnabled());
        TxtnumUnit->clear();
        TxtZJunit->clear();
    } else {
        TxtZnum->clear();
        TxtnumUnit->setEnabled(false);
        setText(Txtlnum, QStringLiteral("0"));
    }
    ratioChange();
}

void frmKVEL::classLookup()
{
    markModified();
    const QString text = txtCode2->text();
    fCode = text.trimmed();
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from fix_code where code=?"), {text});
    if (!rs.Eof()) {
        setText(TxtUnit, rs.value("unit").toString());
        setText(txtCZL, PlainNumberText(rs.value("salvage_ratio").toDouble()));
        const int method = int(DeprMethods.indexOf(rs.value("dec_method").toString().trimmed()));
        if (method >= 0)
            cboZJ->setCurrentIndex(method);
    }
    rs.Close();
    if (txt_num->text().isEmpty())
        setText(txt_num, QStringLiteral("1"));
    bool hasSub = false;
    QString method;
    double ratio = 0;
    lblName2->setText(GetClassInfo(fCode, hasSub, method, ratio));
    if (!CardManualNo && CardNoType == 1)
        FillNewCardNo();
}

void frmKVEL::deptClick()
{
    markModified();
    if (!CardManualNo && CardNoType == 2)
        FillNewCardNo();
}

void frmKVEL::pickClass()
{
    if (!FormRegistry::ShowRegisteredModal(QStringLiteral("frmCode1")))
        return;
    const QString code = PickedCode;
    const QString name = PickedName;
    txtCode2->setFocus();
    if (code.isEmpty())
        return;
    setText(txtCode2, code);
    lblName2->setText(name);
    setText(TxtUnit, DataConn->Scalar(QStringLiteral("Select unit From Fix_Code where code=?"), {code}).toString());
}

// ---- grids

void frmKVEL::gridCurrentCell(FlexGrid* grid, int row, int col)
{
    if (filling_ || row < 0 || col < 0)
        return;
    grid->setEditable(false);
    if (!grid->isEnabled() || row < grid->FixedRows())
        return;
    if (grid == VSFlexGrid1 && AttKeys.value(col) == QLatin1String("att_money"))
        return;
    // Lists fill from the top: no entry below an empty row.
    if (row > grid->FixedRows() && rowEmpty(grid, row - 1))
        return;
    grid->setEditable(true);
}

void frmKVEL::gridCellChanged(FlexGrid* grid, int row, int col)
{
    if (filling_)
        return;
    if (grid == VSFlexGrid1) {
        attAfterEdit(row, col);
    } else {
        repair_modified = true;
        gridAmountKept(grid, row, col);
    }
    if (row == grid->Rows() - 1 && !grid->TextMatrix(row, col).isEmpty()) {
        filling_ = true;
        grid->setRows(grid->Rows() + 1);
        filling_ = false;
    }
}

bool frmKVEL::gridAmountKept(FlexGrid* grid, int row, int col)
{
    if (grid->ColDataType(col) != FlexGrid::flexDTDouble)
        return true;
    const QString text = grid->TextMatrix(row, col);
    const EnteredAmount m = ReadEntry(text, LineLimit);
    QString refusal;
    if (m.tooLarge())
        refusal = QStringLiteral("您的输入数据超出范围。");
    else if (m.wrong())
        refusal = AmountWrongText(grid->TextMatrix(0, col));
    if (refusal.isEmpty())
        return true;
    MsgBox(refusal, vbOKOnly + vbExclamation, Notice);
    filling_ = true;
    grid->setTextMatrix(row, col, QString());
    filling_ = false;
    return false;
}

void frmKVEL::attAfterEdit(int row, int col)
{
    att_modified = true;
    const QString key = AttKeys.value(col);
    if (key != QLatin1String("att_amt") && key != QLatin1String("att_price"))
        return;
    if (!gridAmountKept(VSFlexGrid1, row, col))
        return;
    const int amt = int(AttKeys.indexOf(QStringLiteral("att_amt")));
    const int price = int(AttKeys.indexOf(QStringLiteral("att_price")));
    const int moneyCol = int(AttKeys.indexOf(QStringLiteral("att_money")));
    const auto amount = EntryProduct(VSFlexGrid1->TextMatrix(row, amt), VSFlexGrid1->TextMatrix(row, price),
                                    LineLimit);
    filling_ = true;
    if (!amount) {
        MsgBox(QStringLiteral("您的输入数据超出范围。"), vbOKOnly + vbExclamation, Notice);
        VSFlexGrid1->setTextMatrix(row, col, QString());
    } else {
        VSFlexGrid1->setTextMatrix(row, moneyCol, CStr(amount->toDouble()));
    }
    filling_ = false;
}

void frmKVEL::gridDeleteKey(FlexGrid* grid)
{
    const int row = grid->Row(), col = grid->Col();
    if (row < grid->FixedRows() || col < 0 || !grid->isEnabled() || grid->TextMatrix(row, col).isEmpty())
        return;
    filling_ = true;
    grid->setTextMatrix(row, col, QString());
    filling_ = false;
    if (grid == VSFlexGrid1)
        attAfterEdit(row, col);
    else
        repair_modified = true;   // an emptied repair cell is a change to save
}

}  // namespace zcgl
