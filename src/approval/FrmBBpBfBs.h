#pragma once
#include "approval/ApprovalFrame.h"

namespace zcgl {

// The scrap, loss and abnormal-loss approval bill.
class FrmBBpBfBs : public ApprovalFrame {
    Q_OBJECT
public:
    explicit FrmBBpBfBs(QWidget* parent = nullptr);

    // Opens a new bill (IfCall false) or the bill of that number and unit read-only, modally.
    static void StartWindow(bool IfCall, const QString& BCode, const QString& BUnitCode);
    // The registry's starter: IfCall, BCode, BUnitCode.
    static void Start(const QVariantList& args);

    void ClearBpBill() override;

    QComboBox* CboDw = nullptr;

protected:
    void LoadUnits() override;
    void NewBillOpened() override;
    void NewBillStarted() override;
    void ShowHead(const QVariantMap& head) override;
    QVariantMap HeadValues() override;
    bool CheckAfterNumber() override;
    void AmountsAfterEdit(int row, int col) override;
    void ReadOnlyView() override;
    QStringList SendUnitNames() const override;
};

}  // namespace zcgl
