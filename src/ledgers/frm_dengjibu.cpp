/*
 * Collects a class code range and a month range for the asset register and opens its result
 * window. The combo handlers refill the months when a year changes and move the end up when it
 * falls before the start. An index set in code does not send the activated signal, so choose()
 * sets an entry and then runs the handler itself. OK turns the controls into a RegisterChoice, has
 * the result window load its rows and hides the dialog only if that succeeds.
 */
#include "ledgers/frm_dengjibu.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "codes/frmCode1.h"
#include "common/Fillers.h"
#include "common/InputFilters.h"
#include "common/PickerResult.h"
#include "ledgers/frm_dengjibu1.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "shell/Help.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {
QPointer<frm_dengjibu> loaded;
}

frm_dengjibu::frm_dengjibu()
{
    loaded = this;
    setWindowTitle(QStringLiteral("固定资产登记簿设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Px(4800), Px(2900));

    Frame1 = new QGroupBox(QStringLiteral("类别代码"), this);
    PlaceControl(Frame1, this, QStringLiteral("Frame1"), 120, 60, 4560, 750);
    auto* codeLabel = new QLabel(QStringLiteral("从                   到"), Frame1);
    PlaceTwips(codeLabel, 150, 330, 2000, 300);
    // The pointers are passed by reference so that the lambda can fill the members. The value of
    // which tells cmdCode_Click which box receives the picked code.
    auto codeLine = [this](int left, QLineEdit*& box, const char* boxName, QToolButton*& button, const char* buttonName,
                           int which) {
        box = new QLineEdit(Frame1);
        LimitTyping(box, 9, LimitUnit::Bytes);
        PlaceControl(box, Frame1, QString::fromLatin1(boxName), left, 290, 1350, 330);
        InstallTextKeyFilter(box);
        InstallSelectAllText(box);
        button = new QToolButton(Frame1);
        button->setText(QStringLiteral("…"));
        // The box is 1350 wide, so an offset of 1360 leaves a gap of 10: the first button stands
        // at 450 + 1360 = 1810.
        PlaceControl(button, Frame1, QString::fromLatin1(buttonName), left + 1360, 290, 330, 330);
        connect(button, &QToolButton::clicked, this, [this, which] { cmdCode_Click(which); });
    };
    codeLine(450, txtCode1, "txtCode1", cmdCode1, "cmdCode1", 1);
    codeLine(2500, txtCode2, "txtCode2", cmdCode2, "cmdCode2", 2);

    Frame3 = new QGroupBox(QStringLiteral("会计期"), this);
    PlaceControl(Frame3, this, QStringLiteral("Frame3"), 120, 900, 4560, 1200);
    auto periodLine = [this](int top, const QString& text, QComboBox*& year, const char* yearName, QComboBox*& month,
                             const char* monthName) {
        auto* label = new QLabel(text, Frame3);
        PlaceTwips(label, 150, top + 40, 4000, 300);
        year = new QComboBox(Frame3);
        PlaceControl(year, Frame3, QString::fromLatin1(yearName), 450, top, 1200, 330);
        month = new QComboBox(Frame3);
        PlaceControl(month, Frame3, QString::fromLatin1(monthName), 2200, top, 900, 330);
    };
    periodLine(300, QStringLiteral("从                  年                  月"), cmbSYear, "cmbSYear", cmbSMonth, "cmbSMonth");
    periodLine(720, QStringLiteral("至                  年                  月"), cmbEYear, "cmbEYear", cmbEMonth, "cmbEMonth");
    for (QComboBox* month : {cmbSMonth, cmbEMonth}) InstallEnterToTab(month);
    FillYearCombo(cmbSYear);
    FillYearCombo(cmbEYear);
    // The period boxes open on the whole life of the account set, what OK takes for empty boxes.
    cmbSYear->setCurrentIndex(cmbSYear->findText(QString::number(StartYear)));
    // With no end year selected, its text sorts before the start year, so the call below moves the
    // end year to the start year and fills both month lists.
    cmbEYear->setCurrentIndex(-1);
    cmbSYear_Click();
    // The year must come before the month, because choosing a year resets the month to its first
    // entry. With a start in 2020 and a current period of 2024/05, the end goes from empty to
    // 2020, then to 2024 with its first month, and last to month 05.
    choose(cmbEYear, CurYear);
    choose(cmbEMonth, CurMonth);
    // Connected only now; the calls above have already run the handlers by hand.
    connect(cmbSYear, &QComboBox::activated, this, &frm_dengjibu::cmbSYear_Click);
    connect(cmbEYear, &QComboBox::activated, this, &frm_dengjibu::cmbEYear_Click);
    connect(cmbSMonth, &QComboBox::activated, this, &frm_dengjibu::cmbMonth_Click);
    connect(cmbEMonth, &QComboBox::activated, this, &frm_dengjibu::cmbMonth_Click);

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdHelp = new QPushButton(QStringLiteral("帮助(&H)"), this);
    for (QPushButton* b : {cmdOK, cmdCancel, cmdHelp}) b->setAutoDefault(false);
    PlaceControl(cmdOK, this, QStringLiteral("cmdOK"), 1000, 2250, 1100, 400);
    PlaceControl(cmdCancel, this, QStringLiteral("cmdCancel"), 2700, 2250, 1100, 400);
    PlaceControl(cmdHelp, this, QStringLiteral("cmdHelp"), 3600, 2250, 1100, 400);
    cmdHelp->hide();
    connect(cmdOK, &QPushButton::clicked, this, &frm_dengjibu::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frm_dengjibu::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [] { HelpShowPage(QStringLiteral("KVELHELP\\登记簿.htm")); });
}

frm_dengjibu* frm_dengjibu::Instance() { return loaded ? loaded.data() : new frm_dengjibu; }

frm_dengjibu* frm_dengjibu::Loaded() { return loaded.data(); }

// Selects the entry with this text and runs the handler that goes with the combo. A text not in
// the list gives index -1, an empty box, and the handler still runs. The start year has no branch
// here, so passing cmbSYear would leave its months as they were.
void frm_dengjibu::choose(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text));
    if (combo == cmbEYear)
        cmbEYear_Click();
    else if (combo == cmbSMonth || combo == cmbEMonth)
        cmbMonth_Click();
}

