/*
 * Exports a small two-sheet workbook to xlsx and checks the result from outside, through the
 * command-line tools xlsx2csv and unzip. The dialog route is then driven with scripted answers for
 * cancelling, a missing extension, a folder that does not exist and, by a direct export, a file
 * already there. Both tests fill their workbook in the same way.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/CellWorkbook.h"
#include "platform/CellXlsx.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

using namespace zcgl;

namespace {

// Returns what the program prints to standard output. The wait has no time limit, and a program
// that fails to start gives an empty string, which then fails the comparison made by the caller.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Two sheets: a titled table with a merged title, a money format, a formula and a hidden
// column; a second sheet whose name the spreadsheet would refuse as it is.
void fillBook(CellWorkbook& book)
{
    book.SetSheetLabel(0, "资产表");
    book.SetCols(5, 0);
    book.SetRows(5, 0);
    book.SetCellString(1, 1, 0, "资产情况表");
    book.MergeCells(1, 1, 3, 1, 0);
    book.SetCellString(1, 2, 0, "名称");
    book.SetCellString(2, 2, 0, "原值");
    book.SetCellString(1, 3, 0, "办公桌");
    book.SetCellDouble(2, 3, 0, 1234.5);
    // The "b" stands in a digit place; the export has to write it as 0, giving #,##0.00 in the
    // styles.
    book.SetCellNumberFormat(2, 3, 0, "#,##b.00");
    book.SetCellString(1, 4, 0, "合计");
    book.SetFormula(2, 4, 0, "SUM(B3:B3)*2");
    book.SetCellString(3, 3, 0, "隐藏");
    book.SetColHidden(3, 0, true);
    book.SetColWidth(150, 1, 0);
    book.DrawGridLines(1, 2, 2, 4, 0);
    book.SetPrintTopTitle(1, 2, 0);
    // The square brackets are replaced by underscores on export, so the sheet is looked up as 表_1_
    // below.
    book.InsertSheet(1, "表[1]");
    book.SetCellString(1, 1, 1, "第二页");
}

}  // namespace

TEST(CellXlsx, ExportedWorkbookReadsBackWithItsValuesAndMerges)
{
    const QString xlsx2csv = QStandardPaths::findExecutable("xlsx2csv");
    if (xlsx2csv.isEmpty())
        GTEST_SKIP() << "xlsx2csv is not installed";
    QTemporaryDir dir;
    CellWorkbook book;
    fillBook(book);
    const QString path = dir.filePath("导出.xlsx");
    ExportCellXlsx(book, path);

    // -m spreads a merged cell's value over its range.
    const QString csv = run(xlsx2csv, {"-m", "-n", "资产表", path});
    // The formula arrives with its value, 1234.5 * 2 = 2469, and the text of the hidden column is
    // exported as well.
    EXPECT_EQ(csv, QStringLiteral("资产情况表,资产情况表,资产情况表\n"
                                  "名称,原值,\n"
                                  "办公桌,1234.5,隐藏\n"
                                  "合计,2469,\n"));
    EXPECT_EQ(run(xlsx2csv, {"-n", "表_1_", path}), QStringLiteral("第二页\n"));

    // Without unzip the test ends here and still passes on the checks above.
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty())
        return;
    const QString xml = run(unzip, {"-p", path, "xl/worksheets/sheet1.xml"});
    EXPECT_TRUE(xml.contains("<mergeCell ref=\"A1:C1\"/>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QRegularExpression("<col min=\"3\" max=\"3\" width=\"[0-9.]+\" hidden=\"1\"")));
    // 150 / 7 is about 21.43; the pattern stops after the first decimal, so later digits may vary.
    EXPECT_TRUE(xml.contains(QRegularExpression("<col min=\"1\" max=\"1\" width=\"21.4")));   // 150 pixels
    EXPECT_TRUE(run(unzip, {"-p", path, "xl/styles.xml"}).contains("formatCode=\"#,##0.00\""));
}

TEST(CellXlsx, ExportDialogAsksForTheFileAndReportsFailures)
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    CellWorkbook book;
    fillBook(book);

    // No file chosen means cancelled: the result is false, and no message box needs an answer.
    dialogs.answerFile(std::nullopt);
    EXPECT_FALSE(ExportCellXlsxDialog(book));

    dialogs.answerFile(dir.filePath("报表"));   // no extension typed
    EXPECT_TRUE(ExportCellXlsxDialog(book));
    EXPECT_TRUE(QFile::exists(dir.filePath("报表.xlsx")));

    // Two answers are queued before the call: the path, whose folder does not exist, and OK for
    // the error message that follows.
    dialogs.answerFile(dir.filePath("none/报表.xlsx"));
    dialogs.answer(vbOK);
    EXPECT_FALSE(ExportCellXlsxDialog(book));
    EXPECT_TRUE(dialogs.last().text.contains("路径未找到"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("错误信息"));

    // An older file of the name is replaced.
    const QString older = dir.filePath("old.xlsx");
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("older");
    f.close();
    ExportCellXlsx(book, older);
    // The old content was 5 bytes long, so a size above 1000 shows that a workbook has taken its
    // place.
    EXPECT_GT(QFile(older).size(), 1000);
}
