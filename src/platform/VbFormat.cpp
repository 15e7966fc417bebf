/*
 * Formats numbers, dates and texts by BASIC-style patterns such as "#,##0.00;(0.00)" or
 * "yyyy-mm-dd". A value is first sorted into number, date or plain text, and the pattern is
 * resolved from a named format or classified by its characters; when the two kinds disagree, the
 * value's own text comes back. A number pattern is split at its semicolons, one section is parsed
 * into items, and the rounded digits are laid over its placeholders. A date pattern is read as
 * runs of equal letters. The scans of a pattern share one walker, so quotes and backslashes mean
 * the same to the classifier, the section splitter and both formatters.
 */
#include "platform/VbFormat.h"

#include "platform/VbConvert.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace zcgl {

namespace {

// Walks a pattern, resolving "quoted text" and \x escapes into literal characters.
template <typename Fn>
void forEachPatternChar(QStringView pattern, Fn&& fn)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A backslash that ends the pattern has nothing to escape, so it falls through to the last
        // branch and is passed on as an ordinary character.
        if (c == u'\\' && i + 1 < pattern.size()) {
            fn(pattern[++i], true);
        } else if (c == u'"') {
            // An unclosed quote runs to the end of the pattern. A backslash inside quotes is plain
            // text, and an empty pair of quotes yields nothing.
            while (++i < pattern.size() && pattern[i] != u'"')
                fn(pattern[i], true);
        } else {
            fn(c, false);
        }
    }
}

// ---- numbers ----------------------------------------------------------------

struct NumberItem {
    enum Type { Literal, IntDigit, Point, FracDigit } type;
    QChar ch; // literal character, or '0' / '#' for a digit placeholder
};

// One section of a number pattern, ready to format. "#,##0.00" gives four integer placeholders,
// minIntDigits 1, two fraction placeholders and grouping; its comma leaves no item behind.
struct NumberSection {
    QList<NumberItem> items;
    int intPlaceholders = 0;
    int minIntDigits = 0; // from the leftmost '0' placeholder rightwards
    int fracPlaceholders = 0;
    bool grouping = false;
    bool percent = false;
    int thousandScale = 0; // commas right of the last integer placeholder divide by 1000 each
};

NumberSection parseNumberSection(QStringView text)
{
    NumberSection sec;
    bool afterPoint = false;
    // The position stored is the index of the item that comes next, so the comma in "#,##0" is
    // recorded as 1. Whether it groups or scales is known only once the last integer placeholder
    // has been seen.
    QList<qsizetype> commas; // positions in `items` where an integer-part comma stood
    forEachPatternChar(text, [&](QChar c, bool literal) {
        if (!literal && c == u'b')
            c = u'0'; // the grid's money pattern spells a zero placeholder "b"
        if (literal) {
            sec.items.append({NumberItem::Literal, c});
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                sec.items.append({NumberItem::FracDigit, c});
                ++sec.fracPlaceholders;
            } else {
                sec.items.append({NumberItem::IntDigit, c});
                ++sec.intPlaceholders;
                // Once a '0' has appeared, a following '#' also forces a digit: "##0" needs one
                // digit, "#00" two and "0##" three.
                if (c == u'0' && sec.minIntDigits == 0)
                    sec.minIntDigits = 1;
                else if (sec.minIntDigits > 0)
                    ++sec.minIntDigits;
            }
        } else if (c == u'.' && !afterPoint) {
            // Only the first point splits the number. A second one, like a comma after the point,
            // falls to the last branch and is printed as it stands.
            afterPoint = true;
            sec.items.append({NumberItem::Point, c});
        } else if (c == u',' && !afterPoint) {
            commas.append(sec.items.size());
        } else {
            // The percent sign both scales the value and stays visible as a literal. A quoted or
            // escaped one took the literal branch above, so it prints without scaling.
            if (c == u'%')
                sec.percent = true;
            sec.items.append({NumberItem::Literal, c});
        }
    });
    // A comma between integer placeholders asks for grouping; one after the
    // last of them scales; one before the first means nothing.
    qsizetype first = -1, last = -1;
    // The bounds are indexes into the same list as the comma positions, literals included, so the
    // two can be compared directly.
    for (qsizetype i = 0; i < sec.items.size(); ++i) {
        if (sec.items[i].type == NumberItem::IntDigit) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // In "0,," both commas are stored as 1 while the last placeholder is at 0, so the scale
    // becomes 2 and 5000000 shows as 5.
    for (qsizetype pos : commas) {
        if (first >= 0 && pos > first && pos <= last)
            sec.grouping = true;
        else if (first >= 0 && pos > last)
            ++sec.thousandScale;
    }
    return sec;
}

