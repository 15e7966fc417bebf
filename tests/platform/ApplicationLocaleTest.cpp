#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
