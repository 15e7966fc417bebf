/*
 * Turns the user's edits on the card form into the figures that depend on them. fieldEdited gets
 * the name of the edited box and runs one step; the steps lead from price and original value on to
 * current value, net value and salvage, and finish in CalcDecFields, which refreshes the monthly
 * figures. Boxes written through setText are marked in edits_, which FormValues reads to tell the
 * edited columns. The grid handlers decide which cells may be typed in, check amounts and add
 * rows, while filling_ keeps them from reacting to cells the code writes itself.
 */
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

// Hidden columns are skipped, so a row with only hidden values counts as empty. A number column
// counts as empty when its value is 0, so "0.00" does not fill a row.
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

// Each step runs on the user's own edit of its source (fieldEdited) and sets only the boxes
// derived from it, never the box being typed; what it sets counts as edited with its source,
// even where the box already showed it.
void frmKVEL::setText(QLineEdit* box, const QString& text)
{
    edits_.mark(box->objectName());
    // An equal text is not set again, because QLineEdit::setText would reset the cursor position
    // and the undo history.
    if (box->text() != text)
        box->setText(text);
}

void frmKVEL::markModified()
{
    card_modified = true;
}

bool frmKVEL::workload() const
{
    // The method is the index in cboZJ, so the order of its items has to match both DeprMethods
    // and the Workload constant.
    return cboZJ->currentIndex() == Workload;
}

QString frmKVEL::deptCode() const
{
    // fillLists builds each item as dept_id, a space and dept_name; the code is taken back out of
    // that text.
    return CodeOfItem(cboDept->currentText());
}

void frmKVEL::fieldEdited(const QString& field)
{
    markModified();
    // A name that matches none of the boxes below still marks the card modified but runs no step.
    const QObject* box = findChild<QObject*>(field);
    if (box == txtCode2)
        classLookup();
    else if (box == TxtDj)
        amountStep();
    else if (box == Txt_value)
        value0Change();
    else if (box == txtdec)
        netValueStep();
    else if (box == txtCZ)
        salvageChange();
    else if (box == txtCZL)
        ratioChange();
    else if (box == cboZJ)
        methodPicked();
    else if (box == cboDept)
        deptClick();
    else if (box == txtyear || box == Txtmonth || box == TxtZnum || box == Txtlnum)
        CalcDecFields();
}

// The monthly rate and amount only show what the figures give: nothing of them is stored
// but a workload unit, which this leaves alone.
void frmKVEL::CalcDecFields()
{
    CardForm f = FormValues();
    // The zcgl:: prefix is needed: without it the name would find this member, which takes no
    // arguments. The function works on a copy of the form's values, and just the two unit texts
    // are taken back.
    zcgl::CalcDecFields(f, CurYear, CurMonth);
    TxtZJunit->setText(f.zjUnit);
    if (!workload())
        TxtnumUnit->setText(f.numUnit);
}

void frmKVEL::amountStep()
{
    // value0Change is not run for this new value, since it would work out the price again and
    // overwrite what the user is typing.
    setText(Txt_value, AmountOf(txt_num->text(), TxtDj->text()));
    TxtJe->setText(Txt_value->text());
    monthValueStep();
}

void frmKVEL::priceLeave()
{
    setText(TxtDj, KeptEntryText(TxtDj->text()));
}

void frmKVEL::value0Change()
{
    TxtJe->setText(Txt_value->text());
    monthValueStep();
    const auto value = BoxAmount(Txt_value->text()), quantity = BoxAmount(txt_num->text());
    // The price is rounded to two decimals: 100 over a quantity of 3 gives 33.33. The value is not
    // recomputed from it, as 3 times 33.33 would turn the typed 100 into 99.99. A zero quantity
    // leaves the price alone.
    if (value && quantity && !quantity->isZero())
        setText(TxtDj, (*value / quantity->toDouble()).round2().toText(2));
}

void frmKVEL::value0Leave()
{
    if (!Txt_value->text().isEmpty())
        setText(Txt_value, KeptEntryText(Txt_value->text()));
    TxtJe->setText(Txt_value->text());
}

// The current value follows the original one; the salvage follows at the ratio shown whole.
void frmKVEL::monthValueStep()
{
    // This comes first because the net value and the salvage below are both worked out from
    // txt_month_value.
    setText(txt_month_value, CurrentValueOf(Txt_value->text(), SumValueChange(fCard)));
    netValueStep();
    txtCZ->setText(SalvageOf(txtCZL->text(), txt_month_value->text()));
    CalcDecFields();
}

void frmKVEL::netValueStep()
{
    txt_zj_value->setText(NetValueOf(txt_month_value->text(), txtdec->text(), TxtLjDec->text()));
}

