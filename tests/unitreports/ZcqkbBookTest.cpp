/*
 * Checks the workbook functions beneath the windows: loading and choosing files, locking columns,
 * preparing a new year's book, restoring the template and auditing. Most tests start from the
 * template that the fixture installs and build their workbooks from it with saveBook. An audit
 * takes its rules from the template's audit sheet, evaluates them against a unit's workbook and
 * returns messages, leaving the file on disk as it was. The operator comparison is tested by
 * itself without a data folder, and the cover check reads the built-in template directly.
 */
#include <gtest/gtest.h>

#include "ZcqkbFixture.h"
#include "support/QtPrinters.h"
#include "support/WholeTexts.h"

using namespace zcgl;

namespace {

class ZcqkbBookTest : public test::ZcqkbFixture {};

TEST_F(ZcqkbBookTest, LoadingDropsTheAuditSheetAndSummariesStandInForCounties)
{
    CellWorkbook book;
    ASSERT_TRUE(LoadZcqkbBook(book, ZcqkbTemplatePath()));
    // The template has 13 sheets: the cover at index 0, eleven tables and the audit sheet, which
    // loading removes.
    EXPECT_EQ(book.GetTotalSheets(), 12);
    EXPECT_EQ(book.GetSheetIndex(AuditSheetLabel), -1);
    // No workbook has been saved for this unit yet, so the load fails.
    EXPECT_FALSE(LoadZcqkbBook(book, ZcqkbBookPath("2006", "330102")));
    EXPECT_EQ(book.GetTotalSheets(), 12);   // a failed load leaves the book shown

    // The third argument asks for a summary and the fourth for the full one; without the third,
    // the fourth changes nothing.
    EXPECT_EQ(ChooseZcqkbFile("2006", "330102", 0, 1), ZcqkbBookPath("2006", "330102"));
    EXPECT_EQ(ChooseZcqkbFile("2006", "330102", 1, 0), ZcqkbBookPath("2006", "330102(bjhz)"));
    // A county without a full summary shows its own-level one; a city shows the missing full one.
    EXPECT_EQ(ChooseZcqkbFile("2006", "330102", 1, 1), ZcqkbBookPath("2006", "330102(bjhz)"));
    EXPECT_EQ(ChooseZcqkbFile("2006", "330100", 1, 1), ZcqkbBookPath("2006", "330100(hz)"));
    // Once the full summary exists, the county shows it as a city does.
    saveBook("2006", "330102(hz)", 4, 4, 1);
    EXPECT_EQ(ChooseZcqkbFile("2006", "330102", 1, 1), ZcqkbBookPath("2006", "330102(hz)"));
}

// The first and last table, each at its first and last figure row, stand for the whole range.
TEST_F(ZcqkbBookTest, EntryLocksTheOtherLevelsColumnsOnEveryTable)
{
    const struct {
        int level;
        // Position in the string is column minus 4, so level 2 with "LL-L" leaves only column 6
        // (F) open.
        const char* locked;   // of D, E, F, G
    } cases[] = {{0, "-LLL"}, {1, "L-LL"}, {2, "LL-L"}, {3, "LLL-"}};
    for (const auto& c : cases) {
        CellWorkbook book;
        ASSERT_TRUE(LoadZcqkbBook(book, ZcqkbTemplatePath()));
        LockOtherLevels(book, c.level);
        for (int sheet : {1, 11})
            for (int col = 4; col <= 7; ++col)
                for (int row : {4, book.GetRows(sheet) - 1}) {
                    const bool locked = book.GetCellInputStyle(col, row, sheet) == CellWorkbook::InputLocked;
                    EXPECT_EQ(locked, c.locked[col - 4] == 'L') << c.level << " col " << col << " row " << row;
                }
        EXPECT_NE(book.GetCellInputStyle(4, 3, 1), CellWorkbook::InputLocked);   // headings stay
        EXPECT_NE(book.GetCellInputStyle(4, 4, 0), CellWorkbook::InputLocked);   // so does the cover
    }
}

TEST_F(ZcqkbBookTest, NewBookIsStampedAndCarriesLastYearsTotals)
{
    CellWorkbook last;
    ASSERT_TRUE(LoadZcqkbBook(last, ZcqkbTemplatePath()));
    last.SetCellDouble(4, 11, 1, 120.5);   // I11 follows C11, the sum of D..G
    last.SetCellDouble(9, 25, 2, 999);     // another sheet: not carried
    // The year's folder has to exist before a workbook can be saved into it.
    MakeZcqkbYearFolder("2005");
    last.Save(ZcqkbBookPath("2005", "330100"));

    CellWorkbook book;
    ASSERT_TRUE(LoadZcqkbBook(book, ZcqkbTemplatePath()));
    // The date is passed in, so the result does not depend on the day of the run. The report year
    // and the date of filling are separate, and month and day are written without leading zeros.
    StampNewZcqkbBook(book, "2006", QDate(2026, 3, 7));
    EXPECT_EQ(book.GetCellString(2, 1, 0), "2006");
    EXPECT_EQ(book.GetCellString(3, 19, 0), "2026");
    EXPECT_EQ(book.GetCellString(5, 19, 0), "3");
    EXPECT_EQ(book.GetCellString(7, 19, 0), "7");
    for (int s = 1; s <= 11; ++s)
        EXPECT_EQ(book.GetCellString(3, 1, s), "2006");
    ASSERT_TRUE(CarryLastYear(book, ZcqkbBookPath("2005", "330100")));
    EXPECT_EQ(book.GetCellDouble(10, 11, 1), 120.5);
    EXPECT_EQ(book.GetCellDouble(10, 10, 1), 120.5);   // the fixed-assets subtotal row
    // The cell becomes a number and is not left blank, so the type is checked as well as the
    // value.
    EXPECT_EQ(book.GetCellType(10, 5, 1), CellWorkbook::NumberCell);   // an empty cell gives 0
    EXPECT_EQ(book.GetCellDouble(10, 5, 1), 0);
    EXPECT_EQ(book.GetCellDouble(10, 25, 2), 0);
    // Without a workbook for the earlier year the carry reports false.
    EXPECT_FALSE(CarryLastYear(book, ZcqkbBookPath("2004", "330100")));
}

TEST_F(ZcqkbBookTest, RestoreNeedsTheBackup)
{
    // QFile::copy does not overwrite, so the installed template is removed before the built-in one
    // is put in its place.
    QFile::remove(ZcqkbTemplatePath());
    QFile::copy(":/templates/zcqk.cll", ZcqkbTemplatePath());
    const QByteArray before = bytesOf(ZcqkbTemplatePath());
    // A file copied out of the resources is read-only, and the append below would fail.
    QFile(ZcqkbTemplatePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        QFile t(ZcqkbTemplatePath());
        // One added space makes the template differ from the saved bytes. The file is closed at
        // the end of this block, so the change is on disk before it is compared.
        ASSERT_TRUE(t.open(QIODevice::Append));
        t.write(" ");
    }
    QFile::remove(ZcqkbBackupPath());
    RestoreResult r = RestoreZcqkbTemplate();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "打开文件失败" + ZcqkbBackupPath());
    // The failed restore leaves the altered template where it is.
    EXPECT_NE(bytesOf(ZcqkbTemplatePath()), before);
    // Installing again brings the backup back. The template is then deleted, so the restore has to
    // work with no file at the target as well.
    setup::InstallWorkbookTemplates(folder());
    QFile(ZcqkbTemplatePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(ZcqkbTemplatePath());
    r = RestoreZcqkbTemplate();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "模版恢复成功!");
    EXPECT_EQ(bytesOf(ZcqkbTemplatePath()), before);
}

