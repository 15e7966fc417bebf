#pragma once
#include "unitreports/PackageDialogs.h"

namespace zcgl {

// Receives a subordinate unit's change report (.rpt) and files it under its unit and year.
class FrmRevice : public PackageReceiveDialog {
    Q_OBJECT
public:
    explicit FrmRevice(QWidget* parent = nullptr);

protected:
    void receivePackage() override;
};

}  // namespace zcgl
