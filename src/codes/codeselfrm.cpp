/*
 * Fills one shared picker window with the codes of the kind that CheckType names. QueryFor turns
 * the kind into a statement and a key column, ReadRows runs it and sets the keys aside when
 * curitem is given, and AfterFill uses those keys to bring the wanted row into view. Callers set
 * the public fields before the load; nothing here resets them, so a value left by an earlier use
 * still counts.
 */
#include "codes/codeselfrm.h"

#include "common/GridRoutines.h"
#include "platform/DataTable.h"
#include "platform/KeyFold.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"

namespace zcgl {

namespace {

const QString Dept = QStringLiteral("部门");
const QString Unit = QStringLiteral("单位");
const QString Product = QStringLiteral("产品");
const QString StockType = QStringLiteral("存货类别");

PickerSetup setup()
{
    PickerSetup s;
    s.form = QStringLiteral("codeselfrm");
    s.width = 6105;
    s.height = 4785;
    s.listName = QStringLiteral("Dt1");
    s.searchName = QStringLiteral("Textkm");
    s.labelName = QStringLiteral("Labelkm");
    s.codeLimit = 8;
    s.nameLimit = 20;
    s.editMenu = QStringLiteral("modify");
    s.editCaption = QStringLiteral("编辑(&M)");
    s.editKey = QStringLiteral("edit");
    s.editTip = QStringLiteral("编辑");
    s.findMenuFirst = true;
    s.helpAccelerators = true;
    s.selectAllOnEntry = false;
    s.enterChoosesAlways = true;
    s.focusAfterEdit = false;
    s.writesName = true;
    s.clearsNameOnLoad = true;
    return s;
}

}  // namespace

codeselfrm::codeselfrm() : PickerFrame(setup()) {}

codeselfrm& codeselfrm::Instance() { return SharedPicker<codeselfrm>(); }

codeselfrm::Query codeselfrm::QueryFor() const
{
    if (CheckType == Product)
        return {QStringLiteral("select fitemid,FItemname from ProductStructure,icitem "
                               "where ProductStructure.CPSPCode= icitem.fitemid "),
                {}, QStringLiteral("FitemId")};
    if (CheckType == StockType)
        return {QStringLiteral("select * from icitemtype where fifdetail=1 "), {}, QStringLiteral("ftypeid")};
    if (CheckType == Dept)
        return {QStringLiteral("select * from dept_info order by dept_id"), {}, QStringLiteral("dept_id")};
    const QString key = CheckType == Unit ? QStringLiteral("UnitCode") : QStringLiteral("check_item");
    if (!totalsql.isEmpty())
        return {totalsql, {}, key};
    QString sql = QStringLiteral("select * from check_items where check_type=?");
    // The condition goes in as raw SQL behind "and", so it must be a bare expression without a
    // leading "and" or an "order by".
    if (!initsql.isEmpty())
        sql += QStringLiteral(" and ") + initsql;
    return {sql + QStringLiteral(" order by check_item"), {CheckType}, key};
}

void codeselfrm::PrepareLoad()
{
    // The texts are composed on loading because CheckType can differ between two uses of the same
    // window.
    setWindowTitle(QStringLiteral("选择") + CheckType + QStringLiteral("代码"));
    List->setHeading(0, CheckType + QStringLiteral("代码"));
    List->setHeading(1, CheckType + QStringLiteral("名称"));
    setup_.codeLabel = CheckType + QStringLiteral("代码");
    setup_.nameLabel = CheckType + QStringLiteral("名称");
}

std::vector<QStringList> codeselfrm::ReadRows()
{
    const Query q = QueryFor();
    keys_.clear();
    // With nothing to look for, keys_ stays empty and AfterFill does nothing.
    if (curitem.isEmpty())
        return DataConn->ColumnTexts(q.sql, {0, 1}, q.params);
    // The key is read as a third column, while code and name are taken by position, so a statement
    // must deliver them first.
    std::vector<QStringList> rows = DataConn->ColumnTexts(q.sql, {0, 1, q.keyColumn}, q.params);
    keys_.reserve(int(rows.size()));
    // Taking the key off leaves the two cells the list shows; keys_[n] belongs to row n, which
    // AfterFill depends on.
    for (QStringList& row : rows)
        keys_ << row.takeLast();
    return rows;
}

void codeselfrm::AfterFill()
{
    // A key that begins with curitem, compared as text: a curitem holding % or _ is no pattern.
    for (int row = 0; row < keys_.size(); ++row) {
        if (KeyStartsWith(keys_[row], curitem)) {
            ShowTableRow(List, row);
            return;
        }
    }
}

bool codeselfrm::OpenEditor()
{
    if (CheckType == Dept)
        return FormRegistry::ShowRegisteredModal(QStringLiteral("frmBm_dept"));
    if (CheckType == Unit)
        return FormRegistry::ShowRegisteredModal(QStringLiteral("frmUnitInfo"));
    // Products, stock categories and check types open no editor here and simply answer true.
    return true;
}

}  // namespace zcgl
