/*
 * Fills a chooser window for accounts from acc_chart and lets PickerFrame run it. The constructor
 * hands a block of settings to the base, which gets its rows, its starting row, its search
 * reaction and its closing steps from the overrides here. QueryFor picks one of two statements
 * from CheckType, acchs and initsql, so these and curkm have to be set before the list is loaded.
 * The statics initsql and acchs are shared by successive windows, which is why both closing paths
 * reset acchs.
 */
#include "codes/kmselfrm.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

#include "common/GridRoutines.h"
#include "platform/DataTable.h"
#include "platform/VbLike.h"
#include "shell/DataAccess.h"
#include "shell/StartUp.h"

namespace zcgl {

namespace {

// Evaluated as the base constructor's argument, before the members of a kmselfrm exist, so it must
// not depend on window state.
PickerSetup setup()
{
    PickerSetup s;
    s.form = QStringLiteral("kmselfrm");
    s.caption = QStringLiteral("选择科目");
    s.width = 7185;
    s.height = 6510;
    s.listName = QStringLiteral("Datatbl1");
    s.searchName = QStringLiteral("Textkm");
    s.labelName = QStringLiteral("Labelkm");
    s.headings = {QStringLiteral("科目代码"), QStringLiteral("科目名称")};
    s.codeLabel = QStringLiteral("科目代码");
    s.nameLabel = QStringLiteral("科目名称");
    s.codeLimit = 15;
    s.nameLimit = 130;
    s.editMenu = QStringLiteral("num_edit");
    s.editCaption = QStringLiteral("编辑(&H)");
    s.editVisible = false;
    s.editKey = QStringLiteral("编辑");
    s.helpAccelerators = true;
    s.rulesItem = true;
    s.helpPage = QStringLiteral("CODEHELP\\选择会计科目.htm");
    s.selectAllOnEntry = false;
    s.enterLocates = false;
    s.locateAfterMove = false;
    s.doubleClickAlways = false;
    s.writesName = true;
    s.clearsNameOnLoad = true;
    return s;
}

}  // namespace

// With top 10 and 5 visible rows, row 12 keeps 10, while row 15 is just past the last visible row,
// 14, and becomes the top itself.
int SearchTopRow(int row, int top, int visible)
{
    return row <= top || row >= top + visible ? row : top;
}

kmselfrm::kmselfrm() : PickerFrame(setup())
{
    // The menu item must be in Menus by now: value() gives null for a missing key and nothing
    // would be connected.
    connect(Menus.value(QStringLiteral("m_zdfg")), &QAction::triggered, this, &kmselfrm::m_zdfg_Click);
}

kmselfrm& kmselfrm::Instance() { return SharedPicker<kmselfrm>(); }

kmselfrm::Query kmselfrm::QueryFor() const
{
    // Without a CheckType acchs has no effect and the whole chart is listed, narrowed by initsql
    // alone.
    if (CheckType.isEmpty()) {
        QString sql = QStringLiteral("SELECT * FROM acc_chart");
        if (!initsql.isEmpty())
            sql += QStringLiteral(" WHERE ") + initsql;
        return {sql + QStringLiteral(" ORDER BY acc_id"), {}};
    }
    // Every account a that begins the code of an account b (b itself too) carrying the
    // check; the prefix is compared as text, so codes holding % or _ are no patterns.
    QString sql = QStringLiteral("SELECT DISTINCT a.* FROM acc_chart a, acc_chart b WHERE ");
    Params params;
    if (acchs) {
        sql += QStringLiteral("b.check_flag <> 0");
    } else {
        // NULL joined to text gives NULL in SQL, so without ifnull one empty column would hide the
        // checks in the other five.
        sql += QStringLiteral("instr(ifnull(b.checktype1,'')||ifnull(b.checktype2,'')||ifnull(b.checktype3,'')||"
                              "ifnull(b.checktype4,'')||ifnull(b.checktype5,'')||ifnull(b.checktype6,''), ?) > 0");
        params << CheckType;
    }
    // An account 100201 with the check brings in 1002 as well as itself; DISTINCT keeps 1002
    // single when several of its subaccounts match.
    sql += QStringLiteral(" AND substr(b.acc_id, 1, length(a.acc_id)) = a.acc_id");
    if (!initsql.isEmpty())
        sql += QStringLiteral(" AND ") + initsql;
    return {sql + QStringLiteral(" ORDER BY a.acc_id"), params};
}

std::vector<QStringList> kmselfrm::ReadRows()
{
    const Query q = QueryFor();
    // Code before name: IncrementalSearch counts on column 0 being the code and column 1 the name.
    return DataConn->ColumnTexts(q.sql, {QStringLiteral("acc_id"), QStringLiteral("acc_comment")}, q.params);
}

void kmselfrm::AfterFill()
{
    if (curkm.isEmpty())
        return;
    // Looked up over the whole chart: an account the list does not hold leaves no row current.
    const QVariant found = DataConn->Scalar(
        QStringLiteral("SELECT acc_id FROM acc_chart WHERE substr(acc_id, 1, length(?)) = ? ORDER BY acc_id LIMIT 1"),
        {curkm, curkm});
    if (!found.isNull())
        LocateTableRow(List, found.toString());
}

void kmselfrm::findkm(int position) { findcode(position); }

void kmselfrm::IncrementalSearch()
{
    const int col = ByCode() ? 0 : 1;
    const QString pattern = QLatin1Char('*') + SearchBox->text() + QLatin1Char('*');
    for (int row = 0; row < List->Rows(); ++row) {
        if (VbLike(List->CellText(row, col), pattern)) {
            // Worked out from the scroll position as it is before the current row changes. The
            // first match from the top wins, and without a match row and scroll position stay as
            // they were.
            const int wanted = SearchTopRow(row, List->TopRow(), List->VisibleRows());
            List->setCurrentRow(row);
            List->setTopRow(wanted);
            return;
        }
    }
}

void kmselfrm::SearchTextChanged() { IncrementalSearch(); }

void kmselfrm::EndChoose()
{
    // Left true, the static would carry over and override the check type of the next window opened
    // with one.
    acchs = false;
    close();
}

void kmselfrm::CloseCommand()
{
    acchs = false;
    close();
}

void kmselfrm::m_zdfg_Click()
{
    if (QFileInfo::exists(AccRuleHelpFile))
        QDesktopServices::openUrl(QUrl::fromLocalFile(AccRuleHelpFile));
}

}  // namespace zcgl