// A section's output without the automatic minus, which formatNumber adds. The flag says that the
// digits rounded to zero, which formatNumber needs to pick the zero section.
struct FormattedNumber {
    QString text;
    bool zero;
};

// A number to format: its double and, for an amount or a decimal text the money type holds
// without rounding, that amount.
struct NumberValue {
    // Filled even when the exact amount is present, because the range check and any scaling work
    // on it. A default-constructed value is zero and is used that way to print zero sections.
    double number = 0;
    std::optional<Money> exact;
};

// Scaled as the section asks; a percent may leave the double range.
double scaled(const NumberSection& sec, double magnitude)
{
    double v = magnitude;
    if (sec.percent)
        v *= 100;
    for (int i = 0; i < sec.thousandScale; ++i)
        v /= 1000;
    return v;
}

// The magnitude's digits rounded to the section's decimals: an exact amount by the money
// type's own rounding, where the section does not scale it.
QString roundedDigits(const NumberSection& sec, const NumberValue& value)
{
    // Scaling is done only on the double, so a percent or a scaling comma gives up the exact
    // amount and takes the path below.
    if (value.exact && !sec.percent && sec.thousandScale == 0) {
        QString digits = value.exact->toText(sec.fracPlaceholders);
        if (digits.startsWith(u'-'))
            digits.remove(0, 1);
        return digits;
    }
    return DecimalText(scaled(sec, std::fabs(value.number)), sec.fracPlaceholders);
}

// Lays the rounded magnitude over the section's items. 1234.5 under "#,##0.00" is rounded to
// "1234.50", split into "1234" and "50", and comes out as "1,234.50".
FormattedNumber formatNumberSection(const NumberSection& sec, const NumberValue& value)
{
    const QString rounded = roundedDigits(sec, value);
    const qsizetype point = rounded.indexOf(u'.');
    QString intDigits = point < 0 ? rounded : rounded.left(point);
    const QStringView frac = point < 0 ? QStringView() : QStringView(rounded).sliced(point + 1);
    // Judged on the rounded text, not on the value: 0.004 with two decimals is zero here, with
    // three it is not. Without decimals the fraction is empty and both counts are 0.
    const bool zero = intDigits == u"0" && frac.count(u'0') == frac.size();
    // A lone zero is dropped so that '#' places stay blank, and the padding below restores it
    // where the pattern asks: 0.5 gives ".5" under "#.#" but "0.5" under "0.0".
    if (intDigits == u"0")
        intDigits.clear();
    if (intDigits.size() < sec.minIntDigits)
        intDigits.prepend(QString(sec.minIntDigits - intDigits.size(), u'0'));

    // Trailing zeros in '#' places after the point are not shown.
    qsizetype lastFrac = -1;
    {
        // Finds the last fraction place to print. For 1.25 under "0.0##" the digits are "250": the
        // '0' place and the 5 count, the final zero does not, so two places are shown. With only
        // '#' places and zero digits it stays at -1 and none is shown.
        qsizetype k = 0;
        for (const NumberItem& item : sec.items) {
            if (item.type == NumberItem::FracDigit) {
                if (item.ch == u'0' || frac[k] != u'0')
                    lastFrac = k;
                ++k;
            }
        }
    }

    QString out;
    out.reserve(intDigits.size() * 4 / 3 + sec.items.size() + 4);
    const qsizetype n = intDigits.size();
    // Takes a digit by its distance from the units place. Commas follow the digits, not the
    // placeholders, so 1234567 under "#,##0" gives "1,234,567".
    auto emitDigit = [&](qsizetype fromRight) {
        out += intDigits[n - 1 - fromRight];
        if (sec.grouping && fromRight > 0 && fromRight % 3 == 0)
            out += u',';
    };
    qsizetype intSeen = 0, fracSeen = 0;
    for (const NumberItem& item : sec.items) {
        switch (item.type) {
        case NumberItem::Literal:
            out += item.ch;
            break;
        case NumberItem::IntDigit: {
            // Right-aligned onto the placeholders; the leftmost takes any overflow.
            const qsizetype place = sec.intPlaceholders - 1 - intSeen++;
            // 12345 under "00-00" has five digits for four places: the first place writes "12",
            // the others one each, giving "123-45". With fewer digits than places the loop writes
            // nothing.
            if (place == sec.intPlaceholders - 1) {
                for (qsizetype j = n - 1; j >= place; --j)
                    emitDigit(j);
            } else if (place < n) {
                emitDigit(place);
            }
            break;
        }
        case NumberItem::Point:
            // With no integer placeholder to carry them, the whole digits go in front of the
            // point: 12.5 under ".00" gives "12.50". The point itself is written even if no
            // fraction digit follows, so 5 under "0.##" gives "5.".
            if (sec.intPlaceholders == 0)
                out += intDigits;
            out += u'.';
            break;
        case NumberItem::FracDigit:
            if (fracSeen <= lastFrac)
                out += frac[fracSeen];
            ++fracSeen;
            break;
        }
    }
    return {out, zero};
}

