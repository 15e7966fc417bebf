#include "ledgers/DetailLedger.h"

#include <array>
#include <string>
#include <unordered_set>

#include "common/Periods.h"
#include "platform/Money.h"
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

QString Num(Money x) { return CStr(x.toDouble()); }

// An amount column in ten-thousandths, rounded half away from zero, so sums and running
// balances stay exact.
QString Units(const QString& amount) { return QStringLiteral("CAST(round((%1) * 10000) AS INTEGER)").arg(amount); }

// The movements (every flag but depreciation) have an index of their own by flag and
// period; naming its condition lets a statement use it.
const QString MovesIndexed = QStringLiteral("c.add_flag IN ('a','A','d','D','e','E','b','B')");

// A column's text as UTF-8: SQLite's own bytes when it holds text, else a copy kept in
// `spare`.
QByteArrayView Utf8Of(const RowReader& r, int column, QByteArray& spare)
{
    QByteArrayView bytes;
    if (r.utf8(column, &bytes))
        return bytes;
    spare = r.text(column).toUtf8();
    return spare;
}

// The change rows of a span's years, fourteen columns: the ledger's twelve, then the
// period's year and month. Movements come by flag and year with their card; depreciation
// rows, the bulk, come in period and date order from their own index, their card looked
// up only when the row is listed. The months at both ends and whether a depreciation
// row's card is covered are told as the rows are read (ChangeRow, LedgerCards).
QString SpanSql(const DetailLedgerChoice& choice, Params& params)
{
    // ?1 first year, ?2 last year, ?3 department, ?4 class.
    params = {QString::number(choice.firstYear), QString::number(choice.lastYear), choice.deptId};
    const QString years = QStringLiteral(" AND c.copyyear BETWEEN ?1 AND ?2 AND c.fix_state = 1");
    const bool all = choice.deptId.isEmpty();
    QString moves = QStringLiteral(
                        "SELECT c.chan_date, c.card, c.chan_reason, k.e_name, lower(c.add_flag), c.chan_type, %1,"
                        " c.a_chan_info, c.b_chan_info, %2, %3, %4, c.copyyear, c.copy_month"
                        " FROM fix_change c CROSS JOIN fix_card k ON k.card = c.card WHERE ")
                        .arg(Units(QStringLiteral("CAST(c.a_chan_info AS REAL)")), Units(QStringLiteral("c.dec_total")),
                             Units(QStringLiteral("ifnull(c.value_m, 0)")), Units(QStringLiteral("ifnull(c.dec_m, 0)")))
                    + MovesIndexed + years;
    if (all)
        moves += QStringLiteral(" AND ?3 = '' AND c.add_flag IN ('a', 'A', 'd', 'D', 'e', 'E')");
    else
        moves += QStringLiteral(" AND (c.add_flag IN ('a', 'A', 'd', 'D', 'e', 'E') AND c.a_e_place = ?3"
                                " OR c.add_flag IN ('b', 'B') AND (c.a_chan_info = ?3 OR c.b_chan_info = ?3))");
    if (!choice.code.isEmpty()) {
        moves += QStringLiteral(" AND k.code = ?4");
        params << choice.code;
    }
    const QString depreciation =
        QStringLiteral("SELECT c.chan_date, c.card,"
                       " CASE WHEN c.chan_type = '计提折旧' THEN NULL"
                       "  ELSE (SELECT r.chan_reason FROM fix_change r WHERE r.sno = c.sno) END,"
                       " CASE WHEN c.chan_type = '计提折旧' THEN NULL"
                       "  ELSE (SELECT k.e_name FROM fix_card k WHERE k.card = c.card) END,"
                       " lower(c.add_flag), c.chan_type, %1, NULL, NULL, 0, 0, 0,"
                       " c.copyyear, c.copy_month FROM fix_change c WHERE c.add_flag IN ('g','G')")
                           .arg(Units(QStringLiteral("CAST(c.a_chan_info AS REAL)")))
        + (all ? QString() : QStringLiteral(" AND c.a_e_place = ?3")) + years;
    return moves + QStringLiteral(" UNION ALL ") + depreciation;
}

