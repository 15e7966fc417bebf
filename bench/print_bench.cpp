// Times printing a grid of 10 000 and 20 000 rows x 12 columns (two heading levels, money
// columns) to a PDF file and previewing it into page recordings, and prints the times per
// thousand rows, so a run that grows faster than the rows shows at once. A folder given as
// the argument keeps the PDF files for a look.
#include <QApplication>
#include <QFileInfo>

#include "BenchSupport.h"
#include "platform/DataTable.h"
#include "platform/PrinterSurface.h"
#include "platform/RecordingSurface.h"
#include "platform/SystemPrinter.h"
#include "print/PrnEngine.h"

using namespace zcgl;

namespace {

// Rows are made from the row number alone, so two grids of the same size hold the same texts. The
// values in AddRow must stay in the order of the captions, because the alignments, formats and
// date type are set by column index.
void FillGrid(DataTable& grid, int rows)
{
    grid.setCols(12);
    const char* captions[] = {"卡片编号", "资产名称", "部门", "入账日期", "原值", "累计折旧", "净值",
                              "本期\r\n增加", "本期\r\n减少", "数量", "使用状况", "备注"};
    for (int c = 0; c < 12; ++c) {
        grid.setHeading(c, QString::fromUtf8(captions[c]));
        grid.setColWidth(c, c == 1 ? 1800 : 1200);
    }
    for (int c : {4, 5, 6, 7, 8}) {
        grid.setColAlignment(c, 2);
        grid.setColFormat(c, QStringLiteral("#,##b.00"));
    }
    grid.setColDataType(3, DataTable::dtDateTime);
    grid.setColAlignment(9, 1);
    for (int r = 0; r < rows; ++r) {
        // Depreciation and net value are 30% and 70% of this, so the three money columns agree up
        // to rounding: row 1 gives 1013.37, 304.01 and 709.36.
        const double value = 1000 + r * 13.37;
        // The day is r % 28 + 1, which stays within 01 to 28 and so is a valid date in May. Row 27
        // gets 28 and row 28 starts again at 01.
        grid.AddRow({QStringLiteral("NO.KPZ07-%1").arg(r + 1, 5, 10, QLatin1Char('0')),
                     QStringLiteral("办公设备（台式计算机及显示器）%1").arg(r % 50), QStringLiteral("财务科"),
                     QStringLiteral("2007-05-%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0')), QString::number(value, 'f', 2),
                     QString::number(value * 0.3, 'f', 2), QString::number(value * 0.7, 'f', 2),
                     r % 7 ? QStringLiteral("0") : QString::number(value, 'f', 2), QStringLiteral("0"),
                     QString::number(r % 5 + 1), QStringLiteral("在用"), r % 3 ? QString() : QStringLiteral("已盘点")});
    }
}

// The engine as the print dialog leaves it: A4 portrait, 2 cm margins, the card number
// repeated on every band, groups over the values and the movements.
void SetUpEngine(DataTable& grid)
{
    // The engine's settings are globals that carry over from one run to the next, so this has to
    // be called again for each new grid, after its columns and rows are filled: the widths and the
    // row count are read from it below.
    PrnGrid = &grid;
    PrnReportName = QStringLiteral("固定资产登记簿");
    PrnHasTitleGroups = false;
    // The first two arguments are zero-based grid columns, both ends included, with one lower
    // heading for each column: 4 to 6 takes three names, 7 to 8 takes two.
    PrnAddTitleGroup(4, 6, QStringLiteral("价值"),
                     QStringList{QStringLiteral("原值"), QStringLiteral("累计折旧"), QStringLiteral("净值")});
    PrnAddTitleGroup(7, 8, QStringLiteral("本期变动"), QStringList{QStringLiteral("增加"), QStringLiteral("减少")});
    PrnLoadTitleColumns();
    // There are thirteen entries for twelve columns. The extra one, index 12, keeps width 0 and is
    // marked as not printed.
    PrnColWidths.assign(13, 0);
    PrnColPrinted.assign(13, true);
    PrnColPrinted[12] = false;
    for (int c = 0; c < 12; ++c) PrnColWidths[size_t(c)] = grid.ColWidth(c);
    PrnTitleColCount = 1;
    PrnPageSetup = {100, 2, 2, 2, 2, 1, 1};
    // Two commas split each text into three parts, and a part may be empty: the second text has a
    // unit, an empty middle and a month.
    PrnTitleTexts = {QStringLiteral(",固定资产登记簿,"), QStringLiteral("单位：元,,2007年5月"), QStringLiteral(",,")};
    PrnPageHeadParts = {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("[日期]")};
    PrnPageFootParts = {QStringLiteral(" "), QStringLiteral("[第几页][共几页]"), QStringLiteral(" ")};
    PrnHeadFootFonts = {PrnFontSet{QStringLiteral("宋体"), 9}, PrnFontSet{QStringLiteral("宋体"), 9}};
    PrnFonts = {PrnFontSet{QStringLiteral("宋体"), 16, true}, PrnFontSet{QStringLiteral("宋体"), 10},
                PrnFontSet{QStringLiteral("宋体"), 10}, PrnFontSet{QStringLiteral("宋体"), 10, true},
                PrnFontSet{QStringLiteral("宋体"), 9}};
    PrnRowHeight = 300;
    PrnHeadHeight = 600;
    PrnHeadReserve = 600;
    PrnGridRows = grid.Rows();
    PrnHeadLeft = QStringLiteral("制表人：张三");
    PrnHeadRight = QStringLiteral("2007年5月");
}

// ElapsedMs gives milliseconds, so 1500 becomes 1.5.
double Seconds(const std::function<void()>& work) { return bench::ElapsedMs(work) / 1000; }

// Layout and page range come before the first timing, so the PDF figure covers only the
// PrnPrintReport call. The preview then runs on the same grid and engine settings.
void RunOn(int rows, const QString& folder)
{
    DataTable grid;
    FillGrid(grid, rows);
    SetUpEngine(grid);

    PrinterSurface pdf;
    const QString file = QStringLiteral("%1/report-%2.pdf").arg(folder).arg(rows);
    pdf.SetOutputFile(file);
    PrnLayoutPages(&grid, pdf);
    PrnGetPageRange();
    const double printed = Seconds([&] { PrnPrintReport(&grid, pdf); });

    RecordingSurface preview;
    const double previewed = Seconds([&] { PrnPreviewReport(&grid, preview); });

    // QFileInfo reports size 0 for a file that doesn't exist, so a missing PDF fails here just as
    // an empty one does.
    bench::Require(PrnPageCount > 0 && QFileInfo(file).size() > 0, "print", QStringLiteral("nothing printed"));
    // Multiplying by 1000 before dividing by the rows gives seconds per thousand: 4 s for 20 000
    // rows prints as 0.200. Megabytes are counted as 1e6 bytes.
    std::printf("  %6d rows, %4d pages: PDF %6.2f s (%5.3f s per 1000 rows, %6.1f MB)   preview %6.2f s (%5.3f s per 1000 rows)\n",
                rows, PrnPageCount, printed, printed * 1000 / rows, QFileInfo(file).size() / 1e6, previewed,
                previewed * 1000 / rows);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::BenchApp app(argc, argv, 600);
    SystemPrinter().DeviceName = QStringLiteral("PDF");
    // The temporary folder is deleted with its contents when main returns, so PDFs written there
    // last only as long as the program.
    QTemporaryDir dir;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.path();
    std::printf("Printing a 12-column grid with two heading levels:\n");
    for (int rows : {10000, 20000}) RunOn(rows, folder);
    return 0;
}
