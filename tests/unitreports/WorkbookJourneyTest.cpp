/*
 * Walks the report windows through a whole exchange: a county fills, sums and packs its workbook,
 * and a city receives the package and adds it to its own figures. The windows hand work on through
 * files in the fixture's data folder and through the unit list, while globals say which unit, year
 * and account set is at work. Those globals have to be switched before the next window is built.
 * Answers to message boxes are queued in dialogs_ before the click that raises them, and the last
 * text shown is read afterwards. The other tests feed the receiver packages it must refuse, and
 * try the size limit of a floppy target.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ZcqkbFixture.h"
#include "platform/CellView.h"
#include "shell/DataAccess.h"
#include "support/QtPrinters.h"
#include "unitreports/FrmReviceBb.h"
#include "unitreports/FrmSendBb.h"
#include "unitreports/FrmTjZcqkb.h"
#include "unitreports/FrmTjZcqkbSum.h"
#include "platform/Zip.h"
#include "unitreports/ZcqkbUnits.h"

using namespace zcgl;

namespace {

// Adds the working year to the signed-in city of the base fixture, and two shortcuts that run a
// window from opening to result.
class WorkbookJourney : public test::ZcqkbFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it sets the data folder, the own unit and the template. FrmTjZcqkb
        // is built without a year while the other windows are given "2006", so the globals are set
        // to that same year.
        ZcqkbFixture::SetUp();
        CurYear = "2006";
        StartYear = 2006;
    }
    // The window's own unit fills table 1 of its workbook and saves it.
    void fill(double figure, int col)
    {
        FrmTjZcqkb w;
        w.Toolbar1_ButtonClick("填报");
        // The column is 4 plus the unit's level: a city (level 2) enters in 6 and a county (level
        // 3) in 7. The other level columns are locked for entry.
        w.Cell1()->Book().SetCellDouble(col, 5, 1, figure);
        w.Cell1()->Book().SetCellDouble(col, 22, 1, figure);   // net assets: the audit asks for them
        w.Toolbar1_ButtonClick("保存");
    }
    // Builds a new window for each sum, so no tick or list is left from the one before. The box is
    // set before FillUnits, so that listing and summing work with the same choice.
    static bool sum(bool withSubordinates)
    {
        FrmTjZcqkbSum s("2006");
        s.ChkNext()->setChecked(withSubordinates);
        s.FillUnits();
        s.SumZcqkbBooks();
        return s.Result();
    }
};

// Follows two figures, the county's 35 and the city's 100, from entry to the city's full summary.
TEST_F(WorkbookJourney, ACountySendsAndItsCityReceivesAndSums)
{
    // The county: fill, sum its own level, send.
    setOwn("330102", "上城区总工会");
    fill(35, 7);
    ASSERT_TRUE(sum(false));
    const QString package = folder() + "/out/330102上城区总工会.tjbb";
    {
        FrmSendBb send("2006");
        // The proposed target is drive A: with the unit's code and name run together; the test
        // then puts a folder path in its place.
        EXPECT_EQ(send.txtDir()->text(), "A:\\330102上城区总工会.tjbb");
        send.txtDir()->setText(package);
        // Two boxes appear, a question and then the closing message, so the answers are queued in
        // that order.
        dialogs_.answer(vbYes).answer(vbOK);
        send.cmdOK_Click();
        EXPECT_EQ(dialogs_.last().text, "资产情况报表发送成功。");
    }
    ASSERT_TRUE(QFileInfo::exists(package));

    // The city, in its own account set.
    addCopy("002", "杭州");
    // From here on the receiver is at work: database, account set and own unit all change before
    // its first window opens.
    OpenDataConnection(dataFilePath("002"));
    CurCopyId = "002";
    setOwn("330100", "杭州市总工会");
    fill(100, 6);
    {
        FrmReviceBb receive("2006");
        receive.txtFileName()->setPlainText(package);
        dialogs_.answer(vbOK);
        receive.cmdOK_Click();
        EXPECT_EQ(dialogs_.last().text, "接收成功！");
        EXPECT_TRUE(receive.Result());
    }
    ASSERT_EQ(ZcqkbSubordinateRows("2006").size(), 1);
    // The own-level sum has to come first, because the full sum reads the city's share from
    // 330100(bjhz) and not from the entered workbook. The county has no full summary, so its
    // 330102(bjhz) is used.
    ASSERT_TRUE(sum(false));
    ASSERT_TRUE(sum(true));
    CellWorkbook full;
    ASSERT_EQ(full.Open(ZcqkbBookPath("2006", "330100(hz)")), 1);
    // Each unit's figure stays in its own level column, 35 in G5 and 100 in F5, and C5 totals D5
    // to G5: 135.
    EXPECT_EQ(full.GetCellDouble(7, 5, 1), 35);
    EXPECT_EQ(full.GetCellDouble(6, 5, 1), 100);
    EXPECT_EQ(full.GetCellDouble(3, 5, 1), 135);

    // The same package again asks first; another year's is refused last.
    FrmReviceBb again("2006");
    again.txtFileName()->setPlainText(package);
    // Declining the overwrite ends the receipt, and Result stays false.
    dialogs_.answer(vbNo);
    again.cmdOK_Click();
    EXPECT_EQ(dialogs_.last().text, "此报表已接收，是否覆盖？");
    EXPECT_FALSE(again.Result());
}

// One receive window and one data folder serve the whole sequence, so files saved for an earlier
// package are still there for the later ones.
TEST_F(WorkbookJourney, DamagedOrForeignPackagesAreRefused)
{
    const QString bad = folder() + "/bad.tjbb";
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a zip");
    f.close();
    FrmReviceBb receive("2006");
    receive.txtFileName()->setPlainText(bad);
    dialogs_.answer(vbOK);
    receive.cmdOK_Click();
    EXPECT_TRUE(dialogs_.last().text.startsWith("报表文件已损坏"));
    EXPECT_FALSE(receive.Result());
    // The button has to come back after a refusal, or the user could not try another file in the
    // same window.
    EXPECT_TRUE(receive.cmdOK()->isEnabled());

    // A package without its info file.
    const QString folderPkg = folder() + "/pkg/";
    QDir().mkpath(folderPkg);
    // The entry has a workbook's name but is empty; the missing info file has to stop the receipt
    // before the name or the contents matter.
    QFile any(folderPkg + "330102.cll");
    ASSERT_TRUE(any.open(QIODevice::WriteOnly));
    any.close();
    ASSERT_TRUE(PackReport(folder() + "/noinfo.tjbb", folderPkg).ok);
    receive.txtFileName()->setPlainText(folder() + "/noinfo.tjbb");
    dialogs_.answer(vbOK);
    receive.cmdOK_Click();
    EXPECT_EQ(dialogs_.last().text, "要接收的报表不是“资产情况统计表”");
    EXPECT_FALSE(QFileInfo::exists(ZcqkbBookPath("2006", "330102")));

    // An entry that would land outside the folder; the receiver's own workbook by name.
    const QString info = folderPkg + "UpConfig.ini";
    ASSERT_TRUE(WriteAnsiLines(info, {"[报表信息]", "报表类型=资产情况统计表", "单位编码=330102", "单位名称=上城",
                                      "报送日期=2006-12-31", "2006"}));
    saveBook("2006", "330100", 4, 5, 1);
    const QByteArray own = bytesOf(ZcqkbBookPath("2006", "330100"));
    // ZipPack takes entry names apart from the source files, which lets the test write "../x.cll",
    // a path one level above the year folder.
    ASSERT_TRUE(ZipPack(folder() + "/unsafe.tjbb", {{info, "UpConfig.ini"}, {info, "../x.cll"}}, PackagePassword).ok());
    receive.txtFileName()->setPlainText(folder() + "/unsafe.tjbb");
    dialogs_.answer(vbOK);
    receive.cmdOK_Click();
    EXPECT_TRUE(dialogs_.last().text.startsWith("报表文件含有不安全的文件名"));
    EXPECT_FALSE(QFileInfo::exists(ZcqkbYearFolder("2006") + "../x.cll"));
    // A package brings the workbooks of its sender and of the units under it, nothing else:
    // the receiver's own, another county's and a file of no unit refuse it whole.
    saveBook("2006", "330103", 4, 5, 1);
    const QByteArray other = bytesOf(ZcqkbBookPath("2006", "330103"));
    const QString list = folderPkg + "UpUnitZcqkb.txt";
    ASSERT_TRUE(WriteAnsiLines(list, {"2006,330102,上城区总工会,3", "2006,330102001,附属,0"}));
    // The (hz) tag does not hide that 330103 is another county.
    for (const char* foreign : {"330100.cll", "330103(hz).cll", "readme.txt"}) {
        const QString pkg = folder() + "/foreign.tjbb";
        QFile::remove(pkg);
        // The entry 330102.cll does belong to the sender, so its absence afterwards shows that
        // nothing was taken in part. It holds the info file's text, yet the refusal is about the
        // foreign name: names are checked before contents.
        ASSERT_TRUE(ZipPack(pkg, {{info, "UpConfig.ini"}, {list, "UpUnitZcqkb.txt"}, {info, "330102.cll"},
                                  {info, foreign}}, PackagePassword).ok());
        receive.txtFileName()->setPlainText(pkg);
        dialogs_.answer(vbOK);
        receive.cmdOK_Click();
        EXPECT_EQ(dialogs_.last().text, QStringLiteral("文件“%1”不属于发送单位330102或其下级单位，不能接收这个报表文件！")
                                            .arg(QString::fromUtf8(foreign)));
        EXPECT_FALSE(receive.Result());
    }
    EXPECT_EQ(bytesOf(ZcqkbBookPath("2006", "330100")), own);
    EXPECT_EQ(bytesOf(ZcqkbBookPath("2006", "330103")), other);
    EXPECT_FALSE(QFileInfo::exists(ZcqkbBookPath("2006", "330102")));
    EXPECT_TRUE(ZcqkbSubordinateRows("2006").isEmpty());
    // Nor is a file of its own units taken that does not open as a workbook.
    const QString book = ZcqkbBookPath("2006", "330103");
    // The first workbook is real and only the second is plain text. Neither may be stored, so the
    // contents have to be checked before the first file is put in place.
    ASSERT_TRUE(ZipPack(folder() + "/notbook.tjbb", {{info, "UpConfig.ini"}, {list, "UpUnitZcqkb.txt"},
                                                     {book, "330102.cll"}, {info, "330102001.cll"}},
                        PackagePassword).ok());
    receive.txtFileName()->setPlainText(folder() + "/notbook.tjbb");
    dialogs_.answer(vbOK);
    receive.cmdOK_Click();
    EXPECT_EQ(dialogs_.last().text, "报表文件中的“330102001.cll”不是报表，不能接收。");
    EXPECT_FALSE(receive.Result());
    EXPECT_FALSE(QFileInfo::exists(ZcqkbBookPath("2006", "330102")));
    // Nothing called .receive may stay in the year folder, after a refusal as after a success.
    EXPECT_FALSE(QFileInfo::exists(ZcqkbYearFolder("2006") + ".receive"));
    EXPECT_TRUE(ZcqkbSubordinateRows("2006").isEmpty());
    // The same sender and list with real workbooks throughout, one of them an own-level summary,
    // are accepted.
    ASSERT_TRUE(ZipPack(folder() + "/own.tjbb", {{info, "UpConfig.ini"}, {list, "UpUnitZcqkb.txt"},
                                                 {book, "330102(bjhz).cll"}, {book, "330102001.cll"}, {book, "330102.cll"}},
                        PackagePassword).ok());
    receive.txtFileName()->setPlainText(folder() + "/own.tjbb");
    dialogs_.answer(vbOK);
    receive.cmdOK_Click();
    EXPECT_EQ(dialogs_.last().text, "接收成功！");
    EXPECT_TRUE(QFileInfo::exists(ZcqkbBookPath("2006", "330102")));
    EXPECT_TRUE(QFileInfo::exists(ZcqkbBookPath("2006", "330102001")));
    EXPECT_FALSE(QFileInfo::exists(ZcqkbYearFolder("2006") + "UpConfig.ini"));
    EXPECT_FALSE(QFileInfo::exists(ZcqkbYearFolder("2006") + ".receive"));
    // The list names two units, but only the county becomes a row: a regional sender's affiliated
    // units stay out of the receiver's list, although their workbooks are stored.
    EXPECT_EQ(ZcqkbSubordinateRows("2006").size(), 1);

    receive.txtFileName()->setPlainText(folder() + "/none.tjbb");
    dialogs_.answer(vbOK);
    receive.cmdOK_Click();
    EXPECT_EQ(dialogs_.last().text, "您要读取的报表文件不存在！");
}

TEST_F(WorkbookJourney, FloppyTargetsKeepToThreeDisks)
{
    // The limit is inclusive: three disks of 1,400,000 bytes make 4,200,000.
    EXPECT_TRUE(FitsOnFloppies(4200000));
    EXPECT_FALSE(FitsOnFloppies(4200001));
    // Paths on A: are redirected to this folder, so no drive is needed.
    FloppyFolder = folder() + "/floppy";
    QDir().mkpath(FloppyFolder);
    const QString work = folder() + "/big/";
    QDir().mkpath(work);
    QFile big(work + "big.bin");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    QByteArray noise(4300000, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run. The product wraps at 32 bits and the top
    // byte is kept, because the low bits of such a generator repeat quickly. Noise hardly
    // compresses, so the package stays above the limit too.
    quint32 x = 12345;
    for (char& c : noise)
        c = char((x = x * 1103515245u + 12345u) >> 24);
    big.write(noise);
    big.close();
    const PackResult r = PackReport("A:\\big.tjbb", work);
    EXPECT_TRUE(r.tooLarge);
    EXPECT_EQ(r.message, "报表文件超过3张软盘的容量，请以目录为报表目标");
    EXPECT_FALSE(QFileInfo::exists(FloppyFolder + "/big.tjbb"));
    // Cut to 1,000 bytes, the same folder and target go through, so size alone caused the refusal.
    QFile::resize(work + "big.bin", 1000);
    EXPECT_TRUE(PackReport("A:\\big.tjbb", work).ok);
    EXPECT_TRUE(QFileInfo::exists(FloppyFolder + "/big.tjbb"));
    // The redirection is global and would otherwise reach the tests that follow.
    FloppyFolder.clear();
}

}  // namespace
