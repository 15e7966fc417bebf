#pragma once
#include "unitreports/PackageDialogs.h"

class QCheckBox;

namespace zcgl {

// Sends the card folder (the collected lists, with the pictures when asked) up as a .card.
class FrmSendCard : public PackageSendDialog {
    Q_OBJECT
public:
    explicit FrmSendCard(QWidget* parent = nullptr);
    void cmdOK_Click() override;
    QCheckBox* ChkPic() const { return chkPic_; }

protected:
    QString floppyTarget() const override;
    QString folderTarget() const override;
    QString defaultName() const override;

private:
    QCheckBox* chkPic_;
};

}  // namespace zcgl
