#pragma once
#include <QDialog>

#include "unitreports/UnitRepFiles.h"

class QTableWidget;

namespace zcgl {

// Chooses the change reports to sum: the reports found on the left, the chosen on the right.
class frmRepSumSet : public QDialog {
    Q_OBJECT
public:
    explicit frmRepSumSet(QWidget* parent = nullptr);

    void cmdSel_Click();
    void cmdUnSel_Click();
    void cmdSelAll_Click();
    void cmdUnSelAll_Click();
    void cmdSure_Click();
    void cmdCancel_Click();
    // The chosen reports; empty unless 确定 closed the dialog.
    QList<RepEntry> Chosen() const;

    QTableWidget* dtUnitRep() const { return left_; }
    QTableWidget* dtRepSel() const { return right_; }

private:
    void move(QTableWidget* from, QTableWidget* to, int row);
    QTableWidget* left_;
    QTableWidget* right_;
    bool sure_ = false;
};

}  // namespace zcgl
