#pragma once
#include <QDialog>

#include "periodic/MonthEnd.h"

class QLabel;
class QPushButton;

namespace zcgl {

// "月末结帐": closes the current month or reopens the last closed one.
class frmMJZ : public QDialog {
    Q_OBJECT
public:
    explicit frmMJZ(QWidget* parent = nullptr);
    ~frmMJZ() override;

    QLabel* lblYear;
    QLabel* lblMonth;
    QLabel* lbl1;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QPushButton* cmdUndo;

    void cmdOk_Click();
    void cmdUndo_Click();

private:
    void finish(MonthEndOutcome outcome);

    QString funId_;   // the function it was opened with, for the write right
    int logId_ = -1;
};

}  // namespace zcgl
