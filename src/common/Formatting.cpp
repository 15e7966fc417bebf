/*
 * Turns values, amounts and dates into text and back by BASIC's rules. ValueText chooses the text
 * by the value's type, and the null-aware helpers such as NumText, NullText and FormatNonZero
 * build on it. In the other direction CurOf and ValueNum settle Null themselves and leave plain
 * values to numberOf. MoneyText works on whole units, so the plain text of an amount never passes
 * through a double. Text that is no number, or a date part that is too wide, leaves as a DbError,
 * so callers must be ready for a throw.
 */
#include "common/Formatting.h"

#include <charconv>
#include <cmath>

#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/VbConvert.h"
#include "platform/VbFormat.h"
#include "platform/FaultTexts.h"

namespace zcgl {

namespace {

// BASIC's error numbers, which DbError carries to the caller.
constexpr int vbBadCall = 5;
constexpr int vbTypeMismatch = 13;

bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }
bool isMoney(const QVariant& value) { return value.metaType() == QMetaType::fromType<Money>(); }

// 7 in width 2 becomes "07", while 123 in width 2 throws instead of being cut to a wrong date
// part.
QString filled(int part, int width)
{
    const QString digits = QString::number(part);
    if (digits.size() > width)
        throw DbError(vbBadCall, ProgramFaultText(QStringLiteral("无效的过程调用或参数。")));
    return digits.rightJustified(width, u'0');
}

// Val reads the number a text begins with and gives 0 when there is none, so empty text and text
// without a number count as zero here and raise no error.
bool readsAsZero(const QString& text) { return Val(text) == 0; }

double numberOf(const QVariant& value)
{
    if (isMoney(value))
        return value.value<Money>().toDouble();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (const auto number = ParseNumber(value.toString()))
            return *number;
        throw DbError(vbTypeMismatch, QStringLiteral("类型不匹配。"));
    default:
        return value.toDouble();
    }
}

}  // namespace

QString Format(const QVariant& value, const QString& pattern)
{
    if (isMoney(value))
        return Format(value.value<Money>(), pattern);
    return VbFormat(value, pattern);
}

QString Format(Money amount, const QString& pattern)
{
    // Without a pattern an amount keeps exactly the decimals it has.
    return pattern.isEmpty() ? MoneyText(amount) : VbFormat(amount, pattern);
}

QString PlainNumberText(double value)
{
    const QString text = CStr(value);
    const qsizetype e = text.indexOf(u'E');
    if (e < 0)
        return text;
    const bool negative = text.startsWith(u'-');
    const QString mantissa = text.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    const qsizetype point = mantissa.indexOf(u'.');
    const QString digits = QString(mantissa).remove(u'.');
    // The place of the decimal point, counted from the left of the bare digits. For 1.425E-05 the
    // digits are "1425" and the place is 1 - 5 = -4, so four zeros go between "0." and the digits.
    // For 1E+15 it is 1 + 15 = 16, so fifteen zeros follow the "1".
    const qsizetype whole = (point < 0 ? mantissa.size() : point) + text.mid(e + 1).toInt();
    QString plain;
    if (whole <= 0)
        plain = QStringLiteral("0.") + QString(-whole, u'0') + digits;
    else if (whole >= digits.size())
        plain = digits + QString(whole - digits.size(), u'0');
    else
        plain = digits.left(whole) + u'.' + digits.mid(whole);
    return negative ? u'-' + plain : plain;
}

QString MoneyText(Money amount)
{
    char chars[MoneyTextRoom];
    // MoneyTextChars writes no terminating zero, so the length comes from the end it returns.
    return QString::fromLatin1(chars, MoneyTextChars(amount, chars) - chars);
}

char* MoneyTextChars(Money amount, char* out)
{
    // In magnitude, so the most negative amount does not overflow.
    const qint64 units = amount.units();
    const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    if (units < 0)
        *out++ = '-';
    out = std::to_chars(out, out + 24, magnitude / quint64(Money::Scale)).ptr;
    quint64 fraction = magnitude % quint64(Money::Scale);
    // Leaving here also protects the loop below, which would never end on a zero fraction.
    if (fraction == 0)
        return out;
    // Four places go with a Scale of 10000. A fraction of 5000 shrinks to 5 with one place and
    // gives ".5"; 25 keeps all four, and filling from the right puts back its leading zeros as
    // ".0025".
    int places = 4;
    for (; fraction % 10 == 0; fraction /= 10)
        --places;
    *out++ = '.';
    for (int i = places - 1; i >= 0; --i, fraction /= 10)
        out[i] = char('0' + fraction % 10);
    return out + places;
}

