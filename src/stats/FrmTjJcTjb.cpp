/*
 * Shows the sheet of one county unit for a year, chosen through province, city and county lists.
 * Each list refills the next one down, and the change of the county list finally fills the sheet.
 * fillUnits drives this chain by selecting the first item after a silent rebuild. While the year
 * list is marked busy the chain still runs, but FillJcTjbSheet returns without filling.
 */
#include "stats/FrmTjJcTjb.h"

#include <QComboBox>
#include <QLabel>

#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "platform/CellView.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "stats/StatAnalysis.h"
#include "stats/StatRows.h"

namespace zcgl {

using namespace stats;

FrmTjJcTjb::FrmTjJcTjb(QWidget* parent)
    : StatSheetFrame(QStringLiteral("FrmTjJcTjb"), QStringLiteral("基层工会资产统计表"), parent)
{
    QLabel *lblSheng = nullptr, *lblShi = nullptr, *lblXian = nullptr;
    cboSheng_ = addList("CboSheng", "LblSheng", QStringLiteral("省"), &lblSheng);
    cboShi_ = addList("CboShi", "LblShi", QStringLiteral("市"), &lblShi);
    cboXian_ = addList("CboXian", "LblXian", QStringLiteral("县"), &lblXian);
    cell1_ = new CellView(this);
    NameControl(cell1_, "Cell1");
    cell1_->setEditable(false);
    setBody(cell1_);
    connect(cboSheng_, &QComboBox::currentIndexChanged, this, [this] { CboSheng_Click(); });
    connect(cboShi_, &QComboBox::currentIndexChanged, this, [this] { CboShi_Click(); });
    connect(cboXian_, &QComboBox::currentIndexChanged, this, [this] { FillJcTjbSheet(); });
    connect(CboYear(), &QComboBox::currentIndexChanged, this, [this] {
        if (!busy(CboYear()))
            FillJcTjbSheet();
    });
    const int level = RegionLevel(OwnUnitCode);
    for (QWidget* w : std::initializer_list<QWidget*>{lblSheng, cboSheng_})
        w->setVisible(level == 0);
    for (QWidget* w : std::initializer_list<QWidget*>{lblShi, cboShi_})
        w->setVisible(level <= 1);
    for (QWidget* w : std::initializer_list<QWidget*>{lblXian, cboXian_})
        w->setVisible(level <= 2);
    {
        // the units are chosen before the year, which then fills once
        Busy hold(CboYear());
        switch (level) {
        case 0: fillUnits(cboSheng_, 1, QString(), true); break;
        case 1: fillUnits(cboShi_, 2, OwnUnitCode.left(2), true); break;
        case 2: fillUnits(cboXian_, 3, OwnUnitCode.left(4), true); break;
        default:
            // Such a unit has nothing below it to choose, so its own code and name become the only
            // item. No signal is needed, as the constructor fills the sheet right after.
            cboXian_->blockSignals(true);
            cboXian_->addItem(OwnUnitCode + u' ' + StripStarMark(OwnUnitName));
            cboXian_->blockSignals(false);
            break;
        }
    }
    FillJcTjbSheet();
}

void FrmTjJcTjb::fillUnits(QComboBox* list, int level, const QString& prefix, bool blankFirst)
{
    list->blockSignals(true);
    list->clear();
    if (blankFirst)
        list->addItem(QString());
    guard([&] { list->addItems(RegionItems(ZcQkTable(), level, prefix)); });
    // With the index at -1 before the signals return, selecting item 0 is certain to be a change
    // and so runs the list's handler.
    list->setCurrentIndex(-1);
    list->blockSignals(false);
    // An empty list cannot change its index, so the next step is called by hand. The province list
    // cannot get here, as it is filled with a leading blank.
    if (list->count() > 0)
        list->setCurrentIndex(0);
    else if (list == cboShi_)
        CboShi_Click();   // the province's counties directly
    else if (list == cboXian_)
        FillJcTjbSheet();   // no county: no earlier county's figures stay
}

void FrmTjJcTjb::CboSheng_Click()
{
    const QString code = CodeOfItem(cboSheng_->currentText());
    // For a municipality the city list holds a single blank, set without signals so that
    // CboShi_Click does not fill the counties a second time.
    if (IsMunicipality(code)) {
        cboShi_->blockSignals(true);
        cboShi_->clear();
        cboShi_->addItem(QString());
        cboShi_->blockSignals(false);
        fillUnits(cboXian_, 3, code.left(2), false);
    } else {
        fillUnits(cboShi_, 2, code.left(2), false);
    }
}

void FrmTjJcTjb::CboShi_Click()
{
    QString prefix = CodeOfItem(cboShi_->currentText()).left(4);
    // Without a city, two characters of the province are used, or of the own code when no province
    // is chosen. A level 1 unit, whose city list starts on a blank, thus begins with all counties
    // under its own prefix.
    if (prefix.isEmpty())
        prefix = (cboSheng_->currentText().trimmed().isEmpty() ? OwnUnitCode : CodeOfItem(cboSheng_->currentText())).left(2);
    fillUnits(cboXian_, 3, prefix, false);
}

void FrmTjJcTjb::FillJcTjbSheet()
{
    if (busy(CboYear()))
        return;
    bool opened = true;
    // The county item alone decides whose figures are laid in; with an empty list its text is
    // empty.
    guard([&] { opened = stats::FillJcTjbSheet(cell1_->Book(), CodeOfItem(cboXian_->currentText()), Year()); });
    if (!opened)
        MsgBox(cell1_->Book().ErrorText(), vbExclamation, QStringLiteral("提示信息"));
    cell1_->Redraw();
}

void FrmTjJcTjb::PrintJcTjb(int mode)
{
    printCell(cell1_, mode);
}

}  // namespace zcgl
