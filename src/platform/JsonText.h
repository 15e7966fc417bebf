#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstring>


namespace zcgl::json {

// A strict, validating reader over JSON text held in memory, for callers that want a few
// values out of a large document without building it. It refuses whatever it is not sure of
// (a byte-order mark, escaped keys, lone surrogates, numbers out of range, deep nesting), so
// a caller that falls back to a full reader on failure never accepts a damaged document.
class Scanner {
public:
    explicit Scanner(QByteArrayView text) : p_(text.data()), end_(text.data() + text.size()) {}

    qsizetype left() const { return end_ - p_; }
    // The next significant byte, 0 at the end.
    char peek()
    {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
        return p_ < end_ ? *p_ : 0;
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
            bool escaped = false;
            if (!string(&key, &escaped) || escaped || !expect(':') || !member(key))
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
    bool string(QByteArrayView* raw, bool* escaped = nullptr);
    bool number(double* value);
    bool integer(qint64* value);
    // Any value, validated and dropped.
    bool skip();
    // Nothing but blanks after the value.
    bool finish();

private:
    bool fail() { ok_ = false; return false; }
    bool open(char bracket);
    bool close();
    bool expect(char c);
    // After an element: true at a comma, false at `closing` (left for close) or a fault.
    bool more(char closing);
    bool literal(const char* word);
    // Where the number literal here ends, null when there is none.
    const char* numberEnd(bool* exponent);
    bool skipNumber();
    bool skipAt(int depth);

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

// JSON text of a string and of a number, as Qt's compact writer gives them.
void AppendString(QByteArray& out, const QString& text);
// The same for the text that UTF-8 bytes decode to, written from the bytes where they are
// well formed.
void AppendUtf8String(QByteArray& out, QByteArrayView utf8);
void AppendNumber(QByteArray& out, double value);

}  // namespace zcgl::json
