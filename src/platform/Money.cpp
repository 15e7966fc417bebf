#include "platform/AmountEntry.h"
#include "platform/Money.h"

#include <QVarLengthArray>

#include <cmath>
#include <limits>

#include "platform/DbError.h"
#include "platform/VbConvert.h"

namespace zcgl {

namespace {

[[noreturn]] void overflow() { throw DbError(6, QStringLiteral("溢出。")); }

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The leading number of `s` from `i`: [sign] digits [. digits] [E|D [sign] digits]. With
// `commas`, a comma between two integer digits is a thousands separator. `end` is where it
// stops; an exponent without digits is not taken.
struct NumberScan {
    bool negative = false;
    QVarLengthArray<char, 40> digits;   // every digit, without the point
    qsizetype pointAt = 0;    // digits before the point
    long exponent = 0;
    qsizetype end = 0;
};

std::optional<NumberScan> scanNumber(QStringView s, qsizetype i, bool commas)
{
    NumberScan r;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        r.negative = s[i++] == u'-';
    while (i < n) {
        if (isDigit(s[i]))
            r.digits.append(char(s[i++].unicode()));
        else if (commas && s[i] == u',' && !r.digits.isEmpty() && i + 1 < n && isDigit(s[i + 1]))
            ++i;
        else
            break;
    }
    r.pointAt = r.digits.size();
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && isDigit(s[i]))
            r.digits.append(char(s[i++].unicode()));
    }
    if (r.digits.isEmpty())
        return std::nullopt;
    r.end = i;
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        qsizetype j = i + 1;
        bool negative = false;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            negative = s[j++] == u'-';
        if (j < n && isDigit(s[j])) {
            long e = 0;
            for (; j < n && isDigit(s[j]); ++j)
                if (e < 100000)   // far beyond any amount; only the direction matters then
                    e = e * 10 + (s[j].unicode() - u'0');
            r.exponent = negative ? -e : e;
            r.end = j;
        }
    }
    return r;
}

// The scanned number in ten-thousandths, rounded once to `decimals` (at most 4), halves away
// from zero; nullopt when it does not fit. `exact` tells whether the rounding dropped nothing.
std::optional<qint64> unitsOf(const NumberScan& scan, int decimals = 4, bool* exact = nullptr)
{
    qsizetype first = 0;
    while (first < scan.digits.size() && scan.digits[first] == '0')
        ++first;
    if (exact)
        *exact = true;
    if (first == scan.digits.size())
        return 0;
    // Place of the point counted from the first significant digit.
    const long point = long(scan.pointAt - first) + scan.exponent;
    if (point > 19)
        return std::nullopt;
    const long kept = point + decimals;   // significant digits down to the last decimal kept
    unsigned __int128 units = 0;
    for (long k = 0; k < kept; ++k) {
        const qsizetype at = first + k;
        units = units * 10 + (at < scan.digits.size() ? scan.digits[at] - '0' : 0);
    }
    if (kept >= 0 && first + kept < scan.digits.size() && scan.digits[first + kept] >= '5')
        ++units;
    if (exact)
        for (qsizetype at = first + std::max(kept, 0L); at < scan.digits.size() && *exact; ++at)
            *exact = scan.digits[at] == '0';
    for (int d = decimals; d < 4; ++d)
        units *= 10;
    if (units > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return scan.negative ? -qint64(units) : qint64(units);
}

ParsedMoney parsed(const std::optional<NumberScan>& scan, int decimals = 4)
{
    if (!scan)
        return std::nullopt;
    const auto units = unitsOf(*scan, decimals);
    if (!units)
        return ParsedMoney::tooLargeNumber();
    return Money::fromUnits(*units);
}

// The whole text as one number, blanks around it aside; nothing when anything else stands in it.
std::optional<NumberScan> scanWhole(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    auto scan = scanNumber(trimmed, 0, true);
    if (!scan || scan->end != trimmed.size())
        return std::nullopt;
    return scan;
}

constexpr quint64 PowersOfTen[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                                    100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
                                    10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
                                    100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL};

// A positive finite double as mantissa * 2^exponent, the mantissa below 2^53.
struct Binary {
    quint64 mantissa;
    int exponent;
};

Binary binaryOf(double magnitude)
{
    int e = 0;
    const double fraction = std::frexp(magnitude, &e);
    return {quint64(std::ldexp(fraction, 53)), e - 53};
}

// (value >> shift), shift > 0, rounded to nearest; `evenTies` breaks an exact tie to even,
// else away from zero.
unsigned __int128 shiftRounded(unsigned __int128 value, int shift, bool evenTies)
{
    const unsigned __int128 kept = value >> shift;
    const unsigned __int128 rest = value - (kept << shift), half = (unsigned __int128)1 << (shift - 1);
    return kept + (rest > half || (rest == half && (!evenTies || (kept & 1))));
}

// A magnitude below 10^11 in ten-thousandths: its fifteen significant digits, correctly
// rounded as the program shows a number, then rounded half away from zero at the fourth
// decimal. Exact integer work, with no text in between.
quint64 shownUnits(double magnitude)
{
    if (magnitude < 4e-5)   // even rounded to fifteen digits, below half a ten-thousandth
        return 0;
    const Binary b = binaryOf(magnitude);   // below 2^52: the exponent is negative
    // The decimal exponent of the leading digit. Each double of a negative power of ten lies
    // a hair above the power, so it is the first double at or above it, and the comparison
    // with the table is exact: the fifteen digits are the scaled value in [10^14, 10^15).
    static constexpr double Decades[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    int point = 10;
    while (point > -5 && magnitude < Decades[point + 5])
        --point;
    const unsigned __int128 scaled = (unsigned __int128)b.mantissa * PowersOfTen[14 - point];
    const quint64 digits = quint64(shiftRounded(scaled, -b.exponent, true));
    // The digits are worth digits * 10^(point - 14); in ten-thousandths, digits / 10^(10 - point).
    const quint64 step = PowersOfTen[10 - point];
    return digits / step + (2 * (digits % step) >= step);
}

// A magnitude from 10^11 on in ten-thousandths: its exact value rounded half away from zero
// to the cent; nullopt beyond the type.
std::optional<quint64> centUnits(double magnitude)
{
    if (magnitude >= 1e15)
        return std::nullopt;
    const Binary b = binaryOf(magnitude);   // below 2^52: the exponent is negative
    const unsigned __int128 cents = shiftRounded((unsigned __int128)b.mantissa * 100, -b.exponent, false);
    if (cents > quint64(std::numeric_limits<qint64>::max()) / 100)
        return std::nullopt;
    return quint64(cents) * 100;
}

}  // namespace

Money Money::fromDouble(double value)
{
    const std::optional<qint64> units = unitsOfDouble(value);
    if (!units)
        overflow();
    return fromUnits(*units);
}

std::optional<qint64> Money::unitsOfDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double magnitude = std::fabs(value);
    const std::optional<quint64> units = magnitude < 1e11 ? shownUnits(magnitude) : centUnits(magnitude);
    if (!units)
        return std::nullopt;
    return value < 0 ? -qint64(*units) : qint64(*units);
}

