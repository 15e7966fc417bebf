#pragma once
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "common/AccountSetFixture.h"
#include "print/frmCell.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"
#include "stats/StatTables.h"

namespace zcgl::test {

// Account set "001" signed in, its own unit set by each test; rows written directly.
class StatsFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        signIn();
        DataFolder = folder();
        own(QStringLiteral("110000"), QStringLiteral("北京工会（*）"), true);
    }

    // The account set's own unit, in the unit register too.
    void own(const QString& code, const QString& name, bool summarising)
    {
        OwnUnitCode = code;
        OwnUnitName = name;
        OwnIsTraUnit = summarising;
        exec("DELETE FROM UnitInfo WHERE IfSelf=1");
        unit(code, name, 0, 1);
    }
    static void unit(const QString& code, const QString& name, int level = 0, int self = 0)
    {
        exec("INSERT OR REPLACE INTO UnitInfo (UnitCode, Unitname, UnitLevel, IfSelf) VALUES (?,?,?,?)",
             {code, name, level, self});
    }

    // One row of a statistics table with the given figures, the rest 0.
    static void put(const stats::StatTable& t, const QString& code, const QString& ifSum, const QString& key,
                    int level, const QMap<QString, double>& figures, const QString& year = "2007",
                    const QString& name = QString())
    {
        QString cols = "TjYear,UnitCode,UnitName,IfSum,UnitLevel," + t.keyColumn, marks = "?,?,?,?,?,?";
        Params p{year, code, name.isEmpty() ? code : name, ifSum, level, key};
        for (auto it = figures.begin(); it != figures.end(); ++it) {
            cols += "," + it.key();
            marks += ",?";
            p << it.value();
        }
        exec("INSERT INTO " + t.name + " (" + cols + ") VALUES (" + marks + ")", p);
    }
    static double fig(const stats::StatTable& t, const QString& code, const QString& ifSum, const QString& key,
                      const QString& field, const QString& year = "2007")
    {
        const QVariant v = scalar("SELECT " + field + " FROM " + t.name + " WHERE UnitCode=? AND IfSum=? AND " +
                                      t.keyColumn + "=? AND TjYear=?",
                                  {code, ifSum, key, year});
        return v.isValid() ? v.toDouble() : -1;
    }
    // The named templates of the program, copied into a folder of the test's own that the
    // report-cell forms read from until the test ends.
    void useTemplates(const QStringList& names)
    {
        const QString from = qEnvironmentVariable("ZCGL_SOURCE_DIR") + QStringLiteral("/resources/templates/模板");
        for (const QString& name : names)
            QFile::copy(from + u'/' + name, templates_.filePath(name));
        SetCellTemplateFolder(templates_.path());
    }
    void TearDown() override
    {
        SetCellTemplateFolder(QString());
        AccountSetFixture::TearDown();
    }
    QString templatePath(const QString& name) const { return templates_.filePath(name); }

    static int count(const QString& table, const QString& where = "1")
    {
        return scalar("SELECT count(*) FROM " + table + " WHERE " + where).toInt();
    }

private:
    QTemporaryDir templates_;
};

}  // namespace zcgl::test
