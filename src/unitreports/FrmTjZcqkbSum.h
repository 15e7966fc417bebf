#pragma once
#include <QDialog>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace zcgl {

// Sums the chosen units' workbooks of the year into the own unit's own-level summary, or,
// with "包含下级", into its full summary.
class FrmTjZcqkbSum : public QDialog {
    Q_OBJECT
public:
    FrmTjZcqkbSum(const QString& year, QWidget* parent = nullptr);
    // Shows the dialog modally; true when a summary was written.
    static bool StartWin(const QString& year, QWidget* parent = nullptr);

    void FillUnits();
    void SumZcqkbBooks();   // 确定
    bool Result() const { return result_; }
    QTableWidget* MSGUnit() const { return grid_; }
    QCheckBox* ChkNext() const { return chkNext_; }
    QProgressBar* pgbReport() const { return progress_; }

private:
    void checkAll(bool on);

    QString year_;
    QTableWidget* grid_;
    QCheckBox* chkNext_;
    QProgressBar* progress_;
    bool result_ = false;
};

}  // namespace zcgl
