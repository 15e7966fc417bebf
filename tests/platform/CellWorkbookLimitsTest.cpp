#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <malloc.h>

#include "HeapWork.h"
#include "platform/CellWorkbook.h"
#include "support/ErrorOf.h"

using namespace zcgl;
using zcgl::test::errorOf;
using zcgl::test::HeapWorkOf;

namespace {

QString badInput(const QString& name)
{
    return qEnvironmentVariable("ZCGL_SOURCE_DIR") + QStringLiteral("/tests/platform/bad-input/") + name;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a saved workbook reads back as, saved again.
QByteArray resaved(const QByteArray& saved)
{
    CellWorkbook again;
    QString error;
    if (!again.FromCll(saved, &error))
        return "refused: " + error.toUtf8();
    return again.ToCll();
}

// Large blocks are mapped apart from the heap proper.
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

}  // namespace

// Every hostile file loads, or is refused with its reason, within 100 MB held and a bounded
// heap work (blocks and bytes asked for: a pass over the text for each bracket or term asks
// for gigabytes); what loads saves to a file that loads back and saves to the same bytes.
// Their time is bench_workbook_limits' (workbook_hostile).
TEST(CellWorkbookLimits, HostileFilesLoadOrAreRefusedWithinBoundedWork)
{
    struct Case {
        const char* file;
        const char* refusal;   // null: the file loads
    };
    const Case cases[] = {
        {"big-1sheet.cll", nullptr},
        {"big-6sheets.cll", "报表文件的单元格超出本程序能容纳的数目"},
        {"cols-intmax.cll", "报表文件的行列数无效"},
        {"nested-parens-20000.cll", nullptr},
        {"long-sum-40000.cll", nullptr},
        {"negative-font-size.cll", nullptr},
        {"percent-overflow.cll", nullptr},
    };
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("ZCGL_SOURCE_DIR"));
    ASSERT_EQ(QDir(badInput(QString())).entryList({"*.cll"}).size(), int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CellWorkbook book;
        const size_t heapBefore = heapInUse();
        int opened = 0;
        double total = 0;
        QByteArray saved;
        const auto work = HeapWorkOf([&] {
            opened = book.Open(badInput(QString::fromUtf8(c.file)));
            for (int s = 0; s < book.GetTotalSheets(); ++s)
                for (int r = 1; r < std::min(book.GetRows(s), 50); ++r)
                    for (int col = 1; col < std::min(book.GetCols(s), 50); ++col)
                        total += book.GetCellDouble(col, r, s);
            saved = book.ToCll();
        });
        // The longest file (40 000 terms) asks for some 160 000 blocks and 14 MB today.
        EXPECT_LT(work.blocks, 640'000u);
        EXPECT_LT(work.bytes, 64'000'000u);
        EXPECT_LT(heapInUse(), heapBefore + 100'000'000);
        if (c.refusal) {
            EXPECT_EQ(opened, 0);
            EXPECT_TRUE(book.ErrorText().startsWith(QString::fromUtf8(c.refusal))) << book.ErrorText().toStdString();
            EXPECT_EQ(book.GetTotalSheets(), 1);   // the workbook as it was
        } else {
            EXPECT_EQ(opened, 1) << book.ErrorText().toStdString();
            EXPECT_EQ(resaved(saved), saved);
        }
        (void)total;
    }

    CellWorkbook book;
    ASSERT_EQ(book.Open(badInput("long-sum-40000.cll")), 1);
    EXPECT_EQ(book.GetCellDouble(1, 1, 0), 40000);
    ASSERT_EQ(book.Open(badInput("nested-parens-20000.cll")), 1);
    EXPECT_EQ(book.GetCellString(1, 1, 0), QStringLiteral("#NAME?"));
    EXPECT_EQ(book.GetFormula(1, 1, 0).size(), 40001);   // kept as it was typed
    ASSERT_EQ(book.Open(badInput("big-1sheet.cll")), 1);
    EXPECT_EQ(book.GetCols(0), 2000);
    book.SetCellDouble(1999, 1999, 0, 2);
    book.SetFormula(2, 1, 0, "A1+SUM(C2:BXW1999)");
    EXPECT_EQ(book.GetCellDouble(2, 1, 0), 3);
}

TEST(CellWorkbookLimits, OneSizeLimitForTheWholeWorkbook)
{
    CellWorkbook book;
    book.SetCols(2000, 0);
    book.SetRows(1000, 0);
    book.InsertSheet(1, "表2");
    book.SetCols(2000, 1);
    EXPECT_EQ(errorOf([&] { book.SetRows(1000, 1); }), 0);
    // Four million cells between them: no sheet may grow, and no sheet is added.
    EXPECT_EQ(errorOf([&] { book.InsertRow(5, 1, 1); }), CellErr::OutOfMemory);
    EXPECT_EQ(errorOf([&] { book.InsertCol(5, 1, 0); }), CellErr::OutOfMemory);
    EXPECT_EQ(errorOf([&] { book.InsertSheet(2, "表3"); }), CellErr::OutOfMemory);
    EXPECT_EQ(book.GetRows(1), 1000);
    EXPECT_EQ(book.GetTotalSheets(), 2);

    // Columns end where references do, at ZZZZ; the last one still saves and reads back.
    book.DeleteSheet(0, 1);
    book.SetRows(2, 0);
    book.SetCols(CellFormula::MaxCol + 1, 0);
    EXPECT_EQ(errorOf([&] { book.InsertCol(5, 1, 0); }), CellErr::OutOfMemory);
    book.SetCellDouble(CellFormula::MaxCol, 1, 0, 5);
    EXPECT_EQ(resaved(book.ToCll()), book.ToCll());
    QString error;
    EXPECT_FALSE(book.FromCll(R"({"format":"zcgl-cll","version":1,"sheets":[{"cols":475255,"rows":1}]})", &error));
}

// Sums over ranges to the last row and column, and ruling to INT_MAX, take the work of the
// cells that hold something (their time is bench_workbook_limits' workbook_sparse_sums).
TEST(CellWorkbookLimits, SumsWalkOnlyTheCellsThatHoldSomething)
{
    CellWorkbook book;
    book.InsertSheet(1, "合计");
    book.SetCellDouble(1, 1, 0, 1);
    book.SetCellDouble(1, 30, 0, 2);
    book.SetCellDouble(3, 5, 0, 4);
    book.SetCellDouble(10, 30, 0, 8);
    book.SetCellString(5, 5, 0, "16");
    const struct {
        const char* formula;
        double sum;
    } cases[] = {
        {"SUM(Sheet1!A1:A2147483647)", 3},
        {"SUM(Sheet1!C1:XFD1048576)", 28},
        {"SUM(Sheet1!A1:ZZZZ2147483647)", 31},
        {"SUM(Sheet1!B2:I29)", 20},
        {"SUM(Sheet1!D1:D2147483647)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        double sum = 0;
        const auto work = HeapWorkOf([&] {
            book.SetFormula(1, 1, 1, c.formula);
            sum = book.GetCellDouble(1, 1, 1);
        });
        EXPECT_EQ(sum, c.sum);
        // Some 30 blocks: a block for each row or cell of the range would be millions, and a
        // walk of every cell of the range does not end within the test's limit.
        EXPECT_LT(work.blocks, 200u);
    }

    // Ruling and clearing stop at the sheet's edges.
    const auto ruling = HeapWorkOf([&] { book.DrawGridLines(2, 2, INT_MAX, INT_MAX, 0); });
    EXPECT_LT(ruling.blocks, 2000u);   // the sheet's 29 × 9 cells ruled, not the range's
    EXPECT_EQ(book.GetCellBorder(10, 30, 0, CellWorkbook::BottomEdge), CellWorkbook::BorderThin);
    book.ClearBorders(3, 3, INT_MAX, INT_MAX, 0);
    EXPECT_EQ(book.GetCellBorder(10, 30, 0, CellWorkbook::BottomEdge), 0);
    EXPECT_EQ(book.GetCellBorder(2, 5, 0, CellWorkbook::RightEdge), 0);   // the facing edge
    EXPECT_EQ(book.GetCellBorder(2, 5, 0, CellWorkbook::LeftEdge), CellWorkbook::BorderThin);
}

// Long chains of references, read from their far end first, are worked out without running
// out of stack; a cycle is still found.
TEST(CellWorkbookLimits, LongChainsOfReferences)
{
    const struct {
        const char* what;
        const char* link;   // the formula of row n: %1 stands for n - 1, %2 for the other sheet
        bool alternate;     // rows alternate between the two sheets
    } chains[] = {
        {"single cells", "=A%1+1", false},
        {"ranges", "=SUM(A%1:A%1)+1", false},
        {"two sheets", "=%2!A%1+1", true},
    };
    constexpr int rows = 25000;
    const QString labels[] = {"Sheet1", "表2"};
    for (const auto& chain : chains) {
        SCOPED_TRACE(chain.what);
        CellWorkbook book;
        book.InsertSheet(1, labels[1]);
        const auto sheetOf = [&](int row) { return chain.alternate ? row % 2 : 0; };
        for (int s = 0; s < 2; ++s)
            book.SetRows(rows + 1, s);
        book.SetCellDouble(1, 1, sheetOf(1), 1);
        for (int r = 2; r <= rows; ++r)
            book.SetFormula(1, r, sheetOf(r),
                            QString::fromUtf8(chain.link)
                                .replace("%1", QString::number(r - 1))
                                .replace("%2", labels[sheetOf(r - 1)]));
        EXPECT_EQ(book.GetCellDouble(1, rows, sheetOf(rows)), rows);
        book.SetFormula(1, 1, sheetOf(1), QStringLiteral("=%1!A%2").arg(labels[sheetOf(rows)]).arg(rows));
        EXPECT_EQ(book.GetCellString(1, rows, sheetOf(rows)), QStringLiteral("#CIRC!"));
    }
}

TEST(CellWorkbookLimits, DeepOrLongFormulas)
{
    const auto nested = [](int depth, const QString& open, const QString& close) {
        return open.repeated(depth) + u'1' + close.repeated(depth);
    };
    const QString deepest = nested(CellFormula::MaxNesting - 1, "(", ")");
    const struct {
        QString formula;
        const char* shown;
    } cases[] = {
        {deepest, "1"},
        {nested(CellFormula::MaxNesting, "(", ")"), "#NAME?"},
        {nested(20000, "(", ")"), "#NAME?"},
        {nested(20000, "-", ""), "#NAME?"},
        {nested(20000, "+", ""), "#NAME?"},
        {nested(20000, "SUM(", ")"), "#NAME?"},
        {QStringLiteral("2*").repeated(39999) + u'2', "inf"},
        {QStringLiteral("1-").repeated(40000) + u'1', "-39999"},
        {QStringLiteral("SUM(") + QStringLiteral("1,").repeated(40000) + QStringLiteral("1)"), "40001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula.left(40).toStdString());
        CellWorkbook book;
        book.SetFormula(1, 1, 0, c.formula);
        if (QByteArray(c.shown) == "inf")
            EXPECT_TRUE(std::isinf(book.GetCellDouble(1, 1, 0)));
        else
            EXPECT_EQ(book.GetCellString(1, 1, 0), QString::fromUtf8(c.shown));
        // The formula is written back as it was read, moves, and reads back the same.
        book.InsertRow(1, 1, 0);
        EXPECT_EQ(resaved(book.ToCll()), book.ToCll());
    }
}

// A reference cannot be moved past the last row or column a formula can name: the insertion
// is refused and nothing changes.
TEST(CellWorkbookLimits, InsertingRefusesReferencesMovedPastTheEnd)
{
    // The file starts with the fuzz target's operation bytes.
    const QByteArray farRow = readFile(badInput("formula-move-overflow.txt")).mid(4).trimmed();
    ASSERT_EQ(farRow, "D2147483647");
    const struct {
        const char* formula;
        bool rows;
    } cases[] = {
        {farRow.constData(), true},
        {"SUM(A5:A2147483647)", true},
        {"ZZZZ1+1", false},
        {"SUM(ZZZY1:ZZZZ1)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        CellWorkbook book;
        book.SetFormula(2, 3, 0, QString::fromUtf8(c.formula));
        EXPECT_EQ(errorOf([&] { c.rows ? book.InsertRow(2, 1, 0) : book.InsertCol(2, 1, 0); }), CellErr::OutOfMemory);
        EXPECT_EQ(book.GetFormula(2, 3, 0), QString::fromUtf8(c.formula));
        EXPECT_EQ(book.GetRows(0), 31);
        EXPECT_EQ(book.GetCols(0), 11);
    }
    // Short of the end, the references move; repeated print rows stop at the last row.
    CellWorkbook book;
    book.SetPrintTopTitle(5, INT_MAX, 0);
    book.SetFormula(2, 3, 0, "D2147483646+ZZZY1");
    book.InsertRow(2, 1, 0);
    book.InsertCol(2, 1, 0);
    EXPECT_EQ(book.GetFormula(3, 4, 0), QStringLiteral("E2147483647+ZZZZ1"));
    EXPECT_EQ(book.GetPage(0).topFirst, 6);
    EXPECT_EQ(book.GetPage(0).topLast, INT_MAX);
}

// What is saved reads back as the same workbook: sizes no font has, and formulas that do not
// read, come back as they were saved.
TEST(CellWorkbookLimits, SavedFilesReadBackTheSame)
{
    CellWorkbook book;
    book.SetCellFont(1, 1, 0, {"黑体", -20, true, false, false});
    book.SetCellFontSize(2, 1, 0, 1e9);
    book.SetCellFontSize(3, 1, 0, 12);
    EXPECT_EQ(book.GetCellFont(1, 1, 0).size, CellWorkbook::DefaultFontSize);
    EXPECT_EQ(book.GetCellFont(2, 1, 0).size, CellWorkbook::DefaultFontSize);
    EXPECT_EQ(book.GetCellFont(3, 1, 0).size, 12);
    int col = 1;
    for (const char* formula : {"= =1", "==A1", "1+", "'a b'!A1+表2!B2", "'x''y'!A1", "'.x'!A1+_a!B1"})
        book.SetFormula(col++, 2, 0, QString::fromUtf8(formula));
    const QByteArray saved = book.ToCll();
    EXPECT_EQ(resaved(saved), saved);
    CellWorkbook again;
    QString error;
    ASSERT_TRUE(again.FromCll(saved, &error));
    EXPECT_EQ(again.GetFormula(1, 2, 0), QStringLiteral("=1"));
    EXPECT_EQ(again.GetCellString(1, 2, 0), QStringLiteral("#NAME?"));
    EXPECT_EQ(again.GetCellFont(1, 1, 0), (CellWorkbook::Font{"黑体", 10, true, false, false}));

    const QByteArray negative = readFile(badInput("negative-font-size.cll"));
    ASSERT_TRUE(again.FromCll(negative, &error));
    EXPECT_EQ(again.GetCellFont(1, 2, 0).size, CellWorkbook::DefaultFontSize);
    EXPECT_TRUE(again.GetCellFont(1, 2, 0).bold == false);
    EXPECT_EQ(resaved(again.ToCll()), again.ToCll());
}
