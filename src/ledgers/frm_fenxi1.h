#pragma once
#include "ledgers/LedgerWindow.h"

namespace zcgl {

// "…月份固定资产…分析表": how one month's opening value divides over the classes of a
// level, grouped by level-1 class, department or use state.
class frm_fenxi1 : public MonthTableWindow {
    Q_OBJECT
public:
    frm_fenxi1();
    static frm_fenxi1* Instance();
    static frm_fenxi1* Loaded();

    // intFlag 0 by class, 1 by department, 2 by use state; another value changes nothing.
    void SetData(int intFlag, const QString& strYear, const QString& strMonth, int level = 1, bool deepest = false);
    void DoPreView() { PreviewLedger(); }

    void SetHeads(PrintCommand command) const override;

protected:
    void Query() override;
    void UnloadDialog() override;
};

}  // namespace zcgl