ParsedMoney Money::fromText(const QString& text) { return parsed(scanWhole(text)); }

std::optional<Money> Money::fromExactText(QStringView text)
{
    const auto scan = scanWhole(text);
    if (!scan)
        return std::nullopt;
    bool exact = false;
    const std::optional<qint64> units = unitsOf(*scan, 4, &exact);
    if (!units || !exact)
        return std::nullopt;
    return fromUnits(*units);
}

ParsedMoney Money::fromLeadingText(QStringView text)
{
    // Statements read every amount column of a span through here: no copy of a short text.
    QVarLengthArray<char16_t, 64> packed;
    for (const QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            packed.append(c.unicode());
    const QStringView number(packed.data(), packed.size());
    if (number.size() >= 2 && number[0] == u'&' && QStringView(u"HhOo").contains(number[1]))
        return fromDouble(Val(number.toString()));   // a whole number of 32 bits at most
    return parsed(scanNumber(number, 0, false));
}

Money Money::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    if (value.typeId() == QMetaType::QString) {
        const ParsedMoney m = fromLeadingText(value.toString());
        if (m.tooLarge())
            overflow();
        return m.value_or(Money());
    }
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        qint64 units = 0;
        if (__builtin_mul_overflow(value.toLongLong(), Scale, &units))
            overflow();
        return fromUnits(units);
    }
    return fromDouble(value.toDouble());
}

Money Money::operator-() const
{
    if (units_ == std::numeric_limits<qint64>::min())
        overflow();
    return fromUnits(-units_);
}

Money Money::operator+(Money o) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(units_, o.units_, &sum))
        overflow();
    return fromUnits(sum);
}

Money Money::operator-(Money o) const
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(units_, o.units_, &difference))
        overflow();
    return fromUnits(difference);
}

Money Money::round2() const
{
    const qint64 step = 100;
    qint64 q = units_ / step;
    const qint64 r = units_ % step;
    if (r >= step / 2)
        ++q;
    else if (r <= -step / 2)
        --q;
    return fromUnits(q * step);
}