// Both sides are compared to the cent: 1.004 equals 1.0 and 1.01 does not. Full-width and
// angle-bracket signs and surrounding blanks are accepted; an operator that cannot be read gives
// no answer, shown as -1.
TEST(ZcqkbAudit, OperatorsCompareAtCentPrecision)
{
    const struct {
        double left;
        const char* op;
        double right;
        int holds;   // 1, 0, -1 unreadable
    } cases[] = {
        {2, ">", 1, 1},     {1, ">", 1, 0},      {2, "〉", 1, 1},   {1, "〉=", 1, 1},  {1, "＞", 2, 0},
        {1, ">=", 2, 0},    {1, " >= ", 1, 1},   {1, "≥", 1, 1},    {1, "<", 2, 1},    {2, "＜", 1, 0},
        {1, "<=", 1, 1},    {2, "≤", 1, 0},      {1, "=", 1, 1},    {1, "＝", 2, 0},   {1, "<>", 2, 1},
        {1, "<>", 1, 0},    {0.1 + 0.2, "=", 0.3, 1}, {1.004, "=", 1.0, 1}, {1.01, "=", 1.0, 0},
        {123456789012.345678, "=", 123456789012.345671, 1}, {1, "≠", 1, 0},
        {1, "?", 2, -1},    {1, "=>", 1, 1},     {1, "!", 1, -1},   {1, "", 1, -1},
    };
    for (const auto& c : cases) {
        // An empty optional is kept apart from false, so an unreadable rule does not pass for a
        // failed one.
        const std::optional<bool> h = AuditRuleHolds(c.left, QString::fromUtf8(c.op), c.right);
        EXPECT_EQ(h ? int(*h) : -1, c.holds) << c.left << ' ' << c.op << ' ' << c.right;
    }
}

