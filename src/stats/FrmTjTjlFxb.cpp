/*
 * Shows, in one grid row per unit, unit counts and their rates in ten columns for each of two
 * kinds. The constructor lays out the grid before the first load, because loading cuts the grid
 * back to its fixed rows and shows the new rows below them. A change of year only reloads; the
 * layout stays.
 */
#include "stats/FrmTjTjlFxb.h"

#include <QComboBox>

#include "platform/FlexGrid.h"
#include "print/ClsCellPrint.h"
#include "shell/LoginState.h"
#include "stats/StatAnalysis.h"
#include "stats/StatTables.h"

namespace zcgl {

namespace {
const QString Caption = QStringLiteral("统计率分析表");
}

FrmTjTjlFxb::FrmTjTjlFxb(QWidget* parent) : StatSheetFrame(QStringLiteral("FrmTjTjlFxb"), Caption, parent)
{
    vfgSj_ = makeGrid("VfgSj");
    connect(CboYear(), &QComboBox::currentIndexChanged, this, [this] {
        if (!busy(CboYear()))
            LoadTjlFxb();
    });
    InitTjlFxbGrid();
    LoadTjlFxb();
    print_ = gridPrint(Caption + QStringLiteral(".cll"), vfgSj_, Caption);
}

FrmTjTjlFxb::~FrmTjTjlFxb() = default;

void FrmTjTjlFxb::InitTjlFxbGrid()
{
    vfgSj_->clearSpans();
    vfgSj_->setFixedCols(0);
    vfgSj_->setFixedRows(0);
    vfgSj_->setRows(3);
    vfgSj_->setFixedRows(3);
    vfgSj_->setCols(21);
    for (int r = 0; r < 3; ++r)
        vfgSj_->setTextMatrix(r, 0, QStringLiteral("单位"));
    vfgSj_->setColWidth(0, 1500);
    const QStringList kinds{QStringLiteral("非经营性单位数(个)"), QStringLiteral("经营性单位数(个)")};
    for (int c = 1; c < 21; ++c) {
        // Column 13 has half 1 and pair 1, so it is business, digit 3, and being odd holds the
        // count, with the rate in column 14. Pair 4 is the kind's total. LoadTjlFxbRows fills its
        // cells by this same layout, so both must change together.
        const int half = (c - 1) / 10, pair = (c - 1) % 10 / 2;
        vfgSj_->setTextMatrix(0, c, kinds[half]);
        vfgSj_->setTextMatrix(1, c, stats::DigitHeading(pair < 4 ? pair + 2 : 0).remove(u' '));
        vfgSj_->setTextMatrix(2, c, c % 2 ? QStringLiteral("实有数") : QStringLiteral("统计率(%)"));
        vfgSj_->setColWidth(c, 900);
        vfgSj_->setColDataType(c, FlexGrid::flexDTDouble);
        vfgSj_->setColHidden(c, pair < 4 && stats::TjlDigitHidden(OwnUnitCode, pair + 2));
    }
    stats::MergeFixedCells(vfgSj_);
}

void FrmTjTjlFxb::LoadTjlFxb()
{
    vfgSj_->setRows(vfgSj_->FixedRows());
    guard([this] { ShowGridRows(vfgSj_, stats::LoadTjlFxbRows(Year())); });
}

void FrmTjTjlFxb::PrintTjlFxb(int mode)
{
    printGrid(print_.get(), vfgSj_, mode);
}

}  // namespace zcgl
