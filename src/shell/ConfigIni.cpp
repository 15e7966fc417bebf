#include "shell/ConfigIni.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/IniFile.h"

namespace zcgl {

namespace {

// An affine map on 16-bit codes (the multiplier is odd, so it is invertible modulo 2^16).
// Four-byte codes lie above 65535 and are written as they are, so the whole map stays
// one-to-one.
constexpr quint32 Mul = 40503;
constexpr quint32 Add = 12345;

constexpr quint32 inverseMul()
{
    quint32 x = 1;
    for (int i = 0; i < 5; ++i)   // Newton's iteration doubles the correct low bits
        x = x * (2 - Mul * x);
    return x & 0xffff;
}
static_assert(((Mul * inverseMul()) & 0xffff) == 1);

quint32 substitute(quint32 code) { return code > 0xffff ? code : ((code * Mul + Add) & 0xffff); }
quint32 restore(quint32 number) { return number > 0xffff ? number : (((number - Add) * inverseMul()) & 0xffff); }

quint32 codeOf(const QByteArray& bytes)
{
    quint32 code = 0;
    for (const char b : bytes)
        code = (code << 8) | quint8(b);
    return code;
}

QByteArray bytesOf(quint32 code)
{
    QByteArray bytes;
    do {
        bytes.prepend(char(code & 0xff));
        code >>= 8;
    } while (code);
    return bytes;
}

}  // namespace

QString IniEncode(const QString& text)
{
    QStringEncoder encode("GB18030");
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = encode(text.mid(i, n));
        i += n - 1;
        out += QString::number(substitute(codeOf(bytes))) + ' ';
    }
    return out;
}

QString IniDecode(const QString& text)
{
    static const QRegularExpression plainNumber(QStringLiteral("^[0-9]{1,10}$"));
    QString out;
    const auto parts = text.split(' ', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const auto refuse = [&] {
            return ConfigError{QStringLiteral("配置文件 config.ini 中的 \"%1\" 不是有效的编码。").arg(part)};
        };
        bool ok = false;
        const qulonglong number = plainNumber.match(part).hasMatch() ? part.toULongLong(&ok) : 0;
        if (!ok || number > 0xffffffffu)
            throw refuse();
        const QByteArray bytes = bytesOf(restore(quint32(number)));
        QStringDecoder decode("GB18030");
        const QString ch = decode(bytes);
        // Exactly one character, and one that encodes back to the same bytes: a number
        // that spells two characters or none, or a NUL, is not a code.
        const bool one = ch.size() == 1 || (ch.size() == 2 && ch[0].isHighSurrogate());
        QStringEncoder encode("GB18030");
        if (decode.hasError() || !one || ch[0] == QChar(0) || QByteArray(encode(ch)) != bytes)
            throw refuse();
        out += ch;
    }
    return out;
}

QString ReadConfigValue(const QString& configFile, const QString& section, const QString& key, int bufferChars)
{
    const IniFile ini = IniFile::load(configFile);
    const QString raw = ini.value(IniEncode(section), IniEncode(key)).trimmed();
    QString kept = raw.left(bufferChars - 1);
    // The buffer keeps whole characters: a number it cuts in two is dropped, not decoded
    // as another character.
    if (kept.size() < raw.size() && raw[kept.size()] != ' ')
        kept.truncate(kept.lastIndexOf(' ') + 1);
    return IniDecode(kept);
}

bool WriteConfigValues(const QString& configFile, const QString& section,
                       const QList<std::pair<QString, QString>>& entries)
{
    IniFile ini = IniFile::load(configFile);
    for (const auto& [key, value] : entries)
        ini.setValue(IniEncode(section).trimmed(), IniEncode(key).trimmed(), IniEncode(value));
    return ini.save(configFile, IniFile::Encoding::Utf8, true);
}

}  // namespace zcgl
