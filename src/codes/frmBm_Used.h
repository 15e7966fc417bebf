/*
 * Declares a two-field list editor over fix_used, whose overrides hand the base class its query,
 * its row writes and its messages.
 */
#pragma once
#include "codes/CodeListEditor.h"

namespace zcgl {

// "使用情况编码": the usage states that cards name.
class frmBm_Used : public CodeListEditor {
    Q_OBJECT
public:
    explicit frmBm_Used(QWidget* parent = nullptr);

    QLineEdit* txtCode;
    QLineEdit* txtName;

    // Puts the earlier edit state back when the grid is left without rows.
    void LoadList() override;

protected:
    QString listSql() const override { return QStringLiteral("SELECT * FROM fix_used ORDER BY code "); }
    QStringList rowCells(Recordset& rs) const override;
    void insertRow(const QStringList& values) override;
    int updateRow(const QStringList& values, const QString& oldKey) override;
    int deleteRow(const QString& code) override;
    // Turns the code into its stored usage text before asking, so it must run while the row still
    // exists.
    bool rowInUse(const QString& code) const override;
    std::vector<Required> requiredFields() const override;
    Texts texts() const override;
    QString helpPage() const override { return QStringLiteral("KVELHELP\\使用情况.htm"); }
    bool deleteRightAfterFill() const override { return true; }
    void fillForDelete(int row) override;
    void onGridClick() override;
    void onGridDoubleClick() override;
};

}  // namespace zcgl
