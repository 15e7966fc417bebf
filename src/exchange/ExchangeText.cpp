#include "exchange/ExchangeText.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <charconv>

#include "platform/BoundedFile.h"
#include "platform/VbConvert.h"

namespace zcgl {

ExchangeProfile ExchangeProfile::parse(const QByteArray& bytes)
{
    QStringDecoder gb("GB18030");
    const QString text = gb.decode(bytes);
    ExchangeProfile p;
    QHash<QString, QString>* section = nullptr;
    QString sectionName;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start).trimmed();
        start = end + 1;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            sectionName = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString().toLower();
            section = &p.sections_[sectionName];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!section || eq <= 0)
            continue;
        QString key = line.left(eq).trimmed().toString().toLower();
        if (key.isEmpty())
            continue;
        const auto size = section->size();
        QString& value = (*section)[key];
        if (section->size() != size)
            value = line.mid(eq + 1).trimmed().toString();
        else
            p.repeated_[sectionName] << key;
    }
    return p;
}

std::optional<ExchangeProfile> ExchangeProfile::load(const QString& path)
{
    const auto bytes = ReadAtMost(path, MaxBytes);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

QStringList ExchangeProfile::repeatedKeys(const QString& section) const
{
    return repeated_.value(section.trimmed().toLower());
}

const QHash<QString, QString>& ExchangeProfile::section(const QString& name) const
{
    static const QHash<QString, QString> none;
    const auto s = sections_.constFind(name.trimmed().toLower());
    return s == sections_.cend() ? none : *s;
}

QString ExchangeProfile::value(const QString& section, const QString& key) const
{
    const auto s = sections_.constFind(section.trimmed().toLower());
    if (s == sections_.cend())
        return {};
    return s->value(key.trimmed().toLower());
}

bool ExchangeProfile::contains(const QString& section, const QString& key) const
{
    const auto s = sections_.constFind(section.trimmed().toLower());
    return s != sections_.cend() && s->contains(key.trimmed().toLower());
}

ExchangeKind ExchangeKindOf(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.contains(u"BOOL") || t == u"BIT" || t.contains(u"YESNO"))
        return ExchangeKind::Boolean;
    if (t.contains(u"DATE") || t.contains(u"TIME"))
        return ExchangeKind::Date;
    if (t.contains(u"INT"))
        return ExchangeKind::Integer;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB") || t.contains(u"NUM")
        || t.contains(u"DEC") || t.contains(u"MONEY") || t.contains(u"CURR"))
        return ExchangeKind::Real;
    return ExchangeKind::Text;
}

int ColumnMaxChars(const QString& declaredType)
{
    const qsizetype open = declaredType.indexOf(u'(');
    if (open > 0) {
        bool ok = false;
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

std::optional<QDateTime> ParseDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t = m.capturedLength(4) ? QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                                m.capturedLength(6) ? m.captured(6).toInt() : 0)
                                        : QTime(0, 0);
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

}  // namespace

QString ExchangeValueText(const QVariant& value, ExchangeKind kind)
{
    if (kind == ExchangeKind::Boolean) {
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
    if (kind == ExchangeKind::Date) {
        if (const auto dt = ParseDate(value.toString().trimmed()))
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
std::optional<double> plainDecimal(const QString& t)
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
        if (!digit && !(c == u'-' && i == 0) && !(c == u'.' && !point && i > 0 && ascii[i - 1] >= '0'))
            return std::nullopt;
        point = point || c == u'.';
        ascii[i] = char(c);
    }
    double d = 0;
    if (ascii[n - 1] < '0' || std::from_chars(ascii, ascii + n, d).ptr != ascii + n)
        return std::nullopt;
    return d;
}

}  // namespace

std::optional<QVariant> ExchangeConvert(const QString& text, ExchangeKind kind)
{
    if (kind == ExchangeKind::Text)
        return QVariant(text);
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    switch (kind) {
    case ExchangeKind::Integer: {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return QVariant(n);
        const double d = t.toDouble(&ok);
        if (ok && std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15)
            return QVariant(qint64(d));
        return std::nullopt;
    }
    case ExchangeKind::Real: {
        if (const auto plain = plainDecimal(t))
            return QVariant(*plain);
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return QVariant(d);
    }
    case ExchangeKind::Date: {
        const auto dt = ParseDate(t);
        if (!dt)
            return std::nullopt;
        return QVariant(DateText(*dt));
    }
    case ExchangeKind::Boolean:
        if (t == u"0" || t.compare(u"false", Qt::CaseInsensitive) == 0)
            return QVariant(0);
        if (t == u"1" || t == u"-1" || t.compare(u"true", Qt::CaseInsensitive) == 0)
            return QVariant(-1);
        return std::nullopt;
    case ExchangeKind::Text:
        break;
    }
    return QVariant(text);
}

}  // namespace zcgl
