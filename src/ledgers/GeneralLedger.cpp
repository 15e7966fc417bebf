/*
 * Builds the general ledger month by month, from the account set's first month to the current one.
 * Earlier months come from the balances stored in fix_month, read in one query; the current month
 * is added up from the change rows in fix_change. LoadGeneralLedger carries the value balance V
 * and the depreciation balance D through both sources and ends with a total row. The period limits
 * come from the shared login state, so that must be set before anything here is called.
 */
#include "ledgers/GeneralLedger.h"

#include <QHash>

#include "common/ChangeKinds.h"
#include "common/Formatting.h"
#include "common/MoneySql.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

// Filled by position from columns 1 to 6 of the query in ReadMonthBalances, so the order of the
// fields must follow that of the sums.
struct MonthFigures {
    Money value, add, dec, deprAdd, deprDec, deprTotal;
};

// Every month's balances in one grouped read, keyed by year and month ("200705").
// Without a department, transfers between departments are internal and left out.
QHash<QString, MonthFigures> ReadMonthBalances(const GeneralLedgerChoice& choice)
{
    const bool byDept = !choice.deptId.isEmpty();
    // A department's figures take in its transfers too.
    const auto sum = [byDept](QStringList columns, const QString& transfers) {
        if (byDept)
            columns << transfers;
        return SumMoneySql(columns);
    };
    // The filter drops rows with an empty year and, as a comparison with Null is not true, those
    // with a Null one.
    QString sql =
        QStringLiteral("SELECT copyyear || copy_month, %1, %2, %3, %4, %5, %6 FROM fix_month WHERE copyyear <> ''")
            .arg(SumMoneySql(QStringLiteral("fix_value")),
                 sum({QStringLiteral("fix_add"), QStringLiteral("fix_value_add")}, QStringLiteral("fix_dept_in")),
                 sum({QStringLiteral("fix_dec"), QStringLiteral("fix_value_dec")}, QStringLiteral("fix_dept_out")),
                 sum({QStringLiteral("dec_plan"), QStringLiteral("dec_add")}, QStringLiteral("dec_dept_in")),
                 sum({QStringLiteral("dec_dec")}, QStringLiteral("dec_dept_out")), SumMoneySql(QStringLiteral("dec_total")));
    // The markers are unnumbered, so values must be added in the order their conditions are:
    // department, then category.
    Params params;
    if (byDept) {
        sql += QStringLiteral(" AND dept_id = ?");
        params << choice.deptId;
    }
    if (!choice.code.isEmpty()) {
        sql += QStringLiteral(" AND fix_code = ?");
        params << choice.code;
    }
    sql += QStringLiteral(" GROUP BY copyyear, copy_month");

    QHash<QString, MonthFigures> months;
    DataConn->ForEachRow(sql, params, [&](const RowReader& r) {
        months.insert(r.text(0), {MoneyAt(r, 1), MoneyAt(r, 2), MoneyAt(r, 3), MoneyAt(r, 4), MoneyAt(r, 5), MoneyAt(r, 6)});
    });
    return months;
}

// Pads 5 to "05", so that year and month join into the same kind of key as the query's.
QString TwoDigits(int month) { return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')); }

}  // namespace

QString FormatAmount(double x) { return x == 0 ? QStringLiteral("0") : DecimalText(x, 2); }

QString FormatAmount(Money x) { return x.isZero() ? QStringLiteral("0") : x.round2().toText(2); }

OpenMonthSums SumOpenMonthChanges(const GeneralLedgerChoice& choice)
{
    const bool byDept = !choice.deptId.isEmpty();
    // ?1 year, ?2 month, ?3 department ('' for all), ?4 category.
    const QString inDept = byDept ? QStringLiteral(" AND a.a_e_place = ?3 COLLATE NOCASE") : QString();
    const QString flag = QStringLiteral("a.add_flag");
    // Transfers count only when a department is chosen, as in ReadMonthBalances. They skip inDept
    // because their departments are matched through a_chan_info and b_chan_info in the sums.
    const QString added = ChangeKindSql(flag, ChangeKind::Addition) + inDept,
                  decreased = ChangeKindSql(flag, ChangeKind::Decrease) + inDept,
                  changed = ChangeKindSql(flag, ChangeKind::ValueChange) + inDept,
                  depreciated = ChangeKindSql(flag, ChangeKind::Depreciation) + inDept,
                  moved = ChangeKindSql(flag, ChangeKind::Transfer) + QStringLiteral(" AND ?3 <> ''");
    // For a transfer a_chan_info holds the receiving department, not an amount, so its figures
    // come from value_m and dec_m.
    const QString amount = MoneyUnitsSql(QStringLiteral("a.a_chan_info")),
                  value = MoneyUnitsSql(QStringLiteral("a.value_m")), decTotal = MoneyUnitsSql(QStringLiteral("a.dec_total")),
                  depr = MoneyUnitsSql(QStringLiteral("a.dec_m"));
    // A transfer worth 1000 with 300 depreciation adds 1000 to the first sum and 300 to the third
    // for the receiving department, and the same to the second and fourth for the giving one. A
    // value change that is not 原值调增 counts as a decrease; ifnull keeps rows without a type in that
    // group, since Null <> text would drop them.
    const QString sql =
        QStringLiteral("SELECT"
                       " sum(CASE WHEN %1 THEN %6 WHEN %3 AND a.chan_type = '原值调增' THEN %6"
                       "  WHEN %5 AND a.a_chan_info = ?3 COLLATE NOCASE THEN %7 END),"
                       " sum(CASE WHEN %2 THEN %6 WHEN %3 AND ifnull(a.chan_type, '') <> '原值调增' THEN %6"
                       "  WHEN %5 AND a.b_chan_info = ?3 COLLATE NOCASE THEN %7 END),"
                       " sum(CASE WHEN %1 THEN %8 WHEN %4 THEN %6 WHEN %5 AND a.a_chan_info = ?3 COLLATE NOCASE THEN %9 END),"
                       " sum(CASE WHEN %2 THEN %8 WHEN %5 AND a.b_chan_info = ?3 COLLATE NOCASE THEN %9 END)"
                       " FROM fix_change a JOIN fix_card b ON a.card = b.card"
                       " WHERE a.copyyear = ?1 AND a.copy_month = ?2 AND (?4 = '' OR b.code = ?4)")
            .arg(added, decreased, changed, depreciated, moved, amount, value, decTotal, depr);
    OpenMonthSums s;
    // A sum without GROUP BY gives one row even when no change matches.
    DataConn->ForEachRow(sql, {CurYear, CurMonth, choice.deptId, choice.code}, [&s](const RowReader& r) {
        s.valueDebit = MoneyAt(r, 0);
        s.valueCredit = MoneyAt(r, 1);
        // Depreciation comes credit first, then debit, the other way round from the value pair.
        s.deprCredit = MoneyAt(r, 2);
        s.deprDebit = MoneyAt(r, 3);
    });
    return s;
}

