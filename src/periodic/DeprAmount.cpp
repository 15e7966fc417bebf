#include "periodic/DeprAmount.h"

#include <cmath>

#include "platform/VbConvert.h"

namespace zcgl {

namespace {

const QString StraightLine = QStringLiteral("平均年限法");
const QString Workload = QStringLiteral("工作量法");
const QString DoubleDeclining = QStringLiteral("双倍余额递减法");
const QString SumOfYears = QStringLiteral("年数总和法");
const QString NoDepreciation = QStringLiteral("不计提折旧");

using Status = DeprResult::Status;

Money cents(double x) { return Money::fromDouble(RoundDecimal(x, 2)); }

DeprResult failed(Status status) { return {status, {}, {}}; }

// The life in months as a divisor; nullopt for a missing or zero life.
std::optional<double> lifeOf(const DeprInput& in) {
    if (!in.yearTotal || *in.yearTotal == 0)
        return std::nullopt;
    return *in.yearTotal;
}

}  // namespace

double RoundDecimal(double x, int decimals)
{
    return Val(DecimalText(x, decimals));
}

DeprResult CalcMonthDepr(const DeprInput& in)
{
    if (!in.salRatio)
        return failed(Status::NoSalvageRatio);
    if (in.method == NoDepreciation)
        return {};
    if (!in.value0 || !in.dec0 || !in.dec)
        return failed(Status::MissingFigure);

    const double ratio = *in.salRatio;
    const Money V = *in.value0 + in.increases - in.decreases;
    const Money A = *in.dec + *in.dec0;
    const Money net = V - A;
    const double R = V.toDouble() * ratio / 100;
    const bool usesLife = in.method == StraightLine || in.method == DoubleDeclining || in.method == SumOfYears;
    if (usesLife && net <= Money())
        return {};
    if (usesLife && !in.yearTotal)
        return failed(Status::MissingFigure);
    const auto life = lifeOf(in);
    if (usesLife && !life)
        return failed(Status::ZeroLife);

    DeprResult r{Status::Depreciated, V, {}};
    if (in.method == StraightLine) {
        r.amount = cents((1 - ratio / 100) * V.toDouble() / *life);
    } else if (in.method == Workload) {
        if (in.workTotal <= in.bRegWork + in.workSum)
            return {};
        if (in.workSum != 0) {
            const Money perUnit = cents((1 - ratio / 100) * V.toDouble() / in.workTotal);
            r.amount = cents(perUnit.toDouble() * in.workMonth);
        }
    } else if (in.method == DoubleDeclining) {
        r.base = net;
        const int elapsed = 12 * (in.year - in.addDate.year()) + in.month - in.addDate.month();
        const double remaining = *life - elapsed;
        if (remaining >= 24)
            r.amount = cents(net.toDouble() * RoundDecimal(2 / *life, 4));
        else
            r.amount = cents((net.toDouble() - R) / (*life <= 24 ? *life : 24));
    } else if (in.method == SumOfYears) {
        const double years = *life / 12;
        const double elapsed =
            std::floor((in.year - in.addDate.year()) + double(in.month - in.addDate.month()) / 12);
        const double left = std::nearbyint(years - elapsed);   // halves to the even number
        const double monthlyRate = RoundDecimal(left / (years * (years + 1) / 2) / 12, 4);
        r.amount = cents((V.toDouble() - R) * monthlyRate);
    }

    // What is left above the salvage value caps the amount; past a card's life a method's
    // formula may turn negative, and a month never takes depreciation back.
    if ((net - r.amount).toDouble() < R)
        r.amount = cents(net.toDouble() - R);
    if (r.amount < Money())
        r.amount = Money();
    return r;
}

}  // namespace zcgl
