#pragma once
#include "ledgers/TableSettingsDialog.h"

namespace zcgl {

// "固定资产汇总表设置": month, grouping by department, use state or class, and the class
// level, which only the class grouping enables.
class frm_huizong : public TableSettingsDialog {
    Q_OBJECT
public:
    frm_huizong();
    static frm_huizong* Instance();
    static frm_huizong* Loaded();

protected:
    void Accept(int flag, const QString& year, const QString& month) override;
};

}  // namespace zcgl
