/*
 * Covers what runs before login: encoded config values, registry reads, folder paths, opening the
 * system database, the splash window and the check for a second copy. Order matters:
 * ReadRegKeyPath sets RegKeyPath, ReadFolders uses that key to work out DataFolder and SysDbFile,
 * and OpenSysDb opens that file and settles RunDir and the help paths. All of these are globals,
 * so the fixture points the registry at a file in a temporary folder and closes the connection
 * after each case.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "DataFolderSetup.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "shell/ConfigIni.h"
#include "shell/DataAccess.h"
#include "shell/RegValue.h"
#include "shell/StartUp.h"
#include "shell/frmlogo.h"
#include "support/ScriptedDialogs.h"

using namespace zcgl;

namespace {

const QString Key = QStringLiteral("SOFTWARE\\zcgl\\资产管理");

// Each test gets its own folder and registry file, so values written by one case cannot reach
// another.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetRegistryFile(dir.filePath("registry.ini"));
        RegKeyPath = Key;
    }
    void TearDown() override
    {
        // The connection is dropped here because the temporary folder, a member, is removed
        // afterwards when the fixture is destroyed.
        SysConn.reset();
        SetRegistryFile(QString());
    }
    void setRegistry(const QString& name, const QString& value) { WriteRegistryString(Key, name, value); }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        // A failed ASSERT leaves just this helper, not the calling test. The bytes reach the disk
        // when the file object goes out of scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
};

TEST(ConfigIni, EncodesEachCharacterAsANumberAndABlank)
{
    const QString dz = IniEncode("dz");
    EXPECT_EQ(dz.count(' '), 2);
    EXPECT_TRUE(dz.endsWith(' '));
    // The trailing blank is cut off before decoding; each remaining blank separates two numbers.
    EXPECT_EQ(IniDecode(dz.chopped(1)), "dz");
    EXPECT_NE(dz, QString("%1 %2 ").arg(int('d')).arg(int('z'))) << "codes are substituted";
    EXPECT_EQ(IniDecode(""), "");
    // The last text starts with a character outside the 16-bit range, which QString stores as two
    // units, so the round trip must keep the pair together.
    for (const QString& text : {QStringLiteral("\\SOFTWARE\\zcgl\\资产管理"), QStringLiteral("1.0"),
                                QStringLiteral("单位版 2024 (试用)"), QStringLiteral("𠀀a")})
        EXPECT_EQ(IniDecode(IniEncode(text)), text);
    const QStringList parts = IniEncode("资").split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(parts.size(), 1) << "a two-byte character is one number";
    EXPECT_EQ(IniDecode("0" + parts[0]), "资") << "a leading zero is still a plain number";
    EXPECT_THROW(IniDecode("12 ab 7"), ConfigError);
}

TEST(ConfigIni, OnlyPlainNumbersOfOneCharacterDecode)
{
    const QString a = IniEncode("a").trimmed();
    const QString zi = IniEncode("资").trimmed();
    // The product plus 12345, reduced to its low 16 bits, is 61799. It looks like a proper number
    // but stands for two characters, so it must be refused.
    const QString twoOneByteChars = QString::number((0x4142u * 40503u + 12345u) & 0xffff);   // the bytes of "AB"
    // Most of these are forms a lenient number parser would accept: special values, exponents,
    // signs, hex, fractions and non-Latin digits. 4294967296 is 2 to the 32nd and would wrap to 0
    // in 32 bits; the twenty nines exceed 64 bits. 12345 is what the formula above gives for a
    // character code of 0.
    const QStringList refused{"nan", "inf", "1e3", "+5", "-0", "0x41", a + ".0", zi + ".4", "12345",
                              "4294967296", "99999999999999999999", "١٢", twoOneByteChars};
    for (const QString& part : refused) {
        SCOPED_TRACE(part.toStdString());
        // The bad part follows a good one, so a single bad number must spoil the whole text rather
        // than yield a shortened result.
        EXPECT_THROW(IniDecode(a + " " + part), ConfigError);
    }
}

TEST_F(StartUp, ConfigValuesAreReadEncodedAndCutAtTheBuffer)
{
    const QString config = ConfigFilePath(dir.path());
    EXPECT_EQ(ReadConfigValue(config, "dz", "Verno"), "") << "no file";
    ASSERT_TRUE(WriteConfigValues(config, "dz", {{"Verno", "2.5"}, {"VerInfo", QString(120, 'x')}}));
    EXPECT_EQ(ReadConfigValue(config, "dz", "Verno"), "2.5");
    EXPECT_EQ(ReadConfigValue(config, "dz", "gREGKEYQZ"), "");
    // Section and key names are stored encoded as well, so a raw lookup must encode both.
    const QString raw = IniFile::load(config).value(IniEncode("dz"), IniEncode("VerInfo"));
    // Guards the test itself: unless the stored text is longer than the buffer, nothing below
    // would be cut.
    ASSERT_GT(raw.size(), 249);
    // Cut to the whole characters whose numbers fit the buffer.
    const QString cut = ReadConfigValue(config, "dz", "VerInfo");
    // A number cut in the middle would decode to another character or throw, so the result must
    // consist of x alone.
    EXPECT_EQ(cut, QString(cut.size(), 'x'));
    EXPECT_LE(IniEncode(cut).trimmed().size(), 249);
    // Together with the line above this pins the longest fitting prefix: the cut text fits in 249
    // places and one more character would not.
    EXPECT_GT(IniEncode(cut + 'x').trimmed().size(), 249);

    ASSERT_TRUE(setup::WriteConfigIni(dir.path()));
    ReadRegKeyPath(dir.path());
    EXPECT_EQ(RegKeyPath, setup::RegistryKeyPath) << "first character dropped";
}

TEST(RegValue, KeyPathChecks)
{
    // An empty path is accepted; a leading, trailing or doubled backslash is not.
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {"SOFTWARE\\zcgl", true}, {"\\SOFTWARE", false}, {"SOFTWARE\\", false}, {"SOFTWARE\\\\zcgl", false},
    };
    for (const auto& [path, valid] : cases)
        EXPECT_EQ(IsValidKeyPath(path), valid) << path;
}

TEST_F(StartUp, RegistryValuesByKind)
{
    // Replaces the whole registry file with one value of each kind. Long has 1024 characters and
    // Just 1023, one on each side of the limit.
    writeFile("registry.ini", QStringLiteral("[%1]\nOne=dword:1\nPath=%%SystemRoot%%\nExpand=hex(2):25,00\nLong=%2\nJust=%3\n")
                                  .arg(Key, QString(1024, 'a'), QString(1023, 'b')).toUtf8());
    QString out = "kept";
    EXPECT_TRUE(GetRegValue(RegRoot::LocalMachine, Key, "One", out));
    EXPECT_EQ(out, "1");
    // An expandable value is read successfully but gives an empty text, which differs from a
    // failed read.
    EXPECT_TRUE(GetRegValue(RegRoot::LocalMachine, Key, "Expand", out));
    EXPECT_EQ(out, "");
    out = "kept";
    EXPECT_FALSE(GetRegValue(RegRoot::LocalMachine, Key, "Long", out));
    EXPECT_FALSE(GetRegValue(RegRoot::LocalMachine, Key, "Missing", out));
    EXPECT_FALSE(GetRegValue(RegRoot::LocalMachine, Key + "\\", "One", out));
    // The three failures, a value too long, a missing name and a key ending in a backslash, must
    // all leave the caller's text untouched.
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(GetRegValue(RegRoot::LocalMachine, Key, "Just", out));
    EXPECT_EQ(out.size(), 1023);
    // A nonzero code throws and zero passes.
    EXPECT_THROW(RegCheck(2), DbError);
    EXPECT_NO_THROW(RegCheck(0));
}

TEST_F(StartUp, FolderDefaultsAndTrims)
{
    const QString prog = "/opt/zcgl";
    struct Case {
        QString dataFolder;   // null: not in the registry
        QString runDir;
        QString expectData, expectSysDb, expectRun, expectHelp;
    };
    // Row one uses the defaults. Row two loses the blanks around the data folder and one slash
    // from the run folder. Row three keeps the data folder's slash without doubling it in the
    // database path, and of two slashes after the run folder just one goes. Row four has an empty
    // data folder value, which is used as it stands instead of the default.
    const Case cases[] = {
        {{}, {}, "/opt/zcgl/data", "/opt/zcgl/data/QQzSYS.mda", "/opt/zcgl", "/opt/zcgl/VorF32.chm"},
        {" /srv/zc/data ", "/srv/prog/", "/srv/zc/data", "/srv/zc/data/QQzSYS.mda", "/srv/prog", "/srv/prog/VorF32.chm"},
        {"/srv/zc/", "/srv/prog//", "/srv/zc/", "/srv/zc/QQzSYS.mda", "/srv/prog/", "/srv/prog//VorF32.chm"},
        {"", {}, "", "/QQzSYS.mda", "/opt/zcgl", "/opt/zcgl/VorF32.chm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectSysDb.toStdString());
        // Clears the values of the previous case; otherwise a null entry would pick up the old
        // setting instead of the default.
        QFile::remove(RegistryFile());
        if (!c.dataFolder.isNull())
            setRegistry("DATAfolder", c.dataFolder);
        if (!c.runDir.isNull())
            setRegistry("RUNDIR", c.runDir);
        ReadFolders(prog);
        EXPECT_EQ(DataFolder, c.expectData);
        EXPECT_EQ(SysDbFile, c.expectSysDb);
        // Opening fails here (no such file); the folders settle only on success, so
        // point the system database at a real one to see RunDir's trim.
        setup::CreateSystemDatabase(dir.filePath("s.mda"));
        SysDbFile = dir.filePath("s.mda");
        // RunDir and both help paths are checked after this call because a successful open is what
        // settles them.
        ASSERT_TRUE(OpenSysDb());
        EXPECT_EQ(RunDir, c.expectRun);
        EXPECT_EQ(HelpFile, c.expectHelp);
        EXPECT_EQ(AccRuleHelpFile, c.expectRun + "/会计制度.chm");
        // The connection is released before its file is removed, and the next case creates a fresh
        // one.
        SysConn.reset();
        QFile::remove(dir.filePath("s.mda"));
    }
    // An explicit system file overrides the path built from the data folder.
    setRegistry("SYSTEMFILE", "/elsewhere/sys.mda");
    ReadFolders(prog);
    EXPECT_EQ(SysDbFile, "/elsewhere/sys.mda");
}

TEST_F(StartUp, OpenSysDbFailuresShowTheirMessageAndEnd)
{
    // The damaged files differ in kind: bytes that are no database, an empty file, a system
    // database without its users table, and a sound database with unrelated contents.
    writeFile("junk.mda", QByteArray(2048, 'j'));
    writeFile("empty.mda", QByteArray());
    setup::CreateSystemDatabase(dir.filePath("nousers.mda"));
    Connection::open(dir.filePath("nousers.mda"))->Execute("DROP TABLE sysusers");
    Connection::open(dir.filePath("other.mda"), Connection::Mode::CreateIfMissing)->Execute("CREATE TABLE t (a)");
    // A missing file in an existing folder is reported as not openable, while a missing folder
    // points to the configuration instead.
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {dir.filePath("none.mda"), "不能打开数据库\n"},
        {dir.filePath("no/such/folder/QQzSYS.mda"), "系统配置文件有误, 请检查!"},
        {dir.filePath("junk.mda"), "系统数据库被破坏, 请与供应商联系!"},
        {dir.filePath("empty.mda"), "系统数据库被破坏, 请与供应商联系!"},
        {dir.filePath("nousers.mda"), "系统数据库被破坏, 请与供应商联系!"},
        {dir.filePath("other.mda"), "系统数据库被破坏, 请与供应商联系!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // A new script for each case, so last() cannot return a box left by an earlier one.
        test::ScriptedDialogs dialogs;
        dialogs.answer(vbOK);
        SysDbFile = c.file;
        EXPECT_FALSE(OpenSysDb());
        // Compares the beginning alone, because the first message goes on after its line break.
        EXPECT_TRUE(dialogs.last().text.startsWith(c.message)) << dialogs.last().text.toStdString();
        EXPECT_EQ(dialogs.last().title, "错误信息");
        EXPECT_EQ(dialogs.last().icon, vbExclamation);
        EXPECT_EQ(dialogs.last().buttons, vbOKOnly);
        // Either no connection object or a closed one is acceptable after a failure.
        EXPECT_FALSE(SysConn && SysConn->isOpen());
    }
}

// Without a key path from config.ini the defaults apply: the data folder beside the program.
// Where that holds no system database, start-up refuses naming the file, the folder it looked
// in and the command that writes it; a config.ini that gives the key path leaves the message
// as it was.
TEST_F(StartUp, AConfigIniThatGivesNoKeyPathIsNamedWhenTheSystemDatabaseIsNotFound)
{
    const QString prog = dir.filePath("prog");
    const QString config = ConfigFilePath(prog);
    // The places are the reason, the program folder and the config path; the folder appears twice.
    const QString refusal = QStringLiteral("系统配置文件有误, 请检查!\n%1\n程序在它自己的文件夹 %2 中找这个文件：%3。\n"
                                           "在这台工作站上运行 %2/zcgl-setup 数据文件夹 --workstation --registry 生成它"
                                           "（数据文件夹是存放 QQzSYS.mda 的共用文件夹）。");
    const struct {
        const char* name;
        // The steps run inside the loop, after the folder has been recreated; run while the table
        // is built, their files would be wiped. The second puts a folder where config.ini belongs,
        // so it exists but cannot be read as a file.
        std::function<void()> make;
        QString message;
    } cases[] = {
        {"missing", [] {}, refusal.arg(QStringLiteral("找不到配置文件 config.ini。"), prog, config)},
        {"a folder", [&] { QDir().mkpath(config); }, refusal.arg(QStringLiteral("配置文件 config.ini 不能读取。"), prog, config)},
        {"without the key", [&] { WriteConfigValues(config, "dz", {{"Verno", "1.0"}}); },
         refusal.arg(QStringLiteral("配置文件 config.ini 中没有本程序的注册表键。"), prog, config)},
        {"as the setup tool writes it", [&] { setup::WriteConfigIni(prog); }, "系统配置文件有误, 请检查!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(prog).removeRecursively();
        QDir().mkpath(prog);
        c.make();
        // Must precede ReadFolders, which reads the registry under the key path set here.
        ReadRegKeyPath(prog);
        ReadFolders(prog);
        // The same in all four cases, since the registry file holds no folder values; just the
        // message differs.
        EXPECT_EQ(SysDbFile, prog + "/data/QQzSYS.mda");
        test::ScriptedDialogs dialogs;
        dialogs.answer(vbOK);
        EXPECT_FALSE(OpenSysDb());
        EXPECT_EQ(dialogs.last().text, c.message);
    }

    // The data folder beside the program serves without config.ini.
    QDir(prog).removeRecursively();
    QDir().mkpath(prog + "/data");
    setup::CreateSystemDatabase(prog + "/data/QQzSYS.mda");
    ReadRegKeyPath(prog);
    ReadFolders(prog);
    EXPECT_TRUE(OpenSysDb());
}

TEST_F(StartUp, SplashShowsItsPictureAndClosesOnATypedKey)
{
    // Without a config file the version stays empty and the bare word remains.
    frmlogo bare(ConfigFilePath(dir.path()));
    EXPECT_EQ(AppVerName, "Version");
    WriteConfigValues(ConfigFilePath(dir.path()), "dz", {{"Verno", "3.2"}});
    frmlogo splash(ConfigFilePath(dir.path()));
    EXPECT_EQ(splash.LblVerNo->text(), "Version3.2");
    EXPECT_EQ(AppVerName, "Version3.2");
    // isVisibleTo asks whether the label would show if the splash did; isVisible would be false
    // here in any case, as the splash is not shown yet.
    EXPECT_FALSE(splash.LblVerNo->isVisibleTo(&splash));
    EXPECT_FALSE(splash.Timer1->isActive());
    EXPECT_EQ(splash.size(), frmlogo::Picture().size());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);

    splash.show();
    // A click must not close the splash; it stays until a key that produces text is pressed, which
    // F1 is not and A is.
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.Timer1->interval(), 0);
    QTest::keyClick(&splash, Qt::Key_F1);
    EXPECT_TRUE(splash.isVisible()) << "a function key types nothing";
    QTest::keyClick(&splash, Qt::Key_A);
    EXPECT_FALSE(splash.isVisible());

    WriteConfigValues(ConfigFilePath(dir.path()), "dz", {{"Verno", "x"}});
    // WriteConfigValues encodes what it is given, so the damaged value has to be placed in the
    // file directly. Its second part is no number, and the constructor lets the resulting error
    // through.
    IniFile ini = IniFile::load(ConfigFilePath(dir.path()));
    ini.setValue(IniEncode("dz"), IniEncode("Verno"), "12 oops");
    ini.save(ConfigFilePath(dir.path()));
    EXPECT_THROW(frmlogo broken(ConfigFilePath(dir.path())), ConfigError);
}

TEST(SingleInstance, SecondCopyRaisesTheLoginWindowOfTheFirst)
{
    // The process id keeps the name apart from other test runs at the same time.
    const QString name = QStringLiteral("zcgl-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    // This call also claims the name, so it must come before the second copy asks.
    ASSERT_FALSE(first.anotherIsRunning(LoginWindowTitle));
    // The spy is attached before the second copy starts, or the request could be missed.
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    SingleInstance second(name);
    EXPECT_TRUE(second.anotherIsRunning(LoginWindowTitle));
    // The request arrives through the event loop, so the test waits up to two seconds for it; its
    // argument is the title the second copy passed.
    EXPECT_TRUE(raised.wait(2000));
    ASSERT_EQ(raised.size(), 1);
    EXPECT_EQ(raised.first().first().toString(), LoginWindowTitle);
}

}  // namespace
