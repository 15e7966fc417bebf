#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace zcgl {

class ParsedMoney;

// An amount of money in ten-thousandths, so sums stay exact; conversions round half
// away from zero as the program's books expect (3.33335 -> 3.3334). What does not fit is
// refused with error 6 ("溢出。"), never wrapped.
class Money {
public:
    static constexpr qint64 Scale = 10000;
    // The amount boxes take 13 places before the point; an amount typed, read or received
    // stays below this many whole units.
    static constexpr qint64 EntryLimit = 10'000'000'000'000LL;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { Money m; m.units_ = units; return m; }
    // Below this many ten-thousandths an amount keeps its fourth decimal where it is stored.
    static constexpr qint64 StoredPlacesLimit = 1'000'000'000'000'000LL;
    // The one reading of a double, stored or computed, in C++ and in SQL (money_units): below
    // 10^11 its fifteen significant digits (the number as it is shown) rounded half away from
    // zero at the fourth decimal; from 10^11 on, where fifteen digits no longer reach the fourth
    // decimal, its exact value rounded half away from zero to the cent. Error 6 when the value
    // is not finite or does not fit.
    static Money fromDouble(double value);
    // fromDouble's units; nullopt where it gives error 6.
    static std::optional<qint64> unitsOfDouble(double value);
    // Strict and exact: a number text (blanks, thousands separators and an exponent allowed)
    // or nothing; a number the type cannot hold is nothing too, marked tooLarge(). What ccur()
    // makes of a text, in C++ and in SQL.
    static ParsedMoney fromText(const QString& text);
    // A number text as fromText reads it, when the type holds it without rounding.
    static std::optional<Money> fromExactText(QStringView text);
    // The one reading of an amount stored as text, in C++ and in SQL (money_units): its leading
    // number as the dialect's val() takes it (blanks, tabs and line feeds dropped wherever they
    // stand, an exponent after E or D, &H and &O whole numbers), on its decimal value rounded
    // half away from zero at the fourth decimal. A text without one is nothing, a number the
    // type cannot hold nothing marked tooLarge().
    static ParsedMoney fromLeadingText(QStringView text);
    // A database value: Null reads as 0, numbers and number texts as themselves; error 6
    // when it does not fit.
    static Money fromVariant(const QVariant& value);

    qint64 units() const { return units_; }
    // The double nearest the amount: past 2^53 ten-thousandths the units themselves would be
    // rounded before the division, so the whole part and the fraction are added instead.
    double toDouble() const
    {
        constexpr qint64 exact = qint64(1) << 53;
        if (units_ > -exact && units_ < exact)
            return double(units_) / Scale;
        return double(units_ / Scale) + double(units_ % Scale) / Scale;
    }
    // What an amount column stores: the nearest double, from 10^11 on that of the amount
    // rounded to the cent, so fromDouble reads back the amount (to the cent from 10^11 on).
    double toStored() const
    {
        return units_ < StoredPlacesLimit && units_ > -StoredPlacesLimit ? toDouble() : round2().toDouble();
    }
    QVariant toVariant() const { return toStored(); }
    bool isZero() const { return units_ == 0; }

    Money round2() const;                          // half away from zero at 2 decimals
    // "1234.50", rounded half away from zero; `grouped` puts commas between thousands.
    QString toText(int decimals = 2, bool grouped = false) const;

    Money operator-() const;
    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    Money operator*(double f) const { return fromDouble(toDouble() * f); }
    Money operator/(double d) const { return fromDouble(toDouble() / d); }
    auto operator<=>(const Money&) const = default;

private:
    qint64 units_ = 0;
};

// A text read as an amount: empty when it holds no number, or a number too large for the
// type (tooLarge()).
class ParsedMoney : public std::optional<Money> {
public:
    using std::optional<Money>::optional;
    static ParsedMoney tooLargeNumber()
    {
        ParsedMoney p;
        p.tooLarge_ = true;
        return p;
    }
    bool tooLarge() const { return tooLarge_; }
    // A number beyond the type, or whose magnitude reaches `wholeUnits`.
    bool beyond(qint64 wholeUnits) const
    {
        const qint64 limit = wholeUnits * Money::Scale;
        return tooLarge_ || (has_value() && (value().units() >= limit || value().units() <= -limit));
    }
    // A number beyond the type or beyond the 13 places of the amount boxes.
    bool beyondEntry() const { return beyond(Money::EntryLimit); }

private:
    bool tooLarge_ = false;
};

// The notice for an amount too large for its field, naming the field: "原值超出允许的范围。"
QString AmountTooLargeText(const QString& field);

}  // namespace zcgl

Q_DECLARE_METATYPE(zcgl::Money)
