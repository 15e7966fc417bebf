/*
 * Describes the UnitInfo table to a general code-tree editor, through a parameter set with its
 * key, name column, level lengths and function ids, and adds one more text field for the Manager
 * column.
 */
#include "codes/frmBm_Unit.h"

#include "common/CodeLevels.h"
#include "platform/TypingLimit.h"

namespace zcgl {

namespace {

CodeTreeParams UnitParams()
{
    CodeTreeParams p = SimpleCodeEditor::SmallEditorParams();
    p.form = QStringLiteral("frmBm_Unit");
    p.caption = QStringLiteral("单位编码");
    p.table = QStringLiteral("UnitInfo");
    p.keyColumn = QStringLiteral("UnitCode");
    p.nameColumn = QStringLiteral("Unitname");
    p.lens = UnitCodeLens;
    p.codeMaxLength = 9;
    p.kind = CodeKind::Unit;
    p.writeFunId = QStringLiteral("co01");
    p.logFunId = QStringLiteral("gd05");
    return p;
}

}  // namespace

frmBm_Unit::frmBm_Unit(QWidget* parent) : SimpleCodeEditor(UnitParams(), parent)
{
    // The limit counts bytes, so a name in Chinese characters reaches it before 50 characters.
    LimitTyping(txtName, 50, LimitUnit::Bytes);
    Txtunit = AddTextField(QStringLiteral("负责人："), QStringLiteral("Manager"), QStringLiteral("Txtunit"), 10);
    // Comes last, so that the Manager field exists when the form loads.
    Form_Load();
}

QString frmBm_Unit::DeleteQuestion(const QString& code) const
{
    return QStringLiteral("确定要删除国标代码") + code + QStringLiteral("？");
}

}  // namespace zcgl
