#pragma once
#include "stats/FsDwData.h"
#include "stats/StatSheetFrame.h"

namespace zcgl {

class FlexGrid;

// "附属单位统计表": the own figures of every unit registered under the own unit, side by
// side, non-business and business; read only.
class FrmTjFsDw : public StatSheetFrame {
    Q_OBJECT
public:
    explicit FrmTjFsDw(QWidget* parent = nullptr);

    void InitFsDwSheet();
    void LoadFsDwSheet();
    // The column (from 3) whose slot in the block of that heading row (0 or 8) is free or
    // held by the unit; -1 when none is.
    int FindFsDwColumn(int headingRow, const QString& unitCode) const;
    void PrintFsDwSheet(int mode);   // 0 print, 1 preview, 2 export, 3 page setup
    void CboYear_Click();

    FlexGrid* VfgSj() const { return vfgSj_; }

protected:
    void PrintSheet(int mode) override { PrintFsDwSheet(mode); }

private:
    FlexGrid* vfgSj_;
    QList<stats::FsDwColumn> columns_;
};

}  // namespace zcgl
