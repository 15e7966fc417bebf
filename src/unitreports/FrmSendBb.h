#pragma once
#include "unitreports/PackageDialogs.h"

namespace zcgl {

// Sends the year's workbooks up as a .tjbb package, after checking that the unit's workbook
// and summaries exist and pass the audit.
class FrmSendBb : public PackageSendDialog {
    Q_OBJECT
public:
    FrmSendBb(const QString& year, QWidget* parent = nullptr);
    void cmdOK_Click() override;

    // The audit: true when a rule failed or the workbook could not be audited; the messages
    // are left in strMesge.
    static bool SedMesge(const QString& bookPath, const QString& templatePath);
    static QString strMesge;

protected:
    QString floppyTarget() const override;
    QString folderTarget() const override;
    QString defaultName() const override;

private:
    bool audit(const QString& key, const QString& caption);
    QString year_;
};

}  // namespace zcgl
