#pragma once
#include <memory>

#include "stats/StatSheetFrame.h"

namespace zcgl {

class ClsCellPrint;

// "资产情况分析表": one indicator of the units one level below a region, split by kind,
// with its change against last year and the shares; or the title registration rates.
class FrmTjFxb : public StatSheetFrame {
    Q_OBJECT
public:
    explicit FrmTjFxb(QWidget* parent = nullptr);
    ~FrmTjFxb() override;

    void InitFxbGrid();
    void LoadFxb();
    void LoadFxbTitles();
    void PrintFxb(int mode);
    // The region the lists choose: the city's, else the province's, else the own unit's.
    QString Region() const;
    QComboBox* CboZcLb() const { return cboZcLb_; }
    QComboBox* CboSheng() const { return cboSheng_; }
    QComboBox* CboShi() const { return cboShi_; }
    FlexGrid* VfgSj() const { return vfgSj_; }
    ClsCellPrint* PrintObject() const { return print_.get(); }

protected:
    void PrintSheet(int mode) override { PrintFxb(mode); }

private:
    void CboZcLb_Click();
    void CboSheng_Click();
    void CboShi_Click();

    QComboBox* cboZcLb_;
    QComboBox* cboSheng_;
    QComboBox* cboShi_;
    QLabel* lblSheng_;
    QLabel* lblShi_;
    FlexGrid* vfgSj_;
    std::unique_ptr<ClsCellPrint> print_;
};

}  // namespace zcgl
