/*
 * Keeps named values in an INI file that takes the registry's place. Each call works out the path
 * and loads the file again, so a redirected path or an outside change counts from the next call. A
 * read tells numbers and other kinds from plain strings by the prefix of the raw text; a write
 * changes one value in the loaded copy and saves it back.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/IniFile.h"

namespace zcgl {

namespace {

QString& overridePath()
{
    static QString path;
    return path;
}

}  // namespace

QString RegistryFile()
{
    if (!overridePath().isEmpty())
        return overridePath();
    const QString env = qEnvironmentVariable("ZCGL_REGISTRY");
    if (!env.isEmpty())
        return env;
    // The list runs from the user's own folder to the system's, so the last entry is the
    // machine-wide one. A single entry would be the user's, hence the fixed path.
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString base = dirs.size() > 1 ? dirs.last() : QStringLiteral("/etc/xdg");
    return base + QStringLiteral("/zcgl/registry.ini");
}

void SetRegistryFile(const QString& path) { overridePath() = path; }

std::optional<RegistryValue> ReadRegistryValue(const QString& keyPath, const QString& valueName)
{
    const IniFile ini = IniFile::load(RegistryFile());
    if (!ini.contains(keyPath, valueName))
        return std::nullopt;
    const QString raw = ini.value(keyPath, valueName);
    if (raw.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        // Base 0 takes the base from the prefix: "dword:0x10" gives "16". Text that does not parse
        // falls through and is returned as a string, prefix included.
        const qlonglong n = raw.mid(6).trimmed().toLongLong(&ok, 0);
        if (ok)
            return RegistryValue{RegistryValue::Kind::Number, QString::number(n)};
    }
    static const QRegularExpression otherKind(QStringLiteral("^hex(\\(\\d+\\))?:"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (otherKind.match(raw).hasMatch())
        return RegistryValue{RegistryValue::Kind::Other, QString()};
    return RegistryValue{RegistryValue::Kind::String, raw};
}

bool WriteRegistryString(const QString& keyPath, const QString& valueName, const QString& value)
{
    const QString file = RegistryFile();
    // The folder may not exist before the first write.
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniFile ini = IniFile::load(file);
    ini.setValue(keyPath, valueName, value);
    return ini.save(file);
}

}  // namespace zcgl
