#include "codes/frmCard1.h"

#include "shell/DataAccess.h"

namespace zcgl {

namespace {

PickerSetup setup()
{
    PickerSetup s;
    s.form = QStringLiteral("frmCard1");
    s.caption = QStringLiteral("选择资产编号");
    s.width = 5235;
    s.height = 5400;
    s.headings = {QStringLiteral("代码"), QStringLiteral("名称")};
    s.codeLabel = QStringLiteral("资产编号");
    s.nameLabel = QStringLiteral("资产名称");
    s.codeLimit = 20;
    return s;
}

}  // namespace

// The two columns the list shows, not the whole card: each row then decodes two of the
// card's many columns instead of all of them.
const QString frmCard1::DefaultSql = QStringLiteral("select card, e_name from fix_card order by card");

frmCard1::frmCard1() : PickerFrame(setup()) {}

frmCard1& frmCard1::Instance() { return SharedPicker<frmCard1>(); }

std::vector<QStringList> frmCard1::ReadRows()
{
    const QString sql = inisql.trimmed().isEmpty() ? DefaultSql : inisql;
    return DataConn->ColumnTexts(sql, {QStringLiteral("card"), QStringLiteral("e_name")});
}

void frmCard1::EndChoose()
{
    inisql.clear();
    PickerFrame::EndChoose();
}

}  // namespace zcgl
