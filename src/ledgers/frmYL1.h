#pragma once
#include "ledgers/LedgerWindow.h"

class QComboBox;
class QLabel;

namespace zcgl {

// "逾龄资产统计表" / "役龄资产统计表": the cards past or within their useful life at the end
// of a month; rebuilt at every activation and for every month chosen beside the grid.
class frmYL1 : public LedgerWindow {
    Q_OBJECT
public:
    frmYL1();
    static frmYL1* Instance();
    static frmYL1* Loaded();

    // blnYuL true for the over-age table; strYM "yyyy.MM".
    void StartForm(bool blnYuL, const QString& strYM);
    void LoadAgeList();
    void cbomonth_Click();

    bool YuL() const { return yuL_; }
    QString YM() const { return strYM_; }

    QLabel* Label1;
    QComboBox* cbomonth;

    void SetHeads(PrintCommand command) const override;

protected:
    void Query() override;
    void UnloadDialog() override;
    void Activated() override;
    void ShowHelpTopic() override;

private:
    bool yuL_ = true;
    QString strYM_;
    QString warned_;          // the month last reported as missing from the calendar
    bool building_ = false;   // a message box's return must not start a second build
};

}  // namespace zcgl
