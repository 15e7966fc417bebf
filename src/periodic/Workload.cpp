#include "periodic/Workload.h"

#include <cmath>

#include "common/Periods.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"
#include "shell/LoginState.h"

namespace zcgl {

std::vector<QStringList> WorkloadRows(const QString& card)
{
    QString first, last;
    GetPeriodDates(CurYear, CurMonth, first, last);
    QString sql = QStringLiteral(
        "select a.card,a.e_name,a.work_total,a.b_reg_work,a.work_sum,b.work_month from fix_card a "
        "left join fix_work b on a.card=b.card and b.copyyear=? and b.copy_month=? "
        "where a.dec_method='工作量法' and a.add_date<?");
    Params params{CurYear, CurMonth, first};
    if (!card.isEmpty()) {
        sql += QStringLiteral(" and a.card=?");
        params << card;
    }
    sql += QStringLiteral(" order by a.card");
    std::vector<QStringList> rows;
    DataConn->ForEachRow(sql, params, [&](const RowReader& r) {
        const double month = r.real(5);
        rows.push_back({r.text(0), r.text(1), CStr(r.real(2)), CStr(month), CStr(r.real(3) + r.real(4)), CStr(month),
                        CStr(r.real(4)), QString()});
    });
    return rows;
}

std::optional<QString> CheckWorkloadEntry(const QString& typed)
{
    const auto value = ParseNumber(typed.trimmed());
    if (!value || !std::isfinite(*value))
        return QStringLiteral("请输入数字");
    if (std::fabs(*value) > 1e10)
        return QStringLiteral("数据太大,输入的数据无效！");
    return std::nullopt;
}

void StoreWorkload(const QString& card, double amount)
{
    const QString period = CurYear + CurMonth;
    InDataTransaction([&] {
        RequireFilePeriod();
        const double old = DataConn
                               ->Scalar(QStringLiteral("select total(work_month) from fix_work where card=? and "
                                                       "copyyear=? and copy_month=?"),
                                        {card, CurYear, CurMonth})
                               .toDouble();
        const double earlier = DataConn
                                   ->Scalar(QStringLiteral("select total(work_month) from fix_work where card=? and "
                                                           "cstr(copyyear)||copy_month<?"),
                                            {card, period})
                                   .toDouble();
        if (DataExecute(QStringLiteral("update fix_work set work_month=?,work_sum=? where card=? and copyyear=? "
                                       "and copy_month=?"),
                        {amount, earlier + amount, card, CurYear, CurMonth}) == 0) {
            DataExecute(QStringLiteral("insert into fix_work (copyyear,copy_month,card,work_month,work_sum) "
                                       "values (?,?,?,?,?)"),
                        {CurYear, CurMonth, card, amount, earlier + amount});
        }
        DataExecute(QStringLiteral("update fix_work set work_sum=round(work_sum+?,4) where card=? and "
                                   "cstr(copyyear)||copy_month>?"),
                    {amount - old, card, period});
        DataExecute(QStringLiteral("update fix_card set work_sum=(select round(total(work_month),4) from fix_work "
                                   "where fix_work.card=fix_card.card) where card=?"),
                    {card});
    });
}

}  // namespace zcgl
