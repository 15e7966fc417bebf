/*
 * Edits fix_used, a table of codes and usage states, in a list with two fields. The base class
 * runs the window, and the methods here give it the SQL, the cells and the messages. A reload
 * clears the boxes first and keeps the edit state if no rows come back. Whether a row may be
 * deleted is decided by its usage text, not by its code.
 */
#include "codes/frmBm_Used.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/CodeUsage.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "shell/DataAccess.h"

namespace zcgl {

frmBm_Used::frmBm_Used(QWidget* parent) : CodeListEditor(QStringLiteral("co03"), parent)
{
    setObjectName(QStringLiteral("frmBm_Used"));
    frameToolbar();
    buildWindow(QStringLiteral("使用情况编码"), 6600, 3300, 3255, {"编码", "使用情况"}, {1200, 1800});
    txtCode = addField(QStringLiteral("txtCode"), QStringLiteral("代    码"), 2, true);
    txtName = addField(QStringLiteral("txtName"), QStringLiteral("使用情况"), 20, true);
    placeSaveButton();
    openList();
}

void frmBm_Used::LoadList()
{
    // Read outside the try because it is needed after the catch: if the grid has no rows after the
    // reload, the earlier state is put back.
    const QString state = EditState();
    try {
        txtCode->clear();
        txtName->clear();
        CodeListEditor::LoadList();
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
    if (dt1->Rows() == 0)
        setEditState(state);
    // Also reached after a caught DbError, so Save is off whether or not the load worked.
    cmdSave->setEnabled(false);
}

QStringList frmBm_Used::rowCells(Recordset& rs) const
{
    return {rs["code"].toString(), rs["used_type"].toString()};
}

void frmBm_Used::insertRow(const QStringList& v)
{
    DataExecute(QStringLiteral("INSERT INTO fix_used (code,used_type) VALUES (?, ?)"), {v[0], v[1]});
}

int frmBm_Used::updateRow(const QStringList& v, const QString& oldKey)
{
    // The code itself may be edited, so v[0] can differ from oldKey and both are passed on.
    return updateEdited(QStringLiteral("fix_used"),
                        {QStringLiteral("code"), QStringLiteral("used_type")},
                        {v[0], v[1]}, oldKey);
}

int frmBm_Used::deleteRow(const QString& code)
{
    return DataExecute(QStringLiteral("DELETE FROM fix_used WHERE code = ?"), {code});
}

bool frmBm_Used::rowInUse(const QString& code) const
{
    // CodeInUse is asked with the usage text for this kind, so the text stored under the code is
    // fetched first. An empty text counts as not in use and skips the lookup.
    const QString name = DataConn->Scalar(QStringLiteral("SELECT used_type FROM fix_used WHERE code = ?"), {code}).toString();
    return !name.isEmpty() && CodeInUse(CodeKind::UsedType, name);
}

std::vector<CodeListEditor::Required> frmBm_Used::requiredFields() const
{
    return {{txtCode, QStringLiteral("代码不得为空！")}, {txtName, QStringLiteral("使用情况不得为空！")}};
}

CodeListEditor::Texts frmBm_Used::texts() const
{
    Texts t;
    t.duplicate = QStringLiteral("代码或使用情况已存在！");
    t.inUse = QStringLiteral("此使用情况已使用，不能删除！");
    t.requiredTitle = NoticeTitle;
    return t;
}

void frmBm_Used::fillForDelete(int row) { fillFields(row, 2); }

void frmBm_Used::onGridClick() { ShowRow(); }

void frmBm_Used::onGridDoubleClick() { pickCurrentCode(); }

}  // namespace zcgl