// Compares texts as SQLite orders them: Null first, then byte by byte, with ASCII letters
// folded for a NOCASE column.
int CompareText(QByteArrayView a, QByteArrayView b, bool noCase = false)
{
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        auto x = uchar(a[i]), y = uchar(b[i]);
        if (noCase) {
            x = x >= 'A' && x <= 'Z' ? x + 32 : x;
            y = y >= 'A' && y <= 'Z' ? y + 32 : y;
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Compares the joined text of `head` and `tail` with `text`, byte by byte; a Null part
// makes the joined text Null.
int CompareJoined(QByteArrayView head, QByteArrayView tail, QByteArrayView text)
{
    if (head.isNull() || tail.isNull() || text.isNull())
        return int(text.isNull()) - int(head.isNull() || tail.isNull());
    const int first = CompareText(head, text.first(std::min(head.size(), text.size())));
    if (first != 0 || head.size() > text.size())
        return first != 0 ? first : 1;
    return CompareText(tail, text.sliced(head.size()));
}

// A text kept from one row to the next in a buffer that is reused, Null apart.
class KeptText {
public:
    void keep(QByteArrayView text, QByteArrayView more = QByteArrayView(""))
    {
        null_ = text.isNull() || more.isNull();
        bytes_.clear();
        if (!null_)
            bytes_.append(text.data(), size_t(text.size())).append(more.data(), size_t(more.size()));
    }
    QByteArrayView view() const { return null_ ? QByteArrayView() : QByteArrayView(bytes_.data(), qsizetype(bytes_.size())); }

private:
    std::string bytes_;
    bool null_ = true;
};

// One change row as the ledger compares and adds it up; the texts are SQLite's own bytes,
// valid until the next row.
struct ChangeRow {
    explicit ChangeRow(const RowReader& reader)
        : r(reader), date(Utf8Of(r, 0, spare[0])), card(Utf8Of(r, 1, spare[1])), flag(Utf8Of(r, 4, spare[2])),
          type(Utf8Of(r, 5, spare[3])), year(Utf8Of(r, 12, spare[4])), month(Utf8Of(r, 13, spare[5])),
          amount(Money::fromUnits(r.integer(6)))
    {
    }
    const RowReader& r;
    std::array<QByteArray, 6> spare;
    QByteArrayView date, card, flag, type, year, month;
    Money amount;
};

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
        DataConn->ForEachRow(sql, params, [this](const RowReader& r) {
            QByteArray spare;
            cards_.insert(folded(Utf8Of(r, 0, spare)));
        });
    }

    bool contains(QByteArrayView card) { return !card.isNull() && cards_.count(folded(card)) > 0; }

private:
    const std::string& folded(QByteArrayView card)
    {
        key_.assign(card.data(), size_t(card.size()));
        for (char& c : key_)
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        return key_;
    }

    std::unordered_set<std::string> cards_;
    std::string key_;
};

struct OutOfOrder {};

// Tells whether the rows come in the ledger's order: by date, card (letters folded) and
// kind of change.
class OrderCheck {
public:
    bool inOrder(const ChangeRow& c)
    {
        int order = 0;
        if (started_) {
            order = CompareText(date_.view(), c.date);
            if (order == 0)
                order = CompareText(card_.view(), c.card, true);
            if (order == 0)
                order = CompareText(type_.view(), c.type);
        }
        date_.keep(c.date);
        card_.keep(c.card);
        type_.keep(c.type);
        started_ = true;
        return order <= 0;
    }

private:
    KeptText date_, card_, type_;
    bool started_ = false;
};

// Folds the change rows, read in the ledger's order, into the grid's rows: the opening
// row, each listed change with the running balances, each month's depreciation as one row
// once the month's last change has been read, and the totals.
class LedgerFold {
public:
    LedgerFold(const DetailLedgerChoice& choice, int opening, bool firstPeriod, Money V, Money A)
        : deptId_(choice.deptId), V_(V), A_(A)
    {
        rows_.push_back({QString(), QString(), firstPeriod ? QStringLiteral("启用数值") : QStringLiteral("期初余额"),
                         QString(), opening == 0 ? QString() : QString::number(opening), Num({}), Num({}), Num(V),
                         Num({}), Num({}), Num(A), Num(V - A)});
        // Columns 4, 5, 6, 8 and 9 of the total row stay empty until something adds to them.
        if (opening != 0)
            sums_[4] = Quantity(opening);
    }

    void add(const ChangeRow& c)
    {
        if (started_ && CompareJoined(c.year, c.month, lastPeriod_.view()) != 0)
            closeMonth();
        lastPeriod_.keep(c.year, c.month);
        started_ = true;

        Money U, X, R, P;
        std::optional<int> q;
        const RowReader& r = c.r;
        if (c.flag == "a") {
            q = 1;
            U = c.amount;
            P = Money::fromUnits(r.integer(9));
        } else if (c.flag == "d") {
            q = -1;
            X = c.amount;
            R = Money::fromUnits(r.integer(9));
        } else if (c.flag == "e") {
            (c.type == QByteArrayView(Increase) ? U : X) = c.amount;
        } else if (c.flag == "b") {
            const Money value = Money::fromUnits(r.integer(10)), depr = Money::fromUnits(r.integer(11));
            if (r.text(7) == deptId_) {
                q = 1;
                U = value;
                P = depr;
            } else {
                q = -1;
                X = value;
                R = depr;
            }
        } else if (c.flag == "g") {
            S_ += c.amount;
            deprDate_.keep(c.date);
        }
        V_ = V_ + U - X;
        A_ = A_ + P - R;
        if (c.type != QByteArrayView(Depreciation)) {
            rows_.push_back({r.text(0).left(10), r.text(1), r.text(2), r.text(3), q ? QString::number(*q) : QString(),
                             Num(U), Num(X), Num(V_), Num(R), Num(P), Num(A_), Num(V_ - A_)});
            if (q)
                sum(4, Quantity(*q));
            sum(5, U);
            sum(6, X);
            sum(8, R);
            sum(9, P);
        }
    }

