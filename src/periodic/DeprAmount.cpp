/*
 * Works out one card's depreciation for a month in exact fractions, rounding where a figure
 * becomes money, a rate or a whole number of years. CalcMonthDepr first turns away cards with
 * missing figures or nothing to take, then lets the card's method set the amount, and last limits
 * it by the salvage value and by zero. The sum-of-years branch takes its rate from
 * SumOfYearsMonthlyRate, which the depreciation list calls too, so both show one rate.
 */
#include "periodic/DeprAmount.h"

namespace zcgl {

namespace {

// The card's method is compared with these exact texts. MonthlyDeprRate and DeprListRows test the
// same words as literals, so a change here must be made there too.
const QString StraightLine = QStringLiteral("平均年限法");
const QString Workload = QStringLiteral("工作量法");
const QString DoubleDeclining = QStringLiteral("双倍余额递减法");
const QString SumOfYears = QStringLiteral("年数总和法");
const QString NoDepreciation = QStringLiteral("不计提折旧");

using Status = DeprResult::Status;
using Wide = __int128;

Wide gcdOf(Wide a, Wide b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        const Wide t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// An exact fraction, so a half cent is a half cent: binary doubles put 0.525 a hair below
// it. Figures enter as four-place decimals; the denominator is never 0 (callers check).
class Exact {
public:
    // Left implicit so that plain whole numbers can stand in the arithmetic, as in "/ 12" and "/
    // 100".
    Exact(qint64 whole) : num_(whole) {}   // NOLINT: a whole number is exact
    static Exact of(Money m) { return make(m.units(), Money::Scale); }
    static Exact of(double figure) { return of(Money::fromDouble(figure)); }

    Exact operator+(Exact o) const { return make(num_ * o.den_ + o.num_ * den_, den_ * o.den_); }
    Exact operator-(Exact o) const { return make(num_ * o.den_ - o.num_ * den_, den_ * o.den_); }
    Exact operator*(Exact o) const { return make(num_ * o.num_, den_ * o.den_); }
    Exact operator/(Exact o) const { return make(num_ * o.den_, den_ * o.num_); }
    // Cross-multiplying keeps the order because make leaves the denominator positive.
    bool operator<(Exact o) const { return num_ * o.den_ < o.num_ * den_; }
    bool isZero() const { return num_ == 0; }

    // The greatest whole number not above it.
    Wide floor() const { return num_ >= 0 ? num_ / den_ : -((-num_ + den_ - 1) / den_); }
    // The nearest whole number, halves to the even one.
    Wide roundHalfEven() const
    {
        // For 5/2 the floor is 2 and twice the fraction equals den_, so the even 2 stays; 7/2 has
        // the odd floor 3 and goes up to 4.
        const Wide f = floor();
        const Wide twice = 2 * (num_ - f * den_);   // twice the fraction, in den_ parts
        return twice > den_ || (twice == den_ && f % 2 != 0) ? f + 1 : f;
    }
    // To `decimals` places (at most 4), halves away from zero.
    Money rounded(int decimals) const
    {
        // step is the size of the last kept place in money units. With 2 decimals it is 100: 21/40
        // (0.525) scales to 2100/40, which is 52 remainder 20, exactly half, so q becomes 53 and
        // the result 0.53.
        qint64 step = 1;
        for (int i = decimals; i < 4; ++i)
            step *= 10;
        const Wide scaled = num_ * (Money::Scale / step);
        Wide q = scaled / den_;
        const Wide r = scaled % den_;
        if (2 * (r < 0 ? -r : r) >= den_)
            q += scaled < 0 ? -1 : 1;
        return Money::fromUnits(qint64(q) * step);
    }

private:
    static Exact make(Wide num, Wide den)
    {
        // Dividing by a negative figure puts the sign below the line; the comparison, floor and
        // rounding need it above.
        if (den < 0) {
            num = -num;
            den = -den;
        }
        // Reducing after each operation keeps the products of the next one small enough for 128
        // bits.
        const Wide g = gcdOf(num, den);
        Exact e(0);
        e.num_ = g > 1 ? num / g : num;
        e.den_ = g > 1 ? den / g : den;
        return e;
    }
    Wide num_ = 0;
    Wide den_ = 1;
};

Money cents(Exact x) { return x.rounded(2); }

DeprResult failed(Status status) { return {status, {}, {}}; }

}  // namespace

std::optional<Money> SumOfYearsMonthlyRate(double lifeMonths, const QDate& added, int year, int month)
{
    const Exact years = Exact::of(lifeMonths) / 12;
    const Exact sum = years * (years + Exact(1)) / 2;
    if (sum.isZero())
        return std::nullopt;
    // The month difference may be negative: added in November 2020, February 2022 gives 2 - 9/12 =
    // 1.25, so one year has elapsed. A life of 60 months then leaves 4 of 5 years, and 4/15/12
    // rounds to 0.0222.
    const Exact yearsPast = Exact(year - added.year()) + Exact(month - added.month()) / 12;
    const Exact elapsed(qint64(yearsPast.floor()));
    const Exact left(qint64((years - elapsed).roundHalfEven()));
    return (left / sum / 12).rounded(4);
}

DeprResult CalcMonthDepr(const DeprInput& in)
{
    if (!in.salRatio)
        return failed(Status::NoSalvageRatio);
    // An empty result has the status Skipped, which counts as ok.
    if (in.method == NoDepreciation)
        return {};
    if (!in.value0 || !in.dec0 || !in.dec)
        return failed(Status::MissingFigure);

    const Exact ratio = Exact::of(*in.salRatio) / 100;
    const Money V = *in.value0 + in.increases - in.decreases;
    const Money A = *in.dec + *in.dec0;
    const Money net = V - A;
    const Exact R = Exact::of(V) * ratio;
    const Exact depreciable = (Exact(1) - ratio) * Exact::of(V);
    const bool usesLife = in.method == StraightLine || in.method == DoubleDeclining || in.method == SumOfYears;
    // Tested before the life is required, so a card with nothing left is skipped even when its
    // life is empty.
    if (usesLife && net <= Money())
        return {};
    if (usesLife && !in.yearTotal)
        return failed(Status::MissingFigure);
    const Exact life = Exact::of(in.yearTotal.value_or(0));
    if (usesLife && life.isZero())
        return failed(Status::ZeroLife);

    DeprResult r{Status::Depreciated, V, {}};
    if (in.method == StraightLine) {
        r.amount = cents(depreciable / life);
    } else if (in.method == Workload) {
        const Exact workTotal = Exact::of(in.workTotal);
        if (in.workTotal <= in.bRegWork + in.workSum || workTotal.isZero())
            return {};
        if (!in.workSum.isZero()) {
            // The unit amount is rounded to cents before it is multiplied: 9500.00 over 30000
            // units gives 0.32, so 1000 units take 320.00, not 316.67.
            const Money perUnit = cents(depreciable / workTotal);
            r.amount = cents(Exact::of(perUnit) * Exact::of(in.workMonth));
        }
    } else if (in.method == DoubleDeclining) {
        r.base = net;
        const int elapsed = 12 * (in.year - in.addDate.year()) + in.month - in.addDate.month();
        // With 24 months or more left the rate applies, itself rounded to four places: a life of
        // 60 gives 0.0333, so a net value of 10000.00 takes 333.00.
        if (!(life - Exact(elapsed) < Exact(24)))
            r.amount = cents(Exact::of(net) * Exact::of((Exact(2) / life).rounded(4)));
        else
            r.amount = cents((Exact::of(net) - R) / (Exact(24) < life ? Exact(24) : life));
    } else if (in.method == SumOfYears) {
        const auto monthlyRate = SumOfYearsMonthlyRate(*in.yearTotal, in.addDate, in.year, in.month);
        if (!monthlyRate)
            return failed(Status::ZeroLife);
        r.amount = cents((Exact::of(V) - R) * Exact::of(*monthlyRate));
    }

    // What is left above the salvage value caps the amount; past a card's life a method's
    // formula may turn negative, and a month never takes depreciation back.
    if (Exact::of(net - r.amount) < R)
        r.amount = cents(Exact::of(net) - R);
    if (r.amount < Money())
        r.amount = Money();
    return r;
}

}  // namespace zcgl
