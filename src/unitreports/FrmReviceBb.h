#pragma once
#include "unitreports/PackageDialogs.h"

namespace zcgl {

// Receives a subordinate's .tjbb package into the year's folder after checking its kind,
// its sending unit and its year, and takes over the units it lists.
class FrmReviceBb : public PackageReceiveDialog {
    Q_OBJECT
public:
    FrmReviceBb(const QString& year, QWidget* parent = nullptr);
    // Shows the dialog modally; true when a package was received.
    static bool StartWin(const QString& year, QWidget* parent = nullptr);
    bool Result() const { return result_; }

protected:
    void receivePackage() override;

private:
    QString year_;
    bool result_ = false;
};

}  // namespace zcgl
