#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace zcgl {

// The exchange text read as a profile file: sections and keys found without regard to
// case or surrounding blanks, values trimmed and read whole, each key looked up in its own
// section (keys such as "datacount" repeat between sections). Parsed once.
class ExchangeProfile {
public:
    // The most an exchange text may hold: its sections hold at most 32 767 rows each, a few
    // tens of megabytes at the most.
    static constexpr qint64 MaxBytes = 64 * 1024 * 1024;

    // GB18030 bytes; CR LF or LF line ends.
    static ExchangeProfile parse(const QByteArray& bytes);
    // nullopt when the file cannot be read or is larger than MaxBytes.
    static std::optional<ExchangeProfile> load(const QString& path);

    // A missing key reads as an empty text. The first of repeated keys wins.
    QString value(const QString& section, const QString& key) const;
    bool contains(const QString& section, const QString& key) const;
    // The keys of a section, lower case, with their values; empty when it is missing.
    const QHash<QString, QString>& section(const QString& name) const;
    // The keys of a section met again after their first line, lower case, once per repeat.
    QStringList repeatedKeys(const QString& section) const;

private:
    QHash<QString, QHash<QString, QString>> sections_;
    QHash<QString, QStringList> repeated_;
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

// A received value in its column's type: whole numbers, numbers with "." (peers' forms:
// leading sign, exponent), dates "yyyy-m-d" or "yyyy/m/d" or "yyyy.m.d" with an optional
// time; Booleans "0"/"1"/"-1"/"true"/"false" (true stored as -1). nullopt when it does not
// convert. A blank value of a column other than text is Null.
std::optional<QVariant> ExchangeConvert(const QString& text, ExchangeKind kind);

}  // namespace zcgl
