#pragma once
#include "stats/StatSheetFrame.h"

namespace zcgl {

class CellView;

// "基层工会资产统计表": a county's summed grassroots figures of a year, non-business beside
// business, in the grassroots sheet.
class FrmTjJcTjb : public StatSheetFrame {
    Q_OBJECT
public:
    explicit FrmTjJcTjb(QWidget* parent = nullptr);

    void FillJcTjbSheet();
    void PrintJcTjb(int mode);
    QComboBox* CboSheng() const { return cboSheng_; }
    QComboBox* CboShi() const { return cboShi_; }
    QComboBox* CboXian() const { return cboXian_; }
    CellView* Cell1() const { return cell1_; }

protected:
    void PrintSheet(int mode) override { PrintJcTjb(mode); }

private:
    void CboSheng_Click();
    void CboShi_Click();
    // The list becomes the units of `level` under `prefix`, after a blank item when asked,
    // and its first item is chosen, which runs its click.
    void fillUnits(QComboBox* list, int level, const QString& prefix, bool blankFirst);

    QComboBox* cboSheng_;
    QComboBox* cboShi_;
    QComboBox* cboXian_;
    CellView* cell1_;
};

}  // namespace zcgl
