// The statistics workbooks of federations of 200 and 2 000 region units (the nation, a
// province that is a municipality and, from 2 000 on, further provinces, their cities and
// counties), and a city's .tjbb package sent and received.
//
// workbook_sum: every unit above the counties makes its full summary in turn, bottom-up: it
// lists its units as the summing dialog does and adds their workbooks. Plain side: the same
// additions over the same figures (every figure cell the units' table sheets hold), kept as
// rows (unit, sheet, row, column, value) instead of files through the bare sqlite3 C API:
// each unit's summary by one grouped insert over its code range, committed on its own (WAL,
// synced at each commit) as each unit's summary workbook is saved and synced on its own;
// the nation's summary is checked against it. Both sides by the wall clock. N
// counts the region units. 20 000 units would take 3.4 GB of workbooks and are left out;
// the summing reads each unit's file once, so it grows with the units.
// tjbb_send: the city's folder packed with its info files. Plain side: the same two info
// files written (the unit list read through the bare C API) and the folder packed by the
// same zip library. N counts the files.
// tjbb_receive: the package received at the province. Plain side: unpacked by the same zip
// library, the books staged beside the year folder and the recovery record the program
// keeps (the unit list, the staged names, the sender) synced to the disk as it syncs its
// own, then the unit list merged with a prepared INSERT OR IGNORE through the bare C API
// and the books put in place (any old one set aside) in one transaction; each book is told a
// workbook by the bytes its head is saved as, before it is staged.
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <map>
#include <tuple>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "PlainSql.h"
#include "StatsHierarchy.h"
#include "common/CodeLevels.h"
#include "platform/AnsiText.h"
#include "platform/CellWorkbook.h"
#include "platform/Zip.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"
#include "unitreports/BbPackage.h"
#include "unitreports/FrmReviceBb.h"
#include "unitreports/ZcqkbBook.h"
#include "unitreports/ZcqkbUnits.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

