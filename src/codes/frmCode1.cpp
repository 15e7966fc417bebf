/*
 * Feeds the class-code picker its captions, sizes, query and editor, while PickerFrame supplies
 * the window around them. The constructor hands over a filled PickerSetup, and the two overrides
 * read the rows and open the class editor.
 */
#include "codes/frmCode1.h"

#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"

namespace zcgl {

namespace {

PickerSetup setup()
{
    PickerSetup s;
    s.form = QStringLiteral("frmCode1");
    s.caption = QStringLiteral("选择分类代码");
    s.width = 5895;
    s.height = 5520;
    s.headings = {QStringLiteral("分类代码"), QStringLiteral("分类名称")};
    s.codeLabel = QStringLiteral("分类代码");
    s.nameLabel = QStringLiteral("分类名称");
    s.editMenu = QStringLiteral("editmenu");
    s.editCaption = QStringLiteral("编辑");
    s.editShortcut = QKeySequence(Qt::CTRL | Qt::Key_A);
    s.editKey = QStringLiteral("edit");
    s.writesName = true;
    return s;
}

}  // namespace

frmCode1::frmCode1() : PickerFrame(setup()) {}

frmCode1& frmCode1::Instance() { return SharedPicker<frmCode1>(); }

std::vector<QStringList> frmCode1::ReadRows()
{
    // The columns must come in the order of s.headings, code and then name. A class with
    // sub-classes has a non-zero sub_id_flag and is left out.
    return DataConn->ColumnTexts(QStringLiteral("select * from fix_code where  sub_id_flag=0 order by code"),
                                 {QStringLiteral("code"), QStringLiteral("name")});
}

bool frmCode1::OpenEditor() { return FormRegistry::ShowRegisteredModal(QStringLiteral("frmBm_Type")); }

}  // namespace zcgl
