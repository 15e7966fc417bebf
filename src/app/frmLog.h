#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zcgl {

class DateW;

// The sign-in window "用户登录": user, password, account set and business date. The login
// state changes only when a sign-in passes every check.
class frmLog : public QDialog {
    Q_OBJECT
public:
    explicit frmLog(QWidget* parent = nullptr);

    // 2 until a sign-in succeeds (1), and after a cancel during a re-login.
    int ModalResult() const { return modalResult_; }
    bool ChangeUser = false;

    QComboBox* cboUserId;
    QLineEdit* txtPassword;
    QComboBox* cboCopy;
    DateW* DTPicker1;
    QPushButton* Command1;
    QPushButton* Command2;

    void Command1_Click();
    void Command2_Click();

protected:
    void reject() override;   // Esc and the close button act as Command2
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void cboUserId_Change();
    int modalResult_ = 2;
};

}  // namespace zcgl
