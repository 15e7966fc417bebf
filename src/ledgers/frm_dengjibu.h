#pragma once
#include <QDialog>

#include "ledgers/RegisterRows.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zcgl {

// "固定资产登记簿设置": a span of accounting months and a range of class codes; OK computes
// the register into the register window and shows it.
class frm_dengjibu : public QDialog {
    Q_OBJECT
public:
    frm_dengjibu();
    static frm_dengjibu* Instance();
    static frm_dengjibu* Loaded();

    // True while Cancel unloads the dialog (opened from the main window).
    bool FirstFlag = true;

    // The choices with an empty period field given its default.
    RegisterChoice Choice() const;

    void cmbSYear_Click();
    void cmbEYear_Click();
    void cmbMonth_Click();
    void cmdCode_Click(int which);
    void cmdOK_Click();
    void cmdCancel_Click();

    QGroupBox* Frame1;
    QLineEdit* txtCode1;
    QToolButton* cmdCode1;
    QLineEdit* txtCode2;
    QToolButton* cmdCode2;
    QGroupBox* Frame3;
    QComboBox* cmbSYear;
    QComboBox* cmbSMonth;
    QComboBox* cmbEYear;
    QComboBox* cmbEMonth;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

protected:
    void reject() override { cmdCancel_Click(); }

private:
    // Sets a combo's text from the program; its handling runs as after a user's choice.
    void choose(QComboBox* combo, const QString& text);
};

}  // namespace zcgl
