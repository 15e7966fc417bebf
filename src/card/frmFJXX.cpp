#include "card/frmFJXX.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "common/InputFilters.h"
#include "platform/Twips.h"
#include "shell/Rights.h"

namespace zcgl {

namespace {
constexpr int RowPitch = 500;
constexpr int VisibleRows = 6;
}  // namespace

frmFJXX::frmFJXX(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFJXX"));
    setWindowTitle(QStringLiteral("附加信息"));
    picfield = new QWidget(this);
    NameControl(picfield, QStringLiteral("picfield"));
    vsc_field = new QScrollBar(Qt::Vertical, this);
    NameControl(vsc_field, QStringLiteral("vsc_field"));
    vsc_field->hide();
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    NameControl(cmdClose, QStringLiteral("cmdClose"));
    cmdClose->setEnabled(false);
    connect(vsc_field, &QScrollBar::valueChanged, this, &frmFJXX::vsc_field_Change);
    connect(cmdClose, &QPushButton::clicked, this, &frmFJXX::cmdClose_Click);
}

void frmFJXX::SetItems(const std::vector<ExtraItem>& items)
{
    items_ = items;
    qDeleteAll(lblfield);
    qDeleteAll(txtfield);
    lblfield.clear();
    txtfield.clear();
    const int m = int(items.size());
    for (int a = 0; a < m; ++a) {
        auto* lbl = new QLabel(items[a].name + QLatin1Char(':'), picfield);
        PlaceControl(lbl, picfield, ControlName(QStringLiteral("lblfield"), a), 165, a * RowPitch + 60, 1200, 300);
        auto* txt = new QLineEdit(picfield);
        PlaceControl(txt, picfield, ControlName(QStringLiteral("txtfield"), a), 1440, a * RowPitch, 4665, 360);
        txt->setMaxLength(items[a].maxLength);
        InstallTextKeyFilter(txt);   // bytes within the maximum, no quotes, Enter moves on
        InstallSelectAllText(txt);
        connect(txt, &QLineEdit::textChanged, this, [this, a] { txtfield_Change(a); });
        lblfield << lbl;
        txtfield << txt;
        if (a > 0)
            setTabOrder(txtfield[a - 1], txt);
    }
    if (!txtfield.isEmpty())
        setTabOrder(txtfield.last(), cmdClose);
    const int height = m <= VisibleRows ? m * RowPitch : 2950;
    PlaceTwips(picfield, 100, 50, 6000, height);
    vsc_field->setVisible(m > VisibleRows);
    if (m > VisibleRows) {
        PlaceTwips(vsc_field, 6000 + 100, 50, 255, 2900);
        vsc_field->setRange(0, m - VisibleRows);
        vsc_field->setSingleStep(1);
    }
    PlaceTwips(cmdClose, 3000, 50 + height + 200, 975, 420);
    setFixedSize(Px(7065), Px(height + 1300));
    Modified = false;
}

QStringList frmFJXX::Values() const
{
    QStringList out;
    for (const QLineEdit* t : txtfield)
        out << t->text();
    return out;
}

void frmFJXX::SetValues(const QStringList& values)
{
    filling_ = true;
    for (int i = 0; i < txtfield.size(); ++i)
        txtfield[i]->setText(values.value(i));
    filling_ = false;
    Modified = false;
}

void frmFJXX::showEvent(QShowEvent* event)
{
    picfield->setEnabled(editstate);
    for (QLineEdit* t : txtfield)
        t->setReadOnly(IsReadOnly);
    if (!IsReadOnly)
        LockIfReadOnly(this, CurFunId);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void frmFJXX::closeEvent(QCloseEvent* event)
{
    // Typed values stay in the hidden window until the card is saved or another is loaded.
    event->accept();
}

void frmFJXX::vsc_field_Change(int value)
{
    for (int i = 0; i < txtfield.size(); ++i) {
        txtfield[i]->move(txtfield[i]->x(), Px((i - value) * RowPitch));
        lblfield[i]->move(lblfield[i]->x(), Px((i - value) * RowPitch + 60));
    }
}

void frmFJXX::txtfield_Change(int index)
{
    if (filling_)
        return;
    Modified = true;
    cmdClose->setEnabled(true);
    const int m = int(txtfield.size());
    if (index >= 5 && index < m - 1)
        vsc_field->setValue(index - 4);
}

void frmFJXX::cmdClose_Click()
{
    close();
}

}  // namespace zcgl
