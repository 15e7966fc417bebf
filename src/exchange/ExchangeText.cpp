/*
 * Turns exchange files into sections of key lines and turns single column values into text and
 * back. ExchangeProfile::parse decodes the bytes once and keeps that one text; its lines and
 * indexes are views into it, so a lookup copies only the value it returns. The first undecodable
 * line is located in the raw bytes by a second pass, made only when decoding fails or a NUL byte
 * is present. A column's declared type gives a kind through ExchangeKindOf, and this kind steers
 * both ExchangeValueText for writing and ExchangeConvert for reading. Converted texts are views as
 * well, so the source text and the list of made texts must outlive them.
 */
#include "exchange/ExchangeText.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <charconv>

#include "platform/BoundedFile.h"
#include "platform/KeyFold.h"
#include "platform/VbConvert.h"

namespace zcgl {

namespace {

// A NUL byte is no character of a text file, though both encodings decode it: the data file
// compares a text without case only up to it, so two keys that differ after it would be one.
bool Valid(QByteArrayView bytes, const char* encoding)
{
    if (bytes.contains('\0'))
        return false;
    QStringDecoder decode(encoding, QStringConverter::Flag::Stateless);
    const QString text = decode(bytes);
    return !decode.hasError();
}

// Where the first bytes not valid in `encoding` lie: the line from 1 and the item of its
// value (-1 before the "="). Line ends, "=" and "," are never part of a character of
// GB18030 or UTF-8, so the text splits where its bytes do.
std::pair<int, int> FirstBadBytes(const QByteArray& bytes, const char* encoding)
{
    // For "k=1,?,3" with the "?" undecodable, "=" is at 1, item 0 is "1" and decodes, item 1
    // starts at 4 and does not, so the result is this line's number with item 1.
    int number = 1;
    for (qsizetype start = 0; start <= bytes.size(); ++number) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line(bytes.constData() + start, end - start);
        start = end + 1;
        if (Valid(line, encoding))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || !Valid(line.first(eq), encoding))
            return {number, -1};
        int item = 0;
        for (qsizetype from = eq + 1;; ++item) {
            qsizetype comma = line.indexOf(',', from);
            if (comma < 0)
                comma = line.size();
            // The last item is returned without a further test: the value is known to hold the
            // fault by then, and stopping here keeps `from` within the line.
            if (!Valid(line.sliced(from, comma - from), encoding) || comma == line.size())
                return {number, item};
            from = comma + 1;
        }
    }
    return {1, -1};
}

}  // namespace

ExchangeProfile ExchangeProfile::parse(const QByteArray& all)
{
    ExchangeProfile p;
    const bool utf8 = all.startsWith("\xEF\xBB\xBF");
    p.encoding_ = utf8 ? "UTF-8" : "GB18030";
    // After a byte order mark the three bytes are skipped without a copy: fromRawData only points
    // into `all`, which the caller keeps alive for the whole call.
    const QByteArray bytes = utf8 ? QByteArray::fromRawData(all.constData() + 3, all.size() - 3) : all;
    QStringDecoder decode(p.encoding_, QStringConverter::Flag::Stateless);
    p.text_ = decode(bytes);
    const bool bad = decode.hasError() || bytes.contains('\0');
    const auto [badLine, badItem] = bad ? FirstBadBytes(bytes, p.encoding_) : std::pair(0, -1);
    // data() detaches the text before the first view is taken, so `base` and the views below refer
    // to the buffer the profile keeps. Changing text_ after this point would leave them dangling.
    QChar* const base = p.text_.data();
    const QStringView text(base, p.text_.size());
    std::vector<Line>* section = nullptr;
    QString sectionName;
    qsizetype start = 0;
    // Lines are counted as in FirstBadBytes, split at each LF and including the empty one after a
    // final LF, so that `number` and `badLine` mean the same line.
    for (int number = 1; start <= text.size(); ++number) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        // Trimming also removes the CR of a CR LF line end.
        const QStringView line = text.mid(start, end - start).trimmed();
        start = end + 1;
        // Recorded before the line is understood, so a line that is skipped below is still
        // reported, with an empty key.
        if (number == badLine)
            p.bad_ = BadBytes{number, sectionName, {}, badItem};
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // Without a closing bracket the rest of the line is the name. For "[ab]" the bracket
            // is at 3, and two characters from 1 give "ab".
            const QStringView name = close < 0 ? line.mid(1) : line.mid(1, close - 1);
            sectionName = FoldKey(name.trimmed());
            // Inserting into the hash may move its values, so this pointer holds only until the
            // next section line, where it is taken again. A repeated name finds the same vector
            // and appends to it.
            section = &p.sections_[sectionName];
            // The record made above carries the previous section's name, and an item number if the
            // line has an "=", so it is replaced.
            if (number == badLine)
                p.bad_ = BadBytes{number, sectionName, {}, -1};
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines before the first section, lines without "=" and lines starting with "=" are
        // skipped. Only the first "=" divides, so a value may contain more of them.
        if (!section || eq <= 0)
            continue;
        QStringView key = line.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        // Folded where it stands: a row line costs no copy of its key.
        FoldKeyInPlace(base + (key.data() - text.data()), key.size());
        section->push_back({key, line.mid(eq + 1).trimmed()});
        if (number == badLine)
            p.bad_->key = key.toString();
    }
    return p;
}

