/*
 * Lays out the month-table settings dialog in code and turns its controls into the values that
 * open the result window. The constructor builds the controls and selects the last year, which
 * makes cmbYear_Click fill the months. OK passes the grouping code, year and month to the
 * subclass's Accept, while the level is read back through Level and Deepest, as ShowTable does.
 * The dialog is then only hidden, so its selections stay in place while it lives.
 */
#include "ledgers/TableSettingsDialog.h"

#include <QComboBox>
#include <algorithm>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "ledgers/LedgerWindow.h"
#include "platform/Twips.h"
#include "shell/Help.h"

namespace zcgl {

TableSettingsDialog::TableSettingsDialog(const Texts& texts) : QDialog(nullptr)
{
    setWindowTitle(texts.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Px(4530), Px(texts.height) - 30);

    Label2 = new QLabel(QStringLiteral("会计期间：           年        月"), this);
    PlaceControl(Label2, this, QStringLiteral("Label2"), 120, 160, 3100, 300);
    cmbYear = new QComboBox(this);
    PlaceControl(cmbYear, this, QStringLiteral("cmbYear"), 1065, 120, 915, 300);
    cmbMonth = new QComboBox(this);
    PlaceControl(cmbMonth, this, QStringLiteral("cmbMonth"), 2250, 120, 690, 300);

    Frame1 = new QGroupBox(this);
    // The frame grows with texts.height: the default 3180 gives 2490, so it ends at 585 + 2490 =
    // 3075.
    PlaceControl(Frame1, this, QStringLiteral("Frame1"), 120, 585, 3015, texts.height - 690);
    // The position in the array is the grouping code that Flag returns, so the texts must come in
    // that order.
    for (int i = 0; i < 3; ++i) {
        Options[size_t(i)] = new QRadioButton(texts.options[size_t(i)], Frame1);
        PlaceControl(Options[size_t(i)], Frame1, QString::fromLatin1(texts.optionNames[size_t(i)]), 240, 240 + 420 * i, 2600, 300);
    }
    Options[0]->setChecked(true);
    Label1 = new QLabel(texts.levelLabel, Frame1);
    PlaceControl(Label1, Frame1, QStringLiteral("Label1"), 240, 1620, 1000, 300);
    Level1 = new QComboBox(Frame1);
    PlaceControl(Level1, Frame1, texts.levelName, 1300, 1580, 1275, 300);

    auto button = [this](QPushButton*& b, const QString& text, const char* name, int top) {
        b = new QPushButton(text, this);
        // Without this, Enter on a focused button would press it instead of reaching
        // keyPressEvent.
        b->setAutoDefault(false);
        PlaceControl(b, this, QString::fromLatin1(name), 3270, top, 1100, 400);
    };
    button(cmdOk, QStringLiteral("确定(&O)"), "cmdOk", 240);
    button(cmdCancel, QStringLiteral("取消(&C)"), "cmdCancel", 780);
    button(cmdHelp, QStringLiteral("帮助(&H)"), "cmdHelp", 1320);
    cmdHelp->setVisible(false);
    connect(cmdOk, &QPushButton::clicked, this, &TableSettingsDialog::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &TableSettingsDialog::cmdCancel_Click);
    // Copied because the click comes after the constructor, when the texts reference may no longer
    // be valid.
    const QString topic = texts.helpTopic;
    connect(cmdHelp, &QPushButton::clicked, this, [topic] {
        HelpShowContents();
        HelpShowTopic(topic);
    });

    // Entry 0 of ClassCodeLens serves as the number of levels.
    for (int level = 1; level <= ClassCodeLens[0]; ++level) Level1->addItem(QString::number(level));
    Level1->setCurrentIndex(Level1->count() > 0 ? 0 : -1);
    // Connected before the last year is selected, so that selecting it also fills the months.
    connect(cmbYear, &QComboBox::currentTextChanged, this, &TableSettingsDialog::cmbYear_Click);
    FillYearCombo(cmbYear);
    if (cmbYear->count() > 0)
        cmbYear->setCurrentIndex(cmbYear->count() - 1);
}

void TableSettingsDialog::cmbYear_Click()
{
    FillYearMonthCombo(cmbYear->currentText().toInt(), cmbMonth);
    if (cmbMonth->count() > 0)
        cmbMonth->setCurrentIndex(0);
}

int TableSettingsDialog::Flag() const
{
    for (int i = 0; i < 3; ++i)
        if (Options[size_t(i)]->isChecked())
            return i;
    return -1;
}

// The third entry has index 2 and gives level 3; an empty list has index -1 and gives 1.
int TableSettingsDialog::Level() const { return std::max(Level1->currentIndex(), 0) + 1; }

// An empty list counts as deepest too, since -1 equals 0 - 1.
bool TableSettingsDialog::Deepest() const { return Level1->currentIndex() == Level1->count() - 1; }

QString TableSettingsDialog::Year() const { return cmbYear->currentText(); }

QString TableSettingsDialog::Month() const { return cmbMonth->currentText(); }

void TableSettingsDialog::cmdOk_Click()
{
    const int flag = Flag();
    if (flag < 0)
        return;
    Accept(flag, Year(), Month());
    hide();
}

// Escape ends here as well, because QDialog turns it into reject().
void TableSettingsDialog::cmdCancel_Click() { CancelSettings(this, FirstFlag); }

void TableSettingsDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        focusNextChild();
    else
        QDialog::keyPressEvent(e);
}

}  // namespace zcgl
