/*
 * Fills the card, depreciation and repair templates from a CardForm and checks the resulting
 * cells, page settings and files. CardPrintTemplates loads its workbooks from the template folder
 * on construction, a Fill call writes the form into one of them, and PutBackTemplates clears the
 * card's data and saves the workbooks. The fixture therefore has to set the folder before a test
 * constructs the object. Cells are addressed by column, then row, then sheet; columns and rows
 * count from 1, sheets from 0.
 */
#include "card/CardPrint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "CardFixture.h"
#include "platform/CellPrint.h"
#include "platform/CellPrintDialogs.h"
#include "platform/CellWorkbook.h"
#include "platform/SystemPrinter.h"
#include "print/frmCell.h"

namespace zcgl::test {

// The shipped templates copied into a template folder of the test's own and a printer
// installed; the user's own copies go into the test folder too.
class CardPrintTest : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        templates_ = folder() + QStringLiteral("/模板");
        QDir().mkpath(templates_);
        // Each test works on its own copies, because putting templates back writes to the folder
        // they came from.
        for (const QString& name : CardPrintTemplates::FileNames)
            ASSERT_TRUE(QFile::copy(shipped(name), templates_ + u'/' + name)) << name.toStdString();
        SetCellTemplateFolder(templates_);
        // The device name belongs to a printer object shared by the whole process, so the old name
        // is kept for TearDown.
        printer_ = SystemPrinter().DeviceName;
        SystemPrinter().DeviceName = QStringLiteral("测试打印机");
    }
    void TearDown() override
    {
        // Undone before the base class cleans up, so that neither the printer name nor the
        // template folder of this test reaches the next one.
        SystemPrinter().DeviceName = printer_;
        SetCellTemplateFolder(QString());
        CardFixture::TearDown();
    }
    static QString shipped(const QString& name)
    {
        // Needs ZCGL_SOURCE_DIR in the environment; without it the path begins at /resources and
        // the copying in SetUp fails.
        return qEnvironmentVariable("ZCGL_SOURCE_DIR") + QStringLiteral("/resources/templates/模板/") + name;
    }
    static QString at(CellWorkbook& b, int col, int row) { return b.GetCellString(col, row, 0); }

    // A card with two attachments in a grid of five rows and one repair row.
    static CardForm card()
    {
        // The odd values are deliberate: a zero count, an empty price and a cleared date on the
        // card, zeros and blanks in the second attachment, and a repair row with both a "0" and an
        // empty figure. The tests below tell how each of these prints.
        CardForm f = newCard();
        f.eType = QStringLiteral("P4");
        f.unit = QStringLiteral("台");
        f.num = QStringLiteral("0");
        f.dj = QStringLiteral("");
        f.je = QStringLiteral("1234.5");
        f.bfDate.clear();
        f.place = QStringLiteral("三楼");
        f.user = QStringLiteral("李四");
        f.manager = QStringLiteral("王五");
        f.att = {{"显示器", "17寸", "购入", "台", "2", "1,200.00", "2,400.00"},
                 {"键盘", "", "", "个", "0", "", "0"},
                 {}, {}, {}};
        f.repair = {{"2007-05-02", "甲厂", "乙厂", "0", "10.5", "", "赵六"}};
        return f;
    }

    QString templates_;
    QString printer_;
};

// What an input method typed prints as the card keeps it, not as 0.
TEST_F(CardPrintTest, FullWidthFiguresPrintAsKept)
{
    CardPrintTemplates t;
    ASSERT_TRUE(t.Loaded(0) && t.Loaded(1) && t.Loaded(2));
    CellWorkbook& b = t.Book(CardPrintTemplates::CardTab);
    CardForm f = card();
    f.je = QStringLiteral("１２３４．５");
    // The separator is full-width as well, so it has to be recognised before it can be dropped
    // from the number.
    f.att[0][5] = QStringLiteral("１，２００．００");
    t.FillCardTemplate(f);
    EXPECT_DOUBLE_EQ(b.GetCellDouble(8, 6, 0), 1234.5);
    EXPECT_DOUBLE_EQ(b.GetCellDouble(7, 10, 0), 1200);
}

