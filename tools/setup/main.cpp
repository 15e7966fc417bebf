// zcgl-setup: makes a data folder for the program, or adds an account set or a user to one.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "DataFolderSetup.h"
#include "DemoFolder.h"
#include "platform/DbError.h"
#include "shell/StartUp.h"

using namespace zcgl;

namespace {

void say(const QString& line) { std::printf("%s\n", line.toLocal8Bit().constData()); }

// Whoever the usage log shows signed in is named before anything is written. A window left
// open by a program that was cut off stays in the log, so the administrator may always go on:
// with --even-if-signed-in, or with a yes when asked at a terminal.
bool mayWrite(const QString& folder, bool evenIfSignedIn)
{
    const QStringList signedIn = setup::SignedIn(folder);
    if (signedIn.isEmpty())
        return true;
    say(QStringLiteral("zcgl-setup: signed in per the usage log of %1:").arg(QDir::toNativeSeparators(folder)));
    for (const QString& line : signedIn)
        say(QStringLiteral("  ") + line);
    if (evenIfSignedIn)
        return true;
    if (isatty(STDIN_FILENO)) {
        std::printf("Write all the same (only when the program is closed on every workstation)? [y/N] ");
        std::fflush(stdout);
        char answer[16] = {};
        if (std::fgets(answer, sizeof answer, stdin) && (answer[0] == 'y' || answer[0] == 'Y'))
            return true;
    }
    std::fflush(stdout);
    std::fprintf(stderr, "zcgl-setup: nothing written; once everyone has exited the program, run again (add "
                         "--even-if-signed-in when a line above is left from a workstation whose program was cut off)\n");
    return false;
}

QStringList copyIds(const QString& listed)
{
    return listed.isEmpty() ? QStringList{QStringLiteral("001")} : listed.split(',');
}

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
        "account set. Or, in an existing folder, adds an account set (with the standard\n"
        "change ways and usage states, its own unit code, and every right for the users\n"
        "named with --for, else for every user who holds every right on some account\n"
        "set), adds a user, gives a user every right on account sets (--grant) or\n"
        "removes a user. Before it writes into an existing folder it names whoever the\n"
        "usage log shows signed in, and goes on only when told to (--who lists them).\n"
        "Writes config.ini beside the program when it is missing, and says what it made."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("the data folder"));
    const QCommandLineOption addCopy(QStringLiteral("add-copy"), QStringLiteral("add account set ID"), QStringLiteral("ID"));
    const QCommandLineOption copyName(QStringLiteral("copy-name"), QStringLiteral("name of the added account set"), QStringLiteral("NAME"));
    const QCommandLineOption year(QStringLiteral("year"), QStringLiteral("first year of the added account set"), QStringLiteral("YYYY"));
    const QCommandLineOption month(QStringLiteral("month"), QStringLiteral("first month of the added account set"), QStringLiteral("M"));
    const QCommandLineOption addUser(QStringLiteral("add-user"), QStringLiteral("add user ID"), QStringLiteral("ID"));
    const QCommandLineOption userName(QStringLiteral("user-name"), QStringLiteral("display name of the added user"), QStringLiteral("NAME"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("password of the added user"), QStringLiteral("TEXT"));
    const QCommandLineOption unitCode(QStringLiteral("unit-code"), QStringLiteral("own unit code of the added account set (default: a region code no account set of the folder has)"), QStringLiteral("CODE"));
    const QCommandLineOption forUsers(QStringLiteral("for"), QStringLiteral("users who get every right on the added account set, comma-separated (default: every user who holds every right on some account set)"), QStringLiteral("USERS"));
    const QCommandLineOption grant(QStringLiteral("grant"), QStringLiteral("give existing user ID every right on the account sets of --copies"), QStringLiteral("ID"));
    const QCommandLineOption removeUser(QStringLiteral("remove-user"), QStringLiteral("remove user ID and all of the user's rights"), QStringLiteral("ID"));
    const QCommandLineOption copies(QStringLiteral("copies"), QStringLiteral("account sets the added or granted user may use, comma-separated (default 001)"), QStringLiteral("IDS"));
    const QCommandLineOption who(QStringLiteral("who"), QStringLiteral("list who the usage log shows signed in, and write nothing"));
    const QCommandLineOption evenIfSignedIn(QStringLiteral("even-if-signed-in"), QStringLiteral("write even when the usage log shows someone signed in (a workstation whose program was cut off)"));
    parser.addOptions({addCopy, copyName, year, month, unitCode, forUsers, addUser, userName, password, grant, removeUser, copies, who, evenIfSignedIn});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString folder = QDir(parser.positionalArguments().first()).absolutePath();

    try {
        if (parser.isSet(who)) {
            const QStringList signedIn = setup::SignedIn(folder);
            say(signedIn.isEmpty() ? QStringLiteral("zcgl-setup: nobody is signed in per the usage log of %1")
                                         .arg(QDir::toNativeSeparators(folder))
                                   : QStringLiteral("zcgl-setup: signed in per the usage log of %1:")
                                         .arg(QDir::toNativeSeparators(folder)));
            for (const QString& line : signedIn)
                say(QStringLiteral("  ") + line);
            return 0;
        }
        if (parser.isSet(addCopy) || parser.isSet(addUser) || parser.isSet(grant) || parser.isSet(removeUser)) {
            QStringList granted;
            if (parser.isSet(addUser) || parser.isSet(grant))
                granted = copyIds(parser.value(copies));
            if (parser.isSet(addCopy))
                granted.removeAll(parser.value(addCopy));
            setup::RequireCopies(folder, granted);
            if (!mayWrite(folder, parser.isSet(evenIfSignedIn)))
                return 3;
        }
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
            copy.unitCode = parser.isSet(unitCode) ? parser.value(unitCode) : setup::FreeUnitCode(folder);
            if (setup::OwnUnitCodes(folder).contains(copy.unitCode, Qt::CaseInsensitive)) {
                std::fprintf(stderr, "zcgl-setup: unit code %s is already another account set's own unit\n",
                             qPrintable(copy.unitCode));
                return 2;
            }
            const QStringList users = parser.isSet(forUsers) ? parser.value(forUsers).split(',', Qt::SkipEmptyParts)
                                                             : setup::FullRightsUsers(folder);
            setup::AddCopy(folder, copy, users);
            say(QStringLiteral("zcgl-setup: added account set %1 %2 to %3, own unit code %4, with the standard change "
                               "ways and usage states; its books start in %5-%6")
                    .arg(copy.id, copy.name, QDir::toNativeSeparators(folder), copy.unitCode)
                    .arg(copy.year)
                    .arg(copy.month, 2, 10, QLatin1Char('0')));
            say(users.isEmpty() ? QStringLiteral("zcgl-setup: no user may open it yet; give one every right with "
                                                 "--grant USER --copies %1").arg(copy.id)
                                : QStringLiteral("zcgl-setup: every right on %1 for %2")
                                      .arg(copy.id, users.join(QStringLiteral(", "))));
        }
        if (parser.isSet(addUser)) {
            const QStringList ids = copyIds(parser.value(copies));
            setup::AddUser(folder,
                           {parser.value(addUser), parser.value(userName), parser.value(password)}, ids);
            say(QStringLiteral("zcgl-setup: added user %1 to %2, with every right on %3")
                    .arg(parser.value(addUser), QDir::toNativeSeparators(folder), ids.join(QStringLiteral(", "))));
        }
        if (parser.isSet(grant)) {
            const QStringList ids = copyIds(parser.value(copies));
            setup::GrantCopies(folder, parser.value(grant), ids);
            say(QStringLiteral("zcgl-setup: user %1 has every right on %2")
                    .arg(parser.value(grant), ids.join(QStringLiteral(", "))));
        }
        if (parser.isSet(removeUser)) {
            setup::RemoveUser(folder, parser.value(removeUser));
            say(QStringLiteral("zcgl-setup: removed user %1 and the user's rights").arg(parser.value(removeUser)));
        }
        if (!parser.isSet(addCopy) && !parser.isSet(addUser) && !parser.isSet(grant) && !parser.isSet(removeUser)) {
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
