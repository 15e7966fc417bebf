/*
 * Keeps the rows of UnitInfo marked IfOther = 1 as a flat list with three edit fields. The base
 * class holds the window and the editing; the methods here supply the SQL, the cells, the messages
 * and the reactions to the grid. Values reach the write methods as code, name and manager, in the
 * order in which the constructor adds the fields. Both writes look for a taken name before they
 * touch the table and report it as a DbError.
 */
#include "codes/frmBm_UnitOther.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/CodeUsage.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// Unit names are unique over all units, outside or not.
void refuseTakenName(const QString& name, const QString& ownCode)
{
    // The row that holds ownCode is left out of the count, so a save that keeps the name passes.
    if (DataConn->Scalar(QStringLiteral("SELECT count(*) FROM UnitInfo WHERE Unitname = ? AND UnitCode <> ?"),
                         {name, ownCode})
            .toInt() > 0)
        throw DbError(DbErr::DuplicateKey, QStringLiteral("单位名称重复: ") + name);
}

}  // namespace

frmBm_UnitOther::frmBm_UnitOther(QWidget* parent) : CodeListEditor(QString(), parent)
{
    setObjectName(QStringLiteral("frmBm_UnitOther"));
    frameToolbar();
    buildWindow(QStringLiteral("其它单位"), 6900, 2925, 3255, {"单位代码", "单位名称", "负责人"}, {1250, 1300, 650});
    txtCode = addField(QStringLiteral("txtCode"), QStringLiteral("代    码"), 9, true);
    txtName = addField(QStringLiteral("txtName"), QStringLiteral("名    称"), 40, true);
    txtManager = addField(QStringLiteral("txtManager"), QStringLiteral("负 责 人"), 40, true, false);
    placeSaveButton();
    openList();
}

void frmBm_UnitOther::LoadList()
{
    try {
        txtCode->clear();
        txtName->clear();
        // Taken before the base reload, so that a state such as "a" can be put back when the list
        // comes out empty.
        const QString state = EditState();
        CodeListEditor::LoadList();
        // An empty list sets no state here: the activation does at opening.
        if (dt1->Rows() == 0 && !state.isEmpty())
            setEditState(state);
        cmdSave->setEnabled(false);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

QString frmBm_UnitOther::listSql() const
{
    return QStringLiteral("SELECT * FROM UnitInfo where IfOther = 1 ORDER BY UnitCode ");
}

QStringList frmBm_UnitOther::rowCells(Recordset& rs) const
{
    return {rs["UnitCode"].toString(), rs["Unitname"].toString(), rs["Manager"].toString()};
}

void frmBm_UnitOther::insertRow(const QStringList& v)
{
    refuseTakenName(v[1], v[0]);
    // IfOther is written as 1 because listSql filters on it; without it the new row would not
    // appear in this list.
    DataExecute(QStringLiteral("INSERT INTO UnitInfo (UnitCode,Unitname,Manager,IfOther) VALUES (?, ?, ?, 1)"),
                {v[0], v[1], v[2]});
}

int frmBm_UnitOther::updateRow(const QStringList& v, const QString& oldKey)
{
    // The old key must be the one left out, since the stored row still carries it. If code 01 is
    // changed to 02 under the same name, a check against 02 would find the name at 01 and refuse
    // the save.
    refuseTakenName(v[1], oldKey);
    return updateEdited(QStringLiteral("UnitInfo"),
                        {QStringLiteral("UnitCode"), QStringLiteral("Unitname"), QStringLiteral("Manager")},
                        {v[0], v[1], v[2]}, oldKey);
}

int frmBm_UnitOther::deleteRow(const QString& code)
{
    return DataExecute(QStringLiteral("DELETE FROM UnitInfo WHERE UnitCode = ?"), {code});
}

bool frmBm_UnitOther::rowInUse(const QString& code) const
{
    return CodeInUse(CodeKind::OtherUnit, code);
}

std::vector<CodeListEditor::Required> frmBm_UnitOther::requiredFields() const
{
    return {{txtCode, QStringLiteral("代码不得为空！")}, {txtName, QStringLiteral("单位名称不得为空！")}};
}

CodeListEditor::Texts frmBm_UnitOther::texts() const
{
    Texts t;
    t.duplicate = QStringLiteral("代码或名称已存在！");
    t.inUse = QStringLiteral("此单位已使用，不能删除！");
    t.requiredTitle = NoticeTitle;
    return t;
}

void frmBm_UnitOther::emptyForDelete()
{
    txtCode->clear();
    txtName->clear();
}

void frmBm_UnitOther::fillForDelete(int row) { fillFields(row, 2); }

void frmBm_UnitOther::onGridClick() { ShowRow(); }

void frmBm_UnitOther::onGridDoubleClick() { pickCurrentCode(); }

}  // namespace zcgl
