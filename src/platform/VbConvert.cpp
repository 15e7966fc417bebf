#include "platform/VbConvert.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace zcgl {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Decimal number scanned from text, kept as ASCII so that from_chars does the
// conversion: it is exact and, unlike strtod, ignores the process locale that
// Qt sets from the environment.
struct DecimalScan {
    std::string ascii;
    qsizetype end = 0;        // index just past the last consumed character
    int intDigits = 0;        // significant digits before the point
    int fracLeadingZeros = 0; // zeros after the point before the first non-zero
    bool nonZero = false;
    long exponent = 0;
};

// Scans [sign] digits [. digits] [E|D [sign] digits] starting at `i`. An
// exponent without digits is not consumed, so "1e" reads as 1 followed by "e".
// With `commas`, a comma between two integer digits is a thousands separator.
std::optional<DecimalScan> scanDecimal(const QString& s, qsizetype i, bool commas)
{
    DecimalScan r;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-')
            r.ascii += '-';
        ++i;
    }
    bool anyDigit = false;
    while (i < n) {
        const QChar c = s[i];
        if (isDigit(c)) {
            anyDigit = true;
            if (c != u'0' || r.intDigits > 0) {
                ++r.intDigits;
                r.nonZero = r.nonZero || c != u'0';
            }
            r.ascii += char(c.unicode());
            ++i;
        } else if (commas && c == u',' && anyDigit && i + 1 < n && isDigit(s[i + 1])) {
            ++i;
        } else {
            break;
        }
    }
    if (i < n && s[i] == u'.') {
        r.ascii += '.';
        ++i;
        bool seenNonZero = false;
        while (i < n && isDigit(s[i])) {
            anyDigit = true;
            if (s[i] != u'0')
                seenNonZero = true;
            else if (!seenNonZero)
                ++r.fracLeadingZeros;
            r.ascii += char(s[i].unicode());
            ++i;
        }
        r.nonZero = r.nonZero || seenNonZero;
    }
    if (!anyDigit)
        return std::nullopt;
    r.end = i;

    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        qsizetype j = i + 1;
        bool negative = false;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) {
            negative = s[j] == u'-';
            ++j;
        }
        if (j < n && isDigit(s[j])) {
            long e = 0;
            while (j < n && isDigit(s[j])) {
                if (e < 100000) // far beyond any double; only the direction matters then
                    e = e * 10 + (s[j].unicode() - u'0');
                ++j;
            }
            r.exponent = negative ? -e : e;
            r.ascii += 'e';
            r.ascii += std::to_string(r.exponent);
            r.end = j;
        }
    }
    return r;
}

// nullopt when the magnitude exceeds a double; values below the smallest
// subnormal become 0.
std::optional<double> toDouble(const DecimalScan& scan)
{
    double v = 0;
    const char* first = scan.ascii.data();
    const char* last = first + scan.ascii.size();
    const auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec == std::errc())
        return v;
    if (ec == std::errc::result_out_of_range && scan.nonZero) {
        const long magnitude = scan.intDigits > 0 ? scan.exponent + scan.intDigits - 1
                                                  : scan.exponent - scan.fracLeadingZeros - 1;
        if (magnitude < 0)
            return scan.ascii.front() == '-' ? -0.0 : 0.0;
    }
    return std::nullopt;
}

// &H / &O literals: 16-bit when the value fits, else 32-bit, both signed as in
// BASIC (&HFFFF = -1); a trailing '&' forces the 32-bit reading (&HFFFF& = 65535).
double valRadix(const QString& s, qsizetype i, int radix)
{
    quint64 v = 0;
    bool overflow = false;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].toUpper().unicode();
        const int d = c >= u'0' && c <= u'9' ? c - u'0'
                      : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                               : radix;
        if (d >= radix)
            break;
        v = v * radix + d;
        overflow = overflow || v > 0xFFFFFFFFu;
    }
    if (overflow)
        return 0;
    const bool forceLong = i < s.size() && s[i] == u'&';
    if (!forceLong && v <= 0xFFFF)
        return double(qint16(quint16(v)));
    return double(qint32(quint32(v)));
}

} // namespace

double Val(const QString& s)
{
    QString text;
    text.reserve(s.size());
    for (QChar c : s) {
        if (c != u' ' && c != u'\t' && c != u'\n')
            text += c;
    }
    if (text.size() >= 2 && text[0] == u'&') {
        const QChar kind = text[1].toUpper();
        if (kind == u'H')
            return valRadix(text, 2, 16);
        if (kind == u'O')
            return valRadix(text, 2, 8);
    }
    const auto scan = scanDecimal(text, 0, false);
    if (!scan)
        return 0;
    // BASIC would raise "overflow"; Val has no failure result, so it reads as no number.
    return toDouble(*scan).value_or(0);
}

std::optional<double> ParseNumber(const QString& s)
{
    const QString text = s.trimmed();
    const auto scan = scanDecimal(text, 0, true);
    if (!scan || scan->end != text.size())
        return std::nullopt;
    return toDouble(*scan);
}

char* CStrChars(double d, char* out)
{
    const auto word = [&](std::string_view w) { return std::copy(w.begin(), w.end(), out); };
    if (d == 0)
        return word("0");
    if (std::isnan(d))
        return word("NaN");
    if (std::isinf(d))
        return word(d > 0 ? "Infinity" : "-Infinity");
    char* const end = std::to_chars(out, out + CStrRoom, d, std::chars_format::general, 15).ptr;
    std::replace(out, end, 'e', 'E');
    return end;
}

