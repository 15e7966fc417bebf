#pragma once
#include <QString>
#include <optional>

namespace zcgl {

// The machine-wide registry stands in as an INI file of the system scope: one section per
// key path under the local machine hive ("[SOFTWARE\zcgl\资产管理]"), one line per value.
// A value is a string ("name=text"), a number ("name=dword:123") or of another kind
// ("name=hex:0a,0b", "name=hex(2):25,00"), which reads as the empty text.
// The file is $ZCGL_REGISTRY when set, else zcgl/registry.ini in the system
// configuration folder (/etc/xdg on Linux); tests redirect it with SetRegistryFile.
QString RegistryFile();
void SetRegistryFile(const QString& path);

struct RegistryValue {
    enum class Kind { String, Number, Other };
    Kind kind = Kind::String;
    QString text;   // strings as written, numbers as decimal text, other kinds empty
};

std::optional<RegistryValue> ReadRegistryValue(const QString& keyPath, const QString& valueName);
// Writes a string value (the setup tool records the folders this way).
bool WriteRegistryString(const QString& keyPath, const QString& valueName, const QString& value);

}  // namespace zcgl
