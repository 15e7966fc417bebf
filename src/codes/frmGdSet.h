#pragma once
#include "codes/CodeListEditor.h"

class QComboBox;

namespace zcgl {

// "固定资产卡片自定义项": the user-defined items of the asset card, each also a column of
// the card table. Only an item's name can change; code and type are fixed once added.
class frmGdSet : public CodeListEditor {
    Q_OBJECT
public:
    explicit frmGdSet(QWidget* parent = nullptr);

    QLineEdit* txtCode;
    QLineEdit* txtName;
    QComboBox* cboType;
    QAction* m_hindex;
    QAction* m_hserch;

    void GetData() { LoadList(); }
    void LoadList() override;
    bool SaveCommand() override;
    void DeleteCommand() override;
    void Refresh() override;

protected:
    QString listSql() const override { return QStringLiteral("SELECT * FROM fix_card_items WHERE card_type <> '0' "); }
    QStringList rowCells(Recordset& rs) const override;
    QStringList fieldValues() const override;
    void insertRow(const QStringList& values) override;
    int updateRow(const QStringList& values, const QString& oldKey) override;
    int deleteRow(const QString& code) override;
    std::vector<Required> requiredFields() const override;
    Texts texts() const override;
    QString helpPage() const override { return QStringLiteral("KVELHELP\\卡片自定义.htm"); }
    void ShowRow() override;
    void ClearEdit() override;
    void onActivated() override;
    void onGridClick() override { ShowRow(); }
    void onGridDoubleClick() override;
    void f1Help() override { HelpCommand(); }
    void showWriteFault(const DbError& e, bool saving) override;

private:
    static constexpr int IdColumn = 3;   // the grid's hidden column of each row's item_id
    qint64 rowItem(int row) const;

    qint64 shownItem_ = 0;   // the item of the row the fields show
    qint64 addedItem_ = 0;   // the item the last add made
};

}  // namespace zcgl