QString Money::toText(int decimals, bool grouped) const
{
    decimals = std::max(decimals, 0);
    quint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    // Rounded in magnitude, so the most negative amount does not overflow.
    quint64 magnitude = units_ < 0 ? quint64(0) - quint64(units_) : quint64(units_);
    const quint64 r = magnitude % step;
    magnitude -= r;
    if (2 * r >= step)
        magnitude += step;
    // Reports format thousands of amounts: built in place, without QString's arg().
    char whole[32];
    int n = 0;
    quint64 w = magnitude / quint64(Scale);
    for (int digits = 0; digits == 0 || w != 0; ++digits, w /= 10) {
        if (grouped && digits > 0 && digits % 3 == 0)
            whole[n++] = ',';
        whole[n++] = char('0' + w % 10);
    }
    const bool negative = units_ < 0 && magnitude != 0;
    QString text(qsizetype(negative) + n + (decimals > 0 ? 1 + decimals : 0), Qt::Uninitialized);
    QChar* out = text.data();
    if (negative)
        *out++ = u'-';
    while (n > 0)
        *out++ = QLatin1Char(whole[--n]);
    if (decimals > 0) {
        *out++ = u'.';
        quint64 fraction = magnitude % quint64(Scale);
        for (quint64 place = Scale / 10; place > 0 && decimals > 0; place /= 10, --decimals) {
            *out++ = QLatin1Char(char('0' + fraction / place));
            fraction %= place;
        }
        for (; decimals > 0; --decimals)
            *out++ = u'0';
    }
    return text;
}

QString AsciiAmountText(const QString& text)
{
    QString ascii = text;
    for (QChar& c : ascii) {
        const char16_t u = c.unicode();
        if (u >= u'\uFF10' && u <= u'\uFF19')   // full-width digits
            c = QChar(char16_t(u'0' + (u - u'\uFF10')));
        else if (u == u'\uFF0E' || u == u'\u3002')
            c = u'.';
        else if (u == u'\uFF0C')
            c = u',';
        else if (u == u'\uFF0D' || u == u'\u2212')
            c = u'-';
        else if (u == u'\uFF0B')
            c = u'+';
        else if (u == u'\u3000')
            c = u' ';
    }
    return ascii;
}

EnteredAmount ReadEntry(const QString& text, qint64 limit)
{
    const QString trimmed = AsciiAmountText(text).trimmed();
    const auto scan = scanNumber(trimmed, 0, true);
    ParsedMoney m = parsed(scan, 2);
    if (m.beyond(limit))
        m = ParsedMoney::tooLargeNumber();
    return EnteredAmount(m, !trimmed.isEmpty() && (!scan || scan->end != trimmed.size()));
}

QString KeptEntryText(const QString& text, qint64 limit)
{
    const EnteredAmount m = ReadEntry(text, limit);
    return m.tooLarge() || m.wrong() ? text : m.value_or(Money()).toText(2);
}

double KeptEntryNumber(const QString& text, qint64 limit)
{
    return ReadEntry(text, limit).value_or(Money()).toDouble();
}

std::optional<QString> EntryFault(const QString& text, const QString& field, qint64 limit)
{
    const EnteredAmount m = ReadEntry(text, limit);
    if (m.tooLarge())
        return AmountTooLargeText(field);
    if (m.wrong())
        return AmountWrongText(field);
    return std::nullopt;
}

Money EntryValue(const QString& text, qint64 limit)
{
    const ParsedMoney m = ReadEntry(text, limit);
    if (m.tooLarge())
        overflow();
    return m.value_or(Money());
}

bool ReachesLimit(Money amount, qint64 wholeUnits) { return ParsedMoney(amount).beyond(wholeUnits); }

std::optional<Money> EntryTotal(const QStringList& texts, qint64 limit)
{
    Money total;
    for (const QString& text : texts) {
        const ParsedMoney m = ReadEntry(text, limit);
        if (m.tooLarge())
            return std::nullopt;
        total += m.value_or(Money());   // each below the limit, so the sum cannot overflow
        if (ReachesLimit(total, limit))
            return std::nullopt;
    }
    return total;
}

std::optional<Money> EntryProduct(const QString& quantity, const QString& price, qint64 limit)
{
    const ParsedMoney q = ReadEntry(quantity, limit), p = ReadEntry(price, limit);
    if (q.tooLarge() || p.tooLarge())
        return std::nullopt;
    // Exact: the product of two kept amounts, rounded once to cents.
    const __int128 scale = __int128(Money::Scale) * Money::Scale / 100;
    __int128 product = __int128(q.value_or(Money()).units()) * p.value_or(Money()).units();
    const __int128 half = product < 0 ? -scale / 2 : scale / 2;
    product = (product + half) / scale * 100;
    if (product >= __int128(limit) * Money::Scale || product <= -__int128(limit) * Money::Scale)
        return std::nullopt;
    return Money::fromUnits(qint64(product));
}

QString AmountTooLargeText(const QString& field) { return field + QStringLiteral("超出允许的范围。"); }

QString AmountWrongText(const QString& field) { return field + QStringLiteral("必须为数字。"); }

}  // namespace zcgl
