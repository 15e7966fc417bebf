#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace zcgl {

// The exchange text read as a profile file: sections and keys found as the data file finds
// the tables and columns they name (ASCII letters without case), without surrounding
// blanks; values trimmed and read whole, each key looked up in its own section (keys such
// as "datacount" repeat between sections). Parsed once.
class ExchangeProfile {
public:
    // The most an exchange text may hold: its sections hold at most 32 767 rows each, a few
    // tens of megabytes at the most.
    static constexpr qint64 MaxBytes = 64 * 1024 * 1024;

    // GB18030 bytes, or UTF-8 after its byte order mark; CR LF or LF line ends.
    static ExchangeProfile parse(const QByteArray& bytes);
    // nullopt when the file cannot be read or is larger than MaxBytes.
    static std::optional<ExchangeProfile> load(const QString& path);

    // A missing key reads as an empty text. The first of repeated keys wins.
    QString value(const QString& section, const QString& key) const;
    bool contains(const QString& section, const QString& key) const;
    // The key lines of a section in file order (a section given twice goes on), keys folded
    // as the data file folds names (FoldKey), both viewing text(); empty when the section is
    // missing.
    struct Line {
        QStringView key, value;
    };
    const std::vector<Line>& lines(const QString& section) const;
    // The decoded text the lines view; a copy keeps their views valid.
    const QString& text() const { return text_; }

    // The first line holding bytes that are not valid in the text's encoding (they read as
    // replacement characters) or a NUL byte: its number in the file from 1, its section and key as
    // lines() has them (empty where it has none), and which of its value's comma-separated
    // items holds them (from 0; -1 when the key or a section name does).
    struct BadBytes {
        int line = 0;
        QString section, key;
        int item = -1;
    };
    const std::optional<BadBytes>& badBytes() const { return bad_; }
    const char* encoding() const { return encoding_; }

private:
    using Index = QHash<QStringView, QStringView>;
    // The first value of each key of a section, made when first asked for: the row lines of
    // data sections are read in order and never looked up.
    const Index& index(const QString& section) const;

    QString text_;       // keys folded in place
    const char* encoding_ = "GB18030";
    std::optional<BadBytes> bad_;
    QHash<QString, std::vector<Line>> sections_;
    mutable QHash<QString, Index> indexes_;
};

// How a column's value is written and read back, from its declared type.
enum class ExchangeKind { Text, Integer, Real, Date, Boolean };
ExchangeKind ExchangeKindOf(const QString& declaredType);
// The most characters a value of a column may hold: the size a declared type names
// ("VARCHAR(20)"), else 255, the longest text column of the desktop database the exchange
// formats come from (no other kind of value comes near it).
int ColumnMaxChars(const QString& declaredType);

// One value of a row line: Boolean "0"/"1" before the Null test, Null "null", numbers with
// "." and no grouping, dates "yyyy-mm-dd" with the time of day when it is not midnight.
QString ExchangeValueText(const QVariant& value, ExchangeKind kind);
// The row text of a line: the values, joined by ",", trimmed.
QStringView ExchangeRowText(QStringView joinedValues);

// A received value in its column's type, as it is bound. A text views the text it was read
// from, or the text a conversion made, and lives no longer than that text.
class ExchangeValue {
public:
    enum class Type : quint8 { Null, Integer, Boolean, Real, Text };

    ExchangeValue() : integer_(0) {}
    static ExchangeValue ofInteger(qint64 v, Type type = Type::Integer);
    static ExchangeValue ofReal(double v);
    static ExchangeValue ofText(QStringView v);

    Type type() const { return type_; }
    qint64 integer() const { return integer_; }  // Integer; Boolean 0 or -1
    double real() const { return real_; }
    QStringView text() const { return {text_, size_}; }
    // Null invalid, a Boolean an int, an Integer a qint64.
    QVariant toVariant() const;

private:
    union {
        qint64 integer_;
        double real_;
        const QChar* text_;
    };
    qint32 size_ = 0;
    Type type_ = Type::Null;
};

// QStringView::trimmed, without a call where neither end can be a blank, as with most values.
inline QStringView ExchangeTrimmed(QStringView t)
{
    const auto printable = [](QChar c) { return c.unicode() > u' ' && c.unicode() < 0x7f; };
    return t.isEmpty() || (printable(t.front()) && printable(t.back())) ? t : t.trimmed();
}

// A received value in its column's type: whole numbers, numbers with "." (peers' forms:
// leading sign, exponent), dates "yyyy-m-d" or "yyyy/m/d" or "yyyy.m.d" with an optional
// time; Booleans "0"/"1"/"-1"/"true"/"false" (true stored as -1). nullopt when it does not
// convert. A blank value of a column other than text is Null. A date not written as it is
// stored is kept in `made`.
std::optional<ExchangeValue> ExchangeConvert(QStringView text, ExchangeKind kind, QStringList& made);
std::optional<QVariant> ExchangeConvert(const QString& text, ExchangeKind kind);

}  // namespace zcgl
