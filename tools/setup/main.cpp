// zcgl-setup: makes a data folder for the program, prepares the program folder of another
// workstation for one, or adds an account set or a user to one.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "DataFolderSetup.h"
#include "DemoFolder.h"
#include "platform/DbError.h"
#include "platform/KeyFold.h"
#include "platform/Registry.h"
#include "shell/RegValue.h"
#include "shell/StartUp.h"

using namespace zcgl;

namespace {

// How the tool ends. Every status but Done has written nothing.
enum Status : int {
    // Also the end of --help and --who, which write nothing.
    Done = 0,
    Refused = 1,          // what the data folder holds does not allow it, or its database failed
    // Comes straight from main for a line the parser rejects or a wrong number of folders, and
    // through Stop for options that do not go together or a year or month out of range.
    WrongCommand = 2,
    // Returned by main without a Stop, because mayWrite has by then printed its own reason.
    OthersSignedIn = 3,
    NoAccess = 4,         // a folder or file it may not read or write
};

// An end before anything is written, and what it says.
struct Stop {
    // Becomes the exit status of the process in main's handler.
    Status status;
    // Main puts "zcgl-setup: " before it and a line end after it, so the text carries neither.
    QString why;
};

// Goes to stdout in the locale's encoding; refusals go to stderr instead, so a script can keep the
// two apart. The converted bytes live until printf returns, which keeps the pointer valid.
void say(const QString& line) { std::printf("%s\n", line.toLocal8Bit().constData()); }

// For messages: the file functions are given the path as it was, not this form.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Compares the files behind two paths, so a symbolic link and its target count as the same.
bool samePath(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist. Without the test for empty, two
    // different missing files would compare equal.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// Throws NoAccess for the first path that may not be written, folders before files. Callers pass
// everything a step will touch in one call, ahead of the first write, so that a refusal does not
// come halfway.
void requireWritable(const QStringList& files, const QStringList& folders = {})
{
    // Builds the Stop but leaves the throw to the loops, which share the one wording.
    const auto refuse = [](const QString& path) {
        return Stop{NoAccess, QStringLiteral("cannot write %1; nothing written").arg(shown(path))};
    };
    for (const QString& folder : folders)
        if (!setup::CanWriteIn(folder))
            throw refuse(folder);
    for (const QString& file : files)
        if (!setup::CanWrite(file))
            throw refuse(file);
}

// A folder the tool may not enter hides whether it holds a system database at all.
void requireSystemDb(const QString& folder)
{
    const QString file = setup::SystemDbPath(folder);
    // AT_EACCESS asks with the effective user, the one a real open would be judged by. Just EACCES
    // is handled here; a missing file gives ENOENT and falls through to the test below, which
    // words it as a refusal by content.
    if (faccessat(AT_FDCWD, QFile::encodeName(file).constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES) {
        // X_OK on a folder is the right to enter it. If the folder can be entered, the file itself
        // is what blocks reading and is named; otherwise the folder is, since that is where the
        // rights have to change.
        const bool enterable = faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), X_OK, AT_EACCESS) == 0;
        throw Stop{NoAccess, QStringLiteral("cannot read %1; nothing written").arg(shown(enterable ? file : folder))};
    }
    // isFile is false for a missing path and for a folder of that name, so both end here.
    if (!QFileInfo(file).isFile())
        throw Stop{Refused, QStringLiteral("%1 holds no system database (%2); nothing written")
                                .arg(shown(folder), setup::SystemDbName)};
}

// Whoever the usage log shows signed in is named before anything is written. A window left
// open by a program that was cut off stays in the log, so the administrator may always go on:
// with --even-if-signed-in, or with a yes when asked at a terminal.
bool mayWrite(const QString& folder, bool evenIfSignedIn)
{
    // An empty list lets the run go on without a question, whether or not --even-if-signed-in was
    // given.
    const QStringList signedIn = setup::SignedIn(folder);
    if (signedIn.isEmpty())
        return true;
    // Printed before the option is looked at, so a forced run also shows whom it went past.
    say(QStringLiteral("zcgl-setup: signed in per the usage log of %1:").arg(shown(folder)));
    for (const QString& line : signedIn)
        say(QStringLiteral("  ") + line);
    if (evenIfSignedIn)
        return true;
    // Asks only when stdin is a terminal. A script or a pipe goes on to the refusal below instead
    // of having its input taken as an answer.
    if (isatty(STDIN_FILENO)) {
        std::printf("Write all the same (only when the program is closed on every workstation)? [y/N] ");
        // The question has no line end, so stdout would hold it back while fgets waits.
        std::fflush(stdout);
        char answer[16] = {};
        // The first character decides: "y" and "Yes" go on, while a bare Enter leaves a line end
        // there and counts as no. At end of input fgets returns null, which is a no too.
        if (std::fgets(answer, sizeof answer, stdin) && (answer[0] == 'y' || answer[0] == 'Y'))
            return true;
    }
    // Puts the names out ahead of the stderr text, which is not buffered; otherwise the two could
    // appear in the wrong order when both go to one file.
    std::fflush(stdout);
    std::fprintf(stderr, "zcgl-setup: nothing written; once everyone has exited the program, run again (add "
                         "--even-if-signed-in when a line above is left from a workstation whose program was cut off)\n");
    return false;
}

// An option that was not given has an empty value, so a missing --copies means the one set 001,
// while "001,002" gives two IDs. The checks and the writing steps both use this, so they agree on
// the default.
QStringList copyIds(const QString& listed)
{
    return listed.isEmpty() ? QStringList{QStringLiteral("001")} : listed.split(',');
}

// The --who run. It checks that the system database is there and readable first, so an empty list
// means nobody is signed in and not that the folder is the wrong one.
void listSignedIn(const QString& folder)
{
    requireSystemDb(folder);
    const QStringList signedIn = setup::SignedIn(folder);
    // Both texts hold one %1, so the single arg call after the choice fits either.
    say((signedIn.isEmpty() ? QStringLiteral("zcgl-setup: nobody is signed in per the usage log of %1")
                            : QStringLiteral("zcgl-setup: signed in per the usage log of %1:"))
            .arg(shown(folder)));
    for (const QString& line : signedIn)
        say(QStringLiteral("  ") + line);
}

// The program folder of this workstation made ready for a data folder that exists: its
// config.ini, and the registry file's DATAfolder when asked. The data folder is only looked at.
void prepareWorkstation(const QString& folder, const QString& programDir, bool registry)
{
    requireSystemDb(folder);
    const QString config = ConfigFilePath(programDir);
    // With --registry the DATAfolder about to be written decides what the program opens, unless a
    // SYSTEMFILE value is there, which takes precedence. One that leads to this same database does
    // no harm and is let pass.
    if (registry) {
        QString systemFile;
        if (GetRegValue(RegRoot::LocalMachine, setup::RegistryKeyPath, QStringLiteral("SYSTEMFILE"), systemFile)
            && !samePath(systemFile, setup::SystemDbPath(folder)))
            throw Stop{Refused, QStringLiteral("the registry file %1 names SYSTEMFILE=%2, which the program opens "
                                               "instead; take that line out and run again; nothing written")
                                    .arg(shown(RegistryFile()), systemFile)};
        // Both files are asked about before either is written, so a read-only registry file does
        // not leave a new config.ini behind on its own.
        requireWritable({config, RegistryFile()});
    } else {
        // Without --registry nothing here changes which database the program finds, so it must
        // already resolve to this folder's. A path that does not exist fails samePath and is
        // refused as well.
        const QString opened = setup::ProgramSystemDb(programDir);
        if (!samePath(opened, setup::SystemDbPath(folder)))
            throw Stop{Refused, QStringLiteral("the program in %1 would open %2, not the system database of %3: add "
                                               "--registry to write DATAfolder=%3 into the registry file %4; nothing "
                                               "written")
                                    .arg(shown(programDir), shown(opened), shown(folder), shown(RegistryFile()))};
        requireWritable({config});
    }
    if (!setup::WriteConfigIni(programDir))
        throw Stop{NoAccess, QStringLiteral("cannot write %1").arg(shown(config))};
    say(QStringLiteral("zcgl-setup: wrote %1").arg(shown(config)));
    if (registry) {
        // The folder comes from main as an absolute path, so the stored value does not depend on
        // the directory a later start is made from. It is written, and reported below, without
        // conversion of its separators.
        if (!WriteRegistryString(setup::RegistryKeyPath, QStringLiteral("DATAfolder"), folder))
            throw Stop{NoAccess, QStringLiteral("cannot write %1").arg(shown(RegistryFile()))};
        say(QStringLiteral("zcgl-setup: wrote DATAfolder=%1 into [%2] of %3")
                .arg(folder, setup::RegistryKeyPath, shown(RegistryFile())));
    }
    say(QStringLiteral("zcgl-setup: the program in %1 opens %2; nothing was written into %3")
            .arg(shown(programDir), shown(setup::SystemDbPath(folder)), shown(folder)));
}

}  // namespace