std::vector<QStringList> LoadGeneralLedger(const GeneralLedgerChoice& choice)
{
    const QHash<QString, MonthFigures> months = ReadMonthBalances(choice);
    std::vector<QStringList> rows;
    // Balances run in exact amounts, so one that comes back to zero shows as zero.
    Money V, D, t2, t3, t4, t5, t6, t7, t8;

    // Movements enter the balances as the two-decimal texts show them.
    auto advance = [&](const QString& year, const QString& month, Money vd, Money vc, Money dd, Money dc) {
        const Money m[] = {vd.round2(), vc.round2(), dd.round2(), dc.round2()};
        const QString texts[] = {FormatAmount(m[0]), FormatAmount(m[1]), FormatAmount(m[2]), FormatAmount(m[3])};
        // Value grows on the debit side and depreciation on the credit side. With V 1000 and D
        // 200, a value debit of 100 and a depreciation credit of 20 give 1100, 220 and a net 880.
        V = V + m[0] - m[1];
        D = D - m[2] + m[3];
        rows.push_back({year, month, texts[0], texts[1], FormatAmount(V), texts[2], texts[3], FormatAmount(D),
                        FormatAmount(V - D)});
        // t2, t3, t5 and t6 add up movements, while t4, t7 and t8 keep the latest balances.
        t2 += m[0];
        t3 += m[1];
        t4 = V;
        t5 += m[2];
        t6 += m[3];
        t7 = D;
        t8 = V - D;
    };

    const int curYear = CurYear.toInt(), curMonth = CurMonth.toInt(), startMonth = StartMonth.toInt();
    for (int y = StartYear; y <= curYear; ++y) {
        const QString year = QString::number(y);
        // Only the first and last years are cut short: a set started in 2007-05 and now in 2008-03
        // runs through months 5 to 12, then 1 to 3.
        for (int m = (y == StartYear ? startMonth : 1); m <= (y == curYear ? curMonth : 12); ++m) {
            const QString month = TwoDigits(m);
            const auto found = months.constFind(year + month);
            // Without stored figures for the first month there is no opening row and the balances
            // start from zero. Otherwise the opening value and depreciation also start the totals
            // t2 and t6; t4 and t7 can wait, as advance runs in this same pass.
            if (y == StartYear && m == startMonth && found != months.cend()) {
                V = found->value;
                D = found->deprTotal;
                t2 = V;
                t6 = D;
                t8 = V - D;
                rows.push_back({QStringLiteral("期初值"), QString(), FormatAmount(V), QString(), FormatAmount(V), QString(),
                                FormatAmount(D), FormatAmount(D), MoneyText(V - D)});
            }
            // Tested before the stored figures, so the current month is taken from the change rows
            // even if fix_month has an entry for it.
            if (y == curYear && m == curMonth) {
                const OpenMonthSums s = SumOpenMonthChanges(choice);
                advance(CurYear, CurMonth, s.valueDebit, s.valueCredit, s.deprDebit, s.deprCredit);
            } else if (found != months.cend()) {
                // The decrease goes before the increase because advance takes depreciation as
                // debit, then credit. A past month without stored figures gets no row, and the
                // balances carry over it.
                advance(year, month, found->add, found->dec, found->deprDec, found->deprAdd);
            }
        }
    }
    rows.push_back({QStringLiteral("合 计"), QString(), FormatAmount(t2), FormatAmount(t3), FormatAmount(t4),
                    FormatAmount(t5), FormatAmount(t6), FormatAmount(t7), FormatAmount(t8)});
    return rows;
}

}  // namespace zcgl
