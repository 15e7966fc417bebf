/*
 * Edits the user-defined card items in a grid with three fields, on top of CodeListEditor. Showing
 * a row copies it into the fields and keeps its item id in shownItem_. Saving then adds an item or
 * renames that one, depending on EditState(), and patches the grid instead of reading it again.
 * Writes run inside WriteBooks, and showWriteFault turns their database errors into messages.
 */
#include "codes/frmGdSet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "codes/CardItems.h"
#include "common/BooksWrite.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "shell/DataAccess.h"
#include "shell/Help.h"

namespace zcgl {

frmGdSet::frmGdSet(QWidget* parent) : CodeListEditor(QStringLiteral("co06"), parent)
{
    setObjectName(QStringLiteral("frmGdSet"));
    // m_hindex and m_hserch are second pointers to the base's own actions, so renaming or
    // disabling one affects the same QAction.
    m_hindex = m_content;
    m_hindex->setObjectName(QStringLiteral("m_hindex"));
    m_hserch = m_search;
    m_hserch->setObjectName(QStringLiteral("m_hserch"));
    frameToolbar();
    buildWindow(QStringLiteral("固定资产卡片自定义项"), 7200, 3300, 3900, {"代码", "名称", "类型"}, {800, 1900, 900});
    // Each row carries its item's identity, unseen: a row is that item, not its code.
    dt1->setCols(IdColumn + 1);
    dt1->setColHidden(IdColumn, true);
    txtCode = addField(QStringLiteral("txtCode"), QStringLiteral("代    码"), 2, true);
    txtName = addField(QStringLiteral("txtName"), QStringLiteral("名    称"), 12, true);
    cboType = addFrameCombo(QStringLiteral("cboType"), QStringLiteral("类    型"), {CardItemText, CardItemNumber});
    // textEdited is not emitted when code sets the text, so ShowRow can fill the type without
    // enabling the save button.
    connect(cboType->lineEdit(), &QLineEdit::textEdited, this, [this] { enableSave(); });
    placeSaveButton();
    openList();
}

void frmGdSet::LoadList()
{
    txtCode->clear();
    txtName->clear();
    try {
        fillGrid();
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
    // Also runs after a failed read, on whatever rows the grid holds then.
    if (dt1->Rows() > 0) {
        setCurrentRowQuietly(0);
        ShowRow();
    }
}

void frmGdSet::Refresh() { LoadList(); }

// The order follows the headings, with item_id fourth so that it lands in IdColumn (3), where
// rowItem reads it back.
QStringList frmGdSet::rowCells(Recordset& rs) const
{
    return {rs["card_code"].toString(), rs["card_name"].toString(), rs["card_datatype"].toString(),
            rs["item_id"].toString()};
}

qint64 frmGdSet::rowItem(int row) const { return dt1->CellText(row, IdColumn).toLongLong(); }

QStringList frmGdSet::fieldValues() const
{
    return {txtCode->text().trimmed(), txtName->text().trimmed(), cboType->currentText().trimmed()};
}

std::vector<CodeListEditor::Required> frmGdSet::requiredFields() const
{
    return {{txtCode, QStringLiteral("项目代码不能为空！")}, {txtName, QStringLiteral("项目名称不能为空！")}};
}

// Returns true once the write has succeeded and the grid matches it; a refused check or a failed
// write returns false and leaves the fields as typed.
bool frmGdSet::SaveCommand()
{
    if (!writeRight())
        return false;
    for (const Required& r : requiredFields()) {
        if (qobject_cast<QLineEdit*>(r.field)->text().trimmed().isEmpty()) {
            MsgBox(r.message, vbExclamation, QString());
            r.field->setFocus();
            return false;
        }
    }
    // Code, name and type at indexes 0, 1 and 2, the order of the grid's visible columns. Both the
    // write and the grid update below use this one copy.
    const QStringList v = fieldValues();
    if (v[0] == v[1]) {
        MsgBox(QStringLiteral("项目代码与项目名称不得相同！"), vbExclamation, QString());
        txtName->setFocus();
        return false;
    }
    if (EditState() == u"a") {
        // The code becomes a column name and the type its kind: refused before anything
        // is written when they cannot.
        const QString codeFault = CardItemCodeFault(v[0]);
        const QString typeFault = CardItemTypeFault(v[2]);
        if (!codeFault.isEmpty() || !typeFault.isEmpty()) {
            // When code and type are both at fault, the code's message is shown and the code gets
            // the focus.
            MsgBox(codeFault.isEmpty() ? typeFault : codeFault, vbExclamation, QString());
            (codeFault.isEmpty() ? static_cast<QWidget*>(cboType) : txtCode)->setFocus();
            return false;
        }
    }
    // A rename that touches no row means the item is no longer there; throwing WriteRefusal inside
    // the write reports that instead of counting it as saved.
    const WriteResult written = WriteBooks(
        [&] {
            if (EditState() == u"a")
                insertRow(v);
            else if (EditState() == u"m" && updateRow(v, OldKey()) < 1)
                throw WriteRefusal{texts().changed, texts().changedTitle};
        },
        [this](const DbError& e) { showWriteFault(e, true); });
    if (!Written(written))
        return false;
    if (EditState() == u"a") {
        // The new id goes into the hidden fourth cell. Without it rowItem would read 0 for this
        // row, and a later rename or delete would not name the item.
        dt1->AddRow(v + QStringList{QString::number(addedItem_)});
        dt1->setCurrentRow(dt1->Rows() - 1);
        dt1->scrollTo(dt1->currentIndex());
        // The form stays in the adding state with empty fields, ready for the next item.
        setOldKey(v[0]);
        setEditState(QStringLiteral("a"));
        ClearEdit();
        txtCode->setFocus();
    } else if (EditState() == u"m") {
        dt1->setCellText(dt1->CurrentRow(), 1, v[1]);
    }
    cmdSave->setEnabled(false);
    return true;
}

void frmGdSet::insertRow(const QStringList& v) { addedItem_ = AddCardItem(v[0], v[1], v[2]); }

// Goes by the id remembered in ShowRow and ignores the old code, so an item made again elsewhere
// under the same code is not renamed by mistake.
int frmGdSet::updateRow(const QStringList& v, const QString&) { return RenameCardItem(shownItem_, v[1]); }

// Takes the item from the grid's current row, so the selection must still be on the row being
// deleted when this runs.
int frmGdSet::deleteRow(const QString&)
{
    DropCardItem(rowItem(dt1->CurrentRow()));
    return 1;
}

// Asks once for any item and a second time if its column holds data. The fields are cleared and
// refilled from the current row first, so they show the item the question is about; with no
// current row they stay empty.
void frmGdSet::DeleteCommand()
{
    if (!writeRight())
        return;
    txtCode->clear();
    txtName->clear();
    cboType->setCurrentText(QString());
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    const QString code = dt1->CellText(row, 0).trimmed();
    const QString type = dt1->CellText(row, 2).trimmed();
    const qint64 item = rowItem(row);
    txtCode->setText(code);
    txtName->setText(dt1->CellText(row, 1).trimmed());
    cboType->setCurrentText(type);
    cmdSave->setEnabled(false);
    if (MsgBox(QStringLiteral("确定要删除") + code + QStringLiteral("？"), vbOKCancel + vbQuestion, QString()) != vbOK)
        return;
    try {
        // Asked of the item listed: one deleted or made again elsewhere, under its code of
        // either type, is not this one, and its data is not asked about nor dropped.
        if (!CardItemStands(item)) {
            MsgBox(texts().changed, vbExclamation, texts().changedTitle);
            return;
        }
        if (CardItemHoldsData(code, type)
            && MsgBox(QStringLiteral("本固定资产项中有数据。删除本项目将失去本项目的所有数据，是否删除？"),
                      vbOKCancel + vbQuestion, QString())
                   != vbOK)
            return;
    } catch (const DbError& e) {
        showWriteFault(e, false);
        return;
    }
    if (!Written(WriteBooks([&] { deleteRow(code); }, [this](const DbError& e) { showWriteFault(e, false); })))
        return;
    // The row goes after the write has succeeded. With no rows left there is nothing to show, so
    // the form turns to adding; otherwise the fields take over the row that is now current.
    dt1->RemoveRow(row);
    cmdSave->setEnabled(false);
    if (dt1->Rows() == 0) {
        setEditState(QStringLiteral("a"));
        ClearEdit();
        txtCode->setFocus();
    } else {
        ShowRow();
    }
}

CodeListEditor::Texts frmGdSet::texts() const
{
    Texts t;
    t.duplicate = QStringLiteral("项目代码，项目名称不能重复！");
    t.inUse = QStringLiteral("此代码已使用，不能删除！");
    return t;
}

// Handles duplicates, and a busy table while adding or deleting, with messages of its own. The
// rest, including a busy table during a rename, goes to the base class.
void frmGdSet::showWriteFault(const DbError& e, bool saving)
{
    switch (ClassifyWriteFault(e)) {
    case WriteFault::Duplicate:
        MsgBox(texts().duplicate, vbExclamation, NoticeTitle);
        (txtCode->isEnabled() ? txtCode : txtName)->setFocus();
        return;
    case WriteFault::Busy:
        // Adding and dropping alter the card table, which another user has open.
        if (saving && EditState() == u"m")
            break;
        MsgBox(saving ? QStringLiteral("有人正在使用固定资产表，不能增加项目！")
                      : QStringLiteral("有人正在使用固定资产表，不能删除项目！"),
               vbExclamation, QString());
        return;
    default:
        break;
    }
    CodeListEditor::showWriteFault(e, saving);
}

void frmGdSet::ShowRow()
{
    CodeListEditor::ShowRow();
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    // Remembered for updateRow, which renames this item. Code and type are locked below because a
    // save of an existing item writes just the name.
    shownItem_ = rowItem(row);
    cboType->setCurrentText(dt1->CellText(row, 2));
    txtCode->setEnabled(false);
    cboType->setEnabled(false);
    txtName->setEnabled(true);
}

// Undoes the locks set by ShowRow, since a new item needs its code and type entered.
void frmGdSet::ClearEdit()
{
    CodeListEditor::ClearEdit();
    cboType->setCurrentIndex(0);
    txtCode->setEnabled(true);
    txtName->setEnabled(true);
    cboType->setEnabled(true);
}

// Prepares for adding if the list is empty; with rows present, the row shown and any typing are
// left alone.
void frmGdSet::onActivated()
{
    if (dt1->Rows() > 0)
        return;
    setEditState(QStringLiteral("a"));
    cboType->setCurrentIndex(0);
    cmdSave->setEnabled(false);
    txtCode->setFocus();
}

void frmGdSet::onGridDoubleClick()
{
    if (dt1->Rows() > 0)
        txtName->setFocus();
}

}  // namespace zcgl