TEST_F(CardPrintTest, TheCardFaceTakesTheFieldsAndOneDetailRowPerGridRowAboveTheSignatures)
{
    CardPrintTemplates t;
    ASSERT_TRUE(t.Loaded(0) && t.Loaded(1) && t.Loaded(2));
    CellWorkbook& b = t.Book(CardPrintTemplates::CardTab);
    // GetRows is one more than the number of the last row, which is why rows - 1 below addresses
    // the signature line.
    const int emptyRows = b.GetRows(0);
    const CardForm f = card();
    t.FillCardTemplate(f);

    EXPECT_EQ(at(b, 1, 2), "资产类别：01001办公楼");
    EXPECT_EQ(at(b, 7, 2), "卡片编号：NO.KPZ07-00001");
    EXPECT_EQ((QStringList{at(b, 1, 4), at(b, 2, 4), at(b, 4, 4), at(b, 5, 4), at(b, 7, 4)}),
              (QStringList{"0000000001", "电脑", "P4", "在用", "购入"}));
    // A cleared date prints as the empty date mask, not as an empty cell.
    EXPECT_EQ(at(b, 4, 6), "    -  -  ");
    EXPECT_EQ(at(b, 1, 8), "01 办公室");
    // The card's own figures are numbers even when 0.
    EXPECT_EQ(b.GetCellType(6, 6, 0), CellWorkbook::NumberCell);
    EXPECT_EQ(b.GetCellType(7, 6, 0), CellWorkbook::NumberCell);
    EXPECT_DOUBLE_EQ(b.GetCellDouble(8, 6, 0), 1234.5);

    const int rows = b.GetRows(0);
    // The grid's blank rows count too: two attachments and three empty rows take five detail rows,
    // pushing the signatures down by five.
    EXPECT_EQ(rows, emptyRows + 5);
    EXPECT_EQ(at(b, 1, rows - 1), "资产负责人：王五");
    EXPECT_EQ(at(b, 5, rows - 1), "填卡人：张三");
    EXPECT_EQ(at(b, 1, 10), "显示器");
    EXPECT_EQ(at(b, 3, 10), "购入");
    // Columns 3 and 4 of a detail row are merged, so asking at column 4 returns the range that
    // begins at column 3.
    EXPECT_EQ(b.GetMergeRange(4, 10, 0), (CellWorkbook::Range{3, 10, 4, 10}));
    EXPECT_DOUBLE_EQ(b.GetCellDouble(7, 10, 0), 1200);
    EXPECT_EQ(at(b, 8, 10), "2,400.00");
    // The amount column carries another alignment than the text columns of the same row.
    EXPECT_EQ(b.GetCellAlign(8, 10, 0), 18);
    EXPECT_EQ(b.GetCellAlign(2, 10, 0), 17);
    // Zero figures of an attachment stay blank; the empty grid rows are empty rows.
    EXPECT_EQ(b.GetCellType(6, 11, 0), CellWorkbook::EmptyCell);
    EXPECT_EQ(b.GetCellType(8, 11, 0), CellWorkbook::EmptyCell);
    EXPECT_EQ(at(b, 1, 14), "");
    // Row 14 is the last of the five detail rows, which start at row 10; it is blank but still
    // ruled.
    EXPECT_EQ(b.GetCellBorder(8, 14, 0, CellWorkbook::BottomEdge), CellWorkbook::BorderThin);
    EXPECT_EQ(b.GetPage(0).topFirst, 9);

    // Filling the same workbook again has to replace the earlier detail rows. If they were added
    // to, the row count would grow by five and the signatures would move down.
    t.FillCardTemplate(f);   // a second print keeps the count
    EXPECT_EQ(b.GetRows(0), rows);
    EXPECT_EQ(at(b, 1, rows - 1), "资产负责人：王五");
    EXPECT_EQ(at(b, 1, rows - 2), "");
}

TEST_F(CardPrintTest, AFilledCardPrintsOnOnePage)
{
    CardPrintTemplates t;
    t.FillCardTemplate(card());
    const QString pdf = folder() + QStringLiteral("/card.pdf");
    PrintCellSheetToPdf(t.Book(0), 0, pdf);
    // A rough lower bound that tells a real document from an empty or missing file, whose size
    // would be 0.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    CellPreviewDialog preview(t.Book(0), 0);
    EXPECT_EQ(preview.PageCount(), 1);
    // ZCGL_KEEP_PRINTS names a folder that keeps the PDF and the preview page to look at.
    const QString keep = qEnvironmentVariable("ZCGL_KEEP_PRINTS");
    if (!keep.isEmpty()) {
        QFile::copy(pdf, keep + QStringLiteral("/card.pdf"));
        preview.resize(900, 1100);
        preview.show();
        preview.grab().save(keep + QStringLiteral("/card-preview.png"));
    }
}

