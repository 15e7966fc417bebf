#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace zcgl {

// An amount of money in ten-thousandths, so sums stay exact; conversions round half
// away from zero as the program's books expect (3.33335 -> 3.3334).
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { Money m; m.units_ = units; return m; }
    static Money fromDouble(double value);
    // Strict: a number text (blanks and thousands separators allowed) or nothing.
    static std::optional<Money> fromText(const QString& text);
    // A database value: Null reads as 0, numbers and number texts as themselves.
    static Money fromVariant(const QVariant& value);

    qint64 units() const { return units_; }
    double toDouble() const { return double(units_) / Scale; }
    QVariant toVariant() const { return toDouble(); }
    bool isZero() const { return units_ == 0; }

    Money round2() const;                          // half away from zero at 2 decimals
    QString toText(int decimals = 2) const;        // "1234.50", no grouping

    Money operator-() const { return fromUnits(-units_); }
    Money operator+(Money o) const { return fromUnits(units_ + o.units_); }
    Money operator-(Money o) const { return fromUnits(units_ - o.units_); }
    Money& operator+=(Money o) { units_ += o.units_; return *this; }
    Money& operator-=(Money o) { units_ -= o.units_; return *this; }
    Money operator*(double f) const { return fromDouble(toDouble() * f); }
    Money operator/(double d) const { return fromDouble(toDouble() / d); }
    auto operator<=>(const Money&) const = default;

private:
    qint64 units_ = 0;
};

}  // namespace zcgl

Q_DECLARE_METATYPE(zcgl::Money)
