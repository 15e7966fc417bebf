#pragma once
#include "codes/CodeListEditor.h"

class QComboBox;

namespace zcgl {

// The flag a change way's type text stands for ("增加" a, "减少" d, "原值变动" e, "计提折旧"
// g); empty for any other text. And the other way round.
QString ChanTypeFlag(const QString& typeText);
QString ChanTypeText(const QString& flag);

// "变动方式编码": the change ways, the named ways by which assets come in and go out.
class frmBm_ChanType : public CodeListEditor {
    Q_OBJECT
public:
    explicit frmBm_ChanType(QWidget* parent = nullptr);

    QLineEdit* txtCode;
    QLineEdit* txtType;
    QComboBox* cbotype;

    bool SaveCommand() override;

protected:
    QString listSql() const override;
    QStringList rowCells(Recordset& rs) const override;
    QStringList fieldValues() const override;
    void insertRow(const QStringList& values) override;
    int updateRow(const QStringList& values, const QString& oldKey) override;
    int deleteRow(const QString& code) override;
    bool rowInUse(const QString& code) const override;
    std::vector<Required> requiredFields() const override;
    Texts texts() const override;
    QString helpPage() const override { return QStringLiteral("KVELHELP\\变动方式.htm"); }
    void ShowRow() override;
    void ClearEdit() override;
    void emptyForDelete() override;
    void onGridDoubleClick() override;
};

}  // namespace zcgl
