/*
 * Turns the shared row editor into a window for equipment lines with seven fields, where the
 * amount is computed from quantity and price. Each change of either figure runs AmountText and
 * puts the result in the read-only amount box. An empty amount doubles as the sign that the
 * product is too large, which checkFields reads when the row is saved. The field order is the same
 * in the headings, loadRow and rowValues and has to stay so.
 */
#include "card/frmFSSB.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/InputFilters.h"
#include "platform/AmountEntry.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "platform/VbConvert.h"

namespace zcgl {

namespace {

RowEditorWindow::Traits FssbTraits()
{
    RowEditorWindow::Traits t;
    t.caption = QStringLiteral("附属设备");
    t.helpTopic = QStringLiteral("KVELHELP\\固定资产附属设备.htm");
    t.saveCaption = QStringLiteral("确定(&O)");
    t.headings = {QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("数量"),
                  QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("来源")};
    t.loadAfterDelete = true;
    t.disableSaveInEdit = true;
    t.askBeforeRowChange = true;
    t.quitUnloadsUnmodified = true;
    return t;
}

// Shapes stored figures for display when a row is loaded. A blank stays blank, and text without a
// readable value shows as zero.
QString AmountField(const QString& text)
{
    return text.trimmed().isEmpty() ? QString() : ReadEntry(text, LineLimit).value_or(Money()).toText(2);
}

}  // namespace

// Both factors are whole units of 1 / Money::Scale, so their product carries the scale twice and
// is divided by it once. The product is formed in 128 bits because it can exceed 64 bits before
// the division. For 3 and 2.5 the result is 7.5.
QString frmFSSB::AmountText(const QString& quantity, const QString& price)
{
    // Exact: two kept amounts of 2 decimals multiply to at most 4.
    const __int128 product = __int128(ReadEntry(quantity, LineLimit).value_or(Money()).units())
                             * ReadEntry(price, LineLimit).value_or(Money()).units() / Money::Scale;
    // Must precede the cast to qint64 below. A product equal to the limit is refused as well, in
    // either sign.
    if (product >= __int128(LineLimit) * Money::Scale || product <= -__int128(LineLimit) * Money::Scale)
        return QString();   // beyond the box: Save names it
    QString text = Money::fromUnits(qint64(product)).toText(4);
    // The loop stops at the decimal point, so whole amounts keep their own zeros: 100.0000 becomes
    // 100. here and 100 below.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

frmFSSB::frmFSSB(QWidget* parent) : RowEditorWindow(FssbTraits(), parent)
{
    setObjectName(QStringLiteral("frmFSSB"));
    for (QLineEdit** box : {&txtMC, &txtGG, &txtDW, &txtSL, &TxtDJ, &txtJE, &TxtLY})
        *box = new QLineEdit(Frame1);
    PlaceCaptionedControls(Frame1,
                           {{"名称", txtMC, "txtMC"}, {"规格", txtGG, "txtGG"}, {"单位", txtDW, "txtDW"},
                            {"数量", txtSL, "txtSL"}, {"单价", TxtDJ, "TxtDJ"}, {"金额", txtJE, "txtJE"},
                            {"来源", TxtLY, "TxtLY"}},
                           {120, 600, 780, 2450, 330, 450});
    PlaceTwips(cmdSave, 1900, 3560, 1200, 400);
    // Text fields count their limits in bytes, number fields in characters.
    for (const auto& [box, limit] : {std::pair{txtMC, 20}, {txtGG, 10}, {txtDW, 4}, {TxtLY, 15}}) {
        LimitTyping(box, limit, LimitUnit::Bytes);
        InstallTextKeyFilter(box);
    }
    for (QLineEdit* box : {txtSL, TxtDJ, txtJE}) {
        LimitTyping(box, 15);
        InstallActiveNumKeyPress(box);
    }
    // Read-only stops typing only; setText from code still works, which the computed amount relies
    // on.
    txtJE->setReadOnly(true);
    for (QLineEdit* box : {txtMC, txtGG, txtDW, txtSL, TxtDJ, txtJE, TxtLY})
        InstallSelectAllText(box);
    // Runs on every text change, also while loadRow and clearFields fill the boxes, so both must
    // set the amount after quantity and price.
    const auto amount = [this] { txtJE->setText(AmountText(txtSL->text(), TxtDJ->text())); };
    connect(txtSL, &QLineEdit::textChanged, this, amount);
    connect(TxtDJ, &QLineEdit::textChanged, this, amount);
    finish({txtMC, txtGG, txtDW, txtSL, TxtDJ, txtJE, TxtLY}, txtMC);
}

void frmFSSB::loadRow(const QStringList& cells)
{
    txtMC->setText(cells.value(0));
    txtGG->setText(cells.value(1));
    txtDW->setText(cells.value(2));
    txtSL->setText(cells.value(3));
    TxtDJ->setText(AmountField(cells.value(4)));
    txtJE->setText(AmountField(cells.value(5)));   // after quantity and price: the stored amount shows
    TxtLY->setText(cells.value(6));
}

void frmFSSB::clearFields()
{
    // txtJE has to come after txtSL and TxtDJ: clearing those recomputes the amount, which would
    // otherwise be left showing 0.
    for (QLineEdit* box : {txtMC, txtGG, txtDW, txtSL, TxtDJ, txtJE, TxtLY})
        box->clear();
}

bool frmFSSB::checkFields()
{
    const auto refuse = [this](const QString& text, QLineEdit* box) {
        MsgBox(text, vbExclamation, QString());
        focusIfEnabled(box);
        return false;
    };
    if (txtMC->text().isEmpty())
        return refuse(QStringLiteral("附属设备名称不能为空！"), txtMC);
    if (txtSL->text().isEmpty())
        return refuse(QStringLiteral("附属设备数量不能为空！"), txtSL);
    // Comes before the amount check, so that an unreadable figure is reported under its own name.
    for (const auto& [box, field] : {std::pair{txtSL, QStringLiteral("数量")}, {TxtDJ, QStringLiteral("单价")}})
        if (const auto fault = EntryFault(box->text(), field, LineLimit))
            return refuse(*fault, box);
    // The focus goes to the price because the amount box cannot be typed in.
    if (txtJE->text().isEmpty() && !TxtDJ->text().trimmed().isEmpty())
        return refuse(AmountTooLargeText(QStringLiteral("金额")), TxtDJ);
    return true;
}

QStringList frmFSSB::rowValues() const
{
    // Number fields keep what was typed, full-width forms in ASCII.
    QStringList values;
    // The computed amount is already plain text, so only quantity and price pass through
    // AsciiAmountText.
    for (const QLineEdit* box : {txtMC, txtGG, txtDW, txtSL, TxtDJ, txtJE, TxtLY})
        values << (box == txtSL || box == TxtDJ ? AsciiAmountText(box->text()) : box->text()).trimmed();
    return values;
}

}  // namespace zcgl