TEST_F(CardPrintTest, DepreciationLabelsFollowTheMethod)
{
    CardPrintTemplates t;
    CellWorkbook& b = t.Book(CardPrintTemplates::DeprTab);
    CardForm f = card();
    f.zjUnit = QStringLiteral("1.58");
    f.numUnit = QStringLiteral("15.83");
    t.FillDeprTemplate(f);
    // Rows 6 and 8 hold the labels, rows 7 and 9 the values beneath them. The life is put together
    // from years and months as "5年0月", and the rate gets a percent sign.
    EXPECT_EQ((QStringList{at(b, 3, 6), at(b, 4, 6), at(b, 2, 8), at(b, 3, 8)}),
              (QStringList{"使用年限", "已计提月份", "月折旧率", "月折旧额"}));
    EXPECT_EQ((QStringList{at(b, 1, 7), at(b, 2, 7), at(b, 3, 7), at(b, 2, 9)}),
              (QStringList{"平均年限法", "5.00%", "5年0月", "1.58%"}));
    EXPECT_EQ(at(b, 1, 3), "资产名称：电脑");

    // The same template is filled again, so the labels must be written on each fill and not just
    // when the method differs from the shipped one. The cleared ratio prints as a blank without a
    // percent sign, and the rate loses its sign because it is now an amount per unit of work.
    f.method = Workload;
    f.czl.clear();
    f.znum = QStringLiteral("10000");
    t.FillDeprTemplate(f);
    EXPECT_EQ((QStringList{at(b, 3, 6), at(b, 4, 6), at(b, 2, 8), at(b, 3, 8)}),
              (QStringList{"总工作量", "累计工作量", "折旧单位", "工作量单位"}));
    EXPECT_EQ((QStringList{at(b, 1, 7), at(b, 2, 7), at(b, 3, 7), at(b, 2, 9)}),
              (QStringList{"工作量法", "", "10000", "1.58"}));

    t.ResetDeprTemplate();
    EXPECT_EQ(at(b, 1, 3), "资产名称：");
    EXPECT_EQ(at(b, 1, 7), "");
    EXPECT_EQ(at(b, 3, 6), "总工作量");   // the labels keep the last print's
}

TEST_F(CardPrintTest, RepairRowsFollowTheHeadingsWithCostsRightAndBlankWhenZero)
{
    CardPrintTemplates t;
    CellWorkbook& b = t.Book(CardPrintTemplates::RepairTab);
    t.FillRepairTemplate(card());
    // Headings stand in row 3 and the single repair in row 4, which makes GetRows 5. Fatal, since
    // the cells of row 4 are read next.
    ASSERT_EQ(b.GetRows(0), 5);
    EXPECT_EQ(at(b, 1, 2), "资产名称：电脑");
    EXPECT_EQ(at(b, 6, 2), "卡片编号：NO.KPZ07-00001");
    EXPECT_EQ((QStringList{at(b, 1, 4), at(b, 2, 4), at(b, 3, 4), at(b, 5, 4), at(b, 7, 4)}),
              (QStringList{"2007-05-02", "甲厂", "乙厂", "10.50", "赵六"}));
    // Columns 4 and 6 come from the "0" and the empty figure of the repair row; both leave the
    // cell empty, while 10.5 prints as 10.50.
    EXPECT_EQ(b.GetCellType(4, 4, 0), CellWorkbook::EmptyCell);
    EXPECT_EQ(b.GetCellType(6, 4, 0), CellWorkbook::EmptyCell);
    EXPECT_EQ(b.GetCellAlign(5, 4, 0), 18);
    EXPECT_EQ(b.GetCellAlign(7, 4, 0), 17);
    EXPECT_EQ(at(b, 1, 3), "修理日期");
}

TEST_F(CardPrintTest, PutBackWritesTheResetTemplatesWithTheirPageSettings)
{
    {
        // The inner block ends the life of these templates before their files are opened again
        // below.
        CardPrintTemplates t;
        t.FillCardTemplate(card());
        t.FillRepairTemplate(card());
        // Changed on a workbook that already holds a card, to show that clearing the card's data
        // keeps the page settings.
        CellWorkbook::Page page = t.Book(0).GetPage(0);
        page.orientation = 1;
        t.Book(0).SetPage(0, page);
        t.PutBackTemplates();
    }
    CellWorkbook saved, shippedCard, repair;
    ASSERT_EQ(saved.Open(templates_ + QStringLiteral("/固定资产卡片.cll")), 1);
    ASSERT_EQ(shippedCard.Open(shipped(QStringLiteral("固定资产卡片.cll"))), 1);
    ASSERT_EQ(repair.Open(templates_ + QStringLiteral("/固定资产修理记录.cll")), 1);
    EXPECT_EQ(saved.GetRows(0), shippedCard.GetRows(0));
    EXPECT_EQ(saved.GetPage(0).orientation, 1);
    // Compares cell by cell with the shipped template, so text of the card left anywhere on the
    // sheet is found.
    for (int row = 1; row < saved.GetRows(0); ++row)
        for (int col = 1; col < saved.GetCols(0); ++col)
            EXPECT_EQ(saved.GetCellString(col, row, 0), shippedCard.GetCellString(col, row, 0)) << col << "," << row;
    // One row fewer than with a repair filled in: the headings remain and the detail row is gone.
    EXPECT_EQ(repair.GetRows(0), 4);
    EXPECT_EQ(repair.GetCellString(1, 2, 0), "资产名称：");
}

