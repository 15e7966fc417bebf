#pragma once
#include "periodic/PeriodListWindow.h"

class QComboBox;
class QLabel;

namespace zcgl {

// "折旧清单": the depreciation the run recorded for each card in one month, with totals.
class frmZjqd : public PeriodListWindow {
    Q_OBJECT
    Q_PROPERTY(QString copy_month MEMBER copy_month)
public:
    explicit frmZjqd(QWidget* parent = nullptr);

    QString copy_month;   // the month last listed; callers set it before showing
    QLabel* Label1;
    QComboBox* cbomonth;

    // Lists the month chosen in the month box.
    void cbomonth_Click();
    void BuildDeprList(const QString& month);

protected:
    void Reload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Arrange();
};

}  // namespace zcgl
