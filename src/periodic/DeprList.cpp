/*
 * Produces the figures of the monthly depreciation list: the run of months, a card's monthly rate
 * and the finished rows of text. DeprListRows first loads the latest workloads and the sums of
 * earlier depreciation into hashes, then goes through the month's depreciation rows, looks both up
 * by cardKey and adds to the totals as it goes. The month's amount is read as the run stored it,
 * while salvage, rate and amount per unit of work are worked out here from the card's present
 * figures.
 */
#include "periodic/DeprList.h"

#include <QDate>
#include <QHash>
#include <array>

#include "common/ChangeKinds.h"
#include "common/Formatting.h"
#include "common/MoneySql.h"
#include "common/Periods.h"
#include "periodic/DeprAmount.h"
#include "periodic/DeprRun.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

QStringList DeprMonthItems(int startYear, const QString& startMonth, const QString& curYear, const QString& curMonth)
{
    QStringList items;
    const int lastYear = curYear.toInt();
    for (int y = startYear; y <= lastYear; ++y) {
        // Only the first and last years are cut short: from 2007 month 05 to 2008 month 02 the
        // list runs 2007.05 to 2007.12, then 2008.01 and 2008.02. A start after the current month
        // gives an empty list.
        const int first = y == startYear ? startMonth.toInt() : 1;
        const int last = y == lastYear ? curMonth.toInt() : 12;
        for (int m = first; m <= last; ++m)
            items << QStringLiteral("%1.%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    }
    return items;
}

double MonthlyDeprRate(const QString& method, double salRatio, double lifeMonths, const QString& addDate, int year,
                       int month)
{
    // Guards the divisions below.
    if (lifeMonths == 0)
        return 0;
    // In percent: a salvage ratio of 5 and a life of 60 months give 95 / 60, about 1.58.
    if (method == QStringLiteral("平均年限法"))
        return (100 - salRatio) / lifeMonths;
    if (method == QStringLiteral("双倍余额递减法"))
        return 200.0 / lifeMonths;
    if (method == QStringLiteral("年数总和法")) {
        // The rate the depreciation run applies, so the list shows what the month took.
        const QDate added = QDate::fromString(addDate.left(10), Qt::ISODate);
        const auto rate = added.isValid() ? SumOfYearsMonthlyRate(lifeMonths, added, year, month) : std::nullopt;
        // The rate is a fraction and the list shows percent. Multiplying the whole units keeps it
        // exact until the last step: 0.0222 is 222 units, and 22200 units are 2.22. An unreadable
        // date gives 0.
        return rate ? Money::fromUnits(rate->units() * 100).toDouble() : 0;
    }
    return 0;
}

namespace {

// A card's latest workload row. thisMonth tells whether that row belongs to the listed month: an
// older row still gives the cumulative sum, but its monthly figure must not be shown.
struct Workload {
    bool thisMonth = false;
    double month = 0;
    double sum = 0;
};

QString num(double v) { return PlainNumberText(v); }

// Card numbers compare without regard to ASCII case, as the card columns' NOCASE does.
QString cardKey(const QString& card)
{
    QString key = card.trimmed();
    for (QChar& c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return key;
}

}  // namespace

std::vector<QStringList> DeprListRows(const QString& year, const QString& month)
{
    std::vector<QStringList> rows;
    const Params period{year, month};
    // The depreciation rows as the partial index fix_change_depr names them, so the sums
    // below read the index alone.
    const QString depreciation = ChangeKindSql(QStringLiteral("add_flag"), ChangeKind::Depreciation);
    // Without this return a month with no depreciation would still get a totals row.
    if (DataConn->Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM fix_change WHERE copyyear=? and copy_month=? "
                                        "and %1)").arg(depreciation),
                         period)
            .toInt() < 1)
        return rows;
    QString first, last;
    GetPeriodDates(year, month, first, last);

    // The latest workload row of each card not after the month: the first of its rows.
    QHash<QString, Workload> work;
    // DeprCardCondition names the card table b and takes the period's first day as ?1, so the
    // alias and the place of first in the parameters must stay as they are.
    DataConn->ForEachRow(
        QStringLiteral("select a.card,a.copyyear,a.copy_month,a.work_month,a.work_sum from fix_work a "
                       "join fix_card b on a.card=b.card where (a.copyyear<?2 or a.copyyear=?2 and a.copy_month<=?3) "
                       "and") + DeprCardCondition + QStringLiteral("order by a.card,a.copyyear desc,a.copy_month desc"),
        {first, year, month}, [&](const RowReader& r) {
            const QString card = cardKey(r.text(0));
            // A card's rows come newest first, so letting a later one replace the entry would
            // leave the oldest workload.
            if (work.contains(card))
                return;
            work.insert(card, {r.text(1) == year && r.text(2) == month, r.real(3), r.real(4)});
        });

    // Years are four digits, so comparing year, then month, orders periods as their
    // joined text does, without building a string per row.
    QHash<QString, Money> earlier;
    // The listed month is left out of these sums because each list row adds its own amount to
    // them.
    DataConn->ForEachRow(QStringLiteral("select card,%1 from fix_change where %2 "
                                        "and (copyyear<?1 or copyyear=?1 and copy_month<?2) group by card")
                             .arg(SumMoneySql(QStringLiteral("a_chan_info")), depreciation),
                         period,
                         [&](const RowReader& r) { earlier.insert(cardKey(r.text(0)), MoneyAt(r, 1)); });

    // Value, this month's and accumulated depreciation and salvage are amounts (columns 2
    // to 5); rates and workloads are not.
    std::array<Money, 6> totals{};
    // Both arrays are indexed by the column's place in the list row, so the slots before the first
    // figure stay unused.
    std::array<double, 10> workTotals{};
    const int y = year.toInt();
    const int m = month.toInt();
    DataConn->ForEachRow(
        QStringLiteral("select a.card,a.e_name,a.sal_ratio,a.dec_method,a.year_total,a.add_date,a.work_total,"
                       "a.dec0,b.b_chan_info,b.a_chan_info from fix_card a join fix_change b on a.card=b.card "
                       "where b.copyyear=? and b.copy_month=? and b.") + depreciation + QStringLiteral(" order by a.card,b.sno"),
        period, [&](const RowReader& r) {
            const QString card = r.text(0).trimmed();
            const QString key = cardKey(card);
            const double ratio = r.real(2);
            const QString method = r.text(3);
            const double life = r.real(4);
            // The run stored its base here, which for the double-declining method is the net
            // value, not the original one.
            const Money value = StoredMoneyAt(r, 8);
            const Money amount = StoredMoneyAt(r, 9);
            // Accumulated depreciation is built up as of the listed month, not read from the
            // card's running total, which may hold later months: an opening 1000.00, earlier
            // months of 200.00 and this month's 50.00 show 1250.00. A card without earlier rows
            // gets zero from the hash.
            const std::array<Money, 6> a{Money(), Money(), value, amount,
                                         StoredMoneyAt(r, 7) + amount + earlier.value(key),
                                         // an amount: no half-cent, rounded as the money type rounds
                                         Money::fromDouble(ratio * value.toDouble() / 100).round2()};
            std::array<double, 10> v{};
            v[6] = MonthlyDeprRate(method, ratio, life, r.text(5), y, m);
            if (method == QStringLiteral("工作量法")) {
                const double total = r.real(6);
                // Not rounded to cents here, unlike the unit amount the run multiplies by: 9500
                // over 30000 units stays 0.31666... A total of 0 shows 0 instead of dividing by
                // it.
                v[7] = total == 0 ? 0 : (1 - ratio / 100) * value.toDouble() / total;
                const auto w = work.constFind(key);
                if (w != work.cend()) {
                    v[8] = w->thisMonth ? w->month : 0;
                    v[9] = w->sum;
                }
            }
            QStringList row{card, r.text(1).trimmed()};
            for (size_t i = 2; i < 6; ++i) {
                row << MoneyText(a[i]);
                totals[i] += a[i];
            }
            for (size_t i = 6; i < 10; ++i)
                row << num(v[i]);
            // Rates and unit amounts have no meaningful sum, so only the two workload columns are
            // added; the other two stay 0 in the totals row.
            for (size_t i : {8, 9})
                workTotals[i] += v[i];
            rows.push_back(row);
        });

    // The label and the empty text fill the card and name columns, so the totals row has ten
    // values like the others.
    QStringList sum{QStringLiteral("合计 "), QString()};
    for (size_t i = 2; i < 6; ++i)
        sum << MoneyText(totals[i]);
    for (size_t i = 6; i < 10; ++i)
        sum << num(workTotals[i]);
    rows.push_back(sum);
    return rows;
}

}  // namespace zcgl
