#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zcgl {

class DateW;

// "固定资产情况查询设置": class range, date range, department and whether the cumulative
// columns show; OK checks them and opens the situation table.
class Frmgq : public QDialog {
    Q_OBJECT
public:
    Frmgq();
    static Frmgq* Instance();
    static Frmgq* Loaded();
    // The loaded dialog hidden, or a hidden new one.
    static void Hidden();

    // Shows the dialog filled with the table window's choice; the check box keeps its own.
    void StartWindow(const QString& strCF, const QString& strCT, const QString& strSD, const QString& strED,
                     const QString& strDI, bool blnSM);
    void CmdOk_Click();
    void cmdCode_Click(QLineEdit* box);

    QGroupBox* Frame1;
    QLineEdit* Txtcodef;
    QToolButton* cmdCodeF;
    QLineEdit* Txtnf;
    QLineEdit* Txtcodet;
    QToolButton* cmdCodeT;
    QLineEdit* Txtnt;
    DateW* Mskdatef;
    DateW* Mskdatet;
    QComboBox* CmbDept;
    QCheckBox* ChkTotal;
    QPushButton* CmdOk;
    QPushButton* Cmdquit;

protected:
    // Cancel, Esc and the title bar's close unload the dialog.
    void reject() override;
};

}  // namespace zcgl
