#pragma once
#include <QString>

namespace zcgl {

// config.ini beside the program hides its section names, key names and values: each
// character becomes one decimal number and a blank. The number is the character's code
// in the GB18030 code page (a two-byte character as one number) put through a fixed
// one-to-one substitution, so the file is not readable at a glance.
QString IniEncode(const QString& text);
// Throws ConfigError when a part is not a number or names no character.
QString IniDecode(const QString& text);

struct ConfigError {
    QString message;
};

// Reads an encoded key of config.ini as the profile reader does: blanks around the value
// stripped, at most bufferChars - 1 characters kept (whole numbers only), then decoded.
// A missing file or key gives the fallback, before decoding.
QString ReadConfigValue(const QString& configFile, const QString& section, const QString& key,
                        int bufferChars = 250);
// Writes the entries the installation provides; the setup tool uses it.
bool WriteConfigValues(const QString& configFile, const QString& section,
                       const QList<std::pair<QString, QString>>& entries);

}  // namespace zcgl
