#pragma once
#include "ledgers/LedgerWindow.h"

namespace zcgl {

// "…月份固定资产…汇总表": value at cost and accumulated depreciation of one month by
// department, use state or class, under a two-level heading.
class frm_huizong1 : public MonthTableWindow {
    Q_OBJECT
public:
    frm_huizong1();
    static frm_huizong1* Instance();
    static frm_huizong1* Loaded();

    // Builds caption, heading and rows anew: intFlag 0 by department, 1 by use state,
    // 2 by the classes of `level` (or, deepest, every class without sub-classes).
    void SetData(int intFlag, const QString& strYear, const QString& strMonth, int level = 1, bool deepest = false);
    void SetTitle(const QString& firstHeading);
    // Keeps the hidden grid dt2 in step with the table: its column widths and a copy of
    // the totals row.
    void dt2config();

    void SetHeads(PrintCommand command) const override;

    DataTable* dt2;

protected:
    void Query() override;
    void UnloadDialog() override;
};

}  // namespace zcgl