// Sections: positive;negative;zero. The zero section also takes values that
// round to zero, so -0.004 never shows as "-0.00".
QString formatNumber(const NumberValue& value, const QString& pattern)
{
    QStringList parts;
    QString current;
    forEachPatternChar(pattern, [&](QChar c, bool literal) {
        if (!literal && c == u';') {
            parts.append(current);
            current.clear();
        } else if (literal) {
            // Re-escape so the section parser sees it as a literal again.
            current += u'\\';
            current += c;
        } else {
            current += c;
        }
    });
    // The last section has no semicolon to close it. Adding it here also means the list has at
    // least one entry, which parts[0] relies on.
    parts.append(current);

    const NumberSection positive = parseNumberSection(parts[0]);
    // An empty section counts as absent: under "0.00;;-" a negative number uses the first section
    // with a minus in front. Sections after the third are ignored.
    const bool hasNegative = parts.size() > 1 && !parts[1].isEmpty();
    const bool hasZero = parts.size() > 2 && !parts[2].isEmpty();

    const bool negative = value.exact ? value.exact->units() < 0 : value.number < 0;
    const bool useNegative = negative && hasNegative;
    const NumberSection section = useNegative ? parseNumberSection(parts[1]) : positive;
    // Must come before the formatting: DecimalText returns the word "Infinity" for such a value,
    // and its letters would be laid out as digits.
    if (!std::isfinite(scaled(section, std::fabs(value.number))))
        return NumberOverflowText;
    const FormattedNumber f = formatNumberSection(section, value);
    if (f.zero) {
        if (hasZero)
            return formatNumberSection(parseNumberSection(parts[2]), {}).text;
        // A negative that rounds to zero must not keep the look of the negative section: -0.004
        // under "0.00;(0.00)" gives "0.00", not "(0.00)".
        return useNegative ? formatNumberSection(positive, {}).text : f.text;
    }
    // A negative section supplies its own sign, so -5 under "0;(0)" gives "(5)" with no minus
    // added.
    return negative && !useNegative ? u'-' + f.text : f.text;
}

// ---- dates ------------------------------------------------------------------

