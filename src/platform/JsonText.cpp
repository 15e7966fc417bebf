#include "platform/JsonText.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zcgl::json {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Four hex digits at p, or -1.
int hex4(const char* p, const char* end)
{
    if (end - p < 4)
        return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = hexValue(p[i]);
        if (h < 0)
            return -1;
        v = v << 4 | h;
    }
    return v;
}

// The length of the well-formed UTF-8 sequence at p (shortest form, no surrogates, at most
// U+10FFFF), or 0.
int utf8Length(const unsigned char* p, const unsigned char* end)
{
    const unsigned c = p[0];
    int n = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    if (end - p < n || p[1] < lo || p[1] > hi)
        return 0;
    for (int i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return n;
}

const char* hexDigits = "0123456789abcdef";

// A character a JSON string holds as it is.
bool plainAscii(unsigned u) { return u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\'; }

// Past the bytes from p that a string takes as they are, eight at a time.
const char* plainRun(const char* p, const char* end)
{
    while (end - p >= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        if (const quint64 stops = StringStops(w))
            return p + (std::countr_zero(stops) >> 3);
        p += 8;
    }
    while (p < end && plainAscii(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

}  // namespace

char Scanner::skipBlanks()
{
    while (p_ < end_) {
        // Written files indent by runs of blanks.
        if (end_ - p_ >= 8 && std::memcmp(p_, "        ", 8) == 0)
            p_ += 8;
        else if (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')
            ++p_;
        else
            return *p_;
    }
    return 0;
}

bool Scanner::longString(QByteArrayView* raw, bool* escaped)
{
    if (!ok_ || peek() != '"')
        return fail();
    const char* from = ++p_;
    while (p_ < end_) {
        p_ = plainRun(p_, end_);
        if (p_ == end_)
            break;
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            *raw = QByteArrayView(from, p_ - from);
            ++p_;
            return true;
        }
        if (c < 0x20)
            return fail();
        if (c == '\\') {
            if (escaped)
                *escaped = true;
            if (end_ - p_ < 2)
                return fail();
            const char e = p_[1];
            if (e == 'u') {
                const int u = hex4(p_ + 2, end_);
                if (u < 0 || (u >= 0xDC00 && u <= 0xDFFF))
                    return fail();
                p_ += 6;
                if (u >= 0xD800 && u <= 0xDBFF) {
                    // Only a whole surrogate pair is taken.
                    if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u')
                        return fail();
                    const int low = hex4(p_ + 2, end_);
                    if (low < 0xDC00 || low > 0xDFFF)
                        return fail();
                    p_ += 6;
                }
                continue;
            }
            if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                return fail();
            p_ += 2;
            continue;
        }
        if (c < 0x80) {
            ++p_;
            continue;
        }
        // Chinese texts are runs of three-byte sequences with leads E1-EC, none of them
        // surrogates or overlong: taken here without the general check.
        const auto* u = reinterpret_cast<const unsigned char*>(p_);
        if (end_ - p_ >= 3 && u[0] >= 0xE1 && u[0] <= 0xEC && (u[1] & 0xC0) == 0x80 && (u[2] & 0xC0) == 0x80) {
            p_ += 3;
            continue;
        }
        const int n = utf8Length(u, reinterpret_cast<const unsigned char*>(end_));
        if (!n)
            return fail();
        p_ += n;
    }
    return fail();
}

const char* Scanner::numberEnd(bool* exponent)
{
    if (!ok_)
        return nullptr;
    peek();
    const char* q = p_;
    if (q < end_ && *q == '-')
        ++q;
    if (q < end_ && *q == '0')
        ++q;
    else if (q < end_ && *q >= '1' && *q <= '9')
        while (q < end_ && isDigit(*q))
            ++q;
    else
        return nullptr;
    if (q < end_ && *q == '.') {
        ++q;
        if (q == end_ || !isDigit(*q))
            return nullptr;
        while (q < end_ && isDigit(*q))
            ++q;
    }
    *exponent = q < end_ && (*q == 'e' || *q == 'E');
    if (*exponent) {
        ++q;
        if (q < end_ && (*q == '+' || *q == '-'))
            ++q;
        if (q == end_ || !isDigit(*q))
            return nullptr;
        while (q < end_ && isDigit(*q))
            ++q;
    }
    return q;
}

bool Scanner::number(double* value)
{
    bool exponent = false;
    const char* q = numberEnd(&exponent);
    if (!q)
        return fail();
    // A workbook's figures are short decimals. With fifteen digits at most and no exponent, the
    // digits as a whole number and the power of ten are both exact doubles, so their quotient
    // is the nearest double, as from_chars gives it, at a fraction of the cost.
    if (!exponent && q - p_ <= 17) {
        static constexpr double Tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const bool negative = *p_ == '-';
        quint64 digits = 0;
        int count = 0, scale = 0;
        bool fraction = false;
        for (const char* c = p_ + negative; c < q; ++c) {
            if (*c == '.') {
                fraction = true;
                continue;
            }
            digits = digits * 10 + quint64(*c - '0');
            ++count;
            scale += fraction;
        }
        if (count <= 15) {
            const double magnitude = double(digits) / Tens[scale];
            *value = negative ? -magnitude : magnitude;
            p_ = q;
            return true;
        }
    }
    const auto [at, ec] = std::from_chars(p_, q, *value);
    if (ec != std::errc() || at != q || !std::isfinite(*value))
        return fail();
    p_ = q;
    return true;
}

bool Scanner::skipNumber()
{
    bool exponent = false;
    const char* q = numberEnd(&exponent);
    if (!q)
        return fail();
    // Only an exponent or some three hundred digits reach past a double's range.
    if (exponent || q - p_ > 300) {
        double d = 0;
        return number(&d);
    }
    p_ = q;
    return true;
}

bool Scanner::integer(qint64* value)
{
    if (!ok_)
        return false;
    peek();
    const char* from = p_;
    const char* q = p_ + (p_ < end_ && *p_ == '-');
    if (q < end_ && *q == '0' && q + 1 < end_ && isDigit(q[1]))
        return fail();
    const auto [at, ec] = std::from_chars(from, end_, *value);
    // A fraction or exponent is left to the full reader.
    if (ec != std::errc() || at == from || (at < end_ && (*at == '.' || *at == 'e' || *at == 'E')))
        return fail();
    p_ = at;
    return true;
}

bool Scanner::literal(const char* word)
{
    const qsizetype n = qsizetype(std::strlen(word));
    if (end_ - p_ < n || std::memcmp(p_, word, size_t(n)) != 0)
        return fail();
    p_ += n;
    return true;
}

bool Scanner::skip()
{
    switch (peek()) {
    case '{': return object([this](QByteArrayView) { return skip(); });
    case '[': {
        // Lists of small whole numbers (borders, widths) without a call per number.
        if (depth_ < MaxDepth)
            for (const char* q = p_ + 1; (q = smallWhole(q));) {
                if (*q == ']') {
                    p_ = q + 1;
                    return true;
                }
                if (*q++ != ',')
                    break;
            }
        return array([this] { return skip(); });
    }
    case '"': {
        QByteArrayView raw;
        return string(&raw);
    }
    case 't': return literal("true");
    case 'f': return literal("false");
    case 'n': return literal("null");
    default: {
        // Most numbers of a workbook are small whole ones, ended by a comma or a bracket.
        const char* q = smallWhole(p_);
        if (q && (*q == ',' || *q == ']' || *q == '}')) {
            p_ = q;
            return true;
        }
        return skipNumber();
    }
    }
}

const char* Scanner::smallWhole(const char* q) const
{
    if (end_ - q < 4 || *q < '0' || *q > '9')
        return nullptr;
    if (*q == '0')
        return q + 1;
    if (!isDigit(q[1]))
        return q + 1;
    return q + (isDigit(q[2]) ? 3 : 2);
}

bool Scanner::finish()
{
    if (ok_ && peek() == 0 && p_ == end_)
        return true;
    return fail();
}

QString Decode(QByteArrayView raw)
{
    if (!raw.contains('\\'))
        return QString::fromUtf8(raw);
    QString out;
    out.reserve(raw.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\')
            continue;
        out += QString::fromUtf8(raw.sliced(from, i - from));
        const char e = raw[i + 1];
        switch (e) {
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u':
            out += QChar(char16_t(hex4(raw.data() + i + 2, raw.data() + raw.size())));
            i += 4;
            break;
        default: out += QLatin1Char(e); break;
        }
        ++i;
        from = i + 1;
    }
    out += QString::fromUtf8(raw.sliced(from));
    return out;
}

namespace {

// A character below 0x80 that JSON writes escaped, as Qt's writer escapes it.
char* escapedAscii(char* d, unsigned u)
{
    *d++ = '\\';
    switch (u) {
    case u'"': *d++ = '"'; break;
    case u'\\': *d++ = '\\'; break;
    case u'\b': *d++ = 'b'; break;
    case u'\f': *d++ = 'f'; break;
    case u'\n': *d++ = 'n'; break;
    case u'\r': *d++ = 'r'; break;
    case u'\t': *d++ = 't'; break;
    default:
        *d++ = 'u';
        *d++ = '0';
        *d++ = '0';
        *d++ = hexDigits[u >> 4];
        *d++ = hexDigits[u & 0xF];
    }
    return d;
}

}  // namespace

void AppendString(QByteArray& out, const QString& text)
{
    // Room for the longest form of every unit ("\u001f"), written through one pointer: the
    // workbook files hold tens of thousands of texts.
    const qsizetype start = out.size();
    out.resize(start + 2 + 6 * text.size());
    out.resize(WriteString(out.data() + start, text) - out.constData());
}

char* WriteString(char* d, const QString& text)
{
    *d++ = '"';
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = s + text.size();
    while (s < end) {
        const char16_t u = *s++;
        if (plainAscii(u)) {
            *d++ = char(u);
        } else if (u < 0x80) {
            d = escapedAscii(d, u);
        } else if (QChar::isHighSurrogate(u) && s < end && QChar::isLowSurrogate(*s)) {
            const char32_t cp = QChar::surrogateToUcs4(u, *s++);
            *d++ = char(0xF0 | cp >> 18);
            *d++ = char(0x80 | (cp >> 12 & 0x3F));
            *d++ = char(0x80 | (cp >> 6 & 0x3F));
            *d++ = char(0x80 | (cp & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            // No UTF-8 for a lone surrogate: written escaped.
            *d++ = '\\';
            *d++ = 'u';
            for (int shift = 12; shift >= 0; shift -= 4)
                *d++ = hexDigits[u >> shift & 0xF];
        } else if (u < 0x800) {
            *d++ = char(0xC0 | u >> 6);
            *d++ = char(0x80 | (u & 0x3F));
        } else {
            *d++ = char(0xE0 | u >> 12);
            *d++ = char(0x80 | (u >> 6 & 0x3F));
            *d++ = char(0x80 | (u & 0x3F));
        }
    }
    *d++ = '"';
    return d;
}

void AppendUtf8String(QByteArray& out, QByteArrayView utf8)
{
    // The decoder drops a leading byte-order mark.
    if (utf8.startsWith("\xEF\xBB\xBF"))
        return AppendString(out, QString::fromUtf8(utf8));
    const qsizetype start = out.size();
    out.resize(start + 2 + 6 * utf8.size());
    char* d = out.data() + start;
    *d++ = '"';
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = s + utf8.size();
    while (s < end) {
        const unsigned c = *s;
        if (plainAscii(c)) {
            *d++ = char(c);
            ++s;
        } else if (c < 0x80) {
            d = escapedAscii(d, c);
            ++s;
        } else if (const int n = utf8Length(s, end)) {
            d = std::copy(s, s + n, d);
            s += n;
        } else {
            // Bytes that are no UTF-8 read as the decoder reads them.
            out.resize(start);
            AppendString(out, QString::fromUtf8(utf8));
            return;
        }
    }
    *d++ = '"';
    out.resize(d - out.constData());
}

// As Qt's writer gives it: a whole number a double holds exactly as an integer, any other as
// the shortest text that reads back as the value, in the shorter of its plain and exponent
// forms (the plain one on a tie). The standard library writes the numbers of a workbook in a
// tenth of Qt's work; past 2^53 its plain form spells out digits Qt writes as zeros.
char* WriteNumber(char* d, double value)
{
    if (!std::isfinite(value))
        return std::copy_n("null", 4, d);
    constexpr double Exact = 9007199254740992.0;   // 2^53
    if (value < -Exact || value > Exact) {
        const QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
        return std::copy(text.begin(), text.end(), d);
    }
    if (std::trunc(value) == value)
        return std::to_chars(d, d + NumberRoom, qint64(value)).ptr;
    return std::to_chars(d, d + NumberRoom, value).ptr;
}

}  // namespace zcgl::json
