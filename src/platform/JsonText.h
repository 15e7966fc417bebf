#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <bit>
#include <cstring>


namespace zcgl::json {

// Eight bytes of text, the first lowest, with the high bit set in each byte that ends a plain
// run of a string: quote, backslash, a control or a byte past ASCII. Exact for the lowest such
// byte, which is all that is asked of it.
inline quint64 StringStops(quint64 w)
{
    static_assert(std::endian::native == std::endian::little);
    constexpr quint64 ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    const quint64 quote = w ^ (ones * '"'), slash = w ^ (ones * '\\');
    return (((quote - ones) & ~quote) | ((slash - ones) & ~slash) | ((w - ones * 0x20) & ~w) | w) & high;
}

// A strict, validating reader over JSON text held in memory, for callers that want a few
// values out of a large document without building it. It refuses whatever it is not sure of
// (a byte-order mark, escaped keys, lone surrogates, numbers out of range, deep nesting), so
// a caller that falls back to a full reader on failure never accepts a damaged document.
class Scanner {
public:
    explicit Scanner(QByteArrayView text) : p_(text.data()), end_(text.data() + text.size()) {}

    qsizetype left() const { return end_ - p_; }
    const char* position() const { return p_; }
    // Past `n` bytes known to hold a well-formed value.
    void pass(qsizetype n) { p_ += std::min(n, left()); }
    // The next significant byte, 0 at the end.
    char peek()
    {
        if (p_ < end_ && static_cast<unsigned char>(*p_) > ' ')
            return *p_;
        return skipBlanks();
    }
    // An object: `member` is called with each raw key (no escapes allowed) positioned on its
    // value, and must consume the value.
    template <class Member>
    bool object(Member&& member)
    {
        if (!open('{'))
            return false;
        if (peek() == '}')
            return close();
        do {
            QByteArrayView key;
            if (!memberKey(&key) || !member(key))
                return fail();
        } while (more('}'));
        return ok_ && close();
    }
    template <class Element>
    bool array(Element&& element)
    {
        if (!open('['))
            return false;
        if (peek() == ']')
            return close();
        do {
            if (!element())
                return fail();
        } while (more(']'));
        return ok_ && close();
    }
    // A string's raw bytes between the quotes (validated, escapes left in).
    bool string(QByteArrayView* raw, bool* escaped = nullptr)
    {
        return shortString(raw, 0) || longString(raw, escaped);
    }
    bool number(double* value);
    bool integer(qint64* value);
    // Any value, validated and dropped.
    bool skip();
    // Nothing but blanks after the value.
    bool finish();

private:
    bool fail() { ok_ = false; return false; }
    // Most strings of a workbook are short and plain: taken here from one load of eight bytes,
    // with `after` (when not 0) the byte that must follow the closing quote. False, with
    // nothing taken, when the string needs the longer road.
    bool shortString(QByteArrayView* raw, char after)
    {
        if (!ok_ || end_ - p_ < 10 || *p_ != '"')
            return false;
        quint64 w;
        std::memcpy(&w, p_ + 1, 8);
        const quint64 stops = StringStops(w);
        if (!stops)
            return false;
        const int n = std::countr_zero(stops) >> 3;
        if (p_[1 + n] != '"' || (after && p_[2 + n] != after))
            return false;
        *raw = QByteArrayView(p_ + 1, n);
        p_ += n + (after ? 3 : 2);
        return true;
    }
    // A member's key (no escapes) and its colon.
    bool memberKey(QByteArrayView* key)
    {
        if (shortString(key, ':'))
            return true;
        bool escaped = false;
        return string(key, &escaped) && !escaped && expect(':');
    }
    char skipBlanks();
    bool longString(QByteArrayView* raw, bool* escaped);
    // These run for every token of a document: kept where the caller's loop can take them in.
    bool open(char bracket)
    {
        if (!ok_ || peek() != bracket || ++depth_ > MaxDepth)
            return fail();
        ++p_;
        return true;
    }
    bool close()
    {
        ++p_;
        --depth_;
        return true;
    }
    bool expect(char c)
    {
        if (peek() != c)
            return fail();
        ++p_;
        return true;
    }
    // After an element: true at a comma, false at `closing` (left for close) or a fault.
    bool more(char closing)
    {
        if (!ok_)
            return false;
        const char c = peek();
        if (c == ',') {
            ++p_;
            return true;
        }
        if (c != closing)
            fail();
        return false;
    }
    bool literal(const char* word);
    // Where the number literal here ends, null when there is none.
    const char* numberEnd(bool* exponent);
    bool skipNumber();
    // Past a whole number of one to three digits at q, or null; only where four bytes from q
    // are in the text. The byte it points to tells whether the number really ended there.
    const char* smallWhole(const char* q) const;

    static constexpr int MaxDepth = 200;
    const char* p_;
    const char* end_;
    bool ok_ = true;
    int depth_ = 0;
};

// A raw key against a literal, compared in place: documents of many cells ask this often.
template <size_t N>
bool KeyIs(QByteArrayView key, const char (&word)[N])
{
    return key.size() == qsizetype(N - 1) && std::memcmp(key.data(), word, N - 1) == 0;
}

// The text of a string's raw bytes as Scanner::string gave them.
QString Decode(QByteArrayView raw);

// JSON text of a string, as Qt's compact writer gives it.
void AppendString(QByteArray& out, const QString& text);
// The same for the text that UTF-8 bytes decode to, written from the bytes where they are
// well formed.
void AppendUtf8String(QByteArray& out, QByteArrayView utf8);
// A number's JSON text as Qt's compact writer gives it, written at d, which has room for
// NumberRoom bytes; the end.
constexpr int NumberRoom = 32;
char* WriteNumber(char* d, double value);
// The string's JSON text written at d, which has room for 2 + 6 * text.size() bytes; the end.
char* WriteString(char* d, const QString& text);

}  // namespace zcgl::json
