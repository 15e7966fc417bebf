#pragma once
#include <QDialog>

#include "stats/FsDwData.h"

class QComboBox;
class QToolBar;

namespace zcgl {

class FlexGrid;

// "附属单位统计表": the own figures of every unit registered under the own unit, side by
// side, non-business and business; read only.
class FrmTjFsDw : public QDialog {
    Q_OBJECT
public:
    explicit FrmTjFsDw(QWidget* parent = nullptr);
    ~FrmTjFsDw() override;

    void InitFsDwSheet();
    void LoadFsDwSheet();
    // The column (from 3) whose slot in the block of that heading row (0 or 8) is free or
    // held by the unit; -1 when none is.
    int FindFsDwColumn(int headingRow, const QString& unitCode) const;
    void PrintFsDwSheet(int mode);   // 0 print, 1 preview, 2 export, 3 page setup
    void CboYear_Click();
    void Toolbar1_ButtonClick(const QString& key);

    QString Year() const;
    QAction* Button(const QString& key) const;
    QComboBox* CboYear() const { return cboYear_; }
    FlexGrid* VfgSj() const { return vfgSj_; }

private:
    QToolBar* toolbar_;
    QComboBox* cboYear_;
    FlexGrid* vfgSj_;
    QList<stats::FsDwColumn> columns_;
    int logId_ = -1;
    bool busy_ = false;
};

}  // namespace zcgl
