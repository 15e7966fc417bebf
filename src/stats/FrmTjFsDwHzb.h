/*
 * Declares a window with two figure grids, one led by a list of units, the other by three region
 * lists and a summary check box. The row, region and year handlers lead to LoadFsDwGrid and share
 * one busy flag with the fills.
 */
#pragma once
#include "stats/StatSheetFrame.h"

class QCheckBox;

namespace zcgl {

// "附属单位汇总表": the affiliated units' figures of a year by unit type, for the own unit
// (its own rows rebuilt whenever shown, and its summary) and for a subordinate chosen by
// region.
class FrmTjFsDwHzb : public StatSheetFrame {
    Q_OBJECT
public:
    explicit FrmTjFsDwHzb(QWidget* parent = nullptr);

    void InitFsDwGrid();
    void RefillFsDwRegions();
    void BuildFsDwData();
    // An ifSum of 1 asks for the unit's summary rows, 0 for its plain ones.
    void LoadFsDwGrid(FlexGrid* grid, const QString& unitCode, int ifSum);
    void LoadXjFsDw();
    void LoadFsDwUnits();
    void DelFsDwUnit();
    void CmdSum_Click();
    void PrintFsDwHzb(int mode);   // 0 print, 1 preview, 2 export, 3 page setup
    void DoSend();
    void DoRecive();
    // V_Where is the bare condition without the word where; blank takes every row.
    void ADDComboUnit(const QString& V_id, QComboBox* V_ComboBox, const QString& V_Col_id, const QString& V_Col_mc,
                      const QString& V_table, const QString& V_Where, bool sfqsz, bool IsAddNull, bool NameFlag);
    void Toolbar1_ButtonClick(const QString& key) override;

    void CboSheng_Click();
    void CboShi_Click();
    void CboXian_Click();
    void CboYear_Click();
    void ChkIfSum_Click();

    QComboBox* CboSheng() const { return cboSheng_; }
    QComboBox* CboShi() const { return cboShi_; }
    QComboBox* CboXian() const { return cboXian_; }
    QCheckBox* ChkIfSum() const { return chkIfSum_; }
    QTabWidget* SSTab1() const { return ssTab1_; }
    FlexGrid* VfgUnit() const { return vfgUnit_; }
    FlexGrid* VfgBj() const { return vfgBj_; }
    FlexGrid* VfgXj() const { return vfgXj_; }

protected:
    void PrintSheet(int mode) override { PrintFsDwHzb(mode); }

private:
    bool writeRight();
    void unitRowChanged();
    void fillRegion(QComboBox* combo, int unitLevel, const QString& prefix);
    QString chosenRegion() const;

    QTabWidget* ssTab1_;
    FlexGrid* vfgUnit_;
    FlexGrid* vfgBj_;
    FlexGrid* vfgXj_;
    QPushButton* cmdSum_;
    QLabel* lblSheng_;
    QLabel* lblShi_;
    QLabel* lblXian_;
    QComboBox* cboSheng_;
    QComboBox* cboShi_;
    QComboBox* cboXian_;
    QCheckBox* chkIfSum_;
    QString funId_;
    // Region level of the own unit, taken once at construction; it decides which lists and tabs
    // are visible.
    int level_;
    // Set while code fills lists or grids; the row, region and year handlers return at once during
    // that time.
    bool busy_ = false;
};

}  // namespace zcgl
