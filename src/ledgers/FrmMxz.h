#pragma once
#include "ledgers/ClassDeptDialog.h"

class QComboBox;

namespace zcgl {

// "固定资产及累计折旧明细帐设置": class, department and a range of accounting months.
class FrmMxz : public ClassDeptDialog {
    Q_OBJECT
public:
    FrmMxz();
    static FrmMxz* Instance();
    static FrmMxz* Loaded();
    // Shows the dialog (loading it when needed); blnFlag true lets Cancel unload it.
    static void StartForm(bool blnFlag);

    void cboMonthF_Click();
    void cboMonthT_Click();

    QLabel* Label3;
    QComboBox* cboMonthF;
    QLabel* Label4;
    QComboBox* cboMonthT;

protected:
    bool CheckMore() override;
    void Accept() override;
};

}  // namespace zcgl
