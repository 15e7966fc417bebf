#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;

namespace zcgl {

class DateW;
class FlexGrid;

// 固定资产减少: posts a stored decrease bill to its cards, each with its decrease way.
class FrmBDecBDec : public QDialog {
    Q_OBJECT
public:
    explicit FrmBDecBDec(QWidget* parent = nullptr);

    QString BillCode;
    QString DeptId;
    bool IsOk = false;

    DateW* txtdate;
    QComboBox* CmbDec;
    FlexGrid* VfgSJ;
    QPushButton* Command1;
    QPushButton* Command2;

    // Fills the ways and the bill's cards; the caller has set BillCode and DeptId.
    void Load();
    void GetData();
    // The chosen way into every selected card row.
    void CmbDec_Click();
    // Posts; on success IsOk and the dialog hides.
    void Command1_Click();
    void Command2_Click();

private:
    QString defaultWay_;
};

}  // namespace zcgl