void frmKVEL::salvageChange()
{
    // When no ratio can be given, the ratio box keeps its text. The salvage is not worked out
    // again from the rounded ratio, so it stays as typed.
    if (const auto ratio = RatioOf(txtCZ->text(), txt_month_value->text()))
        setText(txtCZL, *ratio);
    CalcDecFields();
}

void frmKVEL::ratioChange()
{
    txtCZ->setText(SalvageOf(txtCZL->text(), txt_month_value->text()));
    CalcDecFields();
}

// The labels and boxes the method shows; it runs whoever set the method.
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
    // TxtZnum's enabled state tells whether the card is open for editing, as the Enable methods
    // switch it together with the other boxes.
    TxtnumUnit->setEnabled(w && TxtZnum->isEnabled());
}

// A method picked anew starts its own figures.
void frmKVEL::methodPicked()
{
    if (workload()) {
        // Under the other methods this box shows the computed monthly amount. It has to be emptied
        // here, because CalcDecFields leaves it alone for workload and the old amount would pass
        // for a unit.
        setText(TxtnumUnit, QString());
        TxtZJunit->clear();
    } else {
        setText(TxtZnum, QString());
        setText(Txtlnum, QStringLiteral("0"));
    }
    CalcDecFields();
}

// The class gives its unit, salvage ratio and method.
void frmKVEL::classLookup()
{
    const QString text = txtCode2->text();
    fCode = text.trimmed();
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from fix_code where code=?"), {text});
    if (!rs.Eof()) {
        setText(TxtUnit, rs.value("unit").toString());
        setText(txtCZL, PlainNumberText(rs.value("salvage_ratio").toDouble()));
        const int method = int(DeprMethods.indexOf(rs.value("dec_method").toString().trimmed()));
        // A method not in DeprMethods gives -1 and keeps the current one. An unchanged method is
        // skipped too, since methodPicked would wipe the figures already entered for it.
        if (method >= 0 && method != cboZJ->currentIndex()) {
            edits_.mark(cboZJ->objectName());
            cboZJ->setCurrentIndex(method);
            methodPicked();
        }
        ratioChange();
    }
    rs.Close();
    if (txt_num->text().isEmpty()) {
        setText(txt_num, QStringLiteral("1"));
        amountStep();
    }
    showClassName();
    // With CardNoType 1 the number is proposed anew on a class change, as deptClick does for type
    // 2. FillNewCardNo itself returns early while editstate is "m".
    if (!CardManualNo && CardNoType == 1)
        FillNewCardNo();
}

void frmKVEL::showClassName()
{
    bool hasSub = false;
    QString method;
    double ratio = 0;
    // The method and ratio arguments are dropped, so showing a stored card does not replace its
    // own.
    lblName2->setText(GetClassInfo(fCode, hasSub, method, ratio));
}

void frmKVEL::deptClick()
{
    if (!CardManualNo && CardNoType == 2)
        FillNewCardNo();
}

void frmKVEL::pickClass()
{
    if (!FormRegistry::ShowRegisteredModal(QStringLiteral("frmCode1")))
        return;
    // The pick comes back in shared variables, copied first so that nothing run below can change
    // them.
    const QString code = PickedCode;
    const QString name = PickedName;
    txtCode2->setFocus();
    if (code.isEmpty())
        return;
    // A pick is the user's edit of the class as much as typing it.
    setText(txtCode2, code);
    fieldEdited(txtCode2->objectName());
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
    // The money cell is computed by attAfterEdit from amount and price, so it is not typed.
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
    // The cell is read again after the checks: a refused entry has been cleared by now and adds no
    // row. Otherwise filling the last row adds a blank one below it.
    if (row == grid->Rows() - 1 && !grid->TextMatrix(row, col).isEmpty()) {
        filling_ = true;
        grid->setRows(grid->Rows() + 1);
        filling_ = false;
    }
}

// Returns false when the entry was refused and its cell cleared; columns that hold no numbers pass
// unchecked.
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
    // Two factors within LineLimit can still have a product beyond it; the cell just edited is
    // then the one cleared.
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
    // Clearing under filling_ keeps gridCellChanged out, so the line mark and the modified flag
    // are set by hand below.
    filling_ = true;
    grid->setTextMatrix(row, col, QString());
    filling_ = false;
    (grid == VSFlexGrid1 ? attLines_ : repairLines_)->mark(row, col);
    if (grid == VSFlexGrid1)
        attAfterEdit(row, col);
    else
        repair_modified = true;   // an emptied repair cell is a change to save
}

}  // namespace zcgl
