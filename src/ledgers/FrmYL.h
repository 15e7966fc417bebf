#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace zcgl {

// "逾龄资产统计表设置" / "役龄资产统计表设置": the month of the over-age or in-service-age
// table. Cancel unloads the dialog when it was opened from the main window, else hides it.
class FrmYL : public QDialog {
    Q_OBJECT
public:
    FrmYL();
    static FrmYL* Loaded();
    // Shows the dialog for the table (loading it first, which makes it a first opening).
    static void StartForm(bool blnYuL, bool blnFirst);

    void cmdOk_Click();
    void cmdCancel_Click();

    QLabel* Label1;
    QComboBox* cbomonth;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    bool blnYuL = true;
    bool blnFirst = true;

protected:
    void reject() override { cmdCancel_Click(); }
    bool event(QEvent* e) override;
};

}  // namespace zcgl
