#pragma once
#include "approval/ApprovalFrame.h"

namespace zcgl {

// The stocktaking surplus and deficit approval bill: one unit's book and actual quantities
// and values per line, with the surplus (盘盈) or the deficit (盘亏) found.
class FrmBBpPyPk : public ApprovalFrame {
    Q_OBJECT
public:
    explicit FrmBBpPyPk(QWidget* parent = nullptr);

    // Opens a new bill (IfCall false) or the bill of that number and unit read-only, modally.
    static void StartWindow(bool IfCall, const QString& BCode, const QString& BUnitCode);
    // The registry's starter: IfCall, BCode, BUnitCode.
    static void Start(const QVariantList& args);

    void ClearBpBill() override;

    QComboBox* CboDjLx = nullptr;
    QComboBox* CboDw = nullptr;

protected:
    void LoadUnits() override;
    void NewBillOpened() override;
    void NewBillStarted() override;
    void ShowHead(const QVariantMap& head) override;
    QVariantMap HeadValues() override;
    bool CheckAfterNumber() override;
    void AmountsAfterEdit(int row, int col) override;
    bool RefuseEdit(int row, int col) override;
    bool CheckLine(int row) override;
    void ReadOnlyView() override;
    QStringList SendUnitNames() const override;

private:
    bool surplus() const;
    bool deficit() const;
};

}  // namespace zcgl