QString CStr(double d)
{
    char buf[CStrRoom];
    return QString::fromLatin1(buf, CStrChars(d, buf) - buf);
}

std::optional<qint64> CIntRound(double d, qint64 min, qint64 max)
{
    if (!std::isfinite(d))
        return std::nullopt;
    // Done by hand rather than with nearbyint so the result never depends on
    // the floating-point rounding mode. d - floor(d) is exact for every double.
    double r = std::floor(d);
    const double frac = d - r;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0))
        r += 1;
    constexpr double twoTo63 = 9223372036854775808.0;
    if (r < -twoTo63 || r >= twoTo63)
        return std::nullopt;
    const auto v = static_cast<qint64>(r);
    if (v < min || v > max)
        return std::nullopt;
    return v;
}

namespace {

// Writes `whole` digits with a comma before every group of three when grouped.
char* WholeDigits(char* p, const char* digits, int length, bool grouped)
{
    for (int i = 0; i < length; ++i) {
        *p++ = digits[i];
        const int left = length - 1 - i;
        if (grouped && left > 0 && left % 3 == 0)
            *p++ = ',';
    }
    return p;
}

// Ordinary amounts: below 10^11 in units of the last place, rounding the scaled value
// itself gives the digits that rounding its 15 significant digits gives (those lie within
// 5e-4 of it), unless it is within a hair of a half, which takes the digit-by-digit road.
std::optional<QString> QuickDecimalChars(double d, int decimals, bool grouped)
{
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    if (decimals > 6)
        return std::nullopt;
    const double x = std::fabs(d) * kScale[decimals];
    if (!(x < 1e11))
        return std::nullopt;
    const double whole = std::floor(x);
    const double frac = x - whole;
    if (std::fabs(frac - 0.5) <= 1e-3)
        return std::nullopt;
    const auto units = qint64(whole) + (frac > 0.5 ? 1 : 0);
    char digits[24];
    int length = int(std::to_chars(digits, digits + sizeof digits, units).ptr - digits);
    if (length <= decimals) {   // 0.05 -> "005"
        std::memmove(digits + decimals + 1 - length, digits, size_t(length));
        std::fill(digits, digits + decimals + 1 - length, '0');
        length = decimals + 1;
    }
    char out[48];
    char* p = out;
    if (d < 0 && units != 0)
        *p++ = '-';
    p = WholeDigits(p, digits, length - decimals, grouped);
    if (decimals > 0) {
        *p++ = '.';
        p = std::copy(digits + length - decimals, digits + length, p);
    }
    return QString::fromLatin1(out, p - out);
}

QString DigitByDigit(double d, int decimals, bool grouped)
{

    // The 15 significant digits of %.15g, as "d.dddddddddddddde±x".
    char sci[32];
    const auto conv = std::to_chars(sci, sci + sizeof sci, std::fabs(d),
                                    std::chars_format::scientific, 14);
    char digits[17];
    digits[0] = sci[0];
    std::copy(sci + 2, sci + 16, digits + 1);
    int exp = 0;
    std::from_chars(sci[17] == '+' ? sci + 18 : sci + 17, conv.ptr, exp);

    // Keep the digits down to the 10^-decimals place; `kept` may be <= 0 when
    // the value lies entirely below it.
    const long keepLong = long(exp) + 1 + decimals;
    int kept = int(std::min<long>(keepLong, 15));
    bool nonZero = false;
    if (keepLong < 0 || d == 0) {
        kept = 0;
    } else if (kept < 15 && digits[kept] >= '5') {
        int i = kept - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            // Carry out of the leading digit: 9.99 -> 10.0, or 0.005 -> 0.01.
            digits[0] = '1';
            std::fill(digits + 1, digits + kept + 1, '0');
            ++exp;
            ++kept;
        }
        nonZero = true;
    }
    for (int i = 0; i < kept && !nonZero; ++i)
        nonZero = digits[i] != '0';

    const bool negative = nonZero && d < 0;
    const int intLen = exp >= 0 ? exp + 1 : 1;
    const int commas = grouped ? (intLen - 1) / 3 : 0;
    QVarLengthArray<char, 64> out(qsizetype(negative) + intLen + commas + (decimals > 0 ? 1 + decimals : 0));
    char* p = out.data();
    if (negative)
        *p++ = '-';
    // Digit at place 10^k sits at index exp - k of `digits`.
    auto digitAt = [&](long k) {
        const long i = exp - k;
        return nonZero && i >= 0 && i < kept ? digits[i] : '0';
    };
    for (long k = intLen - 1; k >= 0; --k) {
        *p++ = digitAt(k);
        if (grouped && k > 0 && k % 3 == 0)
            *p++ = ',';
    }
    if (decimals > 0) {
        *p++ = '.';
        for (long k = -1; k >= -long(decimals); --k)
            *p++ = digitAt(k);
    }
    return QString::fromLatin1(out.data(), out.size());
}

QString DecimalChars(double d, int decimals, bool grouped)
{
    if (!std::isfinite(d))
        return CStr(d);
    decimals = std::max(decimals, 0);
    if (auto quick = QuickDecimalChars(d, decimals, grouped))
        return *std::move(quick);
    return DigitByDigit(d, decimals, grouped);
}

} // namespace

QString DecimalText(double d, int decimals) { return DecimalChars(d, decimals, false); }

QString GroupedDecimalText(double d, int decimals) { return DecimalChars(d, decimals, true); }

QString DecimalTextByDigits(double d, int decimals)
{
    return std::isfinite(d) ? DigitByDigit(d, std::max(decimals, 0), false) : CStr(d);
}

} // namespace zcgl
