#pragma once
#include "ledgers/LedgerWindow.h"

class QComboBox;
class QLabel;

namespace zcgl {

// "固定资产总量变动表": one month's additions and reductions by change type, the closing
// value and the depreciation; the month is chosen on the window itself.
class frm_biandong : public LedgerWindow {
    Q_OBJECT
public:
    frm_biandong();
    static frm_biandong* Instance();
    static frm_biandong* Loaded();

    void cmbYear_Click();
    void cmbMonth_Click();
    void LoadChangeStatement();
    void Doprint() { PrintNow(); }
    void DoPreView() { PreviewLedger(); }

    QLabel* Label1;
    QComboBox* cmbYear;
    QComboBox* cmbMonth;

    void SetHeads(PrintCommand command) const override;

protected:
    void MenuPrint() override { PrintNow(); }
    void PrintButton() override { PrintNow(); }
    void Query() override {}
    void UnloadDialog() override {}
};

}  // namespace zcgl
