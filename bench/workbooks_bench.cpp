// Times the statistics workbooks of 200 units in three levels (a province, its cities, their
// counties): each city sums its counties and the province its cities, beside plain SQLite
// summing the same figures stored as (unit, sheet, row, column, value) rows; then a city's
// .tjbb package sent and received, beside the same zip library packing and unpacking the
// same files by hand.
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>

#include "BenchSupport.h"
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
constexpr int Cities = 10;
constexpr int Units = 200;

QString cityCode(int c) { return QStringLiteral("33%1").arg(c, 2, 10, QChar(u'0')) + QStringLiteral("00"); }
QString countyCode(int c, int k) { return cityCode(c).left(4) + QStringLiteral("%1").arg(k, 2, 10, QChar(u'0')); }

// The unit's figures: rows 5-8 and 11-24 of every table sheet, its level's column.
double figure(int unit, int sheet, int row) { return (unit * 7 + sheet * 3 + row) % 100 + 0.25; }

void saveUnitBook(const CellWorkbook& tmpl, const QString& key, int unit, int level, Connection& plain)
{
    CellWorkbook book;
    book.FromCll(tmpl.ToCll(), nullptr);
    book.DeleteSheet(AuditSheet, 1);
    PreparedStatement insert = plain.Prepare(QStringLiteral("insert into vals values (?, ?, ?, ?, ?)"));
    for (int s = 1; s <= 11; ++s)
        for (int r : {5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}) {
            book.SetCellDouble(LevelColumn + level, r, s, figure(unit, s, r));
            insert.execute({key, s, r, LevelColumn + level, figure(unit, s, r)});
        }
    book.Save(ZcqkbBookPath(Year, key));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setup::CopySpec copy;
    BenchAccountSet set(copy);
    BenchDialogs dialogs(QStringLiteral("提示信息"));
    DataFolder = dir.path();
    CurCopyId = copy.id;
    CopyName = QStringLiteral("浙江");
    setup::InstallWorkbookTemplates(DataFolder);
    MakeZcqkbYearFolder(Year);
    CellWorkbook tmpl;
    tmpl.Open(ZcqkbTemplatePath());

    auto plain = Connection::open(dir.filePath(QStringLiteral("plain.db")), Connection::Mode::CreateIfMissing);
    plain->Execute(QStringLiteral("create table vals (unit text, sheet int, r int, c int, v real)"));
    plain->Execute(QStringLiteral("create table sums (unit text, sheet int, r int, c int, v real)"));
    plain->BeginTrans();
    int unit = 0;
    saveUnitBook(tmpl, QStringLiteral("330000"), unit++, 1, *plain);
    QList<QStringList> counties;
    for (int c = 1; c <= Cities; ++c) {
        saveUnitBook(tmpl, cityCode(c), unit++, 2, *plain);
        counties.push_back({});
        for (int k = 1; unit < Units && k <= (Units - 1 - Cities + Cities - c) / Cities; ++k) {
            saveUnitBook(tmpl, countyCode(c, k) + OwnSummaryTag, unit++, 3, *plain);
            counties.back() << countyCode(c, k);
        }
    }
    plain->CommitTrans();

    const auto sumAll = [&] {
        for (int c = 1; c <= Cities; ++c) {
            OwnUnitCode = cityCode(c);
            QList<SumUnit> units{{cityCode(c), {}, 2}};
            QFile::copy(ZcqkbBookPath(Year, cityCode(c)), ZcqkbBookPath(Year, cityCode(c) + OwnSummaryTag));
            for (const QString& k : counties[c - 1])
                units.push_back({k, {}, 3});
            SumZcqkbBooks(Year, units, true);
        }
        OwnUnitCode = QStringLiteral("330000");
        QFile::copy(ZcqkbBookPath(Year, OwnUnitCode), ZcqkbBookPath(Year, OwnUnitCode + OwnSummaryTag));
        QList<SumUnit> units{{OwnUnitCode, {}, 1}};
        for (int c = 1; c <= Cities; ++c)
            units.push_back({cityCode(c), {}, 2});
        SumZcqkbBooks(Year, units, true);
    };
    const auto plainSum = [&] {
        plain->BeginTrans();
        plain->Execute(QStringLiteral("delete from sums"));
        for (int c = 1; c <= Cities; ++c)
            plain->Execute(QStringLiteral("insert into sums select ?, sheet, r, c, sum(v) from vals where "
                                          "substr(unit, 1, 4)=? group by sheet, r, c"),
                           {cityCode(c) + FullSummaryTag, cityCode(c).left(4)});
        plain->Execute(QStringLiteral("insert into sums select '330000(hz)', sheet, r, c, sum(v) from "
                                      "(select * from sums union all select * from vals where unit='330000') "
                                      "group by sheet, r, c"));
        plain->CommitTrans();
    };
    Report("workbook_sum", Units, MedianMs(3, [&](int) { sumAll(); }), MedianMs(3, [&](int) { plainSum(); }));

    // A city's package: its own books and summaries and its counties'.
    const QString city = cityCode(1);
    OwnUnitCode = city;
    OwnUnitName = QStringLiteral("杭州市");
    const QString cityFolder = dir.filePath(QStringLiteral("city/"));
    QDir().mkpath(cityFolder);
    for (const QString& k : QStringList{city, city + OwnSummaryTag, city + FullSummaryTag})
        QFile::copy(ZcqkbBookPath(Year, k), cityFolder + k + ".cll");
    for (const QString& k : counties[0])
        QFile::copy(ZcqkbBookPath(Year, k + OwnSummaryTag), cityFolder + k + OwnSummaryTag + ".cll");
    const QString package = dir.filePath(QStringLiteral("city.tjbb"));
    const QString byHand = dir.filePath(QStringLiteral("hand.zip"));
    std::vector<ZipSource> files;
    for (const QFileInfo& f : QDir(cityFolder).entryInfoList(QDir::Files))
        files.push_back({f.filePath(), f.fileName()});
    const double send = MedianMs(3, [&](int) {
        WriteBbInfo(cityFolder, Year, QDate::currentDate());
        PackReport(package, cityFolder);
    });
    const double sendPlain = MedianMs(3, [&](int) { ZipPack(byHand, files, PackagePassword, PackageLevel); });
    Report("tjbb_send", int(files.size()), send, sendPlain);

    // The province receives it.
    OwnUnitCode = QStringLiteral("330000");
    const double receive = MedianMs(3, [&](int) {
        QFile::remove(ZcqkbBookPath(Year, city));   // else the receive asks before replacing it
        FrmReviceBb dialog(Year);
        dialog.txtFileName()->setPlainText(package);
        dialog.cmdOK_Click();
    });
    const double receivePlain = MedianMs(3, [&](int run) {
        ZipUnpack(byHand, dir.filePath(QStringLiteral("hand%1").arg(run)), PackagePassword, {});
    });
    Report("tjbb_receive", int(files.size()), receive, receivePlain);
    return 0;
}