QString GroupedMoneyText(Money amount)
{
    return amount.round2().toText(2, true);
}

QString ValueText(const QVariant& value)
{
    if (isNull(value))
        return QString();
    if (isMoney(value))
        return MoneyText(value.value<Money>());
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return CStr(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return DateText(value.toDate());
    case QMetaType::QDateTime:
        return VbFormat(value, QStringLiteral("General Date"));
    default:
        return value.toString();
    }
}

// QString::trimmed would also take tabs, line breaks and full-width blanks, which stay here. Text
// of blanks alone ends with both bounds equal and gives "".
QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.sliced(first, last - first);
}

QString DateText(const QDate& date)
{
    return date.isValid() ? MakeDateText(date.year(), date.month(), date.day()) : QString();
}

QString MakeDateText(int year, int month, int day)
{
    return filled(year, 4) + u'-' + filled(month, 2) + u'-' + filled(day, 2);
}

// The zero test looks at the value and not at the result, so 0.001 in the pattern "0.00" still
// shows "0.00".
QString FormatNonZero(const QVariant& value, const QString& pattern)
{
    if (isNull(value) || readsAsZero(ValueText(value)))
        return QString();
    return Format(value, pattern);
}

// Here the formatted result is tested, so "0.001" in the pattern "0.00" gives "0". Blank text is
// never formatted and ends as "0" the same way.
QString FormatNumText(const QString& text, const QString& pattern)
{
    const QString formatted = TrimBlanks(text).isEmpty() ? QString() : Format(text, pattern);
    return readsAsZero(formatted) ? QStringLiteral("0") : formatted;
}

QString NumText(const QVariant& value)
{
    const QString text = TrimBlanks(ValueText(value));
    if (readsAsZero(text))
        return QString();
    if (std::fabs(Val(text)) >= 1)
        return text;
    const qsizetype point = text.indexOf(u'.');
    const qsizetype decimals = point < 0 ? text.size() : text.size() - point - 1;
    // The pattern gets as many decimals as the text has, so nothing is rounded off: ".25" is
    // formatted with "###0.00" and "-.5" with "###0.0", giving "0.25" and "-0.5".
    return Format(text, QStringLiteral("###0.") + QString(decimals, u'0'));
}

QString NullText(const QVariant& value)
{
    return TrimBlanks(ValueText(value));
}

Money CurOf(const QVariant& value)
{
    if (isNull(value))
        return {};
    if (isMoney(value))
        return value.value<Money>();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (TrimBlanks(text).isEmpty())
            return {};
        // On its decimal value, as ccur() reads a text in a statement.
        const ParsedMoney amount = Money::fromText(text);
        // Asked before the test for a missing number, so that an amount out of range is reported
        // as error 6 and not as a type mismatch.
        if (amount.tooLarge())
            throw DbError(6, QStringLiteral("溢出。"));
        if (!amount)
            throw DbError(vbTypeMismatch, QStringLiteral("类型不匹配。"));
        return *amount;
    }
    return Money::fromDouble(numberOf(value));
}

double FieldNum(const Recordset& rs, const QString& field) { return ValueNum(rs.value(field)); }

double ValueNum(const QVariant& value) { return isNull(value) ? 0 : numberOf(value); }

QString FieldText(const Recordset& rs, const QString& field)
{
    return ValueText(rs.value(field));
}

QString StripLaterBlanks(const QString& text)
{
    if (text == u"#Error" || text.isEmpty())
        return QString();
    // front() needs a text that is not empty, which the test above ensures. A blank in first place
    // stays: " a b c" becomes " abc".
    return text.front() + QString(text.sliced(1)).remove(u' ');
}

QString StripStarMark(const QString& text)
{
    return QString(text).remove(QStringLiteral("（*）"));
}

}  // namespace zcgl
