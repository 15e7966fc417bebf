// zcgl-setup: makes a data folder for the program, or adds an account set or a user to one.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "DataFolderSetup.h"
#include "platform/DbError.h"
#include "shell/StartUp.h"

using namespace zcgl;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zcgl-setup"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes a zcgl data folder (system database, demo user, demo account set),\n"
        "or adds an account set or a user to an existing folder. Writes config.ini\n"
        "beside the program when it is missing."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("the data folder"));
    const QCommandLineOption addCopy(QStringLiteral("add-copy"), QStringLiteral("add account set ID"), QStringLiteral("ID"));
    const QCommandLineOption copyName(QStringLiteral("copy-name"), QStringLiteral("name of the added account set"), QStringLiteral("NAME"));
    const QCommandLineOption year(QStringLiteral("year"), QStringLiteral("first year of the added account set"), QStringLiteral("YYYY"));
    const QCommandLineOption month(QStringLiteral("month"), QStringLiteral("first month of the added account set"), QStringLiteral("M"));
    const QCommandLineOption addUser(QStringLiteral("add-user"), QStringLiteral("add user ID"), QStringLiteral("ID"));
    const QCommandLineOption userName(QStringLiteral("user-name"), QStringLiteral("display name of the added user"), QStringLiteral("NAME"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("password of the added user"), QStringLiteral("TEXT"));
    const QCommandLineOption copies(QStringLiteral("copies"), QStringLiteral("account sets the added user may use, comma-separated (default 001)"), QStringLiteral("IDS"));
    parser.addOptions({addCopy, copyName, year, month, addUser, userName, password, copies});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString folder = QDir(parser.positionalArguments().first()).absolutePath();

    try {
        if (parser.isSet(addCopy)) {
            setup::CopySpec copy;
            copy.id = parser.value(addCopy);
            if (parser.isSet(copyName))
                copy.name = copy.unitName = parser.value(copyName);
            if (parser.isSet(year))
                copy.year = parser.value(year).toInt();
            if (parser.isSet(month))
                copy.month = parser.value(month).toInt();
            if (copy.year < 1900 || copy.month < 1 || copy.month > 12) {
                std::fprintf(stderr, "zcgl-setup: year or month out of range\n");
                return 2;
            }
            setup::AddCopy(folder, copy);
        }
        if (parser.isSet(addUser)) {
            const QStringList ids = parser.value(copies).isEmpty() ? QStringList{QStringLiteral("001")}
                                                                   : parser.value(copies).split(',');
            setup::AddUser(folder,
                           {parser.value(addUser), parser.value(userName), parser.value(password)}, ids);
        }
        if (!parser.isSet(addCopy) && !parser.isSet(addUser)) {
            if (QFileInfo::exists(QDir(folder).filePath(setup::SystemDbName))) {
                std::fprintf(stderr, "zcgl-setup: %s already holds a system database\n", qPrintable(folder));
                return 1;
            }
            setup::MakeDemoFolder(folder);
        }
        const QString programDir = QCoreApplication::applicationDirPath();
        if (!QFileInfo::exists(ConfigFilePath(programDir)) && !setup::WriteConfigIni(programDir)) {
            std::fprintf(stderr, "zcgl-setup: cannot write %s\n", qPrintable(ConfigFilePath(programDir)));
            return 1;
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "zcgl-setup: error %d: %s\n", e.number(), e.description().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
