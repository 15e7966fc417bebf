#pragma once
#include "unitreports/PackageDialogs.h"

namespace zcgl {

// Receives a subordinate unit's card package (.card) and merges its units into UpUnit.
class FrmReviceCard : public PackageReceiveDialog {
    Q_OBJECT
public:
    explicit FrmReviceCard(QWidget* parent = nullptr);

protected:
    void receivePackage() override;
};

}  // namespace zcgl
