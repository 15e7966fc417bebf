#pragma once
#include "unitreports/PackageDialogs.h"

namespace zcgl {

// Sends one of the own unit's change reports up as a .rpt package.
class FrmSend : public PackageSendDialog {
    Q_OBJECT
public:
    FrmSend(const QString& reportPath, QWidget* parent = nullptr);
    void cmdOK_Click() override;

protected:
    QString floppyTarget() const override;
    QString folderTarget() const override;
    QString defaultName() const override;

private:
    QString reportPath_;
};

// The receive dialogs keep the last package received here.
QString LastReceivedPackage();
void KeepReceivedPackage(const QString& path);

}  // namespace zcgl
