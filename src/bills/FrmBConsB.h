#pragma once
#include <QVariantList>

#include "bills/BillFrame.h"
#include "bills/ConsBillData.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace zcgl {

class DateW;
class FlexGrid;
class GridLines;

// The construction-completion bill 基本建设竣工(入帐)单: the construction department, the
// project grid VfgSJ under two heading rows with its sum line VfgSum, and the three
// sign-off blocks; BConStru and BConStruInfo.
class FrmBConsB : public BillFrame {
    Q_OBJECT
public:
    explicit FrmBConsB(QWidget* parent = nullptr);

    // The registered starter: (IfCall, BCode).
    static void Start(const QVariantList& args);

    QLabel* lblTitle;
    QComboBox* CboDept;
    QLineEdit* TxtAtt;
    QLineEdit* TxtYno;
    FlexGrid* VfgSJ;
    FlexGrid* VfgSum;
    QLineEdit* TxtPrincipal[3];
    QLineEdit* TxtTransPer[3];
    DateW* TxtDate[3];

    bool CheckBill(bool isNew) override;
    void ShowTotal();
    void SizeSumGrid();
    ConsBill ShownBill() const;

protected:
    void InitBill() override;
    void ClearBill() override;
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
    void beforeEdit(int row, int col, bool& cancel);
    void afterEdit(int row, int col);
    bool cardedRow(int row) const;
    void SaveColWidths(CellWorkbook& book) const;

    bool loading_ = false;
    QString lockDate_;
    ConsBill stored_;   // the bill as last written, its lines' numbers beside
    GridLines* lines_ = nullptr;   // each row's stored line and what the user edited of it
    QList<int> storedNumbers_;
    QList<int> carded_;
};

}  // namespace zcgl
