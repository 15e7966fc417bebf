#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DataFolderSetup.h"
#include "platform/CellWorkbook.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"
#include "support/TestDataFolder.h"
#include "unitreports/CardPackage.h"
#include "unitreports/ZcqkbBook.h"

namespace zcgl::test {

// A signed-in account set whose own unit is a city (level 2) summing its units, with the
// delivered workbook template in the data folder's mod.
class ZcqkbFixture : public TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        signIn();
        DataFolder = folder();
        setOwn(QStringLiteral("330100"), QStringLiteral("杭州市总工会"));
        OwnIsTraUnit = true;
        CopyName = QStringLiteral("杭州市总工会帐套");
        setup::InstallWorkbookTemplates(folder());
    }
    static void setOwn(const QString& code, const QString& name)
    {
        OwnUnitCode = code;
        OwnUnitName = name;
    }
    // A workbook of the template's shape saved as the key's file of the year, with the
    // given figure in column `col`, row `row` of every table sheet.
    static void saveBook(const QString& year, const QString& key, int col, int row, double value,
                         bool keepAudit = false)
    {
        CellWorkbook book;
        EXPECT_EQ(book.Open(ZcqkbTemplatePath()), 1);
        if (!keepAudit)
            book.DeleteSheet(AuditSheet, 1);
        for (int s = 1; s <= 11; ++s)
            book.SetCellDouble(col, row, s, value);
        MakeZcqkbYearFolder(year);
        book.Save(ZcqkbBookPath(year, key));
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A card list of one card named `text`, as another unit's program writes it.
    static QByteArray cardListOf(const QString& text)
    {
        QTemporaryDir dir;
        CardListRow row(CardListCols);
        row[CardNo] = QStringLiteral("0001");
        row[CardName] = text;
        EXPECT_TRUE(WriteCardList(dir.filePath(QStringLiteral("list.cll")), {row}));
        return bytesOf(dir.filePath(QStringLiteral("list.cll")));
    }
};

}  // namespace zcgl::test
