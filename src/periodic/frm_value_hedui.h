#pragma once
#include <QMainWindow>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;

namespace zcgl {

class DataTable;

// The detail ledger against the general ledger for one month: asset values when ChkDZ is
// "kvel", accumulated depreciation otherwise. Reads only.
class frm_value_hedui : public QMainWindow {
    Q_OBJECT
public:
    // The mode is read when the window loads.
    static QString ChkDZ;
    explicit frm_value_hedui(QWidget* parent = nullptr);

    // The month check: both grids and the verdict for the month box's month.
    void cboMonth_Click();
    // The account check for the account box's code.
    void txtAcc_Change();
    void ledger_data();
    void hedui();

    QToolBar* Toolbar1;
    QLabel* txt_inf;
    QComboBox* cboMonth;
    QLineEdit* txtAcc;
    QLabel* lblAcc;
    DataTable* dt1;
    DataTable* dt2;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void DetailTotals();
    void setLedgerLine(double amount);
    QString month_;
    bool values_;
};

}  // namespace zcgl
