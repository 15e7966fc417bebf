/*
 * Checks how the increase bill and the self-made report are written into their print templates and
 * taken out again. Each test opens a template from the fixture's own folder, fills it, reads the
 * cells back and then resets it to bare labels. The increase bill has a varying number of lines,
 * so its totals and signature rows move with them, while the report has fixed cells. Fill and
 * reset work on the open workbook in memory, and one workbook serves the whole test.
 */
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/BillTemplates.h"
#include "platform/CellWorkbook.h"

using namespace zcgl;

namespace {

class BillTemplates : public test::BillFixture {
protected:
    static AddBillPrint print(int rows)
    {
        AddBillPrint p;
        p.title = " 固定资产增加（入帐、入库）单 ";
        p.attis = "3";
        p.date = "2007-05-10";
        p.code = "RK200700001";
        // The second line has a quantity of 0, so that the test can see how a zero is printed.
        for (int k = 0; k < rows; ++k)
            p.rows << QStringList{"02 设备", QString("电脑%1").arg(k), "P4", "台", k == 1 ? "0" : "3", "12.5", "37.5",
                                  "购入", ""};
        p.totals = "叁拾柒元伍角   ￥ 37.50";
        p.unitPer = "李四";
        return p;
    }
};

TEST_F(BillTemplates, IncreaseBillRowsFollowTheGrid)
{
    CellWorkbook book;
    ASSERT_EQ(book.Open(templates_.filePath("固定资产增加（入帐、入库）单.cll")), 1);
    // A bare template has no line rows: title, bill details and headings take rows 1 to 3, the
    // totals row 4 and the signatures row 5.
    ASSERT_EQ(AddBillTotalsRow(book), 4);
    // The same workbook is filled twice, the second time with fewer rows, so a fill must also
    // remove rows left by the one before. With 12 rows the totals stand in row 16, with 8 in row
    // 12.
    for (int rows : {12, 8}) {   // 12 lines; 3 lines in the grid's 8 rows
        FillAddBillTemplate(book, print(rows));
        EXPECT_EQ(AddBillTotalsRow(book), 4 + rows) << rows;
        const int last = 5 + rows;
        EXPECT_EQ(book.GetCellString(1, 1, 0), "固定资产增加（入帐、入库）单");
        EXPECT_EQ(book.GetCellString(1, 2, 0), "附件：3 张");
        EXPECT_EQ(book.GetCellString(4, 2, 0), "日期：2007-05-10");
        EXPECT_EQ(book.GetCellString(8, 2, 0), "编号：RK200700001");
        EXPECT_EQ(book.GetCellString(1, 3, 0), "资产类别") << "the headings stay";
        EXPECT_EQ(book.GetCellString(1, 4, 0), "02 设备");
        EXPECT_EQ(book.GetCellString(2, 4 + rows - 1, 0), QString("电脑%1").arg(rows - 1));
        EXPECT_EQ(book.GetCellDouble(7, 4, 0), 37.5);
        EXPECT_EQ(book.GetCellType(5, 4, 0), CellWorkbook::NumberCell);
        EXPECT_EQ(book.GetCellType(5, 5, 0), CellWorkbook::EmptyCell) << "a zero quantity prints nothing";
        EXPECT_EQ(book.GetCellString(1, 4 + rows, 0), "合计金额(大写）:叁拾柒元伍角   ￥ 37.50");
        EXPECT_EQ(book.GetCellString(1, last, 0), "单位负责人：李四");
        EXPECT_EQ(book.GetCellString(3, last, 0), "资产负责人：");
        EXPECT_EQ(book.GetCellBorder(9, 4 + rows - 1, 0, CellWorkbook::BottomEdge), CellWorkbook::BorderThin);
        // Rows 1 to 3 are the page's top rows and the signature row its bottom row, which has to
        // follow the number of lines.
        const CellWorkbook::Page page = book.GetPage(0);
        EXPECT_EQ(std::make_pair(page.topFirst, page.topLast), std::make_pair(1, 3));
        EXPECT_EQ(std::make_pair(page.bottomFirst, page.bottomLast), std::make_pair(last, last));
    }

    ResetAddBillTemplate(book);
    EXPECT_EQ(book.GetRows(0), 6) << "back to five rows";
    EXPECT_EQ(book.GetCellString(1, 2, 0), "附件：");
    EXPECT_EQ(book.GetCellString(8, 2, 0), "编号：");
    EXPECT_EQ(book.GetCellString(1, 4, 0), "");
    EXPECT_EQ(book.GetCellString(1, 5, 0), "单位负责人：");
    EXPECT_EQ(book.GetCellBorder(1, 3, 0, CellWorkbook::TopEdge), 0);
}

TEST_F(BillTemplates, SelfMadeReportCells)
{
    CellWorkbook book;
    ASSERT_EQ(book.Open(templates_.filePath("自制固定资产报告单.cll")), 1);
    // Fields are keyed by the names of the form's controls. TxtAtt is empty on purpose, and no
    // date but TxtDate3 is given, so the label in column 1 of row 15 stays bare.
    QMap<QString, QString> fields{{"CboDept", "01 办公室"}, {"TxtAtt", ""},          {"TxtYno", "ZZRk200700001"},
                                  {"Combo1", "设备"},        {"Text2", "12.50"},     {"Text5", "37.50"},
                                  {"Text16", "余料入库"},    {"TxtDate3", "2007-05-20"}, {"Text15", "120.50"}};
    FillSelfBillTemplate(book, fields);
    const struct {
        int col, row;
        const char* text;
    } texts[] = {
        {1, 2, "制造部门：01 办公室"}, {5, 2, "附件：张"}, {8, 2, "编号：ZZRk200700001"}, {5, 3, "类别：设备"},
        {7, 7, "余料入库"},           {7, 15, "日  期：2007-05-20"}, {1, 15, "日  期："},
    };
    for (const auto& t : texts)
        EXPECT_EQ(book.GetCellString(t.col, t.row, 0), QString::fromUtf8(t.text)) << t.col << "," << t.row;
    // Amounts arrive as text and are stored as numbers: "12.50" reads back as 12.5.
    EXPECT_EQ(book.GetCellDouble(4, 4, 0), 12.5);
    EXPECT_EQ(book.GetCellDouble(4, 5, 0), 37.5);
    EXPECT_EQ(book.GetCellDouble(4, 11, 0), 120.5);

    ResetSelfBillTemplate(book);
    // The bare label has blanks before 张 for writing by hand; filling with an empty TxtAtt closes
    // them up, and the reset must bring them back.
    EXPECT_EQ(book.GetCellString(5, 2, 0), "附件：   张");
    EXPECT_EQ(book.GetCellString(1, 2, 0), "制造部门：");
    EXPECT_EQ(book.GetCellString(7, 7, 0), "");
    EXPECT_EQ(book.GetCellDouble(4, 11, 0), 0);
    // A reset amount cell goes to 0 but stays a number cell.
    EXPECT_EQ(book.GetCellType(4, 11, 0), CellWorkbook::NumberCell);
}

}  // namespace