// Replaces the delivered rules with a test's own in the installed template, so the audit path runs
// unchanged. The sheet's columns are left side, operator, right side and message.
class ZcqkbAuditFile : public test::ZcqkbFixture {
protected:
    // A template whose audit sheet holds the given rules.
    void rules(const std::vector<std::array<const char*, 4>>& rows)
    {
        CellWorkbook t;
        // Opened directly, because LoadZcqkbBook would drop the audit sheet that is to be written.
        ASSERT_EQ(t.Open(ZcqkbTemplatePath()), 1);
        // Row 0 is the heading, hence one more than the number of rules; delivered rules beyond
        // that are cut off.
        t.SetRows(int(rows.size()) + 1, AuditSheet);
        for (int i = 0; i < int(rows.size()); ++i)
            for (int c = 0; c < 4; ++c)
                t.SetCellString(c + 1, i + 1, AuditSheet, QString::fromUtf8(rows[size_t(i)][size_t(c)]));
        t.Save(ZcqkbTemplatePath());
    }
};

// With D5 = 10 on all eleven tables, 10 > 100 fails, 110 < 110 fails and "?" is reported with its
// row number. The rule without an operator is skipped, and 10.001 equals 10 to the cent. The last
// rule fails with an empty message, which is the blank line at the end.
TEST_F(ZcqkbAuditFile, FailingRulesInRowOrderAndTheFileUntouched)
{
    rules({{"表1!D5", ">", "表1!D6", "一号"},
           {"表1!D7", ">", "表1!D8", "零比零"},            // both 0: passes whatever the operator
           {"表1!D5", "〉", "100", "二号"},
           {"表1!D5", "", "1", "不是规则"},
           {"SUM(表1:表11!D5)", "=", "110", "跨表合计"},   // 11 sheets of 10
           {"SUM(表1:表11!D5)", "<", "110", "跨表小于"},
           {"表1!D5", "?", "1", "未知"},
           {"表1!D5+0.001", "=", "表1!D5", "分"},
           {"表2!D5", "<", "1", ""}});
    saveBook("2006", "330100", 4, 5, 10);
    const QByteArray before = bytesOf(ZcqkbBookPath("2006", "330100"));
    const AuditResult r = AuditZcqkbFile(ZcqkbBookPath("2006", "330100"), ZcqkbTemplatePath());
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.messages, "二号\r\n跨表小于\r\n审核公式第7行的运算符“?”无法识别\r\n\r\n");
    EXPECT_EQ(bytesOf(ZcqkbBookPath("2006", "330100")), before);

    // A summary keeps the audit sheet; the rules are written over it.
    saveBook("2006", "330100(bjhz)", 4, 5, 0, true);
    // With D5 = 0 the two cross-table rules change places: 0 = 110 now fails and 0 < 110 holds.
    // The first rule compares 0 with 0 and passes.
    const AuditResult s = AuditZcqkbFile(ZcqkbBookPath("2006", "330100(bjhz)"), ZcqkbTemplatePath());
    EXPECT_EQ(s.messages, "二号\r\n跨表合计\r\n审核公式第7行的运算符“?”无法识别\r\n");
}

// The rules are the delivered ones here, as no test rules are written.
TEST_F(ZcqkbAuditFile, DeliveredRulesPassAnEmptyBookAndAMissingFileFails)
{
    saveBook("2006", "330100", 4, 30, 0);
    const AuditResult ok = AuditZcqkbFile(ZcqkbBookPath("2006", "330100"), ZcqkbTemplatePath());
    EXPECT_FALSE(ok.failed) << ok.messages.toStdString();
    EXPECT_TRUE(ok.messages.isEmpty());

    const AuditResult missing = AuditZcqkbFile(ZcqkbBookPath("2006", "330199"), ZcqkbTemplatePath());
    // A file that cannot be opened counts as failed, with the reason in error and not among the
    // rule messages.
    EXPECT_TRUE(missing.failed);
    EXPECT_EQ(missing.error, "打开文件失败" + ZcqkbBookPath("2006", "330199"));
}

}  // namespace

TEST(ZcqkbTemplate, CoverShowsItsLabelsAndTitleWhole)
{
    CellWorkbook book;
    ASSERT_EQ(book.Open(":/templates/zcqk.cll"), 1) << book.ErrorText().toStdString();
    // The helper lists texts of the cover that do not fit their cells, so an empty list means that
    // all are shown whole.
    EXPECT_EQ(test::CutSheetTexts(book, 0), QStringList());
}
