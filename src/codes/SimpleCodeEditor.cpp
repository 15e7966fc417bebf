/*
 * Implements a code editor whose extra columns are described by data instead of code. AddTextField
 * records each column with its box in fields_, and the methods that read, show, clear, insert and
 * update a record walk that list after the code and the name. Its order is therefore the order of
 * the grid cells as well as of the SQL values, and the boxes should be added before any row is
 * handled.
 */
#include "codes/SimpleCodeEditor.h"

#include <QLineEdit>

#include "common/Formatting.h"
#include "common/InputFilters.h"
#include "platform/DataTable.h"
#include "platform/TypingLimit.h"
#include "shell/DataAccess.h"

namespace zcgl {

CodeTreeParams SimpleCodeEditor::SmallEditorParams()
{
    CodeTreeParams p;
    p.flagSet = 1;
    p.labelPrefix = QStringLiteral("编码规则 ： ");
    p.paddedLengths = true;
    p.helpTopic = QStringLiteral("KVELHELP\\国标编码.htm");
    p.lockIfReadOnly = false;
    p.headings = QStringList{QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("说明")};
    p.noParentText = QStringLiteral("无上级编码！");
    p.scrollAfterRows = 11;
    p.width = 8505;
    p.height = 4770;
    return p;
}

// The first box added belongs to grid column 2, after code and name. The column name is later
// pasted into SQL text, so it must be a fixed name and not user input.
QLineEdit* SimpleCodeEditor::AddTextField(const QString& caption, const QString& column, const QString& name,
                                          int maxBytes)
{
    auto* box = new QLineEdit;
    LimitTyping(box, maxBytes, LimitUnit::Bytes);
    AddField(caption, box, name);
    InstallTextKeyFilter(box);
    WatchChanges(box, column);
    fields_.emplace_back(column, box);
    return box;
}

// Fills a row up to the grid's width: with four columns and one extra field, three values get one
// empty cell. Longer rows are not cut.
QStringList SimpleCodeEditor::Padded(QStringList values) const
{
    while (values.size() < dt1->Cols())
        values << QString();
    return values;
}

QStringList SimpleCodeEditor::RowValues(Recordset& rs) const
{
    QStringList values{TrimBlanks(rs[TreeParams().keyColumn].toString()), TrimBlanks(rs[TreeParams().nameColumn].toString())};
    for (const auto& [column, box] : fields_)
        values << TrimBlanks(rs[column].toString());
    return Padded(values);
}

void SimpleCodeEditor::FillPanel(Recordset& rs)
{
    txtCode->setText(rs[TreeParams().keyColumn].toString());
    txtName->setText(rs[TreeParams().nameColumn].toString());
    // Null is replaced by NullText in the panel only; RowValues leaves such a cell empty in the
    // grid.
    for (const auto& [column, box] : fields_)
        box->setText(rs[column].isNull() ? NullText(column) : rs[column].toString());
}

void SimpleCodeEditor::ClearDetailPanel()
{
    txtCode->clear();
    txtName->clear();
    for (const auto& field : fields_)
        field.second->clear();
}

void SimpleCodeEditor::InsertRow(const QString& code)
{
    QStringList columns{TreeParams().keyColumn, TreeParams().nameColumn};
    Params values{code, TrimBlanks(txtName->text())};
    for (const auto& [column, box] : fields_) {
        columns << column;
        values << TrimBlanks(box->text());
    }
    // One placeholder is repeated per column, so three columns give "values (?, ?, ?, 0)". The
    // closing 0 belongs to sub_id_flag, which must stay last in the column list.
    DataExecute(QStringLiteral("insert into %1 (%2, sub_id_flag) values (%3").arg(TreeParams().table, columns.join(QStringLiteral(", ")),
                                                                              QStringLiteral("?, ").repeated(columns.size())) +
                    QStringLiteral("0)"),
                values);
}

int SimpleCodeEditor::UpdateRow(const QString& oldCode, const QString& newCode)
{
    std::vector<std::pair<QString, QVariant>> columns{{TreeParams().nameColumn, TrimBlanks(txtName->text())}};
    for (const auto& [column, box] : fields_)
        columns.emplace_back(column, TrimBlanks(box->text()));
    return UpdateEdited(oldCode, newCode, columns);
}

// Keeps the cell order of RowValues, so a row can be shown from the panel without reading it back.
QStringList SimpleCodeEditor::PanelValues(const QString& code) const
{
    QStringList values{code, TrimBlanks(txtName->text())};
    for (const auto& field : fields_)
        values << TrimBlanks(field.second->text());
    return Padded(values);
}

}  // namespace zcgl
