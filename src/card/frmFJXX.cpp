/*
 * Builds one label and one text box per item and passes the texts in and out as a list in item
 * order. SetItems comes first, since it creates the boxes that SetValues fills and Values reads.
 * Typing sets Modified, enables the close button and may scroll the rows, while a fill by
 * SetValues raises filling_ so that none of this happens. The edit and read-only flags take effect
 * when the window is shown.
 */
#include "card/frmFJXX.h"

#include <QCloseEvent>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "common/InputFilters.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "shell/Rights.h"

namespace zcgl {

namespace {
constexpr int RowPitch = 500;
constexpr int VisibleRows = 6;
constexpr int BoxLeft = 1440;
constexpr int BoxWidth = 4665;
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
    // qDeleteAll frees the widgets but leaves their pointers in the lists, and the scroll and
    // change handlers walk these lists.
    lblfield.clear();
    txtfield.clear();
    const int m = int(items.size());
    // Rows as designed, or taller where the font needs it: a box and its label whole in any font.
    const int boxHeight = std::max(Px(360), QLineEdit().sizeHint().height());
    // The gap below a box stays at 500 - 360 = 140 twips when a large font makes the box taller.
    rowPitch_ = std::max(Px(RowPitch), boxHeight + Px(RowPitch - 360));
    for (int a = 0; a < m; ++a) {
        auto* lbl = new QLabel(items[a].name + QLatin1Char(':'), picfield);
        NameControl(lbl, QStringLiteral("lblfield"), a);
        const int labelHeight = std::max(Px(300), lbl->sizeHint().height());
        lbl->setGeometry(Px(165), a * rowPitch_ + (boxHeight - labelHeight) / 2, Px(BoxLeft - 165 - 30), labelHeight);
        auto* txt = new QLineEdit(picfield);
        NameControl(txt, QStringLiteral("txtfield"), a);
        txt->setGeometry(Px(BoxLeft), a * rowPitch_, Px(BoxWidth), boxHeight);
        LimitTyping(txt, items[a].maxLength, LimitUnit::Bytes);
        InstallTextKeyFilter(txt);   // bytes within the maximum, no quotes, Enter moves on
        InstallSelectAllText(txt);
        // The row index is captured by value. It stays right after a rebuild because deleting a
        // box also ends its connection.
        connect(txt, &QLineEdit::textChanged, this, [this, a] { txtfield_Change(a); });
        lblfield << lbl;
        txtfield << txt;
        if (a > 0)
            setTabOrder(txtfield[a - 1], txt);
    }
    if (!txtfield.isEmpty())
        setTabOrder(txtfield.last(), cmdClose);
    // The area holds the boxes whole, the scroll bar beside it.
    const int areaWidth = Px(BoxLeft + BoxWidth);
    // Up to six rows get their exact height. A longer list shows 2950 / 500 = 5.9 rows, the same
    // share at any row pitch.
    const int height = m <= VisibleRows ? m * rowPitch_ : rowPitch_ * 2950 / RowPitch;
    picfield->setGeometry(Px(100), Px(50), areaWidth, height);
    vsc_field->setVisible(m > VisibleRows);
    if (m > VisibleRows) {
        vsc_field->setGeometry(Px(100) + areaWidth, Px(50), Px(255), height - Px(50));
        // The scroll value counts rows, not pixels: with 9 items it runs from 0 to 3, and at 3 the
        // row with index 3 is at the top.
        vsc_field->setRange(0, m - VisibleRows);
        vsc_field->setSingleStep(1);
    }
    const int buttonHeight = std::max(Px(420), cmdClose->sizeHint().height());
    cmdClose->setGeometry(Px(3000), Px(50) + height + Px(200), Px(975), buttonHeight);
    setFixedSize(Px(7065), height + Px(1300) + buttonHeight - Px(420));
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
    // A list shorter than the boxes yields empty text for the rest, so no old text remains in
    // them.
    for (int i = 0; i < txtfield.size(); ++i)
        txtfield[i]->setText(values.value(i));
    filling_ = false;
    Modified = false;
}

void frmFJXX::showEvent(QShowEvent* event)
{
    // A disabled panel takes no input at all, while read-only boxes still let their text be
    // selected and copied.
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

// Positions come from the row index and the scroll value, not from the previous position, so
// scrolling adds no drift. At value 2, row 5 lies at 3 * rowPitch_ and row 0 above the panel.
void frmFJXX::vsc_field_Change(int value)
{
    for (int i = 0; i < txtfield.size(); ++i) {
        txtfield[i]->move(txtfield[i]->x(), (i - value) * rowPitch_);
        lblfield[i]->move(lblfield[i]->x(), txtfield[i]->y() + (txtfield[i]->height() - lblfield[i]->height()) / 2);
    }
}

void frmFJXX::txtfield_Change(int index)
{
    if (filling_)
        return;
    Modified = true;
    cmdClose->setEnabled(true);
    const int m = int(txtfield.size());
    // Puts the edited box fifth from the top so that the next one is in view: index 7 of 10
    // scrolls to 3. With six items or fewer the condition cannot hold.
    if (index >= 5 && index < m - 1)
        vsc_field->setValue(index - 4);
}

void frmFJXX::cmdClose_Click()
{
    close();
}

}  // namespace zcgl
