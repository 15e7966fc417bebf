#include "ledgers/DetailLedger.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

#include "common/ChangeKinds.h"
#include "common/MoneySql.h"
#include "common/Periods.h"
#include "ledgers/DetailLedgerFold.h"
#include "ledgers/FoldedKey.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

using namespace detail_ledger;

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

const QString Flag = QStringLiteral("c.add_flag");

// The movements (every flag but depreciation) have an index of their own by flag and
// period; naming its condition lets a statement use it.
const QString MovesIndexed = ChangeKindSql(Flag, MovementKinds);
// Additions, decreases and value changes: the movements a department's own rows make.
const QString OwnMoves = ChangeKindSql(Flag, {ChangeKind::Addition, ChangeKind::Decrease, ChangeKind::ValueChange});
const QString Transfers = ChangeKindSql(Flag, ChangeKind::Transfer);

const QString SpanYears = QStringLiteral(" AND c.copyyear BETWEEN ?1 AND ?2 AND c.fix_state = 1");

// The movements of a span's years (every flag but depreciation), fourteen columns: the
// ledger's twelve, amounts in ten-thousandths, then the period's year and month, each with
// its card. ?1 first year, ?2 last year, ?3 department, ?4 class.
QString MovesSql(const DetailLedgerChoice& choice, Params& params)
{
    params = {QString::number(choice.firstYear), QString::number(choice.lastYear), choice.deptId};
    QString sql = QStringLiteral(
                      "SELECT c.chan_date, c.card, c.chan_reason, k.e_name, lower(c.add_flag), c.chan_type, %1,"
                      " c.a_chan_info, c.b_chan_info, %2, %3, %4, c.copyyear, c.copy_month"
                      " FROM fix_change c CROSS JOIN fix_card k ON k.card = c.card WHERE ")
                      .arg(MoneyUnitsSql(QStringLiteral("c.a_chan_info")), MoneyUnitsSql(QStringLiteral("c.dec_total")),
                           MoneyUnitsSql(QStringLiteral("ifnull(c.value_m, 0)")), MoneyUnitsSql(QStringLiteral("ifnull(c.dec_m, 0)")))
                  + MovesIndexed + SpanYears;
    if (choice.deptId.isEmpty())
        sql += QStringLiteral(" AND ?3 = '' AND ") + OwnMoves;
    else
        sql += QStringLiteral(" AND (%1 AND c.a_e_place = ?3 COLLATE NOCASE"
                              " OR %2 AND (c.a_chan_info = ?3 COLLATE NOCASE OR c.b_chan_info = ?3 COLLATE NOCASE))")
                   .arg(OwnMoves, Transfers);
    if (!choice.code.isEmpty()) {
        sql += QStringLiteral(" AND k.code = ?4");
        params << choice.code;
    }
    return sql;
}

// The depreciation rows of the span's years in the department, when one is chosen.
QString DepreciationWhere(const DetailLedgerChoice& choice)
{
    return QStringLiteral(" FROM fix_change c WHERE ") + ChangeKindSql(Flag, ChangeKind::Depreciation)
           + (choice.deptId.isEmpty() ? QStringLiteral(" AND ?3 = ''")
                                      : QStringLiteral(" AND c.a_e_place = ?3 COLLATE NOCASE"))
           + SpanYears;
}

// The movements and, one by one, the depreciation rows, their card looked up only when the
// row is listed; whether a depreciation row's card is covered is told as the rows are read
// (LedgerCards).
QString SpanSql(const DetailLedgerChoice& choice, Params& params)
{
    return MovesSql(choice, params)
           + QStringLiteral(" UNION ALL SELECT c.chan_date, c.card,"
                            " CASE WHEN c.chan_type = '计提折旧' THEN NULL"
                            "  ELSE (SELECT r.chan_reason FROM fix_change r WHERE r.sno = c.sno) END,"
                            " CASE WHEN c.chan_type = '计提折旧' THEN NULL"
                            "  ELSE (SELECT k.e_name FROM fix_card k WHERE k.card = c.card) END,"
                            " lower(c.add_flag), c.chan_type, %1, NULL, NULL, 0, 0, 0, c.copyyear, c.copy_month")
                 .arg(MoneyUnitsSql(QStringLiteral("c.a_chan_info")))
           + DepreciationWhere(choice);
}

// The numbers of the cards the ledger covers (those of the class, when one is chosen),
// ASCII letters folded as the card column compares: a depreciation row counts only for a
// card among them. One pass over the cards instead of a look-up per depreciation row.
class LedgerCards {
public:
    explicit LedgerCards(const DetailLedgerChoice& choice)
    {
        Params params;
        QString sql = QStringLiteral("SELECT card FROM fix_card WHERE card IS NOT NULL");
        if (!choice.code.isEmpty()) {
            sql += QStringLiteral(" AND code = ?");
            params << choice.code;
        }
        DataConn->ForEachRow(sql, params, [this](const RowReader& r) { cards_.insert(key_.of(r, 0)); });
    }

