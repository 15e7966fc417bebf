// zcgl-setup: makes a data folder for the program, or adds an account set or a user to one.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "DataFolderSetup.h"
#include "DemoFolder.h"
#include "platform/DbError.h"
#include "shell/StartUp.h"

using namespace zcgl;

namespace {

void say(const QString& line) { std::printf("%s\n", line.toLocal8Bit().constData()); }

}  // namespace

int main(int argc, char** argv)
{
    // The worked example runs the program's routines, which need a GUI application; it
    // shows no window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zcgl-setup"));
    // Settings the routines write belong to no user of the program.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes a zcgl data folder: the system database, the demo user, the demo unit's\n"
        "account set with a worked example of two closed months and a member unit's\n"
        "account set. Or adds an account set (with the standard change ways and usage\n"
        "states) or a user to an existing folder. Writes config.ini beside the program\n"
        "when it is missing, and says what it made."));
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
            copy.standardLists = true;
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
            say(QStringLiteral("zcgl-setup: added account set %1 %2 to %3, with the standard change ways and "
                               "usage states; its books start in %4-%5")
                    .arg(copy.id, copy.name, QDir::toNativeSeparators(folder))
                    .arg(copy.year)
                    .arg(copy.month, 2, 10, QLatin1Char('0')));
        }
        if (parser.isSet(addUser)) {
            const QStringList ids = parser.value(copies).isEmpty() ? QStringList{QStringLiteral("001")}
                                                                   : parser.value(copies).split(',');
            setup::AddUser(folder,
                           {parser.value(addUser), parser.value(userName), parser.value(password)}, ids);
            say(QStringLiteral("zcgl-setup: added user %1 to %2, with every right on %3")
                    .arg(parser.value(addUser), QDir::toNativeSeparators(folder), ids.join(QStringLiteral(", "))));
        }
        if (!parser.isSet(addCopy) && !parser.isSet(addUser)) {
            if (QFileInfo::exists(QDir(folder).filePath(setup::SystemDbName))) {
                std::fprintf(stderr, "zcgl-setup: %s already holds a system database\n", qPrintable(folder));
                return 1;
            }
            say(QStringLiteral("zcgl-setup: made the data folder %1:").arg(QDir::toNativeSeparators(folder)));
            for (const QString& line : setup::MakeDemoFolder(folder))
                say(line);
        }
        const QString programDir = QCoreApplication::applicationDirPath();
        if (!QFileInfo::exists(ConfigFilePath(programDir))) {
            if (!setup::WriteConfigIni(programDir)) {
                std::fprintf(stderr, "zcgl-setup: cannot write %s\n", qPrintable(ConfigFilePath(programDir)));
                return 1;
            }
            say(QStringLiteral("zcgl-setup: wrote %1").arg(QDir::toNativeSeparators(ConfigFilePath(programDir))));
        }
    } catch (const DbError& e) {
        // Number 0: a step of the worked example that the program itself refused.
        const QByteArray why = e.description().toLocal8Bit();
        if (e.number() == 0)
            std::fprintf(stderr, "zcgl-setup: %s\n", why.constData());
        else
            std::fprintf(stderr, "zcgl-setup: error %d: %s\n", e.number(), why.constData());
        return 1;
    }
    return 0;
}
