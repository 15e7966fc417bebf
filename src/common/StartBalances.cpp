/*
 * Rebuilds the opening balances of the start month from the initial cards, as a step inside a
 * books write that is already running. The old fix_month rows go first, then the card sums are
 * read by department and class and inserted as new rows. Last, the start period is flagged in
 * fix_deprlist.
 */
#include "common/StartBalances.h"

#include <vector>

#include "common/BooksWrite.h"
#include "common/ChangeKinds.h"
#include "common/MoneySql.h"
#include "platform/FaultTexts.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

// Both sides go through Val, so a month held as "01" equals one held as "1".
bool InStartMonth() { return int(Val(CurYear)) == StartYear && int(Val(CurMonth)) == int(Val(StartMonth)); }

const QString CensusClosedText = QStringLiteral("固定资产系统已经结帐，不能进行资产导入！");
const QString InitialCardsClosedText = QStringLiteral("固定资产系统已经结帐，不可再修改初始数据！");

void InitialCardsWritten()
{
    InBooksWrite();
    if (!InStartMonth())
        throw DbError(5, ProgramFaultText(QStringLiteral("期初卡片的写入不在起始月份（%1年%2月）中。").arg(CurYear, CurMonth)));
    const QString year = QString::number(StartYear), month = StartMonth;
    // The whole month is cleared, so a department and class whose last initial card was deleted
    // leaves no old row behind.
    DataExecute(QStringLiteral("delete from fix_month where CopyYear = ? and copy_month = ?"), {year, month});
    // The lowest sno decides: a card now in 03 whose first transfer came from 01 is summed under
    // 01. A card without a transfer keeps dept_id.
    const QString startDept =
        QStringLiteral("ifnull((select a.b_chan_info from fix_change a where a.card = c.card and a.chan_type = '部门转移' "
                       "and %1 order by a.sno limit 1), c.dept_id)")
            .arg(ChangeKindSql("a.add_flag", ChangeKind::Transfer));
    // Rows are gathered first, and inserting starts after the query has ended.
    std::vector<Params> rows;
    DataConn->ForEachRow(
        QStringLiteral("select dept, code, ifnull(%1, 0), ifnull(%2, 0) from (select ifnull(%3, '') as dept, "
                       "ifnull(c.code, '') as code, c.value0, c.dec0 from fix_card c where c.fix_state = '0') "
                       "group by dept collate nocase, code collate nocase")
            .arg(SumMoneySql(QStringLiteral("value0")), SumMoneySql(QStringLiteral("dec0")), startDept),
        {}, [&](const RowReader& r) {
            const auto stored = [&r](int column) {
                return StoredDeptClassBalance(MoneyAt(r, column), r.text(0), r.text(1), QStringLiteral("期初"),
                                              QStringLiteral("期初卡片没有保存"));
            };
            rows.push_back({year, month, r.text(0), r.text(1), stored(2), stored(3)});
        });
    PreparedStatement insert = DataConn->Prepare(QStringLiteral(
        "insert into fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value, dec_total) values (?, ?, ?, ?, ?, ?)"));
    for (const Params& row : rows)
        insert.execute(row);
    DataExecute(QStringLiteral("update fix_deprlist set IfDec = 1 where iYear = ? and iPeriod = ?"),
                {StartYear, int(Val(month))});
}

}  // namespace zcgl
