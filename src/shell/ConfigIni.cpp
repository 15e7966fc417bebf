#include "shell/ConfigIni.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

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
    QString out;
    const auto parts = text.split(' ', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || value < 0 || value > 0xffffffffu)
            throw ConfigError{QStringLiteral("配置文件 config.ini 中的 \"%1\" 不是有效的编码。").arg(part)};
        const quint32 code = restore(quint32(std::llround(value)));
        QStringDecoder decode("GB18030");
        const QString ch = decode(bytesOf(code));
        if (decode.hasError() || ch.isEmpty() || ch.contains(QChar::ReplacementCharacter))
            throw ConfigError{QStringLiteral("配置文件 config.ini 中的 \"%1\" 不是有效的编码。").arg(part)};
        out += ch;
    }
    return out;
}

QString ReadConfigValue(const QString& configFile, const QString& section, const QString& key, int bufferChars)
{
    const IniFile ini = IniFile::load(configFile);
    const QString raw = ini.value(IniEncode(section), IniEncode(key)).trimmed().left(bufferChars - 1);
    return IniDecode(raw);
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
