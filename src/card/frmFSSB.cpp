#include "card/frmFSSB.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/InputFilters.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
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

QString Money(const QString& text)
{
    return text.trimmed().isEmpty() ? QString() : QString::number(Val(text), 'f', 2);
}

}  // namespace

QString frmFSSB::AmountText(const QString& quantity, const QString& price)
{
    QString text = QString::number(Val(quantity) * Val(price), 'f', 8);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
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
        box->setMaxLength(limit);
        InstallTextKeyFilter(box);
    }
    for (QLineEdit* box : {txtSL, TxtDJ, txtJE}) {
        box->setMaxLength(15);
        InstallActiveNumKeyPress(box);
    }
    txtJE->setReadOnly(true);
    for (QLineEdit* box : {txtMC, txtGG, txtDW, txtSL, TxtDJ, txtJE, TxtLY})
        InstallSelectAllText(box);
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
    TxtDJ->setText(Money(cells.value(4)));
    txtJE->setText(Money(cells.value(5)));   // after quantity and price: the stored amount shows
    TxtLY->setText(cells.value(6));
}

void frmFSSB::clearFields()
{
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
    return true;
}

QStringList frmFSSB::rowValues() const
{
    QStringList values;
    for (const QLineEdit* box : {txtMC, txtGG, txtDW, txtSL, TxtDJ, txtJE, TxtLY})
        values << box->text().trimmed();
    return values;
}

}  // namespace zcgl
