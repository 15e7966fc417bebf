#pragma once
#include <utility>
#include <vector>

#include "codes/CodeTreeEditor.h"

namespace zcgl {

// A code editor whose further fields are plain text columns, each in a box of its own:
// the national-standard codes and the unit codes.
class SimpleCodeEditor : public CodeTreeEditor {
    Q_OBJECT
public:
    // What these editors share: a window of 8505 x 4770 twips, four grid columns "代码",
    // "名称", "单位", "说明", the rule label with every number after a blank, flags set to 1.
    static CodeTreeParams SmallEditorParams();

protected:
    using CodeTreeEditor::CodeTreeEditor;

    // Adds a panel box for a column; it is also the grid column after those added before.
    QLineEdit* AddTextField(const QString& caption, const QString& column, const QString& name, int maxBytes);
    // What a Null column shows in its box.
    virtual QString NullText(const QString& /*column*/) const { return QString(); }

    QStringList RowValues(Recordset& rs) const override;
    void FillPanel(Recordset& rs) override;
    void ClearDetailPanel() override;
    bool CheckFields(const QString& code) override { return CheckLengthAndName(code); }
    void InsertRow(const QString& code) override;
    int UpdateRow(const QString& oldCode, const QString& newCode) override;
    QStringList PanelValues(const QString& code) const override;

private:
    QStringList Padded(QStringList values) const;
    std::vector<std::pair<QString, QLineEdit*>> fields_;
};

}  // namespace zcgl
