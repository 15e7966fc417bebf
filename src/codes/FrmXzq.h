#pragma once
#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace zcgl {

// Outline level of a region code: 1 province ("..0000"), 2 city ("....00"), 3 county.
int XzqLevel(const QString& code);

// "选择行政区": picks a region of the system database's table xzq from an outline of
// provinces, cities and counties. Loaded once and then only hidden, so a later showing
// finds the outline as it was left; closing it by its frame unloads it.
class FrmXzq : public QDialog {
    Q_OBJECT
public:
    // The loaded picker, loading it when none is.
    static FrmXzq* Default();
    // Unloads the loaded picker, if any.
    static void Unload();

    // Shows the picker modally, centred on the owner; blnOk tells how it ended.
    void ShowModal(QWidget* owner);

    // Refills the outline from the region table; only the provinces show open.
    void GetData();
    // Makes the region current and opens the rows above it; an empty or unknown code
    // changes nothing.
    void SetXzq(const QString& TmpOldXzq);

    // True when the last showing ended with 确定 on a region.
    bool blnOk = false;

    QTreeWidget* MSGXzq;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();
    // Esc: as 取消.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FrmXzq();
};

}  // namespace zcgl
