/*
 * Stores small text settings per user in INI files, one for each application name. Each call opens
 * its own QSettings object, and section and key joined by a slash form the INI group and entry.
 */
#include "platform/UserSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace zcgl {

namespace {

QString keyOf(const QString& section, const QString& key) { return section + '/' + key; }

QSettings store(const QString& appName)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("zcgl"), appName);
}

}  // namespace

QString GetSetting(const QString& appName, const QString& section, const QString& key, const QString& fallback)
{
    return store(appName).value(keyOf(section, key), fallback).toString();
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value)
{
    auto s = store(appName);
    s.setValue(keyOf(section, key), value);
    // Writes the change to the file at once and takes in what other processes have written.
    s.sync();
}

void DeleteSetting(const QString& appName, const QString& section, const QString& key)
{
    auto s = store(appName);
    s.remove(keyOf(section, key));
    s.sync();
}

QString ProgramSettingsName()
{
    const QString exe = QCoreApplication::applicationFilePath();
    // Only the last suffix is dropped, so "zcgl.test.exe" gives "zcgl.test". Renaming the program
    // therefore gives it a different settings name.
    return exe.isEmpty() ? QStringLiteral("zcgl") : QFileInfo(exe).completeBaseName();
}

}  // namespace zcgl