TEST_F(CardPrintTest, AMissingTemplateIsReportedNotPrintedAndNeverWritten)
{
    // Two ways for a template to be unusable: one file is missing, the other exists but is not a
    // workbook. Both have to end as not loaded.
    QFile::remove(templates_ + QStringLiteral("/固定资产折旧信息.cll"));
    QFile bad(templates_ + QStringLiteral("/固定资产修理记录.cll"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("not a workbook");
    bad.close();

    CardPrintTemplates t;
    EXPECT_TRUE(t.Loaded(0));
    EXPECT_FALSE(t.Loaded(1));
    EXPECT_FALSE(t.Loaded(2));
    for (int tab : {1, 2}) {
        dialogs_.answer(vbOK);
        EXPECT_FALSE(t.Print(tab, card()));
        EXPECT_TRUE(dialogs_.last().text.startsWith("打印模板不能打开，不能打印：")) << dialogs_.last().text.toStdString();
        // PageSetup shows a box of its own for an unusable template, hence a second answer.
        dialogs_.answer(vbOK);
        EXPECT_FALSE(t.PageSetup(tab));
    }
    t.PutBackTemplates();
    // Putting back must skip templates that were not loaded; otherwise it would create the missing
    // file and overwrite the unreadable one, whose content is compared below.
    EXPECT_FALSE(QFile::exists(templates_ + QStringLiteral("/固定资产折旧信息.cll")));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), "not a workbook");
}

TEST_F(CardPrintTest, WithoutPrinterOnlyPrintingStops)
{
    SystemPrinter().DeviceName.clear();
    CardPrintTemplates t;
    dialogs_.answer(vbOK);
    EXPECT_FALSE(t.Print(0, card()));
    EXPECT_EQ(dialogs_.last().text, "未安装打印机！");
    // The cell still shows the bare label, so printing stopped before the card was filled in.
    EXPECT_EQ(at(t.Book(0), 1, 2), "资产类别：");

    QString shown;
    // Preview blocks until its window is closed. The timer is queued beforehand and fires inside
    // that window's event loop, where it notes the class name and closes the window so that the
    // test can go on.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* view = QApplication::activeModalWidget()) {
            shown = view->metaObject()->className();
            view->close();
        }
    });
    EXPECT_TRUE(t.Preview(0, card()));
    EXPECT_EQ(shown, "zcgl::CellPreviewDialog");
    EXPECT_NE(at(t.Book(0), 1, 2), "资产类别：");
    // The one box is the refusal from Print; the preview added none.
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
}

TEST_F(CardPrintTest, AnUnwritableTemplateFolderKeepsTheEditedCopyInTheUsersFolder)
{
    CardPrintTemplates t;
    CellWorkbook::Page page = t.Book(0).GetPage(0);
    // A setting to recognise the edited copy by when the templates are loaded again.
    page.scale = 80;
    t.Book(0).SetPage(0, page);
    // The folder becomes a file, which no one can write into, whoever runs the test.
    ASSERT_TRUE(QDir(templates_).removeRecursively());
    QFile blocker(templates_);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    t.PutBackTemplates();
    // Falling back to the user's folder happens without a message.
    EXPECT_TRUE(dialogs_.boxes().empty());
    const QString own = CardPrintTemplates::TemplatePath(QStringLiteral("固定资产卡片.cll"));
    EXPECT_FALSE(own.startsWith(templates_));
    // A second object has to find the user's own copy by itself; the scale of 80 shows that it
    // loaded the edited one.
    CardPrintTemplates again;
    ASSERT_TRUE(again.Loaded(0));
    EXPECT_EQ(again.Book(0).GetPage(0).scale, 80);
}

}  // namespace zcgl::test
