#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <langinfo.h>

#include "platform/Application.h"

using zcgl::ChooseLocale;
using zcgl::LocaleChoice;

namespace {

// Chinese wherever the C library has it; elsewhere a UTF-8 locale that exists: the user's own
// when it is one, else C.UTF-8.
TEST(ApplicationLocale, ChineseWhereInstalledElseAUtf8LocaleThatExists)
{
    const QList<QByteArray> chineseToo{"C", "C.UTF-8", "POSIX", "zh_CN.UTF-8", "en_GB.UTF-8"};
    const QList<QByteArray> fresh{"C", "C.UTF-8", "POSIX", "en_GB.UTF-8", "en_GB.utf8@euro", "en_GB.ISO-8859-1"};
    const LocaleChoice chinese{"zh_CN.UTF-8", "zh_CN"}, users{}, cUtf8{"C.UTF-8", {}};
    const struct {
        const QList<QByteArray>* installed;
        const char* users;
        LocaleChoice chosen;
    } cases[] = {
        {&chineseToo, "en_GB.UTF-8", chinese},
        {&chineseToo, "", chinese},
        {&fresh, "en_GB.UTF-8", users},
        {&fresh, "en_GB.utf8@euro", users},
        {&fresh, "C.UTF-8", users},
        {&fresh, "zh_CN.UTF-8", cUtf8},        // named, but not there
        {&fresh, "en_GB.ISO-8859-1", cUtf8},   // there, but not UTF-8
        {&fresh, "C", cUtf8},
        {&fresh, "", cUtf8},
        {&fresh, "UTF-8", cUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.users);
        const auto accepted = [&](const QByteArray& name) { return c.installed->contains(name); };
        EXPECT_EQ(ChooseLocale(accepted, c.users), c.chosen);
    }
}

// Under the program's application object the C library runs in UTF-8, and a program started
// from it finds every locale it is given.
TEST(ApplicationLocale, TheCLibraryRunsInUtf8AndStartedProgramsFindTheirLocale)
{
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    const QString locale = QStandardPaths::findExecutable(QStringLiteral("locale"));
    ASSERT_FALSE(locale.isEmpty());
    QProcess started;
    started.start(locale, {});
    ASSERT_TRUE(started.waitForFinished(-1));
    EXPECT_EQ(started.readAllStandardError(), QByteArray());
    EXPECT_EQ(started.exitCode(), 0);
}

// The file dialog's list under the program's application object: whatever locale the system
// has, a file's size and date are written as in China.
TEST(ApplicationLocale, TheFileListWritesSizesAndDatesInChinese)
{
    const QLocale china(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(655, 'x'));
    file.close();

    QFileSystemModel model;
    QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
    model.setRootPath(dir.path());
    ASSERT_TRUE(loaded.wait(5000));
    const QModelIndex name = model.index(file.fileName());
    ASSERT_TRUE(name.isValid());
    EXPECT_EQ(model.data(name.siblingAtColumn(1)).toString(), china.formattedDataSize(655));
    EXPECT_TRUE(model.data(name.siblingAtColumn(1)).toString().contains(QStringLiteral("字节")));
    EXPECT_EQ(model.data(name.siblingAtColumn(3)).toString(),
              china.toString(model.lastModified(name), QLocale::ShortFormat));
}

}  // namespace
