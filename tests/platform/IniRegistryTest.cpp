/*
 * Exercises three stores of named text: INI files, registry values kept in a file, and per-user
 * settings. Each test works in a temporary directory of its own, so nothing written by one is read
 * by another. The registry file and the QSettings path hold for the whole process, so a test
 * points them at its directory before the first read or write.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/UserSettings.h"

using namespace zcgl;

namespace {

// ASSERT_TRUE returns from this helper alone; after a failed open the calling test runs on without
// the file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(IniFile, ReadsWithoutRegardToCaseAndRoundTrips)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeFile(path, "; comment\r\n[Info]\r\nUnitCode = 110000\r\n单位=演示\r\n[other]\r\nx=1\r\n");
    IniFile ini = IniFile::load(path);
    EXPECT_EQ(ini.value("info", "unitcode"), "110000");
    EXPECT_EQ(ini.value("INFO", "单位"), "演示");
    EXPECT_FALSE(ini.contains("info", "x"));
    EXPECT_EQ(ini.value("none", "x", "d"), "d");

    // The key is spelled unlike the file's UnitCode, yet must replace that entry: after the reload
    // UnitCode reads 220000.
    ini.setValue("Info", "unitcode", "220000");
    ini.setValue("新节", "k", "v");
    ASSERT_TRUE(ini.save(path, IniFile::Encoding::Gb18030, true));
    const IniFile back = IniFile::load(path, IniFile::Encoding::Gb18030);
    EXPECT_EQ(back.value("info", "UnitCode"), "220000");
    EXPECT_EQ(back.value("新节", "k"), "v");
    EXPECT_EQ(back.sections(), (QStringList{"Info", "other", "新节"}));
    EXPECT_TRUE(IniFile::load(dir.filePath("missing.ini")).sections().isEmpty());
}

TEST(Registry, ReadsValuesByKindFromItsFile)
{
    QTemporaryDir dir;
    SetRegistryFile(dir.filePath("reg.ini"));
    writeFile(RegistryFile(), "[SOFTWARE\\zcgl\\资产管理]\nDATAfolder=/srv/数据\nCount=dword:0x10\nBlob=hex:0a,0b\n");
    const auto folder = ReadRegistryValue("software\\ZCGL\\资产管理", "datafolder");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->text, "/srv/数据");
    // The stored dword:0x10 comes back as decimal text, 16.
    EXPECT_EQ(ReadRegistryValue("SOFTWARE\\zcgl\\资产管理", "Count")->text, "16");
    EXPECT_EQ(ReadRegistryValue("SOFTWARE\\zcgl\\资产管理", "Blob")->kind, RegistryValue::Kind::Other);
    EXPECT_FALSE(ReadRegistryValue("SOFTWARE\\zcgl\\资产管理", "RUNDIR"));
    EXPECT_TRUE(WriteRegistryString("SOFTWARE\\zcgl\\资产管理", "RUNDIR", "/opt/zcgl"));
    EXPECT_EQ(ReadRegistryValue("SOFTWARE\\zcgl\\资产管理", "RUNDIR")->text, "/opt/zcgl");
    // Writing RUNDIR must leave the file's other values as they were.
    EXPECT_EQ(ReadRegistryValue("SOFTWARE\\zcgl\\资产管理", "DATAfolder")->text, "/srv/数据");
    SetRegistryFile(QString());
}

TEST(UserSettings, KeepsValuesPerApplicationSectionAndKey)
{
    QTemporaryDir dir;
    // setPath affects only QSettings objects made after it, so it comes before the first
    // GetSetting.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    EXPECT_EQ(GetSetting("zcgl", "log", "user", "none"), "none");
    SaveSetting("zcgl", "log", "user", " 张三 ");
    SaveSetting("Version1.0", "发送接收", "VORFReviceDir", "/tmp/收");
    EXPECT_EQ(GetSetting("zcgl", "log", "user"), " 张三 ");
    EXPECT_EQ(GetSetting("Version1.0", "发送接收", "VORFReviceDir"), "/tmp/收");
    EXPECT_EQ(GetSetting("other", "log", "user"), "");
    DeleteSetting("zcgl", "log", "user");
    EXPECT_EQ(GetSetting("zcgl", "log", "user"), "");
}

}  // namespace