// Texts compare as texts; an empty one sorts first.
void frm_dengjibu::cmbSYear_Click()
{
    // Comparing as texts gives the right order only for equal lengths: "2019" sorts before "2020",
    // but "9" sorts after "10". The end year is moved before the start months are refilled, so
    // that the month check at the end sees the new years.
    if (cmbEYear->currentText() < cmbSYear->currentText())
        choose(cmbEYear, cmbSYear->currentText());
    FillYearMonthCombo(cmbSYear->currentText().toInt(), cmbSMonth);
    if (cmbSMonth->count() > 0)
        choose(cmbSMonth, cmbSMonth->itemText(0));
}

void frm_dengjibu::cmbEYear_Click()
{
    if (cmbEYear->currentText() < cmbSYear->currentText()) {
        // Set directly rather than through choose, which would enter this handler again.
        cmbEYear->setCurrentIndex(cmbEYear->findText(cmbSYear->currentText()));
    }
    FillYearMonthCombo(cmbEYear->currentText().toInt(), cmbEMonth);
    // Going through choose also runs the month check. With a start of 2023/06 and 2023 picked as
    // end year, the end month first becomes 01 and is then raised to 06.
    if (cmbEMonth->count() > 0)
        choose(cmbEMonth, cmbEMonth->itemText(0));
}

void frm_dengjibu::cmbMonth_Click()
{
    // With a later end year the order of the months does not matter: 2022/11 to 2023/02 is a
    // proper range.
    if (cmbEYear->currentText() > cmbSYear->currentText())
        return;
    // It is the end month that gives way, whichever box was changed: a start of 08 against an end
    // of 05 makes both 08.
    if (cmbEMonth->currentText() < cmbSMonth->currentText())
        cmbEMonth->setCurrentIndex(cmbEMonth->findText(cmbSMonth->currentText()));
}

void frm_dengjibu::cmdCode_Click(int which)
{
    ShowModal(&frmCode1::Instance());
    // An empty PickedCode leaves the box as it was.
    if (!PickedCode.isEmpty())
        (which == 1 ? txtCode1 : txtCode2)->setText(PickedCode);
}

RegisterChoice frm_dengjibu::Choice() const
{
    // Each empty box is replaced on its own by the matching bound of the account set, the start
    // period or the current one. The class codes have no such default and go out as empty text.
    auto orDefault = [](const QComboBox* combo, const QString& fallback) {
        return combo->currentText().isEmpty() ? fallback : combo->currentText();
    };
    return {orDefault(cmbSYear, QString::number(StartYear)), orDefault(cmbSMonth, StartMonth),
            orDefault(cmbEYear, CurYear), orDefault(cmbEMonth, CurMonth), txtCode1->text().trimmed(),
            txtCode2->text().trimmed()};
}

void frm_dengjibu::cmdOK_Click()
{
    const RegisterChoice choice = Choice();
    frm_dengjibu1* window = frm_dengjibu1::Instance();
    // On failure the dialog stays open with its entries, so the user can change them and press OK
    // again.
    if (!window->ShowRows([&choice] { return ComputeRegister(choice); }))
        return;
    window->setWindowTitle(QStringLiteral("固定资产登记簿"));
    window->showMaximized();
    window->raise();
    window->activateWindow();
    // Hidden rather than closed, because closing would delete the dialog and its entries.
    hide();
}

void frm_dengjibu::cmdCancel_Click() { CancelSettings(this, FirstFlag); }

}  // namespace zcgl
