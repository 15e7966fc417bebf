#pragma once
#include "codes/PickerFrame.h"

namespace zcgl {

// "选择国标代码": the national-standard codes without sub-codes; choose gives PickedCode.
// Its edit command opens the code editor frmBm_Gb.
class frmGB1 : public PickerFrame {
    Q_OBJECT
public:
    frmGB1();
    static frmGB1& Instance();

protected:
    std::vector<QStringList> ReadRows() override;
    bool OpenEditor() override;
};

}  // namespace zcgl
