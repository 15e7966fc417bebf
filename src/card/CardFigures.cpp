/*
 * Turns the texts of a card's value and depreciation boxes into the figures that follow from them,
 * again as two-decimal texts. SumValueChange supplies the change CurrentValueOf adds, and the
 * current value is in turn an input of NetValueOf, SalvageOf and RatioOf. CalcDecFields reads such
 * figures from the form, so it belongs after them; it picks a formula by method and overwrites the
 * rate and amount in place. CheckDecFields leaves the form alone and stops at the first
 * contradiction.
 */
#include "card/CardFigures.h"

#include <QDate>
#include <cmath>

#include "platform/AmountEntry.h"
#include "platform/Dialogs.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");

// Whole-number rounding with halves to the even number, as CInt.
double roundEven(double v)
{
    return std::nearbyint(v);
}

std::optional<CheckFailure> refuse(const QString& message, const QString& focus)
{
    MsgBox(message, vbOKOnly + vbExclamation, Notice);
    return CheckFailure{focus, 1};
}

// Spreads the depreciable part evenly over L months. With V 12000, p 5 and L 60 the rate is 95 /
// 60 = 1.58 percent and the amount 190.00, which is worked from the unrounded rate.
void straightLine(CardForm& f, double V, double p, double L)
{
    if (L == 0) {
        f.zjUnit = f.numUnit = QStringLiteral("0");
        return;
    }
    f.zjUnit = Fixed2((100 - p) / L);
    f.numUnit = Fixed2((100 - p) * V / 100 / L);
}

void sumOfYears(CardForm& f, double V, double p, const QString& curYear, const QString& curMonth)
{
    const double years = Val(f.year), months = Val(f.month);
    if (years + months == 0 || V == 0)
        return;
    const QDate date = QDate::fromString(f.jkDate, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return;   // no card date, no elapsed time: the figures stay
    // Whole years since the card date; a negative month difference takes from the years: 2005-11
    // to 2007-02 is 2 - 9/12 = 1.25, so 1.
    double y = std::floor((Val(curYear) - date.year()) + (Val(curMonth) - date.month()) / 12.0);
    y = std::max(y, 0.0);
    const double life = years + months / 12;
    const double remaining = life - y;
    if (remaining <= 0) {
        // Past its life the card has nothing left to depreciate.
        f.numUnit = f.zjUnit = QStringLiteral("0.00");
        return;
    }
    const double sum = life * (life + 1) / 2;
    const double base = (1 - p / 100) * V;
    // The year's share of the digits' sum, spread over 12 months: life 5 with 2 years gone leaves
    // 3 / 15, so a base of 11400 gives 190.00.
    f.numUnit = Fixed2(base * (remaining / sum * 100 / 12) / 100);
    f.zjUnit = Fixed2(Val(f.numUnit) / base * 100);
}

void doubleDeclining(CardForm& f, double V, double L)
{
    if (L == 0 || V == 0) {
        f.zjUnit = f.numUnit = QStringLiteral("0");
        return;
    }
    // n is the life in months, k the month about to be depreciated, a the yearly rate: 60 months
    // give 0.4.
    const qint64 n = qint64(roundEven(L));
    const qint64 k = qint64(roundEven(Val(f.lnum) + 1));
    const double a = 2.0 / double(n) * 12;
    double B = V;
    double amount = 0;
    if (n - k >= 24) {
        // Full years before month k: month 12 still has 0, month 13 has 1. With V 12000 and n 60,
        // month 13 works on 7200 and gives 240.00.
        const qint64 c = k % 12 != 0 ? k / 12 : k / 12 - 1;
        for (qint64 i = 0; i < c; ++i)
            B -= a * B;
        amount = a * B / 12;
    } else if (n > 24) {
        // The last 24 months share evenly what is left above the salvage. The loop and m bring the
        // balance to that point: n 60 takes 2 years and 12 months, n 66 takes 3 years and 6
        // months.
        const qint64 c = n % 12 != 0 ? n / 12 - 2 : n / 12 - 3;
        for (qint64 i = 0; i < c; ++i)
            B -= a * B;
        const qint64 m = n % 12 != 0 ? n % 12 : 12;
        B -= double(m) * (a * B / 12);
        amount = (B - KeptEntryNumber(f.cz)) / 24;
    } else {
        amount = (Val(f.zjValue) - KeptEntryNumber(f.cz)) / double(n);
    }
    f.numUnit = Fixed2(amount);
    f.zjUnit = B == 0 ? QStringLiteral("0.00") : Fixed2(Val(f.numUnit) / B * 100);
}

}  // namespace

