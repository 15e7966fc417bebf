/*
 * Drives the window for yearly workbooks through its toolbar, tree, year box and cell grid. Entry
 * starts with 填报 and ends with 保存 or 撤销; until then changing year or unit, auditing, sending and
 * closing are held back. Message boxes are answered from a queue in dialogs_, so the answers have
 * to be queued before the step that raises the box. Cells are addressed as column, row, sheet,
 * with sheets counted from 0.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QTabWidget>
#include <QTableView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "ZcqkbFixture.h"
#include "platform/CellView.h"
#include "platform/Zip.h"
#include "support/QtPrinters.h"
#include "support/Screenshots.h"
#include "unitreports/FrmTjZcqkb.h"
#include "unitreports/ZcqkbUnits.h"

using namespace zcgl;

namespace {

class FrmTjZcqkbTest : public test::ZcqkbFixture {
protected:
    // The years are set after the base set-up so that these values stand when a test creates its
    // window. 2006 is then the year chosen at the start, and the year box has another one at index
    // 0 to switch to.
    void SetUp() override
    {
        ZcqkbFixture::SetUp();
        CurYear = "2006";
        StartYear = 2005;
    }
    // The third column of the tree holds the unit code, which tells the tests which unit is open.
    static QString key(const FrmTjZcqkb& w) { return w.MSGUnit()->currentItem()->text(2); }
};

TEST_F(FrmTjZcqkbTest, NewWorkbookIsFilledAndSavedWithItsFolders)
{
    FrmTjZcqkb w;
    ASSERT_EQ(w.MSGUnit()->topLevelItemCount(), 1);
    EXPECT_EQ(key(w), "330100");
    // True means that the unit has no stored file for the year and the book comes from the
    // template. Opening it must not create a folder; that waits for the save.
    EXPECT_TRUE(w.NewBook());
    EXPECT_EQ(w.Cell1()->Book().GetTotalSheets(), 12);
    EXPECT_FALSE(w.Button("保存")->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(ZcqkbFolder()));

    w.Toolbar1_ButtonClick("填报");
    EXPECT_TRUE(w.EntryAllowed());
    EXPECT_EQ(w.Cell1()->Book().GetCellString(2, 1, 0), "2006");
    // Column 7 is locked against typing while column 6 next to it in the same row takes entries.
    EXPECT_EQ(w.Cell1()->Book().GetCellInputStyle(7, 4, 1), CellWorkbook::InputLocked);
    EXPECT_NE(w.Cell1()->Book().GetCellInputStyle(6, 4, 1), CellWorkbook::InputLocked);
    w.Cell1()->Book().SetCellDouble(6, 5, 1, 12);
    w.Cell1()->Book().SetCellDouble(6, 22, 1, 12);   // net assets, as the audit rules ask
    w.Toolbar1_ButtonClick("保存");
    EXPECT_FALSE(w.EntryAllowed());
    EXPECT_FALSE(w.Button("保存")->isEnabled());
    CellWorkbook saved;
    ASSERT_EQ(saved.Open(ZcqkbBookPath("2006", "330100")), 1);
    EXPECT_EQ(saved.GetTotalSheets(), 12);
    EXPECT_EQ(saved.GetSheetIndex(AuditSheetLabel), -1);
    // 12 was entered in column 6, and column 3 has picked it up by calculation, so the saved file
    // holds the computed figure as well.
    EXPECT_EQ(saved.GetCellDouble(3, 5, 1), 12);
    EXPECT_TRUE(dialogs_.boxes().empty());

    // The stored file passes the delivered rules.
    dialogs_.answer(vbOK);
    w.Toolbar1_ButtonClick("审核");
    EXPECT_EQ(dialogs_.last().text, "申报表“330100 杭州市总工会”审核通过！");

    // A broken rule shows the message window over the stored file.
    w.Toolbar1_ButtonClick("填报");
    // Assets stay at 12 with no liabilities, so net assets of 0 break the rule 12 - 0 = 12.
    w.Cell1()->Book().SetCellDouble(6, 22, 1, 0);
    w.Toolbar1_ButtonClick("保存");
    QString caption, text;
    // The audit blocks in a modal window, so the reading is queued first and runs inside that
    // window's event loop. Closing the box there is what lets the click below return, and by then
    // both texts are filled.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        caption = box->windowTitle();
        text = box->findChild<QPlainTextEdit*>("TxtMes")->toPlainText();
        box->close();
    });
    w.Toolbar1_ButtonClick("审核");
    EXPECT_EQ(caption, "申报表330100 杭州市总工会错误提示信息");
    EXPECT_EQ(text, "表1：净资产应等于资产总计减负债合计\n");
}

TEST_F(FrmTjZcqkbTest, TypingBeforeEntryIsRefusedAndPasteLeavesTheClipboard)
{
    FrmTjZcqkb w;
    w.show();
    QTableView* table = w.Cell1()->Table();
    // Cell (6, 5) takes entries once 填报 is pressed, so the refusals here come from the missing
    // entry state and not from a locked cell.
    w.Cell1()->Book().SetCurSheet(1);
    w.Cell1()->SetCurrentCell(6, 5);
    dialogs_.answer(vbOK).answer(vbOK);
    QTest::keyClick(table, Qt::Key_5);
    QApplication::clipboard()->setText("7");
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(dialogs_.boxes()[0].text, "请先执行“填报”功能后再录入数据");
    EXPECT_EQ(dialogs_.boxes()[1].text, "请先执行“填报”功能后再编辑数据");
    EXPECT_EQ(QApplication::clipboard()->text(), "7");
    EXPECT_EQ(w.Cell1()->Book().GetCellType(6, 5, 1), CellWorkbook::EmptyCell);
}

TEST_F(FrmTjZcqkbTest, EntryGuardsTheYearTheRowsAndClosing)
{
    // The row has to be there before the window is created, which reads the units into its tree.
    AddZcqkbUnitRow("2006", "330100001", "附属一");
    FrmTjZcqkb w;
    w.show();
    ASSERT_EQ(w.MSGUnit()->topLevelItemCount(), 2);
    w.Toolbar1_ButtonClick("填报");
    // One answer for each blocked step in order: year, unit, audit, send, and last the question on
    // closing, where No keeps the window open.
    dialogs_.answer(vbOK).answer(vbOK).answer(vbOK).answer(vbOK).answer(vbNo);
    w.CboYear()->setCurrentIndex(0);
    // The refused change is also taken back in the box, so the year shown stays the year being
    // edited; the tree does the same below.
    EXPECT_EQ(w.CboYear()->currentText(), "2006");
    w.MSGUnit()->setCurrentItem(w.MSGUnit()->topLevelItem(1));
    EXPECT_EQ(key(w), "330100");
    w.Toolbar1_ButtonClick("审核");
    w.Toolbar1_ButtonClick("发送");
    w.close();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(dialogs_.boxes().size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialogs_.boxes()[size_t(i)].text, "数据已修改，请先保存数据！");
    EXPECT_EQ(dialogs_.last().text, "报表已修改，是否退出？");

    // Undo reopens the stored state; the other unit opens; the own unit cannot be deleted.
    w.Toolbar1_ButtonClick("撤销");
    EXPECT_FALSE(w.Button("保存")->isEnabled());
    w.MSGUnit()->setCurrentItem(w.MSGUnit()->topLevelItem(1));
    EXPECT_EQ(key(w), "330100001");
    EXPECT_EQ(w.CurrentPath(), ZcqkbBookPath("2006", "330100001"));
    w.MSGUnit()->setCurrentItem(w.MSGUnit()->topLevelItem(0));
    dialogs_.answer(vbOK);
    w.Toolbar1_ButtonClick("删除");
    EXPECT_EQ(dialogs_.last().text, "非附属单位不能删除！");
    dialogs_.answer(vbOK);
    // The first tab holds the own and attached units. On the second one the audit is refused
    // whatever unit was open before.
    w.STbUnit()->setCurrentIndex(1);
    w.Toolbar1_ButtonClick("审核");
    EXPECT_EQ(dialogs_.last().text, "只能审核本级及附属单位表！");
}

TEST_F(FrmTjZcqkbTest, MissingTemplateAndFailedSave)
{
    QFile::remove(ZcqkbTemplatePath());
    // Queued before the window exists because its constructor already opens the book and reports
    // the missing template.
    dialogs_.answer(vbOK);
    FrmTjZcqkb w;
    EXPECT_EQ(dialogs_.last().text, "打开文件失败" + ZcqkbTemplatePath());

    // A year folder that cannot be made: the entry state stays and the failure is told.
    setup::InstallWorkbookTemplates(folder());
    w.Toolbar1_ButtonClick("撤销");
    QDir().mkpath(ZcqkbFolder());
    // A plain file named like the year folder stands in its way, so the folder cannot be made and
    // the save has to fail.
    QFile blocker(ZcqkbFolder() + "2006");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.OpenZcqkbBook("330100");
    w.Toolbar1_ButtonClick("填报");
    dialogs_.answer(vbOK);
    w.Toolbar1_ButtonClick("保存");
    EXPECT_TRUE(dialogs_.last().text.startsWith("保存失败"));
    // After a failed save the button stays enabled and entry stays open, so the figures typed are
    // kept and the save can be tried again.
    EXPECT_TRUE(w.Button("保存")->isEnabled());
    EXPECT_TRUE(w.EntryAllowed());
}

TEST_F(FrmTjZcqkbTest, ExportCarriesValuesNotFormulas)
{
    saveBook("2006", "330100", 6, 5, 12);
    FrmTjZcqkb w;
    // False because the stored book is found and opened, so the export works on saved figures and
    // not on an empty template.
    ASSERT_FALSE(w.NewBook());
    const QString out = folder() + "/out.xlsx";
    dialogs_.answerFile(out);
    w.PrintZcqkbBook(2);
    ASSERT_TRUE(QFileInfo::exists(out));
    const QString unpacked = folder() + "/xlsx";
    ASSERT_TRUE(ZipUnpack(out, unpacked, QString(), {}).ok());
    // An xlsx file is a zip archive of XML parts, and a formula in a sheet part is written as an f
    // element. The second sheet is the one holding the 12.
    QFile sheet(unpacked + "/xl/worksheets/sheet2.xml");
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_FALSE(sheet.readAll().contains("<f>"));
    QFile strings(unpacked + "/xl/sharedStrings.xml");
    ASSERT_TRUE(strings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(strings.readAll().contains(">12.00<"));   // the total as shown, in its format
}

}  // namespace

namespace {

// Run by hand (--gtest_also_run_disabled_tests) to look at the window: writes
// ZCQKB_SHOT or /tmp/zcqkb.png.
TEST_F(FrmTjZcqkbTest, DISABLED_Screenshot)
{
    AddZcqkbUnitRow("2006", "330100001", "附属一");
    FrmTjZcqkb w;
    // Clears a maximized state first, since otherwise the size set next would not show in the
    // picture.
    w.setWindowState(Qt::WindowNoState);
    w.resize(1100, 700);
    w.show();
    w.Toolbar1_ButtonClick("填报");
    w.Cell1()->Book().SetCurSheet(1);
    w.Cell1()->Book().SetCellDouble(6, 5, 1, 1234.5);
    // Lets the pending repaints run so that the figure just set is in the picture.
    QApplication::processEvents();
    const QString path = qEnvironmentVariableIsEmpty("ZCQKB_SHOT") ? "/tmp/zcqkb.png" : qEnvironmentVariable("ZCQKB_SHOT");
    EXPECT_TRUE(w.grab().save(path));
}

// The cover sheet at the window's own size, with the bundled Chinese font:
//   ZCGL_SHOT_DIR=/tmp/shots xvfb-run -a build/tests/unitreports/test_unitreports \
//       --gtest_also_run_disabled_tests --gtest_filter='*ScreenshotCover*'
TEST_F(FrmTjZcqkbTest, DISABLED_ScreenshotCover)
{
    FrmTjZcqkb w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Toolbar1_ButtonClick("填报");
    w.Cell1()->Book().SetCurSheet(0);
    // The sheet change is painted by the event loop, so the test lets it run for a moment before
    // taking the picture.
    QTest::qWait(300);
    EXPECT_TRUE(w.grab().save(test::ShotPath("zcqk_cover.png")));
}

}  // namespace
