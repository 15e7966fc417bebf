#pragma once
#include "approval/ApprovalFrame.h"

namespace zcgl {

// The transfer and sale (lease, investment) approval bill.
class FrmBBpDbBm : public ApprovalFrame {
    Q_OBJECT
public:
    explicit FrmBBpDbBm(QWidget* parent = nullptr);

    // Opens a new bill (IfCall false) or the bill of that number, source and receiving
    // unit read-only, modally.
    static void StartWindow(bool IfCall, const QString& BCode, const QString& BYUnitCode, const QString& BJsUnitCode);
    // The registry's starter: IfCall, BCode, BYUnitCode, BJsUnitCode.
    static void Start(const QVariantList& args);

    void ClearBpBill() override;
    // The bill type's click: the receivers of that type, and while not loading the preset units.
    void CboDjLx_Click();
    // 其它单位(&Q): the outside-unit editor, then a sale keeps its receiver.
    void m_other_Click();

    QComboBox* CboDjLx = nullptr;
    QComboBox* CboYdw = nullptr;
    QComboBox* CboJsDw = nullptr;

protected:
    void LoadUnits() override;
    void NewBillOpened() override;
    void NewBillStarted() override;
    void ShowHead(const QVariantMap& head) override;
    void NoHead() override;
    QVariantMap HeadValues() override;
    bool CheckUnits() override;
    void AmountsAfterEdit(int row, int col) override;
    void ReadOnlyView() override;
    QStringList SendUnitNames() const override;
    QString SendColumns(bool lines) const override;

private:
    void selectName(QComboBox* combo, const QString& name);
};

}  // namespace zcgl
