/*
 * Configures the shared code editor for the table fix_gb_code and adds boxes for the measuring
 * unit and a remark. The base class does the listing and saving; the overrides here supply the
 * blank text of a column, the field checks and the delete question.
 */
#include "codes/frmBm_Gb.h"

#include <QLineEdit>

#include "common/CodeLevels.h"
#include "platform/DataTable.h"
#include "platform/TypingLimit.h"
#include "shell/Rights.h"

namespace zcgl {

namespace {

CodeTreeParams GbParams()
{
    CodeTreeParams p = SimpleCodeEditor::SmallEditorParams();
    // Opened from the main window after its check on "co07", or from the class editor's
    // picker under the class editor's function.
    const QString funId = CurFunId.isEmpty() ? QStringLiteral("co07") : CurFunId;
    p.form = QStringLiteral("frmBm_Gb");
    p.caption = QStringLiteral("国标编码");
    p.table = QStringLiteral("fix_gb_code");
    p.keyColumn = QStringLiteral("code");
    p.nameColumn = QStringLiteral("name");
    p.lens = GbCodeLens;
    p.codeMaxLength = 6;
    p.kind = CodeKind::Gb;
    p.writeFunId = funId;
    p.logFunId = funId;
    p.lockIfReadOnly = true;
    return p;
}

}  // namespace

frmBm_Gb::frmBm_Gb(QWidget* parent) : SimpleCodeEditor(GbParams(), parent)
{
    LimitTyping(txtName, 50, LimitUnit::Bytes);
    Txtunit = AddTextField(QStringLiteral("计量单位："), QStringLiteral("unit"), QStringLiteral("Txtunit"), 10);
    txtcomment = AddTextField(QStringLiteral("说明："), QStringLiteral("Comment"), QStringLiteral("txtcomment"), 50);
    // Loading waits until both extra boxes exist, so their columns take part in it.
    Form_Load();
}

QString frmBm_Gb::NullText(const QString& column) const
{
    // The comparison is case-sensitive, so the name must be spelled as in the AddTextField call.
    return column == QLatin1String("Comment") ? QStringLiteral(" ") : QString();
}

bool frmBm_Gb::CheckFields(const QString& code)
{
    if (!CheckLengthAndName(code))
        return false;
    const int row = GridRow(code);
    // Finding the code in the current row is no duplicate: row 3 can be saved with its code
    // unchanged, while the same code in row 5 is refused.
    if (row >= 0 && row != dt1->CurrentRow()) {
        Refuse(QStringLiteral("代码重复！"), QStringLiteral("提示信息"), txtCode);
        return false;
    }
    return true;
}

QString frmBm_Gb::DeleteQuestion(const QString& code) const
{
    return QStringLiteral("确定要删除国标代码") + code + QStringLiteral("？");
}

}  // namespace zcgl
