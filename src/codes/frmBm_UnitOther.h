#pragma once
#include "codes/CodeListEditor.h"

namespace zcgl {

// "其它单位": the outside units, rows of UnitInfo marked IfOther = 1, to which assets can be
// sold. Opened by the transfer-and-sale bill.
class frmBm_UnitOther : public CodeListEditor {
    Q_OBJECT
public:
    explicit frmBm_UnitOther(QWidget* parent = nullptr);

    QLineEdit* txtCode;
    QLineEdit* txtName;
    QLineEdit* txtManager;

    void LoadList() override;

protected:
    QString listSql() const override;
    QStringList rowCells(Recordset& rs) const override;
    void insertRow(const QStringList& values) override;
    int updateRow(const QStringList& values, const QString& oldKey) override;
    int deleteRow(const QString& code) override;
    bool rowInUse(const QString& code) const override;
    std::vector<Required> requiredFields() const override;
    Texts texts() const override;
    QString helpPage() const override { return QStringLiteral("KVELHELP\\单位编码.htm"); }
    bool rightOnAdd() const override { return false; }
    bool logsUse() const override { return false; }
    void emptyForDelete() override;
    void fillForDelete(int row) override;
    void onGridClick() override;
    void onGridDoubleClick() override;
};

}  // namespace zcgl
