#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zcgl {

// The settings dialog of a ledger chosen by asset class and department: a class line
// (`txtcode`, picker `cmdcode`, name `lblName`) and a department line (`txtId`, `cmdId`,
// `LblDname`), each name looked up as the code changes, and OK / Cancel. An empty code
// means all; a code without a name is refused at OK. Cancel unloads the dialog while
// FirstFlag is true (opened from the main window), else only hides it.
class ClassDeptDialog : public QDialog {
    Q_OBJECT
public:
    ClassDeptDialog(const QString& caption, int heightTwips, QWidget* parent = nullptr);

    bool FirstFlag = true;

    void cmdcode_Click();
    void cmdId_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    QFrame* Frame1;
    QLabel* Label1;
    QLineEdit* txtcode;
    QToolButton* cmdcode;
    QLabel* lblName;
    QLabel* Label2;
    QLineEdit* txtId;
    QToolButton* cmdId;
    QLabel* LblDname;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

protected:
    // Further checks of the ledger's own fields; false after their message.
    virtual bool CheckMore() { return true; }
    // Hands the choices to the result window.
    virtual void Accept() = 0;
    void reject() override { cmdCancel_Click(); }
};

// The name of a class without sub-classes, or of a department; empty when there is none.
QString ClassNameOf(const QString& code);
QString DeptNameOf(const QString& deptId);

}  // namespace zcgl
