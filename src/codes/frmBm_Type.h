#pragma once
#include "codes/CodeTreeEditor.h"

class QComboBox;
class QToolButton;

namespace zcgl {

// Moves every card of a class, and the months' balances of the class, to its new sub-class;
// the number of cards moved.
int MoveCardsToClass(const QString& parentCode, const QString& newCode);

// "固定资产分类编码": the asset classes of fix_code.
class frmBm_Type : public CodeTreeEditor {
    Q_OBJECT
public:
    explicit frmBm_Type(QWidget* parent = nullptr);

    void cmdGB_Click();

    QLineEdit* Txtunit;
    QComboBox* cboMethod;
    QLineEdit* txtRatio;
    QLineEdit* txtGB;
    QToolButton* cmdGB;

protected:
    void SetUpEditor() override;
    QStringList RowValues(Recordset& rs) const override;
    void FillPanel(Recordset& rs) override;
    void ClearDetailPanel() override;
    bool CheckFields(const QString& code) override;
    void CheckStoredFields(const QString& code) override;
    bool BeforeInsert(const QString& code) override;
    void InsertRow(const QString& code) override;
    void AfterInsert(const QString& code) override;
    int UpdateRow(const QString& oldCode, const QString& newCode) override;
    QStringList PanelValues(const QString& code) const override;
    QString DeleteQuestion(const QString& code) const override;
    void ShowSaveError(const DbError& e) override;
    void ShowDeleteError(const DbError& e) override;
    bool ShowsRowBeforeDelete() const override { return true; }

private:
    double Ratio() const;
    QVariant GbValue() const;
    QString GbFault() const;   // why the national-standard code is refused, or ""
    static bool ParentHasCards(const QString& parent);
    QString cardsOf_;   // the parent class whose cards move to the class being added
};

}  // namespace zcgl
