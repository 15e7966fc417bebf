#pragma once
#include <QVariantList>

#include "bills/BillFrame.h"
#include "bills/SelfBillData.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zcgl {

class DateW;

// The self-made asset report 自制(更新、改造、大修)固定资产报告(入账、入库)单: one
// BSelfAssetIn row, planned beside actual figures, cost items, three sign-off blocks.
class FrmBSelfB : public BillFrame {
    Q_OBJECT
public:
    explicit FrmBSelfB(QWidget* parent = nullptr);

    static void Start(const QVariantList& args);

    // The report as shown, by column name.
    SelfBill ShownBill() const;
    // The amount box left shows its kept amount, when the user edited it.
    void FieldLeft(const QString& name);
    void SumCosts();

    QLabel* lblTitle;
    QComboBox* CboDept;
    QComboBox* Combo1;
    QLineEdit* TxtYno;
    QPlainTextEdit* Text16;

protected:
    void InitBill() override;
    void ClearBill() override;
    bool ReadBill(const QString& code) override;
    QString LockDate() const override { return lockDate_; }
    // A report cards were made from no longer changes.
    bool Frozen() const override { return carded_; }
    bool CheckBill(bool isNew) override;
    QString WriteBill(bool isNew) override;
    void BillStored() override;
    void FillTemplate(CellWorkbook& book) override;
    void ResetTemplate(CellWorkbook& book) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFields();
    QLineEdit* box(const QString& name) const;
    DateW* date(const QString& name) const;
    void classChosen();
    void fieldEdited(const QString& column);
    static void showItem(QComboBox* combo, const QString& code, const QString& name);

    QString lockDate_;
    bool carded_ = false;
};

}  // namespace zcgl