std::optional<ExchangeProfile> ExchangeProfile::load(const QString& path)
{
    // A file over the limit gives no bytes, so it is refused as a whole and never parsed in part.
    const auto bytes = ReadAtMost(path, MaxBytes);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

const std::vector<ExchangeProfile::Line>& ExchangeProfile::lines(const QString& section) const
{
    // A shared empty vector lets a missing section return a reference like a present one.
    static const std::vector<Line> none;
    const auto s = sections_.constFind(FoldKey(section.trimmed()));
    return s == sections_.cend() ? none : *s;
}

// Builds the hash on the first lookup in a section and keeps it, also for a missing section, whose
// hash is empty. A later call for another section may insert and move the stored hashes, so the
// returned reference should be used at once. This const method writes indexes_, so threads sharing
// a profile need their own locking.
const ExchangeProfile::Index& ExchangeProfile::index(const QString& section) const
{
    const QString name = FoldKey(section.trimmed());
    auto i = indexes_.constFind(name);
    if (i == indexes_.cend()) {
        Index keys;
        for (const Line& line : lines(name))
            if (!keys.contains(line.key))
                keys.insert(line.key, line.value);
        i = indexes_.insert(name, keys);
    }
    return *i;
}

QString ExchangeProfile::value(const QString& section, const QString& key) const
{
    // A missing key and a key with nothing after its "=" both give an empty text; contains() tells
    // them apart.
    return index(section).value(FoldKey(key.trimmed())).toString();
}

bool ExchangeProfile::contains(const QString& section, const QString& key) const
{
    return index(section).contains(FoldKey(key.trimmed()));
}

// Tests run in order and the first match wins, on parts of the folded name: "DATETIME" gives Date,
// "BIGINT" Integer, "DOUBLE" Real, and "VARCHAR(20)" matches nothing and is Text. "bit" must be
// the whole name, so a longer name containing it is not taken for a Boolean.
ExchangeKind ExchangeKindOf(const QString& declaredType)
{
    const QString t = FoldKey(declaredType);
    if (t.contains(u"bool") || t == u"bit" || t.contains(u"yesno"))
        return ExchangeKind::Boolean;
    if (t.contains(u"date") || t.contains(u"time"))
        return ExchangeKind::Date;
    if (t.contains(u"int"))
        return ExchangeKind::Integer;
    if (t.contains(u"real") || t.contains(u"floa") || t.contains(u"doub") || t.contains(u"num")
        || t.contains(u"dec") || t.contains(u"money") || t.contains(u"curr"))
        return ExchangeKind::Real;
    return ExchangeKind::Text;
}

int ColumnMaxChars(const QString& declaredType)
{
    const qsizetype open = declaredType.indexOf(u'(');
    if (open > 0) {
        bool ok = false;
        // For "VARCHAR(20)" the bracket is at 7 and the two characters from 8 give 20. For
        // "DECIMAL(10,2)" the content "10,2" is no whole number, so the default applies.
        const int size = declaredType.mid(open + 1, declaredType.indexOf(u')') - open - 1).trimmed().toInt(&ok);
        if (ok && size > 0)
            return size;
    }
    return 255;
}

namespace {

QString DateText(const QDateTime& dt)
{
    const QString day = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.time() == QTime(0, 0) ? day : day + u' ' + dt.time().toString(QStringLiteral("hh:mm:ss"));
}

std::optional<QDateTime> ParseDate(QStringView text)
{
    // Seconds may be left out, and the time as a whole too: "2024/5/1 8:05" is read as 2024-05-01
    // 08:05:00.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    const QTime t = m.capturedLength(4) ? QTime(m.capturedView(4).toInt(), m.capturedView(5).toInt(),
                                                m.capturedLength(6) ? m.capturedView(6).toInt() : 0)
                                        : QTime(0, 0);
    // The pattern checks only digit counts; a day such as 2023-02-30 is refused here.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

}  // namespace

QString ExchangeValueText(const QVariant& value, ExchangeKind kind)
{
    if (kind == ExchangeKind::Boolean) {
        // A null Boolean is written as "0", so this test must come before the one that writes
        // "null". The stored true value -1 is written as "1".
        const bool isFalse = value.isNull() || value.toString().trimmed() == u"0"
                             || value.toString().compare(u"false", Qt::CaseInsensitive) == 0;
        return isFalse ? QStringLiteral("0") : QStringLiteral("1");
    }
    if (value.isNull() || !value.isValid())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return CStr(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return DateText(value.toDateTime());
    default:
        break;
    }
    // Dates held as text are brought to the written form, "2024/5/1" becoming "2024-05-01"; a text
    // that is no date goes out unchanged.
    if (kind == ExchangeKind::Date) {
        if (const auto dt = ParseDate(QStringView(value.toString()).trimmed()))
            return DateText(*dt);
    }
    return value.toString();
}

QStringView ExchangeRowText(QStringView joinedValues)
{
    return joinedValues.trimmed();
}

namespace {

// The plain decimal forms most received numbers take ("-12", "3.25"), read without Qt's
// general conversion, which gives the same for them; anything else is left to it.
std::optional<double> plainDecimal(QStringView t)
{
    constexpr qsizetype MaxChars = 32;
    const qsizetype n = t.size();
    if (n == 0 || n > MaxChars)
        return std::nullopt;
    char ascii[MaxChars];
    bool point = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i].unicode();
        const bool digit = c >= u'0' && c <= u'9';
        // A minus may stand only first, and a single point only after a digit, so ".5" and "-.5"
        // are left to the general conversion.
        if (!digit && !(c == u'-' && i == 0) && !(c == u'.' && !point && i > 0 && ascii[i - 1] >= '0'))
            return std::nullopt;
        point = point || c == u'.';
        ascii[i] = char(c);
    }
    double d = 0;
    // "-" and "." sort below "0", so this refuses a lone "-" and a trailing point as in "3.". At
    // most 32 plain characters cannot overflow a double, so checking that all were read is enough.
    if (ascii[n - 1] < '0' || std::from_chars(ascii, ascii + n, d).ptr != ascii + n)
        return std::nullopt;
    return d;
}

}  // namespace