    bool contains(QByteArrayView card) { return !card.isNull() && cards_.count(key_.of(card)) > 0; }

private:
    std::unordered_set<std::string> cards_;
    FoldedKey key_;
};

struct OutOfOrder {};

// Where a period's rows begin or end in the ledger's order (by date, card with letters
// folded, and kind of change). A month's depreciation rows are known by their dates only,
// so at the same date such an end tells no order.
struct RowKey {
    KeptText date, card, type;
    bool whole = false;   // card and type known

    void keep(const ChangeRow& c)
    {
        date.keep(c.date);
        card.keep(c.card);
        type.keep(c.type);
        whole = true;
    }
    void keepDate(QByteArrayView d)
    {
        date.keep(d);
        whole = false;
    }
    // Keeps `other` when it comes before (first) or after (!first) this one.
    void take(const RowKey& other, bool first)
    {
        int order = CompareText(other.date.view(), date.view());
        if (order == 0 && !(whole && other.whole)) {
            whole = false;
            return;
        }
        if (order == 0)
            order = other.compare(*this);
        if (order != 0 && (order < 0) == first)
            *this = other;
    }
    int compare(const RowKey& other) const
    {
        int order = CompareText(date.view(), other.date.view());
        if (order == 0)
            order = CompareText(card.view(), other.card.view(), true);
        return order != 0 ? order : CompareText(type.view(), other.type.view());
    }
    // Whether rows ending at this key surely come no later than rows beginning at `next`.
    bool before(const RowKey& next) const
    {
        const int order = CompareText(date.view(), next.date.view());
        return order < 0 || (order == 0 && whole && next.whole && compare(next) <= 0);
    }
};

// A month's depreciation rows added up by one grouped read of their index: their sum, their
// earliest and latest dates (Null first), and whether any of them is listed on its own.
struct MonthDepreciation {
    QByteArray year, month;
    Money amount;
    RowKey first, last;
    bool listed = false;
};

// The months of the span: a row counts when its period (year and month joined) lies in it.
struct Span {
    QByteArray first, last;

    bool covers(QByteArrayView year, QByteArrayView month) const
    {
        return !year.isNull() && !month.isNull() && CompareJoined(year, month, first) >= 0
               && CompareJoined(year, month, last) <= 0;
    }
};

int ComparePeriods(QByteArrayView year, QByteArrayView month, QByteArrayView otherYear, QByteArrayView otherMonth)
{
    const int order = CompareText(year, otherYear);
    return order != 0 ? order : CompareText(month, otherMonth);
}

// The span's months with depreciation, in period order, added up in one grouped read of
// the depreciation rows' index. A row counts for a card of the class, when one is chosen,
// or else for any card there is: its card is looked up in the card key's index as the row
// is read, not the row in the change table.
std::vector<MonthDepreciation> ReadMonths(const DetailLedgerChoice& choice, const Params& params, const Span& span)
{
    const QString cards = choice.code.isEmpty()
                              ? QStringLiteral(" AND +c.card IN (SELECT card FROM fix_card)")
                              : QStringLiteral(" AND +c.card IN (SELECT card FROM fix_card WHERE code = ?4)");
    const QString sql = QStringLiteral("SELECT c.copyyear, c.copy_month, %1, min(c.chan_date), max(c.chan_date),"
                                       " count(*) > count(c.chan_date), max(c.chan_type IS NOT '计提折旧')")
                            .arg(SumMoneySql(QStringLiteral("c.a_chan_info")))
                        + DepreciationWhere(choice) + cards
                        + QStringLiteral(" GROUP BY c.copyyear, c.copy_month ORDER BY c.copyyear, c.copy_month");
    std::vector<MonthDepreciation> months;
    DataConn->ForEachRow(sql, params, [&](const RowReader& r) {
        std::array<QByteArray, 4> spare;
        const QByteArrayView year = Utf8Of(r, 0, spare[0]), month = Utf8Of(r, 1, spare[1]);
        if (!span.covers(year, month))
            return;
        MonthDepreciation m;
        m.year = year.toByteArray();
        m.month = month.toByteArray();
        m.amount = MoneyAt(r, 2);
        m.first.keepDate(r.integer(5) != 0 ? QByteArrayView() : Utf8Of(r, 3, spare[2]));
        m.last.keepDate(Utf8Of(r, 4, spare[3]));
        m.listed = r.integer(6) != 0;
        months.push_back(std::move(m));
    });
    return months;
}