QString defaultDateText(const QDateTime& dt)
{
    // Midnight is taken to mean that there is no time of day, so a date and time at exactly
    // 00:00:00 shows the date alone.
    return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Reads year, month, day with '-' or '/' and an optional time whose seconds may be left out. The
// whole text must match, apart from spaces at the ends.
std::optional<QDateTime> parseDateText(const QString& s)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Groups that did not take part in the match are empty and convert to 0, so a date without a
    // time gets midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The expression checks only the shape; this turns away impossible values such as 2024-02-30
    // or 25:00.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// Pads but does not shorten, so a year has to be reduced first: 2024 % 100 gives 24.
QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

// Collects equal pattern letters into a run and writes the field when the run ends; the run's
// length picks the form, as in d, dd, ddd and dddd.
QString formatDate(const QDateTime& dt, const QString& pattern)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Fixed here so that month and day names do not change with the user's locale.
    const QLocale zh(QLocale::Chinese, QLocale::China);
    QString out;
    bool afterHour = false;
    QChar run;
    int runLength = 0;

    auto flush = [&] {
        if (runLength == 0)
            return;
        const int n = runLength;
        const bool wasHour = afterHour;
        // Cleared before the switch so that only an hour run sets it again. Literals never reach
        // this point, so the colon in "hh:mm" leaves it set and mm means minutes; in "hh:nn mm"
        // the nn run has cleared it and mm is the month.
        afterHour = false;
        switch (run.unicode()) {
        case u'y':
            // Four or more letters give the full year, two or three its last two digits, and a
            // single y the day of the year: 1 February is 32.
            out += n >= 4 ? QString::number(d.year()).rightJustified(4, u'0')
                   : n >= 2 ? twoDigits(d.year() % 100)
                            : QString::number(d.dayOfYear());
            break;
        case u'm':
            if (wasHour && n <= 2)
                out += n == 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            else
                out += n >= 4 ? zh.monthName(d.month(), QLocale::LongFormat)
                       : n == 3 ? zh.monthName(d.month(), QLocale::ShortFormat)
                       : n == 2 ? twoDigits(d.month())
                                : QString::number(d.month());
            break;
        case u'd':
            out += n >= 4 ? zh.dayName(d.dayOfWeek(), QLocale::LongFormat)
                   : n == 3 ? zh.dayName(d.dayOfWeek(), QLocale::ShortFormat)
                   : n == 2 ? twoDigits(d.day())
                            : QString::number(d.day());
            break;
        case u'h':
            out += n >= 2 ? twoDigits(t.hour()) : QString::number(t.hour());
            afterHour = true;
            break;
        case u'n':
            out += n >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            break;
        case u's':
            out += n >= 2 ? twoDigits(t.second()) : QString::number(t.second());
            break;
        }
        runLength = 0;
    };

    forEachPatternChar(pattern, [&](QChar c, bool literal) {
        // Letters are compared in lower case, so "YYYY" and "Mm" work as runs, while a character
        // that is no field letter is written below as typed.
        const QChar lower = c.toLower();
        const bool token = !literal && QStringView(u"ymdhns").contains(lower);
        if (token && runLength > 0 && lower == run) {
            ++runLength;
            return;
        }
        // The pending run is written before the new character is handled, which keeps the output
        // in pattern order.
        flush();
        if (token) {
            run = lower;
            runLength = 1;
        } else {
            out += c;
        }
    });
    // The last run has no character after it to end it, so without this call "yyyy-mm-dd" would
    // lose its day.
    flush();
    return out;
}

// ---- pattern kinds ----------------------------------------------------------

enum class PatternKind { Number, Date };

// Named formats resolve to an explicit pattern; an empty result means "default text".
std::optional<QString> namedPattern(const QString& pattern, PatternKind& kind, bool hasTime)
{
    struct Named {
        const char16_t* name;
        PatternKind kind;
        const char16_t* pattern;
    };
    static const Named table[] = {
        {u"Short Date", PatternKind::Date, u"yyyy-mm-dd"},
        {u"Long Date", PatternKind::Date, u"yyyy年m月d日"},
        {u"Short Time", PatternKind::Date, u"hh:nn"},
        {u"Long Time", PatternKind::Date, u"hh:nn:ss"},
        {u"General Number", PatternKind::Number, u""},
        {u"Fixed", PatternKind::Number, u"0.00"},
        {u"Standard", PatternKind::Number, u"#,##0.00"},
        {u"Percent", PatternKind::Number, u"0.00%"},
    };
    const QString trimmed = pattern.trimmed();
    // Kept out of the table because its pattern depends on whether the value has a time of day.
    if (trimmed.compare(u"General Date", Qt::CaseInsensitive) == 0) {
        kind = PatternKind::Date;
        return hasTime ? QStringLiteral("yyyy-mm-dd hh:nn:ss") : QStringLiteral("yyyy-mm-dd");
    }
    for (const Named& n : table) {
        if (trimmed.compare(QStringView(n.name), Qt::CaseInsensitive) == 0) {
            kind = n.kind;
            return QString::fromUtf16(n.pattern);
        }
    }
    // The kind is left untouched here, so the caller has to classify the pattern itself.
    return std::nullopt;
}

PatternKind classify(const QString& pattern);