const QString Year = QStringLiteral("2006");
const int FigureRows[] = {5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
constexpr int TableSheets = 11;

// The unit's figures: the rows above of every table sheet, in its level's column.
double figure(int unit, int sheet, int row) { return (unit * 7 + sheet * 3 + row) % 100 + 0.25; }

// One statement through the bare C API, each value bound in order as text or integer.
class Plain {
public:
    Plain(sqlite3* db, const char* sql) : db_(db) { sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
    ~Plain() { sqlite3_finalize(st_); }
    Plain& text(int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Plain& number(int i, double v)
    {
        sqlite3_bind_double(st_, i, v);
        return *this;
    }
    // Steps to the end; each row handed to `row`.
    void run(const std::function<void(sqlite3_stmt*)>& row = {})
    {
        while (sqlite3_step(st_) == SQLITE_ROW)
            if (row)
                row(st_);
        sqlite3_reset(st_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

void exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

QByteArray readFile(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A unit's workbook under its key, and its figures as rows of the plain side's store.
void saveUnitBook(const CellWorkbook& tmpl, const QString& year, const QString& code, const QString& key, int unit,
                  Plain& insert)
{
    const int level = RegionLevel(code);
    CellWorkbook book;
    book.CopyFrom(tmpl);
    book.DeleteSheet(AuditSheet, 1);
    for (int s = 1; s <= TableSheets; ++s)
        for (int r : FigureRows) {
            book.SetCellDouble(LevelColumn + level, r, s, figure(unit, s, r));
            insert.text(1, code).number(2, level).number(3, s).number(4, r).number(5, LevelColumn + level);
            insert.number(6, figure(unit, s, r)).run();
        }
    book.Save(ZcqkbBookPath(year, key));
}

// Every unit above the counties makes its summary in turn, bottom-up, each one committed on
// its own as each summary workbook is saved on its own: a city adds its counties' figures to
// its own, a municipality its cities' and counties' own figures, any other province its
// cities' summaries, the nation the provinces' summaries. The nation's summary's figures
// are returned by cell.
std::map<std::tuple<int, int, int>, double> plainSum(sqlite3* db, const QStringList& order)
{
    Plain drop(db, "delete from sums where code=?");
    // The unit's code, level and code range.
    Plain city(db, "insert into sums select ?1, 2, sheet, r, c, total(v) from vals "
                   "where code between ?2 and ?3 and lvl in (2, 3) group by sheet, r, c");
    Plain municipality(db, "insert into sums select ?1, 1, sheet, r, c, total(v) from vals "
                           "where code between ?2 and ?3 group by sheet, r, c");
    Plain province(db, "insert into sums select ?1, 1, sheet, r, c, total(v) from ("
                       "select sheet, r, c, v from vals where code=?1 union all "
                       "select sheet, r, c, v from sums where lvl=2 and code between ?2 and ?3) group by sheet, r, c");
    Plain nation(db, "insert into sums select ?1, 0, sheet, r, c, total(v) from ("
                     "select sheet, r, c, v from vals where code=?1 union all "
                     "select sheet, r, c, v from sums where lvl=1) group by sheet, r, c");
    for (const QString& code : order) {
        const int level = RegionLevel(code);
        if (level == 3)
            continue;
        const QString prefix = code.left(2 * level);
        Plain& sum = level == 2 ? city : level == 0 ? nation : IsMunicipality(code) ? municipality : province;
        exec(db, "begin immediate");
        drop.text(1, code).run();
        sum.text(1, code).text(2, prefix + QString(6 - prefix.size(), u'0')).text(3, prefix + QString(6 - prefix.size(), u'9')).run();
        exec(db, "commit");
    }
    std::map<std::tuple<int, int, int>, double> figures;
    Plain(db, "select sheet, r, c, v from sums where code='000000'").run([&](sqlite3_stmt* st) {
        figures[{sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2)}] =
            sqlite3_column_double(st, 3);
    });
    return figures;
}

// Builds the federation's workbooks and times its summing; ends the bench when a cell of the
// nation's summary differs from the plain side's.
void sumFederation(const CellWorkbook& tmpl, int count, const QString& year, sqlite3* plain)
{
    const QStringList units = FederationUnits(count);
    MakeZcqkbYearFolder(year);
    DataConn->Execute(QStringLiteral("delete from UpUnitZcqkb"));
    exec(plain, "begin immediate");
    exec(plain, "delete from vals");
    exec(plain, "delete from sums");
    {
        Plain insert(plain, "insert into vals values (?, ?, ?, ?, ?, ?)");
        int n = 0;
        for (const QString& code : units) {
            const bool county = RegionLevel(code) == 3;
            saveUnitBook(tmpl, year, code, county ? code + OwnSummaryTag : code, n++, insert);
            AddZcqkbUnitRow(year, code, code);
        }
    }
    exec(plain, "commit");
    const QStringList order = BottomUp(units);
    // Each unit's own figures, which its summary starts from, are there before the summing,
    // as the plain side's are.
    for (const QString& code : order)
        if (RegionLevel(code) != 3)
            QFile::copy(ZcqkbBookPath(year, code), ZcqkbBookPath(year, code + OwnSummaryTag));
    const auto ours = [&] {
        for (const QString& code : order) {
            if (RegionLevel(code) == 3)
                continue;
            OwnUnitCode = code;
            SumZcqkbBooks(year, ZcqkbSumCandidates(year, true), true);
        }
    };
    std::map<std::tuple<int, int, int>, double> nation;
    const PairedTimes times = PairedWallMs(3, [&](int) { ours(); }, [&](int) { nation = plainSum(plain, order); });
    CellWorkbook sum;
    sum.Open(ZcqkbBookPath(year, QStringLiteral("000000") + FullSummaryTag));
    int differ = 0;
    for (int s = 1; s <= TableSheets; ++s)
        for (int r : FigureRows)
            for (int c = LevelColumn; c < LevelColumn + 4; ++c) {
                const auto it = nation.find({s, r, c});
                if (std::abs(sum.GetCellDouble(c, r, s) - (it == nation.end() ? 0 : it->second)) > 1e-6)
                    ++differ;
            }
    Require(differ == 0 && !nation.empty(), "workbook_sum",
            QStringLiteral("%1 cells of the nation's summary differ from the plain side's").arg(differ));
    Report("workbook_sum", int(units.size()), times);
}

// Whether the file opens as this program saves a workbook: its format and version, read by the
// bytes they are saved as.
bool savedWorkbookHead(const QByteArray& path)
{
    static constexpr char head[] = "{\n  \"format\": \"zcgl-cll\",\n  \"version\": 1,";
    char read[sizeof head - 1];
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const bool marked = fd >= 0 && ::read(fd, read, sizeof read) == ssize_t(sizeof read) && std::memcmp(read, head, sizeof read) == 0;
    if (fd >= 0)
        ::close(fd);
    return marked;
}

// A city's package sent and received at its province.
void package(QTemporaryDir& dir, sqlite3* plain)
{
    const QStringList units = FederationUnits(200);
    const QString province = units[1], city = units[2];
    OwnUnitCode = city;
    CopyName = QStringLiteral("杭州市");
    const QString cityFolder = dir.filePath(QStringLiteral("city/"));
    QDir().mkpath(cityFolder);
    for (const QString& k : QStringList{city, city + OwnSummaryTag, city + FullSummaryTag})
        QFile::copy(ZcqkbBookPath(Year, k), cityFolder + k + ".cll");
    for (const QString& code : units)
        if (RegionLevel(code) == 3 && code.startsWith(city.left(4)))
            QFile::copy(ZcqkbBookPath(Year, code + OwnSummaryTag), cityFolder + code + OwnSummaryTag + ".cll");
    const QString packageFile = dir.filePath(QStringLiteral("city.tjbb"));
    const QString byHand = dir.filePath(QStringLiteral("hand.zip"));
    const auto send = [&](int) {
        WriteBbInfo(cityFolder, Year, QDate::currentDate());
        PackReport(packageFile, cityFolder);
    };
    const auto sendPlain = [&](int) {
        QStringList list;
        Plain(PlainDb(), "select UnitYear||','||UnitCode||','||UnitName||','||UnitLevel from UpUnitZcqkb "
                                  "where UnitYear='2006'")
            .run([&](sqlite3_stmt* st) { list << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); });
        WriteAnsiLines(cityFolder + BbUnitListFile, list);
        WriteAnsiLines(cityFolder + BbInfoFile, {QStringLiteral("[报表信息]"), QStringLiteral("报表类型=") + BbPackageKind().kindName,
                                                 QStringLiteral("单位编码=") + city, QStringLiteral("单位名称=") + CopyName,
                                                 QStringLiteral("报送日期=") + QDate::currentDate().toString(Qt::ISODate), Year});
        ZipPackFolder(byHand, cityFolder, PackagePassword, PackageLevel);
    };
    const PairedTimes sendTimes = PairedMs(3, send, sendPlain);
    Require(QFileInfo(packageFile).size() > 0 && QFileInfo(byHand).size() > 0, "tjbb_send",
            QStringLiteral("no package written"));
    Report("tjbb_send", int(QDir(cityFolder).entryList(QDir::Files).size()), sendTimes);

    OwnUnitCode = province;
    const auto receive = [&](int) {
        QFile::remove(ZcqkbBookPath(Year, city));   // else the receive asks before replacing it
        FrmReviceBb dialog(Year);
        dialog.txtFileName()->setPlainText(packageFile);
        dialog.cmdOK_Click();
        Require(QFileInfo::exists(ZcqkbBookPath(Year, city)), "tjbb_receive", QStringLiteral("the city's book not received"));
    };
    const auto receivePlain = [&](int run) {
        const QString work = dir.filePath(QStringLiteral("hand%1/").arg(run));
        ZipUnpack(byHand, work, PackagePassword, {});
        const QString folder = ZcqkbYearFolder(Year);
        const QString staging = folder + QStringLiteral(".plain-receive/");
        const auto path = [](const QString& p) { return p.toLocal8Bit(); };
        QDir(staging).removeRecursively();
        QDir().mkpath(staging + QStringLiteral("new"));
        QDir().mkpath(staging + QStringLiteral("old"));
        // Staged beside the folder, recorded durably, then placed once the merge commits.
        QByteArray names;
        for (const QFileInfo& f : QDir(work).entryInfoList(QDir::Files, QDir::Name)) {
            if (f.fileName() == BbInfoFile || f.fileName() == BbUnitListFile)
                continue;
            Require(savedWorkbookHead(path(f.filePath())), "tjbb_receive",
                    QStringLiteral("the plain side took %1 for no workbook").arg(f.fileName()));
            ::rename(path(f.filePath()), path(staging + QStringLiteral("new/") + f.fileName()));
            names += f.fileName().toLocal8Bit() + "\r\n";
        }
        ::rename(path(work + BbUnitListFile), path(staging + BbUnitListFile));
        SyncFile(path(staging + BbUnitListFile));
        WriteDurably(path(staging + QStringLiteral("files.txt")), names);
        QByteArray sender;
        PlainLines(readFile(work + BbInfoFile), [&](QByteArrayView line) {
            if (line.startsWith("\xb5\xa5\xce\xbb\xb1\xe0\xc2\xeb="))   // 单位编码= in GB18030
                sender = line.sliced(9).trimmed().toByteArray();
        });
        WriteDurably(path(staging + QStringLiteral("sender.txt")), sender + "\r\n");
        sqlite3* db = PlainDb();
        exec(db, "begin immediate");
        Plain merge(db, "insert or ignore into UpUnitZcqkb (UnitYear, UnitCode, UnitName, UnitLevel) values (?, ?, ?, ?)");
        for (const QString& line : ReadAnsiLines(staging + BbUnitListFile)) {
            const QStringList f = line.split(u',');
            if (f.size() >= 4)
                merge.text(1, f[0]).text(2, f[1]).text(3, f.mid(2, f.size() - 3).join(u',')).text(4, f.last()).run();
        }
        PlainLines(names, [&](QByteArrayView name) {
            if (name.isEmpty())
                return;
            const QByteArray target = path(folder) + name.toByteArray();
            ::rename(target.constData(), (path(staging + QStringLiteral("old/")) + name.toByteArray()).constData());
            ::rename((path(staging + QStringLiteral("new/")) + name.toByteArray()).constData(), target.constData());
        });
        exec(db, "commit");
        QDir(staging).removeRecursively();
        QDir(work).removeRecursively();
        Require(!sender.isEmpty() && QFileInfo::exists(ZcqkbBookPath(Year, city)), "tjbb_receive",
                QStringLiteral("the plain side placed no book of %1").arg(QString::fromLatin1(sender)));
    };
    Report("tjbb_receive", int(QDir(cityFolder).entryList(QDir::Files).size()), PairedWallMs(3, receive, receivePlain));
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 900);
    QTemporaryDir dir;
    setup::CopySpec copy;
    BenchAccountSet set(copy);
    BenchDialogs dialogs{{QStringLiteral("接收成功！")}};   // the receive's own box
    DataFolder = dir.path();
    CurCopyId = copy.id;
    setup::InstallWorkbookTemplates(DataFolder);
    CellWorkbook tmpl;
    tmpl.Open(ZcqkbTemplatePath());

    sqlite3* plain = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("plain.db")).toUtf8().constData(), &plain);
    exec(plain, "create table vals (code text, lvl int, sheet int, r int, c int, v real)");
    // Each summary's commit synced to the disk as a saved workbook is, and no more.
    exec(plain, "pragma journal_mode=wal");
    exec(plain, "pragma synchronous=full");
    exec(plain, "create index vals_code on vals (code)");
    exec(plain, "create table sums (code text, lvl int, sheet int, r int, c int, v real)");
    exec(plain, "create index sums_code on sums (code)");
    exec(plain, "create index sums_level on sums (lvl)");
    // Each federation in a year folder of its own: removing the 2 000 units' files just before
    // the 200 units' summing left the file system thousands of freshly freed inodes to pass over
    // at every file the summing makes, a cost no office's summing meets.
    sumFederation(tmpl, 2000, QStringLiteral("2005"), plain);
    sumFederation(tmpl, 200, Year, plain);   // the smaller last, so the package is the 200 units' city
    package(dir, plain);
    sqlite3_close(plain);
    return 0;
}
