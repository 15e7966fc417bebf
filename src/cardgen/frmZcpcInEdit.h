#pragma once
#include <QDialog>

#include "cardgen/CensusCards.h"

class QComboBox;
class QPushButton;

namespace zcgl {

class DateW;

// "批量修改选中数据": values for the highlighted census rows; an empty field changes nothing.
class frmZcpcInEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmZcpcInEdit(QWidget* parent = nullptr);

    // Shown modally: true when left with 确定.
    bool StarWin();
    CensusEdit Values() const;

    QComboBox* cboZcLb;
    QComboBox* CmbDept;
    DateW* DateW3;
    DateW* DateW1;
    DateW* DateW2;
    QComboBox* cboUsed;
    QComboBox* cboType;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    bool ok_ = false;
};

}  // namespace zcgl
