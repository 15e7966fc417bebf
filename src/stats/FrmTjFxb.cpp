/*
 * Fills one grid with an analysis chosen by kind, year and region. A kind with an empty stem gets
 * the two-row title registration layout, the others a plain eight-column one, so LoadFxb lays out
 * the grid anew before each load. A province choice refills the city list, whose own change then
 * triggers the load. A change of kind or year loads directly and also renews the print object.
 */
#include "stats/FrmTjFxb.h"

#include <QComboBox>
#include <QLabel>

#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "print/ClsCellPrint.h"
#include "shell/LoginState.h"
#include "stats/StatAnalysis.h"
#include "stats/StatRows.h"

namespace zcgl {

using namespace stats;

namespace {
const QString Caption = QStringLiteral("资产情况分析表");
}

FrmTjFxb::FrmTjFxb(QWidget* parent) : StatSheetFrame(QStringLiteral("FrmTjFxb"), Caption, parent)
{
    cboZcLb_ = addList("CboZcLb", "LblZcLb", QString());
    cboSheng_ = addList("CboSheng", "LblSheng", QStringLiteral("省"), &lblSheng_);
    cboShi_ = addList("CboShi", "LblShi", QStringLiteral("市"), &lblShi_);
    vfgSj_ = makeGrid("VfgSj");
    // The kind list is still empty, so its index is -1 and this gives just a bare grid without
    // headings.
    InitFxbGrid();
    {
        Busy hold(cboSheng_);
        cboSheng_->addItem(AllItem);
        cboSheng_->addItems(RegionItems(ZcQkTable(), 1));
        cboSheng_->setCurrentIndex(0);
    }
    {
        Busy hold(cboShi_);
        cboShi_->addItem(AllItem);
        // Lists at or above the own unit's level are hidden but keep their first item, because
        // Region reads the text of both. A level 0 unit gets its cities only once a province is
        // picked.
        const int level = RegionLevel(OwnUnitCode);
        if (level == 1)
            cboShi_->addItems(RegionItems(ZcQkTable(), 2, OwnUnitCode.left(2)));
        if (level >= 1) {
            lblSheng_->setVisible(false);
            cboSheng_->setVisible(false);
        }
        if (level >= 2) {
            lblShi_->setVisible(false);
            cboShi_->setVisible(false);
        }
        cboShi_->setCurrentIndex(0);
    }
    connect(cboZcLb_, &QComboBox::currentIndexChanged, this, [this] { CboZcLb_Click(); });
    connect(CboYear(), &QComboBox::currentIndexChanged, this, [this] { CboZcLb_Click(); });
    connect(cboSheng_, &QComboBox::currentIndexChanged, this, [this] { CboSheng_Click(); });
    connect(cboShi_, &QComboBox::currentIndexChanged, this, [this] { CboShi_Click(); });
    {
        Busy hold(cboZcLb_);
        for (const FxbKind& k : FxbKinds())
            cboZcLb_->addItem(k.text);
        // Adding the first item had already made index 0 current. Going back to -1 while the
        // signal is ignored makes the step to 0 below a real change, which runs CboZcLb_Click once
        // for the first load.
        cboZcLb_->setCurrentIndex(-1);
    }
    cboZcLb_->setCurrentIndex(0);
}

// Defined here because the unique_ptr member needs the complete ClsCellPrint to delete it, and the
// header only declares that class.
FrmTjFxb::~FrmTjFxb() = default;

QString FrmTjFxb::Region() const
{
    return ChosenRegion(cboSheng_->currentText(), cboShi_->currentText());
}

void FrmTjFxb::InitFxbGrid()
{
    const int kind = cboZcLb_->currentIndex();
    const bool titles = kind >= 0 && FxbKinds()[kind].stem.isEmpty();
    vfgSj_->clearSpans();
    vfgSj_->setFixedCols(0);
    // The fixed count drops to 0 before the row count changes and is raised afterwards, so it
    // never exceeds the rows there are.
    vfgSj_->setFixedRows(0);
    vfgSj_->setRows(titles ? 2 : 1);
    vfgSj_->setFixedRows(titles ? 2 : 1);
    vfgSj_->setCols(titles ? 11 : 8);
    for (int c = 0; c < vfgSj_->Cols(); ++c) {
        vfgSj_->setColWidth(c, c == 0 ? 600 : c == 1 ? 2000 : 1400);
        vfgSj_->setColFormat(c, QString());
        vfgSj_->setTextMatrix(0, c, QString());
    }
    vfgSj_->setRowHeight(0, Px(400));
    if (kind < 0)
        return;
    if (titles) {
        const QStringList groups{QStringLiteral("非经营性资产"), QStringLiteral("经营性资产"), QStringLiteral("合计")};
        const QStringList parts{QStringLiteral("实有产权"), QStringLiteral("登记产权"), QStringLiteral("登记率(%)")};
        for (int r = 0; r < 2; ++r) {
            vfgSj_->setTextMatrix(r, 0, QStringLiteral("序号"));
            vfgSj_->setTextMatrix(r, 1, QStringLiteral("单位"));
        }
        for (int c = 2; c < 11; ++c) {
            // Three groups of three columns follow the two leading ones: column 5 gives (5-2)/3 =
            // 1 and (5-2)%3 = 0, the second group's first part. Columns 4, 7 and 10 are therefore
            // the rates.
            vfgSj_->setTextMatrix(0, c, groups[(c - 2) / 3]);
            vfgSj_->setTextMatrix(1, c, parts[(c - 2) % 3]);
        }
        for (int c : {4, 7, 10})
            vfgSj_->setColFormat(c, QStringLiteral("#,###.##"));
    } else {
        const QStringList& heads = FxbKinds()[kind].heads;
        for (int c = 0; c < 8; ++c)
            vfgSj_->setTextMatrix(0, c, heads[c]);
        for (int c : {5, 6, 7})
            vfgSj_->setColFormat(c, QStringLiteral("#,###.##"));
    }
    MergeFixedCells(vfgSj_);
}

void FrmTjFxb::LoadFxb()
{
    InitFxbGrid();
    const int kind = cboZcLb_->currentIndex();
    if (kind < 0)
        return;
    if (FxbKinds()[kind].stem.isEmpty()) {
        LoadFxbTitles();
        return;
    }
    guard([&] { ShowGridRows(vfgSj_, LoadFxbRows(FxbKinds()[kind], Year(), Region())); });
}

void FrmTjFxb::LoadFxbTitles()
{
    guard([&] { ShowGridRows(vfgSj_, LoadFxbTitleRows(Year(), Region())); });
}

void FrmTjFxb::CboZcLb_Click()
{
    if (busy(cboZcLb_) || busy(CboYear()))
        return;
    LoadFxb();
    // File name and title contain the kind's text, so the print object is replaced here; a change
    // of region alone keeps it.
    print_ = gridPrint(Caption + u'_' + cboZcLb_->currentText() + QStringLiteral(".cll"), vfgSj_, cboZcLb_->currentText() + QStringLiteral("分析表"));
}

void FrmTjFxb::CboSheng_Click()
{
    if (busy(cboSheng_))
        return;
    {
        Busy hold(cboShi_);
        cboShi_->clear();
        cboShi_->addItem(AllItem);
        if (cboSheng_->currentText() != AllItem)
            cboShi_->addItems(RegionItems(ZcQkTable(), 2, CodeOfItem(cboSheng_->currentText()).left(2)));
        // As with the kind list, resetting to -1 under the mark makes the step to 0 fire
        // CboShi_Click once, which loads the new province.
        cboShi_->setCurrentIndex(-1);
    }
    cboShi_->setCurrentIndex(0);
}

void FrmTjFxb::CboShi_Click()
{
    if (!busy(cboShi_))
        LoadFxb();
}

void FrmTjFxb::PrintFxb(int mode)
{
    printGrid(print_.get(), vfgSj_, mode);
}

}  // namespace zcgl
