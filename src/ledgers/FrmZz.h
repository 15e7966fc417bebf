#pragma once
#include "ledgers/ClassDeptDialog.h"

namespace zcgl {

// "固定资产总帐设置": the category and department of the general ledger.
class FrmZz : public ClassDeptDialog {
    Q_OBJECT
public:
    FrmZz();
    // The loaded dialog, loading it when none is.
    static FrmZz* Instance();
    static FrmZz* Loaded();

protected:
    void Accept() override;
};

}  // namespace zcgl
