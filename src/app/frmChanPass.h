#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zcgl {

// "修改密码": the signed-in user replaces the password kept in sysusers.
class frmChanPass : public QDialog {
    Q_OBJECT
public:
    explicit frmChanPass(QWidget* parent = nullptr);

    QLabel* lblUser;
    QLineEdit* txtOld;
    QLineEdit* txtNew1;
    QLineEdit* txtNew2;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zcgl
