#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BooksSetUp.h"
#include "ZcqkbFixture.h"
#include "common/CodeLevels.h"
#include "print/frmCell.h"
#include "shell/StartUp.h"
#include "unitreports/UnitRepFiles.h"

namespace zcgl::test {

// The workbook fixture's city unit with the change report template and its backup in a
// templates folder of the test's own, first-level classes of three characters.
class UnitRepFixture : public ZcqkbFixture {
protected:
    void SetUp() override
    {
        ZcqkbFixture::SetUp();
        ClassCodeLens = {6, 3, 2, 2, 2, 2, 2};
        const QString from = qEnvironmentVariable("ZCGL_SOURCE_DIR") + QStringLiteral("/resources/templates/模板/");
        QDir(templates_.path()).mkpath(QStringLiteral("back"));
        for (const QString& name : {QStringLiteral("增减变动情况表.cll"), QStringLiteral("back/增减变动情况表.cll")})
            QFile::copy(from + name, templates_.filePath(name));
        SetCellTemplateFolder(templates_.path());
    }
    void TearDown() override
    {
        SetCellTemplateFolder(QString());
        frmCell::DropDefault();
        ZcqkbFixture::TearDown();
    }
    // The test's own rows, set up around the program: the books' tables too.
    static void exec(const QString& sql)
    {
        const BooksSetUp setUp;
        DataConn->ExecuteScript(sql);
    }
    static void addUnit(const QString& code, const QString& name, int level = 2)
    {
        DataExecute(QStringLiteral("insert or ignore into UnitInfo (UnitCode, Unitname, UnitLevel) values (?, ?, ?)"), {code, name, level});
    }

    static RepHeader head(const QString& name, const QDate& date, const QString& number)
    {
        RepHeader h;
        h.unitName = name;
        h.date = date;
        h.number = number;
        return h;
    }

    QTemporaryDir templates_;
};

}  // namespace zcgl::test