// Folds the span from its movements and each month's depreciation added up, when every
// period's rows come after those of the periods before it: period order, in which both
// come from their indexes, is then the order of dates. Throws OutOfOrder when it is not,
// or cannot be told at a month's end; nothing when a depreciation row is listed on its own.
std::optional<std::vector<QStringList>> FoldByMonth(const DetailLedgerChoice& choice, const Span& span, LedgerFold fold)
{
    Params params;
    const QString moves = MovesSql(choice, params);
    const std::vector<MonthDepreciation> months = ReadMonths(choice, params, span);
    if (std::any_of(months.begin(), months.end(), [](const MonthDepreciation& m) { return m.listed; }))
        return std::nullopt;

    size_t next = 0;
    RowKey ended, last;   // where the periods before end; where the open one's rows end so far
    bool started = false, open = false;
    KeptText year, month;
    const auto begin = [&](const RowKey& first, QByteArrayView y, QByteArrayView m) {
        if (started && !ended.before(first))
            throw OutOfOrder{};
        fold.enter(y, m);
        year.keep(y);
        month.keep(m);
        open = started = true;
    };
    const auto sameMonth = [&](QByteArrayView y, QByteArrayView m) {
        return next < months.size() && ComparePeriods(months[next].year, months[next].month, y, m) == 0;
    };
    const auto end = [&] {
        if (!open)
            return;
        if (sameMonth(year.view(), month.view())) {
            fold.depreciate(months[next].amount, months[next].last.date.view());
            last.take(months[next++].last, false);
        }
        ended = last;
        open = false;
    };
    // The months with depreciation and no movement before the period `y`, `m` (all when Null).
    const auto monthsBefore = [&](QByteArrayView y, QByteArrayView m) {
        for (; next < months.size() && (y.isNull() || ComparePeriods(months[next].year, months[next].month, y, m) < 0);) {
            begin(months[next].first, months[next].year, months[next].month);
            last = months[next].first;
            end();
        }
    };
    DataConn->ForEachRow(moves + QStringLiteral(" ORDER BY c.copyyear, c.copy_month, c.chan_date, c.card, c.chan_type"),
                         params, [&](const RowReader& r) {
                             const ChangeRow c(r);
                             if (!span.covers(c.year, c.month))
                                 return;
                             if (!open || ComparePeriods(year.view(), month.view(), c.year, c.month) != 0) {
                                 end();
                                 monthsBefore(c.year, c.month);
                                 RowKey first;
                                 first.keep(c);
                                 if (sameMonth(c.year, c.month))
                                     first.take(months[next].first, true);
                                 begin(first, c.year, c.month);
                             }
                             fold.list(c);
                             last.keep(c);
                         });
    end();
    monthsBefore({}, {});
    return fold.finish();
}

// Folds every change row of the span one by one in date order.
std::vector<QStringList> FoldRowByRow(const DetailLedgerChoice& choice, const Span& span, LedgerFold fold)
{
    Params params;
    const QString sql = SpanSql(choice, params);
    LedgerCards cards(choice);
    DataConn->ForEachRow(sql + QStringLiteral(" ORDER BY 1, 2, 6"), params, [&](const RowReader& r) {
        const ChangeRow c(r);
        const bool depreciation = c.flag == "g";
        if (!span.covers(c.year, c.month) || (depreciation && !cards.contains(c.card)))
            return;
        fold.enter(c.year, c.month);
        if (depreciation)
            fold.depreciate(c.amount, c.date);
        fold.list(c);
    });
    return fold.finish();
}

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
        QStringLiteral(
            "SELECT total(CASE WHEN c.b_chan_info = ?1 COLLATE NOCASE THEN 1 WHEN c.a_chan_info = ?1 COLLATE NOCASE THEN -1 END)"
            " FROM fix_change c JOIN fix_card k ON k.card = c.card WHERE ")
        + MovesIndexed
        + QStringLiteral(" AND ") + Transfers + QStringLiteral(" AND c.chan_date >= ?2"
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
    QString balanceSql = QStringLiteral("SELECT %1, %2 FROM fix_month WHERE copyyear = ? AND copy_month = ?")
                             .arg(SumMoneySql(QStringLiteral("fix_value")), SumMoneySql(QStringLiteral("dec_total")));
    if (!choice.code.isEmpty()) {
        balanceSql += QStringLiteral(" AND fix_code = ?");
        balanceParams << choice.code;
    }
    if (!choice.deptId.isEmpty()) {
        balanceSql += QStringLiteral(" AND dept_id = ?");
        balanceParams << choice.deptId;
    }
    Money V, A;
    DataConn->ForEachRow(balanceSql, balanceParams, [&](const RowReader& r) {
        V = MoneyAt(r, 0);
        A = MoneyAt(r, 1);
    });
    const bool first = choice.firstYear == StartYear && choice.firstMonth == StartMonth;
    const Span span{(firstYear + choice.firstMonth).toUtf8(),
                    (QString::number(choice.lastYear) + choice.lastMonth).toUtf8()};
    try {
        if (auto rows = FoldByMonth(choice, span, LedgerFold(choice, opening, first, V, A)))
            return rows;
    } catch (const OutOfOrder&) {
    }
    return FoldRowByRow(choice, span, LedgerFold(choice, opening, first, V, A));
}

}  // namespace zcgl
