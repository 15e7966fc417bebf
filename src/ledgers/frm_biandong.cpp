/*
 * Shows one month's change statement as two pairs of item and amount columns side by side. The
 * constructor prepares the grid, then selects the last year and runs cmbYear_Click, which refills
 * the months, takes the first and loads the statement through cmbMonth_Click. A year picked by the
 * user follows the same path, and a picked month enters at its last step. The grid has to be set
 * up before the combos are filled, because filling them ends in a load.
 */
#include "ledgers/frm_biandong.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

#include "common/Fillers.h"
#include "ledgers/AssetTables.h"
#include "platform/DataTable.h"
#include "platform/Twips.h"
#include "print/PrnEngine.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {
QPointer<frm_biandong> loaded;
}

frm_biandong::frm_biandong()
    : LedgerWindow({.caption = QStringLiteral("固定资产总量变动表"), .helpTopic = QStringLiteral("KVELHELP\\总量变动表.htm"),
                    .funId = QStringLiteral("gd03"), .labels = false, .printMenuName = QStringLiteral("m_print"),
                    .queryMenu = false})
{
    loaded = this;
    Label1 = new QLabel(QStringLiteral("会计期                 年                月"), Picture1);
    PlaceControl(Label1, Picture1, QStringLiteral("Label1"), 5200, 60, 3900, 300);
    // The combos sit over the label's runs of blanks.
    const QString before = QStringLiteral("会计期"), gapYear(17, QLatin1Char(' ')), gapMonth(16, QLatin1Char(' '));
    // The combos are placed by measuring the label's own font. If the leading text is 36 wide, a
    // blank 3 and the year sign 12, the year box starts at 36 and is 51 wide, and the month box
    // starts at 36 + 51 + 12 = 99 and is 48 wide. The blank counts 17 and 16 must follow the label
    // text.
    const QFontMetrics metrics(Label1->font());
    cmbYear = new QComboBox(Picture1);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    cmbYear->setGeometry(Label1->x() + metrics.horizontalAdvance(before), Label1->y() - 3,
                         metrics.horizontalAdvance(gapYear), Label1->height() + 6);
    cmbMonth = new QComboBox(Picture1);
    cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
    cmbMonth->setGeometry(cmbYear->x() + cmbYear->width() + metrics.horizontalAdvance(QStringLiteral("年")),
                          cmbYear->y(), metrics.horizontalAdvance(gapMonth), cmbYear->height());
    // Comes after the combos because their height is taken from the label's height before it
    // shrinks to its text.
    Label1->adjustSize();
    PlaceTwips(dt1, 0, 400, 9255, 4455);
    dt1->setCols(4);
    const char* headings[] = {"项目", "金额", "项目", "金额"};
    for (int c = 0; c < 4; ++c) {
        dt1->setHeading(c, QString::fromUtf8(headings[c]));
        // Odd columns hold the amounts and are narrower.
        dt1->setColWidth(c, c % 2 ? 1800 : 3200);
    }
    dt1->setColFormat(1, QStringLiteral("b.00"));
    dt1->setColFormat(3, QStringLiteral("b.00"));
    dt1->setColAlignment(1, 2);
    dt1->setColAlignment(3, 2);

    connect(cmbYear, &QComboBox::textActivated, this, &frm_biandong::cmbYear_Click);
    connect(cmbMonth, &QComboBox::textActivated, this, &frm_biandong::cmbMonth_Click);
    FillYearCombo(cmbYear);
    if (cmbYear->count() > 0) {
        cmbYear->setCurrentIndex(cmbYear->count() - 1);
        // Called directly because textActivated is not sent for an index set in code. Without any
        // year nothing is loaded.
        cmbYear_Click();
    }
}

frm_biandong* frm_biandong::Instance() { return loaded ? loaded.data() : new frm_biandong; }

frm_biandong* frm_biandong::Loaded() { return loaded.data(); }

void frm_biandong::cmbYear_Click()
{
    FillYearMonthCombo(cmbYear->currentText().toInt(), cmbMonth);
    // A year without months stops here, and the grid keeps the rows it has.
    if (cmbMonth->count() == 0)
        return;
    cmbMonth->setCurrentIndex(0);
    // During construction the window is not yet visible, so the focus is left alone.
    if (cmbMonth->isVisible())
        cmbMonth->setFocus();
    cmbMonth_Click();
}

void frm_biandong::cmbMonth_Click() { LoadChangeStatement(); }

void frm_biandong::LoadChangeStatement()
{
    const QString year = cmbYear->currentText(), month = cmbMonth->currentText();
    // Year and month are captured by reference, so ShowRows has to call the loader before it
    // returns.
    ShowRows([&] { return std::optional(zcgl::LoadChangeStatement(year, month)); }, false, false);
}

void frm_biandong::SetHeads(PrintCommand command) const
{
    // Direct printing and preview get heads; other commands clear them. Year 2024 and month 05
    // give "2024年05月".
    const bool heads = command == PrintCommand::Direct || command == PrintCommand::Preview;
    PrnHeadLeft = heads ? QStringLiteral("制表人：") + CurUserName : QString();
    PrnHeadRight = heads ? cmbYear->currentText() + QStringLiteral("年") + cmbMonth->currentText() + QStringLiteral("月")
                         : QString();
}

}  // namespace zcgl
