/*
 * Feeds the national-standard code picker its captions, sizes, query and editor, while PickerFrame
 * supplies the window around them. The constructor hands over a filled PickerSetup, and the
 * overrides read the rows and open the code editor.
 */
#include "codes/frmGB1.h"

#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"

namespace zcgl {

namespace {

PickerSetup setup()
{
    PickerSetup s;
    s.form = QStringLiteral("frmGB1");
    s.caption = QStringLiteral("选择国标代码");
    s.width = 5520;
    s.height = 5415;
    s.headings = {QStringLiteral("国标代码"), QStringLiteral("国标名称")};
    s.codeLabel = QStringLiteral("分类代码");
    s.nameLabel = QStringLiteral("分类名称");
    s.editMenu = QStringLiteral("editmenu");
    s.editCaption = QStringLiteral("编辑(&A)");
    s.editKey = QStringLiteral("edit");
    return s;
}

}  // namespace

frmGB1::frmGB1() : PickerFrame(setup()) {}

frmGB1& frmGB1::Instance() { return SharedPicker<frmGB1>(); }

std::vector<QStringList> frmGB1::ReadRows()
{
    // Code and then name, matching the order of s.headings. The sub_id_flag filter keeps codes
    // that have sub-codes out of the list.
    return DataConn->ColumnTexts(QStringLiteral("SELECT * FROM fix_gb_code WHERE sub_id_flag =0 order by code"),
                                 {QStringLiteral("code"), QStringLiteral("name")});
}

bool frmGB1::OpenEditor() { return FormRegistry::ShowRegisteredModal(QStringLiteral("frmBm_Gb")); }

}  // namespace zcgl
