#pragma once
#include "ledgers/LedgerWindow.h"

namespace zcgl {

// "固定资产登记簿": shows and prints the rows its settings dialog computes.
class frm_dengjibu1 : public LedgerWindow {
    Q_OBJECT
public:
    frm_dengjibu1();
    static frm_dengjibu1* Instance();
    static frm_dengjibu1* Loaded();

    void SetTitle();
    void DoPreView() { PreviewLedger(); }
    void Doprint();

protected:
    void Query() override;
    void UnloadDialog() override;
    void Activated() override { SetTitle(); }
    void PrintButton() override { Doprint(); }
    void ShowHelpTopic() override;
};

}  // namespace zcgl
