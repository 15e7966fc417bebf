#include "ledgers/DetailLedger.h"

#include <array>

#include "common/Periods.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

// The card filter on the card's present class and, when asked, its present department.
QString CardFilter(const DetailLedgerChoice& choice, bool withDept, Params& params, const QString& table = {})
{
    const QString prefix = table.isEmpty() ? QString() : table + QLatin1Char('.');
    QString sql;
    if (!choice.code.isEmpty()) {
        sql += QStringLiteral(" AND %1code = ?").arg(prefix);
        params << choice.code;
    }
    if (withDept && !choice.deptId.isEmpty()) {
        sql += QStringLiteral(" AND %1dept_id = ?").arg(prefix);
        params << choice.deptId;
    }
    return sql;
}

QString Num(double x) { return CStr(x); }

}  // namespace

int OpeningQuantity(const DetailLedgerChoice& choice, const QString& firstDay)
{
    // Added less decreased before the first day, in one pass over the cards.
    Params countParams{firstDay};
    int count = DataConn
                    ->Scalar(QStringLiteral("SELECT total(ifnull(add_date, '') <> '' AND add_date < ?1)"
                                            " - total(ifnull(dec_date, '') <> '' AND dec_date < ?1) FROM fix_card"
                                            " WHERE 1")
                                 + CardFilter(choice, true, countParams),
                             countParams)
                    .toInt();
    if (choice.deptId.isEmpty())
        return count;
    Params params{choice.deptId, firstDay, firstDay};
    const QString sql =
        QStringLiteral("SELECT total(CASE WHEN c.b_chan_info = ?1 THEN 1 WHEN c.a_chan_info = ?1 THEN -1 END)"
                       " FROM fix_change c JOIN fix_card k ON k.card = c.card"
                       " WHERE c.add_flag IN ('b', 'B') AND c.chan_date >= ?2"
                       " AND ifnull(k.add_date, '') <> '' AND k.add_date < ?3")
        + CardFilter(choice, false, params, QStringLiteral("k"));
    return count + DataConn->Scalar(sql, params).toInt();
}

