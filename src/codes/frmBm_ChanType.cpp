/*
 * Edits the change ways of fix_chan_type, which stores a one-letter flag where the window shows a
 * type text. The kinds table translates in both directions: rowCells turns flags into text,
 * insertRow and updateRow turn text back into flags. The overrides share one order of values,
 * code, way and type text, so v[0] to v[2] in the writes are what fieldValues delivers.
 * SaveCommand stops a type text without a flag before the inherited save runs.
 */
#include "codes/frmBm_ChanType.h"

#include <QComboBox>
#include <QLineEdit>

#include "common/CodeUsage.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// Texts and flags are both unique here, so a lookup in either direction has one answer. The combo
// and the list query use just the first two pairs.
const QList<std::pair<QString, QString>> kinds{
    {QStringLiteral("增加"), QStringLiteral("a")},
    {QStringLiteral("减少"), QStringLiteral("d")},
    {QStringLiteral("原值变动"), QStringLiteral("e")},
    {QStringLiteral("计提折旧"), QStringLiteral("g")},
};

}  // namespace

QString ChanTypeFlag(const QString& typeText)
{
    for (const auto& [text, flag] : kinds)
        if (text == typeText)
            return flag;
    // Empty means an unknown type, which SaveCommand tests for.
    return {};
}

QString ChanTypeText(const QString& flag)
{
    for (const auto& [text, f] : kinds)
        if (f == flag)
            return text;
    return {};
}

frmBm_ChanType::frmBm_ChanType(QWidget* parent) : CodeListEditor(QStringLiteral("co04"), parent)
{
    setObjectName(QStringLiteral("frmBm_ChanType"));
    frameToolbar();
    buildWindow(QStringLiteral("变动方式编码"), 8025, 3975, 4095, {"代码", "变动方式", "变动类型"}, {900, 1800, 1100});
    txtCode = addField(QStringLiteral("txtCode"), QStringLiteral("代    码"), 4, false);
    txtType = addField(QStringLiteral("txtType"), QStringLiteral("变动方式"), 20, true);
    cbotype = addFrameCombo(QStringLiteral("cbotype"), QStringLiteral("变动类型"), {QStringLiteral("增加"), QStringLiteral("减少")});
    placeSaveButton();
    // Comes last because the overrides that serve the list use the three input controls. It is
    // called here and not in the base constructor, where virtual calls would not reach this class.
    openList();
}

QString frmBm_ChanType::listSql() const
{
    // Ordering by flag puts the increases (a) before the decreases (d), each group by code.
    return QStringLiteral("SELECT fix_chan_type.*  FROM fix_chan_type   WHERE (add_flag = 'a' or add_flag = 'd' ) "
                          "ORDER BY add_flag  , code");
}

QStringList frmBm_ChanType::rowCells(Recordset& rs) const
{
    return {rs["code"].toString(), rs["chan_type"].toString(), ChanTypeText(rs["add_flag"].toString())};
}

QStringList frmBm_ChanType::fieldValues() const
{
    return {txtCode->text().trimmed(), txtType->text().trimmed(), cbotype->currentText().trimmed()};
}

bool frmBm_ChanType::SaveCommand()
{
    // A way whose type maps to no flag could never be listed, edited or deleted again.
    const QString type = cbotype->currentText().trimmed();
    // An empty type, code or way passes through to the inherited save, where requiredFields
    // supplies the messages for them.
    if (!type.isEmpty() && ChanTypeFlag(type).isEmpty() && !txtCode->text().trimmed().isEmpty()
        && !txtType->text().trimmed().isEmpty()) {
        // The right to write is tested first, so a user without it is not told to correct the
        // type.
        if (!writeRight())
            return false;
        MsgBox(QStringLiteral("变动类型只能是增加、减少、原值变动或计提折旧！"), vbExclamation, QString());
        cbotype->setFocus();
        return false;
    }
    return CodeListEditor::SaveCommand();
}

void frmBm_ChanType::insertRow(const QStringList& v)
{
    DataExecute(QStringLiteral("INSERT INTO fix_chan_type (code,chan_type,add_flag) VALUES (?, ?, ?)"),
                {v[0], v[1], ChanTypeFlag(v[2])});
}

int frmBm_ChanType::updateRow(const QStringList& v, const QString& oldKey)
{
    return updateEdited(QStringLiteral("fix_chan_type"),
                        {QStringLiteral("code"), QStringLiteral("chan_type"), QStringLiteral("add_flag")},
                        {v[0], v[1], ChanTypeFlag(v[2])}, oldKey);
}

int frmBm_ChanType::deleteRow(const QString& code)
{
    return DataExecute(QStringLiteral("DELETE FROM fix_chan_type WHERE code = ?"), {code});
}

bool frmBm_ChanType::rowInUse(const QString& code) const
{
    // Usage is looked up by the way's name, not its code. The name is read from the table because
    // the text box may hold an unsaved edit; if the row is gone the name is empty and the way
    // counts as unused.
    const QString name = DataConn->Scalar(QStringLiteral("SELECT chan_type FROM fix_chan_type WHERE code = ?"), {code})
                             .toString();
    return !name.isEmpty() && CodeInUse(CodeKind::ChanType, name);
}

std::vector<CodeListEditor::Required> frmBm_ChanType::requiredFields() const
{
    return {{txtCode, QStringLiteral("代码不得为空！")},
            {txtType, QStringLiteral("变动方式不得为空！")},
            {cbotype, QStringLiteral("变动类型不得为空！")}};
}

CodeListEditor::Texts frmBm_ChanType::texts() const
{
    Texts t;
    t.duplicate = QStringLiteral("代码或变动方式已存在！");
    t.inUse = QStringLiteral("此变动方式已使用，不可删除！");
    return t;
}

void frmBm_ChanType::ShowRow()
{
    CodeListEditor::ShowRow();
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    cbotype->setCurrentText(dt1->CellText(row, 2));
    // The type of an existing way is locked; ClearEdit unlocks it for a new entry.
    cbotype->setEnabled(false);
}

void frmBm_ChanType::ClearEdit()
{
    CodeListEditor::ClearEdit();
    // A new entry starts on the first item, "增加".
    cbotype->setCurrentIndex(0);
    cbotype->setEnabled(true);
}

void frmBm_ChanType::emptyForDelete()
{
    CodeListEditor::emptyForDelete();
    cbotype->setCurrentText(QString());
}

void frmBm_ChanType::onGridDoubleClick() { txtCode->setFocus(); }

}  // namespace zcgl
