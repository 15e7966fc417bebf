/*
 * Builds and maintains a data folder: a system database that lists account sets, users and their
 * rights, and one data file per account set. A new file comes from createFile and is filled inside
 * inTransaction, which deletes it again if the work fails. Changes to an existing system database
 * run their require checks first or at the start of the transaction, so a refusal comes before the
 * first insert or delete. copyinfo ties the two kinds of file together: AddCopy stores each data
 * file's name there, and OwnUnitCodes follows those names back to the files. The last functions
 * write the program's config.ini and test whether paths can be written.
 */
#include "DataFolderSetup.h"

#include "BooksSetUp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "platform/CellWorkbook.h"
#include "platform/Database.h"
#include "platform/KeyFold.h"
#include "shell/ConfigIni.h"
#include "shell/DataFileRules.h"
#include "shell/FunctionIds.h"
#include "shell/Passwords.h"
#include "shell/StartUp.h"
#include "shell/Schema.h"
#include "platform/FolderFault.h"

namespace zcgl::setup {

QString SystemDbPath(const QString& folder) { return QDir(folder).filePath(SystemDbName); }

namespace {

// Refuses a path that is already taken, so the file behind the returned connection is a new one.
// The callers depend on this: they pass the path on to inTransaction, which deletes the file when
// the work fails.
std::shared_ptr<Connection> createFile(const QString& path)
{
    if (QFileInfo::exists(path))
        throw Refusal(QStringLiteral("文件 '%1' 已存在。").arg(path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return Connection::open(path, Connection::Mode::CreateIfMissing);
}

// Runs the work in one transaction; a failure removes a file made for it.
template <typename Work>
void inTransaction(const std::shared_ptr<Connection>& conn, Work work, const QString& madeFile = {})
{
    // BeginTrans stands inside the try so that its own failure also removes the made file. In that
    // case no transaction may be open, which is why the handler asks TransLevel before rolling
    // back.
    try {
        conn->BeginTrans();
        work();
        conn->CommitTrans();
    } catch (...) {
        if (conn->TransLevel() > 0)
            conn->RollbackTrans();
        if (!madeFile.isEmpty()) {
            // The connection is closed before the file is removed, because Windows does not delete
            // a database file that is still held open. Without madeFile the connection stays open
            // and the file is kept, as work on an existing system database needs.
            conn->Close();
            QFile::remove(madeFile);
        }
        throw;
    }
}

// Writes twelve rows for the whole calendar year, whatever month the books start in. Months are
// stored as two-digit text, "01" to "12".
void insertCalendar(Connection& conn, int year)
{
    auto st = conn.Prepare(QStringLiteral(
        "INSERT INTO acc_periods (copyyear, copy_month, start_date, end_date) VALUES (?, ?, ?, ?)"));
    for (int m = 1; m <= 12; ++m) {
        const QDate first(year, m, 1);
        // The end date is the day before the next month's first, which copes with month lengths
        // and leap years: for February 2024, 2024-02-01 becomes 2024-03-01 and then 2024-02-29.
        st.execute({QString::number(year), QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), first,
                    first.addMonths(1).addDays(-1)});
    }
}

}  // namespace

// Number 0 marks a refusal the tool words itself, apart from failures thrown with a DbErr or
// CellErr number.
DbError Refusal(const QString& why) { return DbError(0, why); }

void CreateSystemDatabase(const QString& path)
{
    // conn is declared before the write guard, so the guard is released first when the function
    // ends, while the connection object still exists.
    auto conn = createFile(path);
    const BooksSetUp madeHere(*conn);   // its list of account sets is named as the open month's table
    inTransaction(conn, [&] {
        conn->ExecuteScript(SystemSchemaSql());
        LoadRegions(*conn);
    }, path);
}

// Reads the comma-separated resource line by line with one prepared insert. It opens no
// transaction: a throw on a bad line leaves the rows already inserted for the caller's rollback to
// undo.
void LoadRegions(Connection& conn)
{
    const QString path = QStringLiteral(":/regions/xzq.csv");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(DbErr::CannotOpen, QStringLiteral("缺少资源 %1").arg(path));
    auto insert = conn.Prepare(QStringLiteral("INSERT INTO xzq (XzqBm, xzqmc) VALUES (?, ?)"));
    file.readLine();   // the heading
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        // A line must split into exactly two fields, a six-character code and a name. A comma
        // inside a name would give three fields and stop the load as damaged data. FreeUnitCode
        // compares these codes as text, which follows their numeric order because they all have
        // the same width.
        if (fields.size() != 2 || fields[0].size() != 6)
            throw DbError(DbErr::Damaged, QStringLiteral("%1: 行政区数据有误: %2").arg(path, line));
        insert.execute({fields[0], fields[1]});
    }
}

// Makes the file in one transaction, so that a failure at any insert leaves no file behind. The
// system database is not touched here; AddCopy registers the set afterwards.
void CreateAccountDataFile(const QString& path, const CopySpec& copy)
{
    auto conn = createFile(path);
    const BooksSetUp madeHere(*conn);
    inTransaction(conn, [&] {
        CreateAccountTables(*conn);
        // Flags are stored as -1 for true and 0 for false. The same value goes into copys and into
        // the own unit's row in UnitInfo, so the two agree.
        const int summarising = copy.summarising ? -1 : 0;
        // Year and month are each bound twice, since the current period of new books is also their
        // starting period.
        conn->Execute(QStringLiteral(
            "INSERT INTO copys (copy_id, copy_name, co_name, acc_manager, cur_year, cur_month, start_year, "
            "start_month, co_type, IfTraUnit, iffirstgd) VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, ?, -1)"),
            {copy.id, copy.name, copy.unitName, copy.year, copy.month, copy.year, copy.month,
             copy.summarising ? QStringLiteral("总工会单位") : QStringLiteral("附属单位"), summarising});
        insertCalendar(*conn, copy.year);
        conn->Execute(QStringLiteral(
            "INSERT INTO UnitInfo (UnitCode, Unitname, Manager, UnitLevel, IfSelf, IfTraUnit, IfOther, UnitXz) "
            "VALUES (?, ?, '', 0, 1, ?, 0, 0)"),
            {copy.unitCode, copy.unitName, summarising});
        if (copy.standardLists)
            AddStandardLists(*conn);
    }, path);
}

void AddStandardLists(Connection& conn) { conn.ExecuteScript(StandardListsSql()); }

namespace {

// The user as the folder spells it; null when it holds none of that name. The column compares
// without ASCII case, as the key does.
QString storedUser(Connection& sys, const QString& userId)
{
    return sys.Scalar(QStringLiteral("SELECT user_id FROM sysusers WHERE user_id = ?"), {userId}).toString();
}

void requireUser(Connection& sys, const QString& userId)
{
    if (storedUser(sys, userId).isNull())
        throw Refusal(QStringLiteral("没有用户 %1。").arg(userId));
}

// Tells an exact match from one that differs in case. If the folder holds "Admin" and "admin" is
// asked for, the query still finds the row, the strings differ, and the message names the stored
// spelling "Admin".
void requireNewUser(Connection& sys, const QString& userId)
{
    const QString stored = storedUser(sys, userId);
    if (stored == userId)
        throw Refusal(QStringLiteral("已有用户 %1。").arg(userId));
    if (!stored.isNull())
        throw Refusal(QStringLiteral("已有用户 %1（用户名不分大小写）。").arg(stored));
}

bool holdsCopy(Connection& sys, const QString& copyId)
{
    return sys.Scalar(QStringLiteral("SELECT count(*) FROM copys WHERE copy_id = ?"), {copyId}).toInt() > 0;
}

// Throws at the first account set that is not there. An empty list passes, so a user can be added
// without any rights.
void requireCopies(Connection& sys, const QStringList& copyIds)
{
    for (const QString& copyId : copyIds)
        if (!holdsCopy(sys, copyId))
            throw Refusal(QStringLiteral("没有帐套 %1。").arg(copyId));
}

void requireNewCopy(Connection& sys, const QString& copyId)
{
    if (holdsCopy(sys, copyId))
        throw Refusal(QStringLiteral("已有帐套 %1。").arg(copyId));
}

// Writes one row per account set and function, with -1 for both read and write, which is the form
// FullRightsUsers looks for. OR REPLACE lets a row that collides on a unique key be overwritten
// instead of failing the grant. The caller holds the transaction.
void grantAll(Connection& sys, const QString& userId, const QStringList& copyIds)
{
    auto grant = sys.Prepare(QStringLiteral(
        "INSERT OR REPLACE INTO userfuns (user_id, copy_id, fun_id, IsRead, IsWrite) VALUES (?, ?, ?, -1, -1)"));
    for (const QString& copyId : copyIds)
        for (const QString& fun : AllFunctionIds())
            grant.execute({userId, copyId, fun});
}

}  // namespace

// Opens each registered data file in turn and collects the units marked IfSelf. File names in
// copyinfo are resolved against the folder. A registered file that is missing is passed over, so
// its unit code does not count as taken in FreeUnitCode.
QStringList OwnUnitCodes(const QString& folder)
{
    auto sys = Connection::open(SystemDbPath(folder));
    QStringList codes;
    for (const QStringList& row : sys->ColumnTexts(QStringLiteral("SELECT datafile FROM copyinfo"), {0})) {
        const QString path = QDir(folder).filePath(row[0]);
        if (!QFileInfo::exists(path))
            continue;
        auto data = Connection::open(path);
        for (const QStringList& own :
             data->ColumnTexts(QStringLiteral("SELECT UnitCode FROM UnitInfo WHERE IfSelf <> 0"), {0}))
            codes << own[0];
    }
    return codes;
}

// Works in three stages: the checks, then the data file, then the registration with the users'
// rights. The file is made before its rows, so that copyinfo does not name a file whose making
// failed.
void AddCopy(const QString& folder, const CopySpec& copy, const QStringList& userIds)
{
    const QString dataPath = QDir(folder).filePath(copy.dataFile());
    auto sys = Connection::open(SystemDbPath(folder));
    requireNewCopy(*sys, copy.id);
    for (const QString& user : userIds)
        requireUser(*sys, user);
    // Stands outside the try on purpose: if it refuses because a file of that name already exists,
    // the handler below must not run, or it would delete that file.
    CreateAccountDataFile(dataPath, copy);
    try {
        inTransaction(sys, [&] {
            sys->Execute(QStringLiteral("INSERT INTO copys (copy_id, copy_name) VALUES (?, ?)"), {copy.id, copy.name});
            sys->Execute(QStringLiteral(
                "INSERT INTO copyinfo (copy_id, datafile, dele_flag, endday) VALUES (?, ?, 0, '本月底')"),
                {copy.id, copy.dataFile()});
            for (const QString& user : userIds)
                grantAll(*sys, user, {copy.id});
        });
    } catch (...) {
        // The registration has been rolled back by now, so the new data file is removed as well;
        // otherwise it would block the next attempt with the same account set number.
        QFile::remove(dataPath);
        throw;
    }
}

void AddUser(const QString& folder, const UserSpec& user, const QStringList& copyIds)
{
    auto sys = Connection::open(SystemDbPath(folder));
    requireCopies(*sys, copyIds);
    inTransaction(sys, [&] {
        // The user is checked inside the transaction that inserts it. A refusal thrown here passes
        // through inTransaction, which rolls back before anything was written.
        requireNewUser(*sys, user.id);
        sys->Execute(QStringLiteral("INSERT INTO sysusers (user_id, cname, password) VALUES (?, ?, ?)"),
                     {user.id, user.name, user.password.isEmpty() ? QVariant() : QVariant(PasswordDigest(user.password))});
        grantAll(*sys, user.id, copyIds);
    });
}

void RequireCopies(const QString& folder, const QStringList& copyIds)
{
    // The temporary connection lives until the end of the full expression, so the reference stays
    // valid throughout the call.
    requireCopies(*Connection::open(SystemDbPath(folder)), copyIds);
}

void RequireUsers(const QString& folder, const QStringList& userIds)
{
    auto sys = Connection::open(SystemDbPath(folder));
    for (const QString& user : userIds)
        requireUser(*sys, user);
}

void RequireNewUser(const QString& folder, const QString& userId)
{
    requireNewUser(*Connection::open(SystemDbPath(folder)), userId);
}

void RequireNewCopy(const QString& folder, const QString& copyId)
{
    requireNewCopy(*Connection::open(SystemDbPath(folder)), copyId);
}

void GrantCopies(const QString& folder, const QString& userId, const QStringList& copyIds)
{
    auto sys = Connection::open(SystemDbPath(folder));
    requireUser(*sys, userId);
    requireCopies(*sys, copyIds);
    inTransaction(sys, [&] { grantAll(*sys, userId, copyIds); });
}

void RemoveUser(const QString& folder, const QString& userId)
{
    auto sys = Connection::open(SystemDbPath(folder));
    requireUser(*sys, userId);
    // Both deletes share one transaction: if the second fails, the rights removed by the first
    // come back.
    inTransaction(sys, [&] {
        sys->Execute(QStringLiteral("DELETE FROM userfuns WHERE user_id = ?"), {userId});
        sys->Execute(QStringLiteral("DELETE FROM sysusers WHERE user_id = ?"), {userId});
    });
}

QStringList SignedIn(const QString& folder)
{
    auto sys = Connection::open(SystemDbPath(folder), Connection::Mode::ReadOnly);
    QStringList lines;
    // A closing time that is NULL or empty counts as still open. The left join keeps log rows
    // whose user is no longer in sysusers, because RemoveUser leaves syslogs alone; such a line
    // shows the id without a name in brackets.
    for (const QStringList& row : sys->ColumnTexts(
             QStringLiteral("SELECT l.user_id, ifnull(u.cname, ''), ifnull(l.copy_id, ''), min(l.in_date), count(*) "
                            "FROM syslogs l LEFT JOIN sysusers u ON u.user_id = l.user_id "
                            "WHERE ifnull(l.out_date, '') = '' GROUP BY l.user_id, l.copy_id "
                            "ORDER BY l.user_id, l.copy_id"),
             {0, 1, 2, 3, 4}))
        lines << QStringLiteral("%1%2 in account set %3 since %4, %5 window(s) open")
                     .arg(row[0], row[1].isEmpty() ? QString() : QStringLiteral(" (%1)").arg(row[1]), row[2],
                          row[3], row[4]);
    return lines;
}

QStringList FullRightsUsers(const QString& folder)
{
    auto sys = Connection::open(SystemDbPath(folder));
    QStringList users;
    // The inner query groups by user and account set, so rights spread over several sets do not
    // add up. If there were 40 functions, a user with 40 in one set would be listed, and one with
    // 39 in each of two sets would not. DISTINCT lists a user with several full sets once.
    for (const QStringList& row : sys->ColumnTexts(
             QStringLiteral("SELECT DISTINCT user_id FROM (SELECT user_id FROM userfuns WHERE IsRead = -1 AND "
                            "IsWrite <> 0 GROUP BY user_id, copy_id HAVING count(DISTINCT fun_id) >= ?) "
                            "ORDER BY user_id"),
             {0}, {int(AllFunctionIds().size())}))
        users << row[0];
    return users;
}

// Takes the first region code from 110000 upwards that is not in use. Both sides go through
// FoldKey, so they are compared in the same form. If 110000 is taken, the next code in the table
// is tried; when none is left the caller has to name one.
QString FreeUnitCode(const QString& folder)
{
    QSet<QString> taken;
    for (const QString& code : OwnUnitCodes(folder))
        taken.insert(FoldKey(code));
    auto sys = Connection::open(SystemDbPath(folder));
    for (const QStringList& row :
         sys->ColumnTexts(QStringLiteral("SELECT XzqBm FROM xzq WHERE XzqBm >= '110000' ORDER BY XzqBm"), {0}))
        if (!taken.contains(FoldKey(row[0])))
            return row[0];
    throw Refusal(QStringLiteral("没有空闲的单位编码，请用 --unit-code 指定。"));
}

void InstallWorkbookTemplates(const QString& folder)
{
    const QDir mod(QDir(folder).filePath(QStringLiteral("mod")));
    if (!mod.mkpath(QStringLiteral(".")))
        throw DbError(CellErr::PathNotFound, FolderFaultText(mod.path()));
    for (const QString name : {QStringLiteral("zcqk.cll"), QStringLiteral("zcqkbak.cll")}) {
        const QString path = mod.filePath(name);
        // QFile::copy does not overwrite, so an old template has to go first. The result of remove
        // needs no test of its own: if the old file is still there, the copy fails and is
        // reported.
        QFile::remove(path);
        if (!QFile::copy(QStringLiteral(":/templates/zcqk.cll"), path) ||
            !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
            throw DbError(CellErr::FileAccess, QStringLiteral("不能写入模板 ") + path);
    }
}

}  // namespace zcgl::setup

namespace zcgl::setup {

// The backslash put before RegistryKeyPath is the character that gets dropped, which leaves
// exactly the path that ProgramSystemDb sets directly.
bool WriteConfigIni(const QString& programDir)
{
    // The program drops the first character of the key path.
    return WriteConfigValues(ConfigFilePath(programDir), QStringLiteral("dz"),
                             {{QStringLiteral("gREGKEYQZ"), QStringLiteral("\\") + RegistryKeyPath},
                              {QStringLiteral("VerInfo"), EditionCaption},
                              {QStringLiteral("Verno"), VersionNumber}});
}

// RegKeyPath is set before ReadFolders runs, and the answer is read from SysDbFile afterwards. The
// start-up globals keep these values when the function returns.
QString ProgramSystemDb(const QString& programDir)
{
    RegKeyPath = RegistryKeyPath;
    ReadFolders(programDir);
    return SysDbFile;
}

// Climbs to the nearest existing path and judges that one: for /data/a/b where only /data exists,
// the answer is whether /data can be written. The root ends the climb. If the nearest existing
// path is a file, the answer is no, since no folder can be made below it.
bool CanWriteIn(const QString& folder)
{
    QFileInfo at(folder);
    while (!at.exists() && !at.isRoot())
        at.setFile(at.absolutePath());
    return at.isDir() && at.isWritable();
}

// An existing path must be a regular file, so a folder of that name gives false. A missing file is
// judged by the folder that would hold it.
bool CanWrite(const QString& file)
{
    const QFileInfo at(file);
    return at.exists() ? at.isFile() && at.isWritable() : CanWriteIn(at.absolutePath());
}

}  // namespace zcgl::setup
