#pragma once
#include "stats/StatSheetFrame.h"

namespace zcgl {

class CellView;

// "资产统计汇总表": the own unit's summaries of a year laid into the summary sheet, shown
// as a grid and printed from the sheet.
class FrmTjHzb : public StatSheetFrame {
    Q_OBJECT
public:
    explicit FrmTjHzb(QWidget* parent = nullptr);

    void FillHzbSheet();
    void ShowHzbSheet();
    void PrintHzb(int mode);
    CellView* Cell1() const { return cell1_; }
    FlexGrid* VfgSj() const { return vfgSj_; }

protected:
    void PrintSheet(int mode) override { PrintHzb(mode); }

private:
    void CboYear_Click();

    CellView* cell1_;
    FlexGrid* vfgSj_;
};

}  // namespace zcgl
