#pragma once
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

#include "bills/BillFrame.h"
#include "bills/DecBillData.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace zcgl {

class DateW;
class FlexGrid;
class GridLines;

// The decrease / requisition bill 固定资产减少、领用（出库）单: header fields, the card grid
// VfgSJ with its sum line VfgSum, the four people; BDelB and BDelBInfo. A 减少 bill is
// posted to its cards through FrmBDecBDec and restored from here.
class FrmBDecB : public BillFrame {
    Q_OBJECT
public:
    explicit FrmBDecB(QWidget* parent = nullptr);

    // The registered starter: (IfCall, BCode).
    static void Start(const QVariantList& args);

    // The card picker: given the bill's department item and its cards, the picked cards
    // and the picker's department item; nothing when left without choosing.
    struct Picked {
        QStringList cards;
        QString deptItem;
    };
    using CardPicker = std::function<std::optional<Picked>(const QString& deptItem, const QStringList& onBill)>;
    // The posting dialog: bill number and department code in, true once posted.
    using PostDialog = std::function<bool(const QString& billCode, const QString& deptId)>;
    static CardPicker PickCards;
    static PostDialog ShowPostDialog;

    QLabel* lblTitle;
    QLabel* lbldec;
    QFrame* Shpdec;
    QLineEdit* TxtYno;
    DateW* txtdate;
    QComboBox* CboType;
    QComboBox* CmbDept;
    QLineEdit* TxtAtt;
    FlexGrid* VfgSJ;
    FlexGrid* VfgSum;
    QLineEdit* TxtAssetPer;
    QLineEdit* TxtWareHouPer;
    QLineEdit* TxtUnitPer;
    QLineEdit* TxtUser;

    bool BillPosted() const { return posted_; }
    bool CheckBill(bool isNew) override;
    void ShowTotal();
    void SizeSumGrid();
    // The cards on the grid, top down.
    QStringList GridCards() const;
    // Appends the cards after the last filled row, as the picker's choice does.
    void AddCards(const QStringList& cards, const QString& pickerDeptItem);
    void m_dec_Click();
    void m_ref_Click();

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
    void PostCommand(const QString& name) override;
    bool Frozen() const override { return posted_; }
    void BillShown(bool closed) override;
    void BillSaved() override { SetEditState(false); }
    bool MayAdd() override;
    void BillAdded() override;
    bool MayDelete(bool asked) override;
    void TemplateOpened(CellWorkbook& book) override;
    void FillTemplate(CellWorkbook& book) override;
    void ResetTemplate(CellWorkbook& book) override;

private:
    void buildFields();
    void InitGrid();
    void resetGridRows();
    void beforeEdit(int row, int col, bool& cancel);
    void SetEditState(bool closed);
    bool HasDepartments();
    // The bill's date as the period checks read it; refuses (with its box) a date that is none.
    std::optional<bool> periodClosed();
    DecBillHead ShownHead() const;
    DecBill ShownBill() const;
    void SaveColWidths(CellWorkbook& book) const;

    bool loading_ = false;
    bool posted_ = false;
    QString lockDate_;
    QByteArray decreaseStamp_;   // the decreases of the bill's cards as shown, for a restore
    GridLines* lines_ = nullptr;   // each row's stored line and what the user edited of it
    DecBill stored_;               // the bill as last written, its lines' numbers beside
    QList<int> storedNumbers_;
};

}  // namespace zcgl
