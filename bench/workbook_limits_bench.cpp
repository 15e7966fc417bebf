// Report-cell workbooks against hostile files and ranges, by the clock: the tests bound the
// same work by bytes and allocations, which a busy machine cannot move; here the time.
//
// workbook_hostile: each file of tests/platform/bad-input opened (or refused), its first 50 ×
// 50 cells of every sheet read and the workbook written back; N counts the files. Goal: under
// 1 s for all of them.
// workbook_sparse_sums: sums over ranges of up to 475 254 columns by 2^31 rows of a sheet that
// holds five cells, and ruling and clearing a sheet to INT_MAX; N counts the ranges. Goal:
// under 100 ms, whatever the ranges' size.
// Neither has a bare counterpart: absolute times.
#include <QCoreApplication>
#include <QDir>
#include <climits>

#include "BenchSupport.h"
#include "platform/CellWorkbook.h"

using namespace zcgl;
using namespace zcgl::bench;

int main(int argc, char** argv)
{
    const BenchApp app(argc, argv, 600);
    const QDir input(QStringLiteral(ZCGL_SOURCE_TREE "/tests/platform/bad-input"));
    const QStringList files = input.entryList({QStringLiteral("*.cll")});
    Require(files.size() >= 7, "workbook_hostile", QStringLiteral("the hostile files are missing"));
    if (JobWanted("workbook_hostile")) {
        int loaded = 0;
        const double ms = MedianMs(5, [&](int) {
            loaded = 0;
            for (const QString& file : files) {
                CellWorkbook book;
                loaded += book.Open(input.filePath(file));
                double total = 0;
                for (int s = 0; s < book.GetTotalSheets(); ++s)
                    for (int r = 1; r < std::min(book.GetRows(s), 50); ++r)
                        for (int col = 1; col < std::min(book.GetCols(s), 50); ++col)
                            total += book.GetCellDouble(col, r, s);
                Require(!book.ToCll().isEmpty(), "workbook_hostile", file + QStringLiteral(" wrote nothing"));
                (void)total;
            }
        });
        Require(loaded >= 5, "workbook_hostile", QStringLiteral("only %1 files loaded").arg(loaded));
        ReportTime("workbook_hostile", int(files.size()), ms);
    }
    if (JobWanted("workbook_sparse_sums")) {
        const char* const ranges[] = {"SUM(Sheet1!A1:A2147483647)", "SUM(Sheet1!C1:XFD1048576)",
                                      "SUM(Sheet1!A1:ZZZZ2147483647)", "SUM(Sheet1!D1:D2147483647)"};
        CellWorkbook book;
        book.InsertSheet(1, QStringLiteral("合计"));
        book.SetCellDouble(1, 1, 0, 1);
        book.SetCellDouble(1, 30, 0, 2);
        book.SetCellDouble(3, 5, 0, 4);
        book.SetCellDouble(10, 30, 0, 8);
        double summed = 0;
        const double ms = MedianMs(5, [&](int) {
            summed = 0;
            for (const char* range : ranges) {
                book.SetFormula(1, 1, 1, QString::fromLatin1(range));
                summed += book.GetCellDouble(1, 1, 1);
            }
            book.DrawGridLines(2, 2, INT_MAX, INT_MAX, 0);
            book.ClearBorders(2, 2, INT_MAX, INT_MAX, 0);
        });
        Require(summed == 3 + 12 + 15 + 0, "workbook_sparse_sums", QStringLiteral("the sums came to %1").arg(summed));
        ReportTime("workbook_sparse_sums", int(std::size(ranges)) + 2, ms);
    }
    return 0;
}
