/*
 * Reads, checks and stores the workload of the current month, CurYear and CurMonth, in fix_work,
 * and keeps the running totals there and in fix_card in step. StoreWorkload does not check the
 * amount's range, so callers run the typed text through CheckWorkloadEntry first. After a store,
 * WorkloadRows for the one card gives the figures to show. Sums are built as Money rather than as
 * doubles.
 */
#include "periodic/Workload.h"

#include "common/BooksWrite.h"
#include "common/Periods.h"
#include "platform/AmountEntry.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

Money workOf(const RowReader& r, int column) { return Money::fromDouble(r.real(column)); }

// The largest workload a month may take.
constexpr qint64 MonthLimit = 10'000'000'000LL;

}  // namespace

std::vector<QStringList> WorkloadRows(const QString& card)
{
    QString first, last;
    GetPeriodDates(CurYear, CurMonth, first, last);
    // The year and month conditions belong to the join, not to the where clause: there they would
    // drop the cards that have no fix_work row for this month yet.
    QString sql = QStringLiteral(
        "select a.card,a.e_name,a.work_total,a.b_reg_work,a.work_sum,b.work_month from fix_card a "
        "left join fix_work b on a.card=b.card and b.copyyear=? and b.copy_month=? "
        "where a.dec_method='工作量法' and a.add_date<?");
    // The values must follow the order of the question marks; the optional card comes last, as its
    // condition is appended last.
    Params params{CurYear, CurMonth, first};
    if (!card.isEmpty()) {
        sql += QStringLiteral(" and a.card=?");
        params << card;
    }
    sql += QStringLiteral(" order by a.card");
    std::vector<QStringList> rows;
    DataConn->ForEachRow(sql, params, [&](const RowReader& r) {
        // The month's figure goes in twice, once to be edited and once as the stored copy. The
        // accumulated column adds b_reg_work and work_sum: 1000 and 250 show as 1250, while the
        // stored copy behind it keeps 250.
        const QString month = CStr(r.real(5));
        rows.push_back({r.text(0), r.text(1), CStr(r.real(2)), month, CStr((workOf(r, 3) + workOf(r, 4)).toDouble()),
                        month, CStr(r.real(4)), QString()});
    });
    return rows;
}

std::optional<QString> CheckWorkloadEntry(const QString& typed)
{
    const EnteredAmount value = ReadEntry(typed);
    // A number that is too large passes this test to get its own notice below. There, tooLarge()
    // is asked before the value is read, so an absent value is never dereferenced.
    if ((!value && !value.tooLarge()) || value.hasRest())
        return QStringLiteral("请输入数字");
    // The limit itself is accepted: 10,000,000,000 passes. A value such as -5 passes too and gets
    // the notice for negative work next.
    if (value.tooLarge() || *value > Money::fromUnits(MonthLimit * Money::Scale)
        || *value < Money::fromUnits(-MonthLimit * Money::Scale))
        return QStringLiteral("数据太大,输入的数据无效！");
    // A month's work is never negative: it would depreciate the card backwards.
    if (*value < Money())
        return QStringLiteral("本月工作量不能为负数！");
    return std::nullopt;
}

WriteResult StoreWorkload(const QString& card, Money amount, const std::function<void(const DbError&)>& onError)
{
    // Periods are compared as text, which keeps their order only with two-digit months: "202403"
    // sorts before "202411", but "20243" would sort after it.
    const QString period = CurYear + CurMonth;
    // Summed as exact decimals: binary sums of 100.1 three times miss 300.3.
    const auto sumOf = [](const QString& sql, const Params& params) {
        Money sum;
        DataConn->ForEachRow(sql, params, [&](const RowReader& r) { sum += workOf(r, 0); });
        return sum;
    };
    return WriteBooks([&] {
        // Has to be read before the update overwrites it, since the later months move by the
        // difference. Without a row for the month the sum stays at its starting value.
        const Money old = sumOf(QStringLiteral("select work_month from fix_work where card=? and copyyear=? and "
                                               "copy_month=?"),
                                {card, CurYear, CurMonth});
        const Money earlier = sumOf(QStringLiteral("select work_month from fix_work where card=? and "
                                                   "cstr(copyyear)||copy_month<?"),
                                    {card, period});
        const Params month{amount.toVariant(), (earlier + amount).toVariant(), card, CurYear, CurMonth};
        // No row updated means the month has none yet. Both statements name their columns in the
        // same order, so one parameter list serves both.
        if (DataExecute(QStringLiteral("update fix_work set work_month=?,work_sum=? where card=? and copyyear=? "
                                       "and copy_month=?"),
                        month) == 0) {
            DataExecute(QStringLiteral("insert into fix_work (work_month,work_sum,card,copyyear,copy_month) "
                                       "values (?,?,?,?,?)"),
                        month);
        }
        // The rows are collected first and updated after the query has ended, so fix_work is not
        // changed while it is being read.
        std::vector<std::pair<qint64, Money>> later;
        DataConn->ForEachRow(QStringLiteral("select rowid,work_sum from fix_work where card=? and "
                                            "cstr(copyyear)||copy_month>?"),
                             {card, period},
                             [&](const RowReader& r) { later.emplace_back(qint64(r.real(0)), workOf(r, 1)); });
        // With 100 stored before and 130 now, a later sum of 500 becomes 530.
        for (const auto& [row, sum] : later)
            DataExecute(QStringLiteral("update fix_work set work_sum=? where rowid=?"),
                        {(sum + amount - old).toVariant(), row});
        // Must follow the write of the month's row, because it adds up all rows of the card,
        // months after the current one included.
        DataExecute(QStringLiteral("update fix_card set work_sum=? where card=?"),
                    {sumOf(QStringLiteral("select work_month from fix_work where card=?"), {card}).toVariant(), card});
        // The month's workload feeds the run of the month.
        MarkDeprDue();
    }, onError);
}

}  // namespace zcgl