// Runs in a fixed order: parse the command line, finish --who or --workstation if asked, make
// every check for the remaining work, ask about signed-in users, and then write. A new step needs
// its check placed among the others ahead of mayWrite, or its refusal could come after an earlier
// step has already changed the folder.
int main(int argc, char** argv)
{
    // The worked example runs the program's routines, which need a GUI application; it
    // shows no window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads QT_QPA_PLATFORM while this object is built, so the variable has to be set before
    // this line. No display is needed then.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zcgl-setup"));
    // Settings the routines write belong to no user of the program.
    const QTemporaryDir settings;
    // setPath does not affect QSettings objects that already exist, so it must come before the
    // first routine that makes one. The temporary folder is removed when main returns, which is
    // why the ends below use return and not exit.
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
        "Writes config.ini beside the program when it is missing, and says what it made.\n"
        "With --workstation it prepares the program folder it lies in for an existing\n"
        "data folder and writes nothing into that folder.\n"
        "\n"
        "Exit status: 0 done; 1 refused by what the data folder holds (a user or an\n"
        "account set that is there, or is not; a folder that holds a system database,\n"
        "or none) or by its database; 2 a wrong command line; 3 someone is signed in\n"
        "and it was not told to go on; 4 a folder or file it cannot read or write, which\n"
        "it names. It writes nothing when it ends with a status other than 0, and says\n"
        "why."));
    // Kept so that main can test for it after parse, which does not act on the help option by
    // itself.
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("the data folder"));
    // Options with a third text take a value; those without one, such as --who, are plain
    // switches.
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
    const QCommandLineOption who(QStringLiteral("who"), QStringLiteral("list who the usage log shows signed in; it only reads, so the right to read the data folder is enough"));
    const QCommandLineOption evenIfSignedIn(QStringLiteral("even-if-signed-in"), QStringLiteral("write even when the usage log shows someone signed in (a workstation whose program was cut off)"));
    const QCommandLineOption workstation(QStringLiteral("workstation"), QStringLiteral("write the config.ini of the program folder this tool lies in, for the existing data folder; write nothing into it"));
    const QCommandLineOption registry(QStringLiteral("registry"), QStringLiteral("with --workstation: also write the data folder as DATAfolder into the registry file"));
    parser.addOptions({addCopy, copyName, year, month, unitCode, forUsers, addUser, userName, password, grant, removeUser,
                       copies, who, evenIfSignedIn, workstation, registry});
    // Not process(): it ends a wrong command line with status 1, which the help gives to refusals.
    if (!parser.parse(QCoreApplication::arguments())) {
        // Qt's text ends with a full stop, which would stand in the middle of the line printed
        // below.
        QString why = parser.errorText();
        if (why.endsWith(u'.'))
            why.chop(1);
        std::fprintf(stderr, "zcgl-setup: %s (zcgl-setup --help lists the options); nothing written\n",
                     why.toLocal8Bit().constData());
        return WrongCommand;
    }
    // Not showHelp(): it exits at once, and the settings' temporary folder would stay behind.
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return Done;
    }
    // Holds for every mode, --who and --workstation included. A folder with a space that is not
    // quoted arrives as two arguments and is refused here.
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "zcgl-setup: give one data folder (zcgl-setup --help lists the options); nothing written\n");
        return WrongCommand;
    }
    // A relative name is taken from the working directory: "data" given in /srv becomes /srv/data.
    const QString folder = QDir(parser.positionalArguments().first()).absolutePath();
    // The folder of this executable, so the tool has to lie in the program folder whose config.ini
    // it is to write.
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString config = ConfigFilePath(programDir);
    // The four options that write into an existing folder. With none of them, and neither --who
    // nor --workstation, the run makes a new demo folder.
    const bool changes = parser.isSet(addCopy) || parser.isSet(addUser) || parser.isSet(grant) || parser.isSet(removeUser);

    try {
        // Wrong combinations are refused before the data folder is looked at, so they give status
        // 2 whatever it holds.
        if (parser.isSet(registry) && !parser.isSet(workstation))
            throw Stop{WrongCommand, QStringLiteral("--registry goes with --workstation")};
        if (parser.isSet(workstation) && (changes || parser.isSet(who)))
            throw Stop{WrongCommand, QStringLiteral("--workstation writes only this program folder's files; give it "
                                                    "without the options that list or change the data folder")};
        // Returns before the changing options are handled, so --who beside --add-user just lists.
        if (parser.isSet(who)) {
            listSignedIn(folder);
            return Done;
        }
        if (parser.isSet(workstation)) {
            prepareWorkstation(folder, programDir, parser.isSet(registry));
            return Done;
        }
        // Looked up once and used twice: for the write check below and for the write at the end. A
        // config.ini that exists is left as it is.
        const bool configMissing = !QFileInfo::exists(config);
        setup::CopySpec copy;
        QStringList copyUsers;
        if (parser.isSet(addCopy)) {
            copy.standardLists = true;
            copy.id = parser.value(addCopy);
            // One name serves for both the account set and its unit. What is not given on the
            // command line keeps the default of CopySpec.
            if (parser.isSet(copyName))
                copy.name = copy.unitName = parser.value(copyName);
            // toInt gives 0 for text that is not a number, so "--month May" becomes month 0 and
            // fails the range check below.
            if (parser.isSet(year))
                copy.year = parser.value(year).toInt();
            if (parser.isSet(month))
                copy.month = parser.value(month).toInt();
            if (copy.year < 1900 || copy.month < 1 || copy.month > 12)
                throw Stop{WrongCommand, QStringLiteral("year or month out of range")};
        }
        if (changes) {
            // From here to mayWrite nothing is changed. All parts of a combined command are
            // checked together, so a user who is refused does not leave an account set already
            // added.
            requireSystemDb(folder);
            // The database writes a journal beside it, and an added account set its data file. Asked
            // first: the steps below open the system database for writing, which a read-only
            // folder refuses in the database's words.
            requireWritable({setup::SystemDbPath(folder)}, {folder});
            // The account sets that must already be there. It stays empty when the run neither
            // adds nor grants a user, and serves the check alone; the writing steps read --copies
            // again.
            QStringList granted;
            if (parser.isSet(addUser) || parser.isSet(grant))
                granted = copyIds(parser.value(copies));
            if (parser.isSet(addCopy)) {
                setup::RequireNewCopy(folder, copy.id);
                copy.unitCode = parser.isSet(unitCode) ? parser.value(unitCode) : setup::FreeUnitCode(folder);
                const QStringList own = setup::OwnUnitCodes(folder);
                // Runs alike for a code given with --unit-code and one picked by FreeUnitCode.
                if (std::any_of(own.begin(), own.end(), [&](const QString& c) { return SameKey(c, copy.unitCode); }))
                    throw Stop{Refused, QStringLiteral("unit code %1 is already another account set's own unit")
                                            .arg(copy.unitCode)};
                // Tests whether --for was given, not whether it names anyone: an empty --for means
                // no user at all, not the default. Empty parts are dropped, so "a,,b" gives two
                // users.
                copyUsers = parser.isSet(forUsers) ? parser.value(forUsers).split(',', Qt::SkipEmptyParts)
                                                   : setup::FullRightsUsers(folder);
                setup::RequireUsers(folder, copyUsers);
                // The set this run adds is not there yet and must not be asked for. With
                // --add-copy 002 and --copies 001,002 just 001 is left to check.
                granted.removeAll(copy.id);
            }
            setup::RequireCopies(folder, granted);
            if (parser.isSet(addUser))
                setup::RequireNewUser(folder, parser.value(addUser));
            // Both options name a user who has to exist already, in contrast to --add-user above.
            for (const QCommandLineOption& named : {grant, removeUser})
                if (parser.isSet(named))
                    setup::RequireUsers(folder, {parser.value(named)});
        } else {
            // A new folder is never made over an existing system database; the message points to
            // --workstation, the likely aim in that case.
            if (QFileInfo::exists(setup::SystemDbPath(folder)))
                throw Stop{Refused, QStringLiteral("%1 already holds a system database; nothing written (to prepare "
                                                   "this program folder for it: zcgl-setup %1 --workstation)")
                                        .arg(shown(folder))};
            // There is no system database to ask about yet, so just the folder is checked.
            requireWritable({}, {folder});
        }
        // Applies to new and existing folders alike, but only when the file is to be written; a
        // config.ini that is present may be read-only.
        if (configMissing)
            requireWritable({config});
        // Comes after all the checks, so nobody is asked to confirm a run that would be refused
        // anyway. A new folder has no users to ask about and skips it.
        if (changes && !mayWrite(folder, parser.isSet(evenIfSignedIn)))
            return OthersSignedIn;

        // Writing starts here. The account set goes first because a user added or granted in the
        // same run may get rights on it.
        if (parser.isSet(addCopy)) {
            setup::AddCopy(folder, copy, copyUsers);
            // The first arg call fills %1 to %4 and the next two the year and month. The month is
            // padded to two digits, so year 2024 and month 3 print as 2024-03.
            say(QStringLiteral("zcgl-setup: added account set %1 %2 to %3, own unit code %4, with the standard change "
                               "ways and usage states; its books start in %5-%6")
                    .arg(copy.id, copy.name, shown(folder), copy.unitCode)
                    .arg(copy.year)
                    .arg(copy.month, 2, 10, QLatin1Char('0')));
            // The list is empty when --for names nobody, or when no user of the folder holds every
            // right on some set.
            say(copyUsers.isEmpty() ? QStringLiteral("zcgl-setup: no user may open it yet; give one every right with "
                                                     "--grant USER --copies %1").arg(copy.id)
                                    : QStringLiteral("zcgl-setup: every right on %1 for %2")
                                          .arg(copy.id, copyUsers.join(QStringLiteral(", "))));
        }
        if (parser.isSet(addUser)) {
            // Read anew rather than taken from the checked list, from which a set added in this
            // run was removed; here that set must stay in so the user gets it.
            const QStringList ids = copyIds(parser.value(copies));
            setup::AddUser(folder,
                           {parser.value(addUser), parser.value(userName), parser.value(password)}, ids);
            say(QStringLiteral("zcgl-setup: added user %1 to %2, with every right on %3")
                    .arg(parser.value(addUser), shown(folder), ids.join(QStringLiteral(", "))));
        }
        if (parser.isSet(grant)) {
            // The same --copies serves --add-user and --grant when both are given.
            const QStringList ids = copyIds(parser.value(copies));
            setup::GrantCopies(folder, parser.value(grant), ids);
            say(QStringLiteral("zcgl-setup: user %1 has every right on %2")
                    .arg(parser.value(grant), ids.join(QStringLiteral(", "))));
        }
        if (parser.isSet(removeUser)) {
            setup::RemoveUser(folder, parser.value(removeUser));
            say(QStringLiteral("zcgl-setup: removed user %1 and the user's rights").arg(parser.value(removeUser)));
        }
        if (!changes) {
            say(QStringLiteral("zcgl-setup: made the data folder %1:").arg(shown(folder)));
            // The routine runs once, before the first line of its answer is printed, and takes the
            // current date as its default. Run in March, it closes January and February and leaves
            // March open.
            for (const QString& line : setup::MakeDemoFolder(folder))
                say(line);
        }
        // Written last, so a run that fails on the data folder does not leave a new config.ini
        // behind.
        if (configMissing) {
            if (!setup::WriteConfigIni(programDir))
                throw Stop{NoAccess, QStringLiteral("cannot write %1").arg(shown(config))};
            say(QStringLiteral("zcgl-setup: wrote %1").arg(shown(config)));
        }
    } catch (const Stop& stop) {
        std::fprintf(stderr, "zcgl-setup: %s\n", stop.why.toLocal8Bit().constData());
        return stop.status;
    } catch (const DbError& e) {
        // Number 0: a step that what the folder holds refused, or that the program's own routines
        // refused in the worked example, in their own words.
        const QByteArray why = e.description().toLocal8Bit();
        // Any other number is an error of the database and is printed with the text, so that it
        // can be looked up.
        if (e.number() == 0)
            std::fprintf(stderr, "zcgl-setup: %s\n", why.constData());
        else
            std::fprintf(stderr, "zcgl-setup: error %d: %s\n", e.number(), why.constData());
        // Both kinds end with the same status; the message tells them apart.
        return Refused;
    }
    return Done;
}
