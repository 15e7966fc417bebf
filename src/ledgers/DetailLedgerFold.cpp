/*
 * Turns change rows, read in period order, into the ledger's display rows while carrying two
 * running balances, original value in V_ and accumulated depreciation in A_. The constructor
 * writes the opening row; enter is then called with each row's period before the row goes to
 * depreciate or list, and finish ends the run. Monthly depreciation waits in S_ and becomes one
 * line when the period changes or finish runs. The helpers at the top compare UTF-8 bytes
 * directly.
 */
#include "ledgers/DetailLedgerFold.h"

#include <algorithm>

#include "common/Formatting.h"
#include "platform/KeyFold.h"

namespace zcgl::detail_ledger {

namespace {

QString Num(Money x) { return MoneyText(x); }

Money Quantity(int q) { return Money::fromUnits(q * Money::Scale); }

const QByteArray Increase = QStringLiteral("原值调增").toUtf8();
const QByteArray Depreciation = QStringLiteral("计提折旧").toUtf8();

}  // namespace

QByteArrayView Utf8Of(const RowReader& r, int column, QByteArray& spare)
{
    QByteArrayView bytes;
    if (r.utf8(column, &bytes))
        return bytes;
    // The returned view points into spare here, so spare must stay alive and unchanged as long as
    // the view is used.
    spare = r.text(column).toUtf8();
    return spare;
}

int CompareText(QByteArrayView a, QByteArrayView b, bool noCase)
{
    // With a Null and b a text this gives 0 - 1 = -1, so Null sorts first; two Nulls give 0.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Unsigned bytes put the parts of Chinese characters, 0x80 and above, after ASCII; a
        // signed char would put them before it.
        auto x = uchar(a[i]), y = uchar(b[i]);
        if (noCase) {
            x = FoldKeyUnit(x);
            y = FoldKeyUnit(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int CompareJoined(QByteArrayView head, QByteArrayView tail, QByteArrayView text)
{
    if (head.isNull() || tail.isNull() || text.isNull())
        return int(text.isNull()) - int(head.isNull() || tail.isNull());
    // Head is matched with as many bytes of text as it has, and tail with the rest: "2007" and
    // "05" against "200706" tie on the head, then "05" sorts before "06".
    const int first = CompareText(head, text.first(std::min(head.size(), text.size())));
    if (first != 0 || head.size() > text.size())
        return first != 0 ? first : 1;
    return CompareText(tail, text.sliced(head.size()));
}

LedgerFold::LedgerFold(const DetailLedgerChoice& choice, int opening, bool firstPeriod, Money V, Money A)
    : deptId_(choice.deptId), V_(V), A_(A)
{
    rows_.push_back({QString(), QString(), firstPeriod ? QStringLiteral("启用数值") : QStringLiteral("期初余额"),
                     QString(), opening == 0 ? QString() : QString::number(opening), Num({}), Num({}), Num(V),
                     Num({}), Num({}), Num(A), Num(V - A)});
    // Columns 4, 5, 6, 8 and 9 of the total row stay empty until something adds to them.
    if (opening != 0)
        sums_[4] = Quantity(opening);
}

void LedgerFold::enter(QByteArrayView year, QByteArrayView month)
{
    // Rows of one period must arrive together, since a period that came back later would get a
    // second depreciation line.
    if (started_ && CompareJoined(year, month, lastPeriod_.view()) != 0)
        closeMonth();
    lastPeriod_.keep(year, month);
    started_ = true;
}

void LedgerFold::depreciate(Money amount, QByteArrayView date)
{
    // A_ is left alone until the month closes, so changes listed in between show the balance
    // without this charge. The date of the last depreciation row read wins.
    S_ += amount;
    deprDate_.keep(date);
}

void LedgerFold::list(const ChangeRow& c)
{
    // U and P raise the two balances, X and R lower them. A flag that matches no branch leaves all
    // four at zero and q empty.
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
        // The rows were chosen with the department folded: a receiving department stored in
        // another case is still this one.
        if (SameKey(r.text(7), deptId_)) {
            q = 1;
            U = value;
            P = depr;
        } else {
            q = -1;
            X = value;
            R = depr;
        }
    }
    // Balances move before the row is written, so it shows the state after its own change: V_ of
    // 5000 with U of 1000 prints 6000.
    V_ = V_ + U - X;
    A_ = A_ + P - R;
    if (c.type != QByteArrayView(Depreciation)) {
        rows_.push_back({r.text(0).left(10), r.text(1), r.text(2), r.text(3), q ? QString::number(*q) : QString(),
                         Num(U), Num(X), Num(V_), Num(R), Num(P), Num(A_), Num(V_ - A_)});
        if (q)
            sum(4, Quantity(*q));
        // Adding a zero still sets the column's sum, so one listed row is enough to fill these
        // totals.
        sum(5, U);
        sum(6, X);
        sum(8, R);
        sum(9, P);
    }
}

std::vector<QStringList> LedgerFold::finish()
{
    // No later row follows to close the last month, so its depreciation is written here, before
    // the totals are taken.
    closeMonth();
    QStringList total{QString(), QString(), QStringLiteral("本期合计"), QString()};
    for (size_t col = 4; col < 12; ++col) {
        // Columns 7, 10 and 11 hold balances, so the total row repeats their closing figures
        // instead of adding them up.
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
    // The rows are moved out, so finish can be called only once on a fold.
    return std::move(rows_);
}

void LedgerFold::closeMonth()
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

}  // namespace zcgl::detail_ledger