// A number in the pattern; `text` is what comes back when the pattern does not fit.
QString formatNumberValue(const NumberValue& value, const QString& text, const QString& pattern)
{
    // Tested before the empty pattern, so an infinite number gives the overflow text there too.
    if (!std::isfinite(value.number))
        return NumberOverflowText;
    if (pattern.isEmpty())
        return text;
    PatternKind patternKind = PatternKind::Number;
    QString effective = pattern;
    if (const auto named = namedPattern(pattern, patternKind, false))
        effective = *named;
    else
        patternKind = classify(pattern);
    if (patternKind != PatternKind::Number)
        return text;
    // Only "General Number" resolves to an empty pattern, and it prints the number rather than the
    // source text: "0012" gives "12" and True gives "-1", while a truly empty pattern returned the
    // text above.
    return effective.isEmpty() ? CStr(value.number) : formatNumber(value, effective);
}

// A text holding a number, exact where the money type holds it so.
std::optional<NumberValue> numberOfText(const QString& text)
{
    // The exact reading comes first because formatting through a double keeps only 15 significant
    // digits.
    if (const std::optional<Money> exact = Money::fromExactText(text))
        return NumberValue{exact->toDouble(), exact};
    if (const std::optional<double> number = ParseNumber(text))
        return NumberValue{*number, std::nullopt};
    return std::nullopt;
}

// Digit placeholders outweigh date letters, so "0 d" is a number pattern with a literal d. A
// pattern with neither counts as a number pattern, which also covers one that spells its zeros
// only with "b". Quoted and escaped characters have no say.
PatternKind classify(const QString& pattern)
{
    bool digits = false, dateTokens = false;
    forEachPatternChar(pattern, [&](QChar c, bool literal) {
        if (literal)
            return;
        digits = digits || c == u'0' || c == u'#';
        dateTokens = dateTokens || QStringView(u"ymdhnsYMDHNS").contains(c);
    });
    return dateTokens && !digits ? PatternKind::Date : PatternKind::Number;
}

} // namespace

QString VbFormat(const QVariant& value, const QString& pattern)
{
    if (!value.isValid() || value.isNull())
        return QString();

    enum class Kind { Number, Date, Text } kind = Kind::Text;
    NumberValue number;
    QDateTime date;
    QString text; // the value's own text, returned when the pattern does not fit

    switch (value.typeId()) {
    case QMetaType::Bool:
        number.number = value.toBool() ? -1 : 0; // BASIC's True
        text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        kind = Kind::Number;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // A double cannot hold every integer above 2^53, but the text below is taken from the
        // variant itself and keeps all digits when the pattern is empty.
        number.number = value.toDouble();
        text = value.toString();
        kind = Kind::Number;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        number.number = value.toDouble();
        text = CStr(number.number);
        kind = Kind::Number;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        date = value.toDateTime();
        if (!date.isValid())
            return QString();
        text = defaultDateText(date);
        kind = Kind::Date;
        break;
    default:
        text = value.toString();
        // Number is tried before date. ParseNumber must use up the whole text, so "2024-01-02"
        // stops after 2024, fails there and goes on to parseDateText.
        if (const auto n = numberOfText(text)) {
            number = *n;
            kind = Kind::Number;
        } else if (const auto d = parseDateText(text)) {
            date = *d;
            kind = Kind::Date;
        }
        break;
    }

    // Under an empty pattern a text keeps its exact spelling: codes such as
    // "0012" must not lose their zeros.
    if (kind == Kind::Number)
        return formatNumberValue(number, text, pattern);
    if (kind == Kind::Text || pattern.isEmpty())
        return text;

    PatternKind patternKind = PatternKind::Number;
    QString effective = pattern;
    // The time is passed on so that "General Date" adds hours, minutes and seconds only when the
    // value is not at midnight.
    if (const auto named = namedPattern(pattern, patternKind, date.time() != QTime(0, 0)))
        effective = *named;
    else
        patternKind = classify(pattern);
    return patternKind == PatternKind::Date ? formatDate(date, effective) : text;
}

QString VbFormat(Money amount, const QString& pattern)
{
    const double number = amount.toDouble();
    return formatNumberValue({number, amount}, CStr(number), pattern);
}

// Unlike VbFormat on a text, an empty pattern here gives the number's own form, so "0012" becomes
// "12", and a date text gives nothing.
std::optional<QString> VbFormatNumberText(const QString& text, const QString& pattern)
{
    const std::optional<NumberValue> number = numberOfText(text);
    if (!number)
        return std::nullopt;
    return formatNumberValue(*number, CStr(number->number), pattern);
}

} // namespace zcgl