QString Fixed2(double value)
{
    QString text = DecimalText(value, 2);
    // A tiny negative such as -0.001 would otherwise show as a signed zero.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

void CalcDecFields(CardForm& f, const QString& curYear, const QString& curMonth)
{
    const double V = Val(f.monthValue);
    const double p = KeptEntryNumber(f.czl);
    const double L = Val(f.year) * 12 + Val(f.month);
    switch (f.method) {
    case StraightLine:
        straightLine(f, V, p, L);
        break;
    case Workload:
        // Money per unit of work, e.g. 95 * 12000 / 1000 / 100 = 11.40; numUnit is left alone.
        if (Val(f.znum) != 0)
            f.zjUnit = Fixed2((100 - p) * V / Val(f.znum) / 100);
        break;
    case SumOfYears:
        sumOfYears(f, V, p, curYear, curMonth);
        break;
    case DoubleDeclining:
        doubleDeclining(f, V, L);
        break;
    case NoDepr:
        f.zjUnit.clear();
        f.numUnit.clear();
        break;
    default:
        break;
    }
}

std::optional<CheckFailure> CheckDecFields(const CardForm& f)
{
    // Workload cards are judged by work done against total work and skip the value and life checks
    // below.
    if (f.method == Workload) {
        if (Val(f.znum) == 0)
            return refuse(QStringLiteral("总工作量不能为0!"), QStringLiteral("TxtZnum"));
        if (Val(f.lnum) > Val(f.znum))
            return refuse(QStringLiteral("总工作量不能小于累计工作量!"), QStringLiteral("TxtZnum"));
        return std::nullopt;
    }
    // The amounts as their boxes keep them, full-width digits included.
    const auto kept = [](const QString& text) { return ReadEntry(text).value_or(Money()); };
    const Money current = kept(f.monthValue);
    if (kept(f.ljDec) + kept(f.dec0) > current)
        return refuse(QStringLiteral("现值应大于累计折旧值！"), QStringLiteral("txtdec"));
    if (kept(f.zjValue) < kept(f.cz))
        return refuse(QStringLiteral("净残值不应大于净值！"), QStringLiteral("txtdec"));
    const double life = Val(f.year) * 12 + Val(f.month);
    if (life < Val(f.lnum) && f.method != NoDepr)
        return refuse(QStringLiteral("已记提月份不应大于使用年限！"), QStringLiteral("Txtlnum"));
    return std::nullopt;
}

std::optional<Money> BoxAmount(const QString& text)
{
    const EnteredAmount m = ReadEntry(text);
    if (m.tooLarge() || m.wrong())
        return std::nullopt;
    // No entry counts as zero, unlike one that is wrong or too large.
    return m.value_or(Money());
}

QString AmountOf(const QString& qty, const QString& price)
{
    const EnteredAmount q = ReadEntry(qty), p = ReadEntry(price);
    // A too large entry has no value either; the extra tooLarge tests let it reach the product
    // below.
    if (q.wrong() || p.wrong() || (q && q->isZero()) || (p && p->isZero()) || (!q && !q.tooLarge())
        || (!p && !p.tooLarge()))
        return QString();   // no amount to show; the check names a box that holds no number
    if (q.tooLarge() || p.tooLarge())   // beyond the boxes: the save names the field
        return Fixed2(Val(AsciiAmountText(qty)) * Val(AsciiAmountText(price)));
    return Fixed2(q->toDouble() * p->toDouble());
}

QString CurrentValueOf(const QString& value0, double valueChange)
{
    const auto value = BoxAmount(value0);
    return value ? (*value + Money::fromDouble(valueChange)).round2().toText(2) : QString();
}

QString NetValueOf(const QString& current, const QString& dec0, const QString& ljDec)
{
    // Read exactly: the accumulated depreciation is the books' own figure, not an entry.
    const auto exact = [](const QString& text) -> std::optional<Money> {
        const ParsedMoney m = Money::fromLeadingText(text);
        return m.beyondEntry() ? std::nullopt : std::optional<Money>(m.value_or(Money()));
    };
    const auto value = exact(current), opening = exact(dec0), accumulated = exact(ljDec);
    if (!value || !opening || !accumulated)
        return QString();
    return (*value - *opening - *accumulated).round2().toText(2);
}

QString SalvageOf(const QString& ratio, const QString& current)
{
    return Fixed2(KeptEntryNumber(ratio) * Val(current) / 100);
}

// Inverse of SalvageOf, though rounding can keep the two from undoing each other: 100 of 30000
// gives 0.33, and 0.33 percent of 30000 is 99.00.
std::optional<QString> RatioOf(const QString& salvage, const QString& current)
{
    const double v = Val(current);
    const auto typed = BoxAmount(salvage);
    if (v == 0 || !typed)
        return std::nullopt;   // a salvage that is no amount leaves the ratio; the save names it
    return Fixed2(typed->toDouble() / v * 100);
}

double SumValueChange(const QString& card)
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select a_chan_info, chan_type from fix_change where card = ? AND add_flag = 'e'"),
                  {card});
    // Summed as Money and turned into a double once at the end, so rounding errors don't build up
    // row by row.
    Money sum;
    for (; !rs.Eof(); rs.MoveNext()) {
        const Money amount = Money::fromVariant(rs.value("a_chan_info"));
        if (rs.value("chan_type").toString() == QStringLiteral("原值调减"))
            sum -= amount;
        else
            sum += amount;
    }
    return sum.toDouble();
}

}  // namespace zcgl
