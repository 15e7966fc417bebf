// Times the unit reports over 10 000 cards with 1 000 pictures: the own card list built,
// collected and sent as a .card package with its pictures, the package received by the
// superior, and the change table computed from the cards.
//
// Plain side: bare sqlite3 through prepared statements and the same zip library. Sending:
// the list's columns (the card joined to its department and class names) stepped into a
// flat file, the package's info and unit list written, the three synced to the disk as the
// program saves its list and info files, packed with the pictures. Receiving: the same package unpacked, its unit list
// read and every unit inserted (insert or ignore) in one transaction, and every file moved
// into place over what was there. The change table: one grouped SELECT of the same sums,
// SQLite's integer sums over whole ten-thousandths as the program adds them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "platform/Zip.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"
#include "unitreports/CardPackage.h"
#include "unitreports/ChangeTable.h"
#include "common/CodeLevels.h"
#include "common/MoneySum.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {
constexpr int Cards = 10000;
// Picture files take the numbers 0 to 999, formatted like card numbers, so they belong to the
// first thousand cards. Raising this above Cards would make pictures for cards that do not exist.
constexpr int Pictures = 1000;
// Cards pick from this list with i % 4 and from the next with i % 7. Shortening either list
// without changing its modulus would read past the end.
const char* const Ways[] = {"购买", "有偿调入", "租入", "自定方式"};
// The three empty entries leave three cards in seven without a disposal; the other four each get a
// disposal type and date.
const char* const Decs[] = {"", "", "", "报废", "报损", "有偿调出", "盘亏"};
}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    QTemporaryDir dir;
    setup::CopySpec copy;
    BenchAccountSet set(copy);
    BenchDialogs dialogs;
    // These globals are set before any call below that builds a path or reads the unit, since
    // CopyFolder() and OwnUnitCode together name the picture folder. The data lives in the
    // temporary directory, which is deleted at the end of main.
    DataFolder = dir.path();
    CurCopyId = copy.id;
    CopyName = QStringLiteral("上城");
    OwnUnitCode = QStringLiteral("330102001");
    OwnUnitName = QStringLiteral("上城区附属单位");
    ClassCodeLens = {6, 3, 2, 2, 2, 2, 2};

    // The whole fill is one transaction, so ten thousand inserts do not each pay for a commit. The
    // inner block ends the prepared statements before CommitTrans.
    DataConn->BeginTrans();
    {
        const BooksSetUp setUp;
        PreparedStatement code = DataConn->Prepare(QStringLiteral("insert into fix_code (code, name) values (?, ?)"));
        for (int c = 1; c <= 9; ++c) {
            code.execute({QStringLiteral("%1").arg(c, 3, 10, QChar(u'0')), QStringLiteral("类%1").arg(c)});
            code.execute({QStringLiteral("%101").arg(c, 3, 10, QChar(u'0')), QStringLiteral("子类%1").arg(c)});
        }
        DataConn->Execute(QStringLiteral("insert into dept_info (dept_id, dept_name) values ('01', '办公室'), ('02', '车间')"));
        // The literal columns are the same on every card; the fourteen-odd varying ones are bound
        // in the order of the question marks.
        PreparedStatement card = DataConn->Prepare(QStringLiteral(
            "insert into fix_card (card, code, Dept_Id, e_name, E_Type, e_place, used_type, add_date, Value0, value, "
            "add_type, fix_state, dec_type, dec_date, dec_method, year_total, sal_ratio, dec0, dec) "
            "values (?, ?, ?, ?, '型号', '仓库', '在用', '2020-05-06', ?, ?, ?, ?, ?, ?, '平均年限法', ?, 0.05, ?, ?)"));
        // For i = 10 the card is 000010 in class group 002, department 02, with values 1010 and
        // 910, way 租入, state 0, disposal 报废, year total 70, and dec0 and dec of 5 and 2.5. The
        // class code uses the same pattern as the fix_code rows, so each card finds its class name
        // in the join.
        for (int i = 0; i < Cards; ++i) {
            // An empty entry becomes NULL in both dec_type and dec_date, so the two columns are
            // set or unset together.
            const QString dec = QString::fromUtf8(Decs[i % 7]);
            card.execute({QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("%101").arg(i % 9 + 1, 3, 10, QChar(u'0')),
                          i % 2 ? QStringLiteral("01") : QStringLiteral("02"), QStringLiteral("资产%1").arg(i),
                          1000.0 + i, 900.0 + i, QString::fromUtf8(Ways[i % 4]), i % 5 ? QStringLiteral("1") : QStringLiteral("0"),
                          dec.isEmpty() ? QVariant() : QVariant(dec), dec.isEmpty() ? QVariant() : QVariant(QStringLiteral("2024-01-01")),
                          60 + i % 100, i * 0.5, i * 0.25});
        }
    }
    DataConn->CommitTrans();
    EnsureOwnUpUnit();
    const QString pictures = CopyFolder() + OwnUnitCode + u'/';
    QDir().mkpath(pictures);
    // Identical bytes compress to almost nothing, so the pictures weigh on the package by their
    // number more than by their size.
    const QByteArray picture(4096, 'p');
    for (int i = 0; i < Pictures; ++i) {
        QFile f(pictures + OwnUnitCode + QStringLiteral("%1_1.jpg").arg(i, 6, 10, QChar(u'0')));
        f.open(QIODevice::WriteOnly);
        f.write(picture);
    }

    // Sending: own list, collect, info files and the package with its pictures.
    const QString package = dir.filePath(QStringLiteral("up.card"));
    // With this variable set, each step of sending also runs once by itself and prints its
    // milliseconds. The order matters: the rows feed the written list, which is then read back.
    if (qEnvironmentVariableIsSet("ZCGL_BENCH_PARTS")) {
        std::vector<CardListRow> rows;
        std::printf("rows %.1f\n", ElapsedMs([&] { rows = OwnCardRows(); }));
        std::printf("write %.1f\n", ElapsedMs([&] { WriteCardList(UnitCardListPath(OwnUnitCode), rows); }));
        std::printf("read %.1f\n", ElapsedMs([&] { ReadCardList(UnitCardListPath(OwnUnitCode)); }));
        std::printf("collect %.1f\n", ElapsedMs([&] { CollectUnitCards(); }));
        std::printf("pack %.1f\n", ElapsedMs([&] { PackReport(package, CardFolder(), {}, true); }));
    }
    // The list is built and collected and the info written before packing, because PackReport
    // takes what stands in the card folder. The run number is unused: each run writes to the same
    // package path.
    const auto send = [&](int) {
        BuildOwnCardList();
        CollectUnitCards();
        WriteCardInfo(CardFolder(), QDate::currentDate());
        PackReport(package, CardFolder(), {}, true);
    };
    const QString flat = dir.filePath(QStringLiteral("flat.txt"));
    const QString byHand = dir.filePath(QStringLiteral("hand.zip"));
    const QString infoFolder = dir.filePath(QStringLiteral("handinfo/"));
    QDir().mkpath(infoFolder);
    const auto sendPlain = [&](int) {
        QFile out(flat);
        out.open(QIODevice::WriteOnly);
        QTextStream text(&out);
        // Left joins keep a card whose department or class has no match; its name column is then
        // NULL.
        PlainRows("select c.card, c.e_name, k.name, c.add_date, c.Value0, d.dept_name, c.used_type, c.E_Type, c.e_place, "
                  "c.value, c.add_type, c.dec_date, c.dec_type, c.dec_method, c.year_total, c.sal_ratio, c.dec0, c.dec "
                  "from fix_card c left join dept_info d on c.Dept_Id=d.dept_id left join fix_code k on c.code=k.code",
                  [&](sqlite3_stmt* row) {
                      // The bound must equal the 18 selected columns. A NULL, such as the date of
                      // a card not disposed of, has zero bytes and leaves an empty field before
                      // its tab.
                      for (int i = 0; i < 18; ++i)
                          text << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, i)),
                                                    sqlite3_column_bytes(row, i))
                               << '\t';
                      text << '\n';
                  });
        // The stream holds text in its own buffer, so it is emptied and the file closed before
        // SyncFile opens the list by path.
        text.flush();
        out.close();
        // The list kept and the two info files, synced as the program saves them.
        SyncFile(flat.toLocal8Bit());
        // The unit list and info are encoded as GB18030, the encoding receivePlain decodes the
        // unit list with.
        QStringEncoder gb("GB18030");
        QByteArray units;
        PlainRows("select UnitCode, UnitName, UnitLevel from UpUnit", [&](sqlite3_stmt* row) {
            for (int i = 0; i < 3; ++i)
                units.append(reinterpret_cast<const char*>(sqlite3_column_text(row, i)), sqlite3_column_bytes(row, i))
                    .append(i < 2 ? "," : "\r\n");
        });
        WriteDurably(infoFolder.toLocal8Bit() + CardUnitListFile.toLocal8Bit(), gb.encode(QString::fromUtf8(units)));
        WriteDurably(infoFolder.toLocal8Bit() + CardInfoFile.toLocal8Bit(),
                     gb.encode(QStringLiteral("[报表信息]\r\n报表类型=") + CardKindName + QStringLiteral("\r\n单位编码=") +
                               OwnUnitCode + QStringLiteral("\r\n单位名称=") + CopyName + QStringLiteral("\r\n报送日期=") +
                               QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("\r\n")));
        std::vector<ZipSource> files{{flat, QStringLiteral("flat.txt")},
                                     {infoFolder + CardUnitListFile, CardUnitListFile},
                                     {infoFolder + CardInfoFile, CardInfoFile}};
        // Pictures go in a folder named after the unit inside the zip, the same layout they have
        // on disk.
        for (const QFileInfo& f : QDir(pictures).entryInfoList(QDir::Files))
            files.push_back({f.filePath(), OwnUnitCode + u'/' + f.fileName()});
        ZipPack(byHand, files, PackagePassword, PackageLevel);
    };
    const PairedTimes sendTimes = PairedWallMs(3, send, sendPlain);
    // Both packages must exceed 10,000 bytes. A missing file has size 0 and fails here, before any
    // time is reported.
    Require(QFileInfo(package).size() > Pictures * 10 && QFileInfo(byHand).size() > Pictures * 10, "card_package_send",
            QStringLiteral("no package written"));
    Report("card_package_send", Cards, sendTimes);

    // The superior receives it.
    OwnUnitCode = QStringLiteral("330102");
    // The plain side moves its files here; the folder stays between runs, so later runs must
    // replace what earlier ones placed.
    const QString placed = dir.filePath(QStringLiteral("placed/"));
    QDir().mkpath(placed);
    // The run number gives each run its own work folder, removed again before the check. The
    // sending unit must then be present exactly once, so a repeated receive that added a second
    // row would fail.
    const auto receive = [&](int run) {
        const QString work = dir.filePath(QStringLiteral("in%1").arg(run));
        UnpackReport(package, work, CardPackageKind().limits);
        ReceiveCardPackage(work);
        QDir(work).removeRecursively();
        Require(DataConn->Scalar(QStringLiteral("select count(*) from UpUnit where UnitCode = '330102001'")).toInt() == 1,
                "card_package_receive", QStringLiteral("the sending unit not received"));
    };
    // It unpacks the program's own package, not the hand-made one, so both sides start from the
    // same bytes. The trailing slash is needed because file names are appended directly to work.
    const auto receivePlain = [&](int run) {
        const QString work = dir.filePath(QStringLiteral("hand%1/").arg(run));
        ZipUnpack(package, work, PackagePassword, {});
        QFile list(work + CardUnitListFile);
        list.open(QIODevice::ReadOnly);
        const QString units = QStringDecoder("GB18030").decode(list.readAll());
        list.close();
        PlainStatement insert("insert or ignore into UpUnit (UnitCode, UnitName, UnitLevel) values (?, ?, ?)");
        PlainExec("BEGIN");
        for (const QString& line : units.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList values = line.split(u',');
            // A line with fewer than three fields is skipped, which keeps the indexing below
            // within the list.
            if (values.size() >= 3)
                insert.bind(values[0], values[1], values[2].trimmed().toInt()).run();
        }
        PlainExec("COMMIT");
        // The listing is complete before the loop starts, so moving entries out of the folder does
        // not disturb it.
        for (const QFileInfo& f : QDir(work).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QFileInfo to(placed + f.fileName());
            // Renaming does not replace an existing target, so the old folder or file is removed
            // first.
            if (to.isDir())
                QDir(to.filePath()).removeRecursively();
            else if (to.exists())
                QFile::remove(to.filePath());
            QDir().rename(f.filePath(), to.filePath());
        }
        QDir(work).removeRecursively();
    };
    Report("card_package_receive", Cards, PairedWallMs(3, receive, receivePlain));

    // The classes are loaded once, outside the timing; each run is handed this same table.
    ChangeTable table = LoadRepClasses();
    const auto changePlain = [&](int) {
        // The text is built on the first call and reused. The numbers in group by refer to the
        // first four selected columns: 9 class prefixes, 2 states, 4 ways and 5 disposal values
        // (NULL included) give 360 groups.
        static const QByteArray sql = QStringLiteral("select substr(code,1,3), fix_state, add_type, dec_type, %1 "
                                                     "from fix_card group by 1,2,3,4")
                                          .arg(SumMoneySql(QStringLiteral("value")))
                                          .toUtf8();
        // Index 4 is the money sum, the fifth column counting from zero. Requiring a total above
        // zero shows that the query returned rows.
        Require(PlainSum(sql.constData(), {4}) > 0, "change_table", QStringLiteral("the plain side read nothing"));
    };
    Report("change_table", Cards, PairedMs(5, [&](int) { ReadChangeData(table); }, changePlain));
    return 0;
}
