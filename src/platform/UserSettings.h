#pragma once
#include <QString>

namespace zcgl {

// The per-user settings store, by application name, section and key, kept in the user's
// configuration folder (zcgl/<application>.ini).
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& fallback = QString());
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& appName, const QString& section, const QString& key);

// The application name the program keeps its settings under: its file name.
QString ProgramSettingsName();

}  // namespace zcgl
