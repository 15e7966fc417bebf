/*
 * Shows one grid column per loaded unit column for the chosen year, reloading when the year
 * changes, and prints that grid through a template.
 */
#include "stats/FrmTjFsDw.h"

#include <QComboBox>

#include "platform/FlexGrid.h"
#include "stats/FsDwGrid.h"

namespace zcgl {

using namespace stats;

FrmTjFsDw::FrmTjFsDw(QWidget* parent)
    : StatSheetFrame(QStringLiteral("FrmTjFsDw"), QStringLiteral("附属单位统计表"), parent)
{
    vfgSj_ = makeGrid("VfgSj");
    connect(CboYear(), &QComboBox::currentIndexChanged, this, [this] { CboYear_Click(); });
    InitFsDwSheet();
    guard([this] { LoadFsDwSheet(); });
}

void FrmTjFsDw::InitFsDwSheet()
{
    InitFsDwFrame(vfgSj_, 2300);
}

void FrmTjFsDw::LoadFsDwSheet()
{
    // The old columns go first, so a load that throws leaves neither stale entries nor stale grid
    // columns behind the three leading ones.
    columns_.clear();
    vfgSj_->setCols(3);
    columns_ = LoadFsDwSheetColumns(Year());
    ShowFsDwColumns(vfgSj_, columns_, 1400);
}

int FrmTjFsDw::FindFsDwColumn(int headingRow, const QString& unitCode) const
{
    // List index k stands at grid column k + 3, so index 2 is column 5.
    const int k = stats::FindFsDwColumn(columns_, headingRow == 8 ? 1 : 0, unitCode);
    return k < 0 ? -1 : k + 3;
}

void FrmTjFsDw::PrintFsDwSheet(int mode)
{
    guard([&] {
        PrintFsDwTemplate(mode, *vfgSj_, Year() + QStringLiteral("年度机关和直属企事业单位资产统计表"), false);
    });
}

void FrmTjFsDw::CboYear_Click()
{
    if (!busy(CboYear()))
        guard([this] { LoadFsDwSheet(); });
}

}  // namespace zcgl