std::optional<std::vector<QStringList>> LoadDetailLedger(const DetailLedgerChoice& choice)
{
    const QString firstYear = QString::number(choice.firstYear);
    QString firstDay, lastDay;
    GetPeriodDates(firstYear, choice.firstMonth, firstDay, lastDay);
    if (firstDay.isEmpty())
        return std::nullopt;

    const int opening = OpeningQuantity(choice, firstDay);
    Params balanceParams{firstYear, choice.firstMonth};
    QString balanceSql = QStringLiteral("SELECT total(fix_value), total(dec_total) FROM fix_month"
                                        " WHERE copyyear = ? AND copy_month = ?");
    if (!choice.code.isEmpty()) {
        balanceSql += QStringLiteral(" AND fix_code = ?");
        balanceParams << choice.code;
    }
    if (!choice.deptId.isEmpty()) {
        balanceSql += QStringLiteral(" AND dept_id = ?");
        balanceParams << choice.deptId;
    }
    double V = 0, A = 0;
    DataConn->ForEachRow(balanceSql, balanceParams, [&](const RowReader& r) {
        V = r.real(0);
        A = r.real(1);
    });

    const bool first = choice.firstYear == StartYear && choice.firstMonth == StartMonth;
    std::vector<QStringList> rows;
    const QString openingQty = opening == 0 ? QString() : QString::number(opening);
    rows.push_back({QString(), QString(), first ? QStringLiteral("启用数值") : QStringLiteral("期初余额"), QString(),
                    openingQty, Num(0), Num(0), Num(V), Num(0), Num(0), Num(A), Num(V - A)});

    // Columns 4, 5, 6, 8 and 9 of the total row stay empty until something adds to them.
    std::array<std::optional<double>, 12> sums;
    if (opening != 0)
        sums[4] = opening;
    auto add = [&sums](int col, double x) { sums[size_t(col)] = sums[size_t(col)].value_or(0) + x; };

    // ?1 first period, ?2 last period, ?3 first year, ?4 last year, ?5 department.
    Params params{firstYear + choice.firstMonth, QString::number(choice.lastYear) + choice.lastMonth, firstYear,
                  QString::number(choice.lastYear), choice.deptId};
    // Most change rows of a span qualify: reading them in table order and each card by its
    // key is faster than walking the period index.
    QString sql = QStringLiteral(
        "SELECT c.chan_date, c.card, c.chan_reason, k.e_name, lower(c.add_flag), c.chan_type,"
        " CAST(c.a_chan_info AS REAL), c.a_chan_info, c.b_chan_info, c.dec_total, ifnull(c.value_m, 0),"
        " ifnull(c.dec_m, 0), c.copyyear || c.copy_month"
        " FROM fix_change c CROSS JOIN fix_card k ON k.card = c.card"
        " WHERE +c.copyyear BETWEEN ?3 AND ?4"
        " AND c.copyyear || c.copy_month >= ?1 AND c.copyyear || c.copy_month <= ?2 AND c.fix_state = 1");
    if (choice.deptId.isEmpty())
        sql += QStringLiteral(" AND ?5 = '' AND c.add_flag IN ('a', 'A', 'd', 'D', 'e', 'E', 'g', 'G')");
    else
        sql += QStringLiteral(" AND (c.add_flag IN ('a', 'A', 'd', 'D', 'e', 'E', 'g', 'G') AND c.a_e_place = ?5"
                              " OR c.add_flag IN ('b', 'B') AND (c.a_chan_info = ?5 OR c.b_chan_info = ?5))");
    if (!choice.code.isEmpty()) {
        sql += QStringLiteral(" AND k.code = ?6");
        params << choice.code;
    }
    sql += QStringLiteral(" ORDER BY c.chan_date, c.card, c.chan_type");

    double S = 0;
    QString deprDate, lastPeriod;
    bool started = false;
    // Each month's depreciation becomes one row when the month's last change has been read.
    auto closeMonth = [&] {
        if (S > 0) {
            A += S;
            rows.push_back({deprDate, QString(), QStringLiteral("计提折旧"), QString(), QString(), Num(0), Num(0), Num(V),
                            Num(0), Num(S), Num(A), Num(V - A)});
            add(9, S);
            S = 0;
        }
    };
    DataConn->ForEachRow(sql, params, [&](const RowReader& r) {
        const QString period = r.text(12);
        if (started && period != lastPeriod)
            closeMonth();
        started = true;
        lastPeriod = period;
        double U = 0, X = 0, R = 0, P = 0;
        std::optional<int> q;
        const QString flag = r.text(4);
        const QString type = r.text(5);
        const double amount = r.real(6);
        if (flag == QLatin1String("a")) {
            q = 1;
            U = amount;
            P = r.real(9);
        } else if (flag == QLatin1String("d")) {
            q = -1;
            X = amount;
            R = r.real(9);
        } else if (flag == QLatin1String("e")) {
            (type == QStringLiteral("原值调增") ? U : X) = amount;
        } else if (flag == QLatin1String("b")) {
            const double value = r.real(10), depr = r.real(11);
            if (r.text(7) == choice.deptId) {
                q = 1;
                U = value;
                P = depr;
            } else {
                q = -1;
                X = value;
                R = depr;
            }
        } else if (flag == QLatin1String("g")) {
            S += amount;
            deprDate = r.text(0).left(10);
        }
        V = V + U - X;
        A = A + P - R;
        if (type != QStringLiteral("计提折旧")) {
            rows.push_back({r.text(0).left(10), r.text(1), r.text(2), r.text(3), q ? QString::number(*q) : QString(),
                            Num(U), Num(X), Num(V), Num(R), Num(P), Num(A), Num(V - A)});
            if (q)
                add(4, *q);
            add(5, U);
            add(6, X);
            add(8, R);
            add(9, P);
        }
    });
    closeMonth();

    QStringList total{QString(), QString(), QStringLiteral("本期合计"), QString()};
    for (int col = 4; col < 12; ++col) {
        if (col == 7)
            total << Num(V);
        else if (col == 10)
            total << Num(A);
        else if (col == 11)
            total << Num(V - A);
        else
            total << (sums[size_t(col)] ? Num(*sums[size_t(col)]) : QString());
    }
    rows.push_back(total);
    return rows;
}

}  // namespace zcgl
