#pragma once
#include <QVariantList>

#include "bills/AddBillData.h"
#include "bills/BillFrame.h"
#include "platform/Money.h"

class QLabel;
class QLineEdit;

namespace zcgl {

class DateW;
class FlexGrid;
class GridLines;

// The increase bill 固定资产增加（入帐、入库）单: header fields, the detail grid VfgSJ with
// its totals row VfgSum, the sign-off fields; BAddB and BAddBInfo.
class FrmBAddB : public BillFrame {
    Q_OBJECT
public:
    explicit FrmBAddB(QWidget* parent = nullptr);

    // The registered starter: (IfCall, BCode).
    static void Start(const QVariantList& args);

    QLabel* lblTitle;
    QLineEdit* TxtAtt;
    DateW* txtdate;
    QLineEdit* TxtYno;
    FlexGrid* VfgSJ;
    FlexGrid* VfgSum;
    QLineEdit* TxtUnitPer;
    QLineEdit* TxtAssetPer;
    QLineEdit* TxtWareHouPer;

    bool CheckBill(bool isNew) override;
    bool CheckTotalLimit();
    // The amount column's total as kept; nullopt when a line or the total reaches 12 places.
    std::optional<Money> Total() const;
    void UpdateTotals();
    void LayoutTotalsRow();
    // The bill as the window shows it: the non-empty grid rows as lines.
    AddBill ShownBill() const;

protected:
    void InitBill() override;
    void ClearBill() override;
    void NewBillOpened() override;
    void NewBillStarted() override;
    bool ReadBill(const QString& code) override;
    QString LockDate() const override { return lockDate_; }
    QString WriteBill(bool isNew) override;
    void BillStored() override;
    void FinishEditing() override;
    void InsertLine() override;
    void DeleteLine() override;
    void TemplateOpened(CellWorkbook& book) override;
    void FillTemplate(CellWorkbook& book) override;
    void ResetTemplate(CellWorkbook& book) override;

private:
    void buildFields();
    void InitGrid();
    void resetGridRows();
    void afterEdit(int row, int col);
    void beforeEdit(int row, int col, bool& cancel);
    bool cardedRow(int row) const;
    void SaveColWidths(CellWorkbook& book) const;

    bool loading_ = false;
    QString lockDate_;
    AddBill stored_;   // the bill as last written, its lines' numbers beside
    GridLines* lines_ = nullptr;   // each row's stored line and what the user edited of it
    QList<int> storedNumbers_;
    QList<int> carded_;
};

}  // namespace zcgl