ExchangeValue ExchangeValue::ofInteger(qint64 v, Type type)
{
    ExchangeValue e;
    e.integer_ = v;
    e.type_ = type;
    return e;
}

ExchangeValue ExchangeValue::ofReal(double v)
{
    ExchangeValue e;
    e.real_ = v;
    e.type_ = Type::Real;
    return e;
}

// Keeps only the pointer and the length, which must fit a qint32; the characters stay owned by the
// caller.
ExchangeValue ExchangeValue::ofText(QStringView v)
{
    ExchangeValue e;
    e.text_ = v.data();
    e.size_ = qint32(v.size());
    e.type_ = Type::Text;
    return e;
}

QVariant ExchangeValue::toVariant() const
{
    switch (type_) {
    case Type::Null:
        break;
    case Type::Integer:
        return QVariant(integer_);
    case Type::Boolean:
        return QVariant(int(integer_));
    case Type::Real:
        return QVariant(real_);
    case Type::Text:
        return QVariant(text().toString());
    }
    return {};
}

std::optional<ExchangeValue> ExchangeConvert(QStringView text, ExchangeKind kind, QStringList& made)
{
    using Type = ExchangeValue::Type;
    // Texts return before any trimming: surrounding blanks are kept, and a blank text stays a text
    // instead of becoming Null.
    if (kind == ExchangeKind::Text)
        return ExchangeValue::ofText(text);
    const QStringView t = ExchangeTrimmed(text);
    if (t.isEmpty())
        return ExchangeValue();
    switch (kind) {
    case ExchangeKind::Integer: {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return ExchangeValue::ofInteger(n);
        const double d = t.toDouble(&ok);
        // Takes whole numbers in other forms, such as "12.0" or "1e3", and refuses "1.5". The
        // bound lies below 2^53, up to which a double holds every whole number exactly.
        if (ok && std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15)
            return ExchangeValue::ofInteger(qint64(d));
        return std::nullopt;
    }
    case ExchangeKind::Real: {
        if (const auto plain = plainDecimal(t))
            return ExchangeValue::ofReal(*plain);
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return ExchangeValue::ofReal(d);
    }
    case ExchangeKind::Date: {
        const auto dt = ParseDate(t);
        if (!dt)
            return std::nullopt;
        QString stored = DateText(*dt);
        // A date already in stored form is viewed where it stands, so `made` grows only for
        // rewritten ones.
        if (stored == t)
            return ExchangeValue::ofText(t);
        made << std::move(stored);
        // The view points at the characters of the string in the list. They stay in place when the
        // list grows, as only the string objects move, but the entry must not be changed or
        // removed while the value is in use.
        return ExchangeValue::ofText(made.constLast());
    }
    case ExchangeKind::Boolean:
        if (t == u"0" || t.compare(u"false", Qt::CaseInsensitive) == 0)
            return ExchangeValue::ofInteger(0, Type::Boolean);
        if (t == u"1" || t == u"-1" || t.compare(u"true", Qt::CaseInsensitive) == 0)
            return ExchangeValue::ofInteger(-1, Type::Boolean);
        return std::nullopt;
    case ExchangeKind::Text:
        break;
    }
    return ExchangeValue::ofText(text);
}

std::optional<QVariant> ExchangeConvert(const QString& text, ExchangeKind kind)
{
    QStringList made;
    const auto v = ExchangeConvert(QStringView(text), kind, made);
    if (!v)
        return std::nullopt;
    // toVariant copies a text, so the result does not depend on `made`, which ends with this call.
    return v->toVariant();
}

}  // namespace zcgl
