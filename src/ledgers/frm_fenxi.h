#pragma once
#include "ledgers/TableSettingsDialog.h"

class QRadioButton;

namespace zcgl {

// "固定资产分析表设置": month, grouping by class, department or use state, and the class
// level, always enabled.
class frm_fenxi : public TableSettingsDialog {
    Q_OBJECT
public:
    frm_fenxi();
    static frm_fenxi* Instance();
    static frm_fenxi* Loaded();

    QRadioButton* opt_jiazhi;

protected:
    void Accept(int flag, const QString& year, const QString& month) override;
};

}  // namespace zcgl
