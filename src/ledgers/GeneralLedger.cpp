#include "ledgers/GeneralLedger.h"

#include <QHash>

#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

struct MonthFigures {
    double value = 0, add = 0, dec = 0, deprAdd = 0, deprDec = 0, deprTotal = 0;
};

// Every month's balances in one grouped read, keyed by year and month ("200705").
// Without a department, transfers between departments are internal and left out.
QHash<QString, MonthFigures> ReadMonthBalances(const GeneralLedgerChoice& choice)
{
    const bool byDept = !choice.deptId.isEmpty();
    QString sql = QStringLiteral(
                      "SELECT copyyear || copy_month, total(fix_value), total(fix_add) + total(fix_value_add)%1,"
                      " total(fix_dec) + total(fix_value_dec)%2, total(dec_plan) + total(dec_add)%3,"
                      " total(dec_dec)%4, total(dec_total) FROM fix_month WHERE copyyear <> ''")
                      .arg(byDept ? QStringLiteral(" + total(fix_dept_in)") : QString(),
                           byDept ? QStringLiteral(" + total(fix_dept_out)") : QString(),
                           byDept ? QStringLiteral(" + total(dec_dept_in)") : QString(),
                           byDept ? QStringLiteral(" + total(dec_dept_out)") : QString());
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
    Recordset rs;
    DataOpenRsVar(rs, sql, params);
    for (; !rs.Eof(); rs.MoveNext()) {
        MonthFigures m;
        m.value = rs.Fields(1).value().toDouble();
        m.add = rs.Fields(2).value().toDouble();
        m.dec = rs.Fields(3).value().toDouble();
        m.deprAdd = rs.Fields(4).value().toDouble();
        m.deprDec = rs.Fields(5).value().toDouble();
        m.deprTotal = rs.Fields(6).value().toDouble();
        months.insert(rs.Fields(0).value().toString(), m);
    }
    return months;
}

QString TwoDigits(int month) { return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')); }

}  // namespace

QString FormatAmount(double x) { return x == 0 ? QStringLiteral("0") : DecimalText(x, 2); }

QString FormatAmount(Money x) { return x.isZero() ? QStringLiteral("0") : x.round2().toText(2); }

OpenMonthSums SumOpenMonthChanges(const GeneralLedgerChoice& choice)
{
    const bool byDept = !choice.deptId.isEmpty();
    // ?1 year, ?2 month, ?3 department ('' for all), ?4 category.
    const QString inDept = byDept ? QStringLiteral(" AND a.a_e_place = ?3") : QString();
    const QString amount = QStringLiteral("CAST(a.a_chan_info AS REAL)");
    QString sql = QStringLiteral(
        "SELECT"
        " total(CASE WHEN lower(a.add_flag) = 'a'%1 THEN %2"
        "  WHEN lower(a.add_flag) = 'e'%1 AND a.chan_type = '原值调增' THEN %2"
        "  WHEN lower(a.add_flag) = 'b' AND ?3 <> '' AND a.a_chan_info = ?3 THEN a.value_m END),"
        " total(CASE WHEN lower(a.add_flag) = 'd'%1 THEN %2"
        "  WHEN lower(a.add_flag) = 'e'%1 AND ifnull(a.chan_type, '') <> '原值调增' THEN %2"
        "  WHEN lower(a.add_flag) = 'b' AND ?3 <> '' AND a.b_chan_info = ?3 THEN a.value_m END),"
        " total(CASE WHEN lower(a.add_flag) = 'a'%1 THEN a.dec_total"
        "  WHEN lower(a.add_flag) = 'g'%1 THEN %2"
        "  WHEN lower(a.add_flag) = 'b' AND ?3 <> '' AND a.a_chan_info = ?3 THEN a.dec_m END),"
        " total(CASE WHEN lower(a.add_flag) = 'd'%1 THEN a.dec_total"
        "  WHEN lower(a.add_flag) = 'b' AND ?3 <> '' AND a.b_chan_info = ?3 THEN a.dec_m END)"
        " FROM fix_change a JOIN fix_card b ON a.card = b.card"
        " WHERE a.copyyear = ?1 AND a.copy_month = ?2 AND (?4 = '' OR b.code = ?4)")
                      .arg(inDept, amount);
    Recordset rs;
    DataOpenRsVar(rs, sql, {CurYear, CurMonth, choice.deptId, choice.code});
    OpenMonthSums s;
    if (!rs.Eof()) {
        s.valueDebit = rs.Fields(0).value().toDouble();
        s.valueCredit = rs.Fields(1).value().toDouble();
        s.deprCredit = rs.Fields(2).value().toDouble();
        s.deprDebit = rs.Fields(3).value().toDouble();
    }
    return s;
}

std::vector<QStringList> LoadGeneralLedger(const GeneralLedgerChoice& choice)
{
    const QHash<QString, MonthFigures> months = ReadMonthBalances(choice);
    std::vector<QStringList> rows;
    // Balances run in exact amounts, so one that comes back to zero shows as zero.
    Money V, D, t2, t3, t4, t5, t6, t7, t8;

    // Movements enter the balances as the two-decimal texts show them.
    auto advance = [&](const QString& year, const QString& month, double vd, double vc, double dd, double dc) {
        const QString texts[] = {FormatAmount(vd), FormatAmount(vc), FormatAmount(dd), FormatAmount(dc)};
        Money m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = Money::fromDouble(texts[i].toDouble());
        V = V + m[0] - m[1];
        D = D - m[2] + m[3];
        rows.push_back({year, month, texts[0], texts[1], FormatAmount(V), texts[2], texts[3], FormatAmount(D),
                        FormatAmount(V - D)});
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
        for (int m = (y == StartYear ? startMonth : 1); m <= (y == curYear ? curMonth : 12); ++m) {
            const QString month = TwoDigits(m);
            const auto found = months.constFind(year + month);
            if (y == StartYear && m == startMonth && found != months.cend()) {
                V = Money::fromDouble(found->value);
                D = Money::fromDouble(found->deprTotal);
                t2 = V;
                t6 = D;
                t8 = V - D;
                rows.push_back({QStringLiteral("期初值"), QString(), FormatAmount(V), QString(), FormatAmount(V), QString(),
                                FormatAmount(D), FormatAmount(D), CStr((V - D).toDouble())});
            }
            if (y == curYear && m == curMonth) {
                const OpenMonthSums s = SumOpenMonthChanges(choice);
                advance(CurYear, CurMonth, s.valueDebit, s.valueCredit, s.deprDebit, s.deprCredit);
            } else if (found != months.cend()) {
                advance(year, month, found->add, found->dec, found->deprDec, found->deprAdd);
            }
        }
    }
    rows.push_back({QStringLiteral("合 计"), QString(), FormatAmount(t2), FormatAmount(t3), FormatAmount(t4),
                    FormatAmount(t5), FormatAmount(t6), FormatAmount(t7), FormatAmount(t8)});
    return rows;
}

}  // namespace zcgl