    std::vector<QStringList> finish()
    {
        closeMonth();
        QStringList total{QString(), QString(), QStringLiteral("本期合计"), QString()};
        for (size_t col = 4; col < 12; ++col) {
            if (col == 7)
                total << Num(V_);
            else if (col == 10)
                total << Num(A_);
            else if (col == 11)
                total << Num(V_ - A_);
            else
                total << (sums_[col] ? Num(*sums_[col]) : QString());
        }
        rows_.push_back(total);
        return std::move(rows_);
    }

private:
    inline static const QByteArray Increase = QStringLiteral("原值调增").toUtf8();
    inline static const QByteArray Depreciation = QStringLiteral("计提折旧").toUtf8();

    static Money Quantity(int q) { return Money::fromUnits(q * Money::Scale); }
    void sum(size_t col, Money x) { sums_[col] = sums_[col].value_or(Money()) + x; }

    void closeMonth()
    {
        if (S_ <= Money())
            return;
        A_ += S_;
        const QByteArrayView date = deprDate_.view();
        rows_.push_back({date.isNull() ? QString() : QString::fromUtf8(date).left(10), QString(),
                         QStringLiteral("计提折旧"), QString(), QString(), Num({}), Num({}), Num(V_), Num({}), Num(S_),
                         Num(A_), Num(V_ - A_)});
        sum(9, S_);
        S_ = Money();
    }

    QString deptId_;
    Money V_, A_, S_;
    KeptText deprDate_, lastPeriod_;
    bool started_ = false;
    std::array<std::optional<Money>, 12> sums_;
    std::vector<QStringList> rows_;
};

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
                       " FROM fix_change c JOIN fix_card k ON k.card = c.card WHERE ")
        + MovesIndexed
        + QStringLiteral(" AND c.add_flag IN ('b', 'B') AND c.chan_date >= ?2"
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
    QString balanceSql = QStringLiteral("SELECT sum(%1), sum(%2) FROM fix_month WHERE copyyear = ? AND copy_month = ?")
                             .arg(Units(QStringLiteral("fix_value")), Units(QStringLiteral("dec_total")));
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
        V = Money::fromUnits(r.integer(0));
        A = Money::fromUnits(r.integer(1));
    });
    const bool first = choice.firstYear == StartYear && choice.firstMonth == StartMonth;

    Params params;
    const QString sql = SpanSql(choice, params);
    // A row counts when its period (year and month joined) lies in the span and, for a
    // depreciation row, its card is covered.
    const QByteArray firstPeriod = (firstYear + choice.firstMonth).toUtf8();
    const QByteArray lastPeriod = (QString::number(choice.lastYear) + choice.lastMonth).toUtf8();
    LedgerCards cards(choice);
    const auto counted = [&](const ChangeRow& c) {
        return CompareJoined(c.year, c.month, firstPeriod) >= 0 && CompareJoined(c.year, c.month, lastPeriod) <= 0
               && !c.year.isNull() && !c.month.isNull() && (c.flag != "g" || cards.contains(c.card));
    };
    // In period order the rows come from their indexes without a sort, and that order
    // serves whenever it is also the order of dates, as periods follow the calendar; a
    // change dated outside its period's turn has the rows sorted by date.
    try {
        LedgerFold fold(choice, opening, first, V, A);
        OrderCheck check;
        DataConn->ForEachRow(sql + QStringLiteral(" ORDER BY 13, 14, 1, 2, 6"), params, [&](const RowReader& r) {
            const ChangeRow c(r);
            if (!counted(c))
                return;
            if (!check.inOrder(c))
                throw OutOfOrder{};
            fold.add(c);
        });
        return fold.finish();
    } catch (const OutOfOrder&) {
    }
    LedgerFold fold(choice, opening, first, V, A);
    DataConn->ForEachRow(sql + QStringLiteral(" ORDER BY 1, 2, 6"), params, [&](const RowReader& r) {
        const ChangeRow c(r);
        if (counted(c))
            fold.add(c);
    });
    return fold.finish();
}

}  // namespace zcgl
