#pragma once
#include "codes/PickerFrame.h"

namespace zcgl {

// "选择分类代码": the asset classes without sub-classes; choose gives PickedCode and
// PickedName. Its edit command (Ctrl+A) opens the class editor frmBm_Type.
class frmCode1 : public PickerFrame {
    Q_OBJECT
public:
    frmCode1();
    static frmCode1& Instance();

protected:
    std::vector<QStringList> ReadRows() override;
    bool OpenEditor() override;
};

}  // namespace zcgl
