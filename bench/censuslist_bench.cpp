// Times the census window listing a unit's staged assets: the rows read, the grid filled,
// its columns fitted and the window painted. 20 000 rows of short names beside 20 000 of
// 255-character names, 2 000 of short names beside 2 000 of 16 000-character names: a long
// name must cost the list little more than a short one. Absolute times, since filling a
// window's grid has no bare counterpart; the lines to set side by side are those of one size.
// Each listing's read of the staged rows is timed apart as well.
#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <string>

#include "BenchSupport.h"
#include "BooksSetUp.h"
#include "cardgen/CensusStaging.h"
#include "cardgen/frmZcpcIn.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

// A name of `length` characters, different in every row.
QString Name(int row, int length)
{
    QString name = QStringLiteral("%1号").arg(row);
    static const QString words = QStringLiteral("办公楼空调设备台式计算机 Office ");
    while (name.size() < length)
        name += words;
    name.truncate(std::max<qsizetype>(length, 1));
    return name;
}

// The class and department lists the grid shows names from, as an office keeps them.
void FillCodes()
{
    const BooksSetUp setUp;
    DataConn->BeginTrans();
    auto cls = DataConn->Prepare(QStringLiteral("INSERT INTO fix_code (code, name, sub_id_flag) VALUES (?, ?, 0)"));
    for (int i = 1; i <= 500; ++i)
        cls.execute({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("类别%1").arg(i)});
    auto dept = DataConn->Prepare(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name) VALUES (?, ?)"));
    for (int i = 1; i <= 50; ++i)
        dept.execute({QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("部门%1").arg(i)});
    DataConn->CommitTrans();
}

void Stage(const QString& unit, int rows, int nameLength)
{
    const BooksSetUp setUp;
    DataConn->BeginTrans();
    auto staged = DataConn->Prepare(QStringLiteral(
        "INSERT INTO ZcPcIn (UnitCode, TypeCode, AssetCode, code, e_name, E_Type, E_Unit, used_type, add_type, Dept_Id, "
        "acc_date, start_date, add_date, Value0, dec0, numb, fix_dj) VALUES (?, '101', ?, ?, ?, 'XH-2000', '台', "
        "'使用中', '购入', ?, '2007-04-30', '2007-04-30', '2007-04-30', 12345.67, 100, 1, 12345.67)"));
    auto whole = DataConn->Prepare(
        QStringLiteral("INSERT INTO ZcPcInWhole (UnitCode, TypeCode, AssetCode, e_name, E_Type) VALUES (?, '101', ?, ?, 'XH-2000')"));
    for (int i = 0; i < rows; ++i) {
        // As the fetch stages it: a long name listed cut, kept whole apart.
        const QString asset = QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString name = Name(i, nameLength), listed = CensusListedText(name);
        staged.execute({unit, asset, QStringLiteral("%1").arg(i % 500 + 1, 5, 10, QLatin1Char('0')), listed,
                        QStringLiteral("%1").arg(i % 50 + 1, 2, 10, QLatin1Char('0'))});
        if (listed != name)
            whole.execute({unit, asset, name});
    }
    DataConn->CommitTrans();
}

// Lists a unit as 资产导入 does on its choice, as `job`; the read of its staged rows alone as
// the job's `_read` twin, the part no grid work touches.
void Time(frmZcpcIn& window, const char* job, const QString& unit, int rows, int nameLength)
{
    if (!JobWanted(job))
        return;
    window.CboUnit->clear();
    window.CboUnit->addItem(unit + QStringLiteral(" 普查单位"));
    window.CboUnit->setCurrentIndex(0);
    const double ms = MedianMs(3, [&](int) {
        window.VfgSj->setRows(1);
        window.ListCensusRows();
        window.repaint();
    });
    FlexGrid* grid = window.VfgSj;
    int named = 0;
    for (int r = 1; r < grid->Rows(); ++r)
        named += grid->TextMatrix(r, CensusCol::Name)
                 == CensusListedText(Name(grid->TextMatrix(r, CensusCol::AssetCode).mid(1).toInt(), nameLength)).trimmed();
    Require(grid->Rows() == rows + 1 && named == rows, job,
            QStringLiteral("%1 of %2 rows listed, %3 with their name").arg(grid->Rows() - 1).arg(rows).arg(named));
    const int needs = std::min(grid->fontMetrics().horizontalAdvance(Name(rows - 1, nameLength)), Px(FlexGrid::FitMaxTwips));
    Require(grid->columnWidth(CensusCol::Name) >= needs, job,
            QStringLiteral("the name column is %1 pixels wide, its names need %2").arg(grid->columnWidth(CensusCol::Name)).arg(needs));
    ReportTime(job, rows, ms);

    // Read with the grid emptied, as each listing starts: beside a full grid a read pays for new memory.
    window.VfgSj->setRows(1);
    size_t read = 0;
    const double readMs = MedianMs(3, [&](int) { read = zcgl::ListCensusRows(unit).size(); });
    Require(read == size_t(rows), job, QStringLiteral("%1 of %2 staged rows read").arg(read).arg(rows));
    ReportTime((std::string(job) + "_read").c_str(), rows, readMs);
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 1200);
    BenchAccountSet set;
    BenchDialogs dialogs{{QStringLiteral("未找到资产普查软件安装路径")}};
    FillCodes();
    Stage(QStringLiteral("S20"), 20000, 8);
    Stage(QStringLiteral("L20"), 20000, 255);
    Stage(QStringLiteral("S2"), 2000, 8);
    Stage(QStringLiteral("L2"), 2000, 16000);
    frmZcpcIn window;
    window.show();
    QCoreApplication::processEvents();
    Time(window, "census_list_short", QStringLiteral("S20"), 20000, 8);
    Time(window, "census_list_long255", QStringLiteral("L20"), 20000, 255);
    Time(window, "census_list_short", QStringLiteral("S2"), 2000, 8);
    Time(window, "census_list_long16000", QStringLiteral("L2"), 2000, 16000);
    return 0;
}
