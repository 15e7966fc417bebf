#include <gtest/gtest.h>

#include "platform/DataTable.h"

using namespace zcgl;

namespace {

// 100 rows "0001" ... "0100" with a name column, 10 rows high in view.
struct Table {
    Table()
    {
        table.setCols(2);
        table.setHeading(0, QStringLiteral("编码"));
        table.setHeading(1, QStringLiteral("名称"));
        table.setRows(100);
        for (int row = 0; row < 100; ++row) {
            table.setCellText(row, 0, QString::number(row + 1).rightJustified(4, u'0'));
            table.setCellText(row, 1, QStringLiteral("名称%1").arg(row + 1));
        }
        table.verticalHeader()->setDefaultSectionSize(20);
        table.setHeadingHeight(20);
        table.resize(300, 20 * 10 + 20 + 2 * table.frameWidth() + table.horizontalScrollBar()->sizeHint().height());
        table.show();
    }
    DataTable table;
};

}  // namespace

TEST(DataTable, CellsHeadingsAndSearch)
{
    Table t;
    EXPECT_EQ(t.table.Rows(), 100);
    EXPECT_EQ(t.table.Cols(), 2);
    EXPECT_EQ(t.table.Heading(1), QStringLiteral("名称"));
    EXPECT_EQ(t.table.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
    EXPECT_EQ(t.table.CellText(41, 1), QStringLiteral("名称42"));

    EXPECT_EQ(t.table.FindRow(0, QStringLiteral("0042")), 41);
    EXPECT_EQ(t.table.FindRow(0, QStringLiteral("004")), -1);
    EXPECT_EQ(t.table.FindRow(0, QStringLiteral("004"), Qt::MatchStartsWith), 39);
    EXPECT_EQ(t.table.FindRow(1, QStringLiteral("名称100")), 99);

    t.table.setRows(2);
    EXPECT_EQ(t.table.Rows(), 2);
    EXPECT_EQ(t.table.FindRow(0, QStringLiteral("0042")), -1);
    t.table.setRows(0);
    EXPECT_EQ(t.table.FindRow(0, QStringLiteral("0001")), -1);
    EXPECT_EQ(t.table.TopRow(), 0);
}

TEST(DataTable, ViewRowsAndCurrentRow)
{
    Table t;
    EXPECT_EQ(t.table.TopRow(), 0);
    EXPECT_EQ(t.table.VisibleRows(), 10);
    EXPECT_EQ(t.table.CurrentRow(), -1);

    t.table.setTopRow(45);
    EXPECT_EQ(t.table.TopRow(), 45);
    EXPECT_EQ(t.table.VisibleRows(), 10);
    t.table.setCurrentRow(50);
    EXPECT_EQ(t.table.CurrentRow(), 50);
    EXPECT_EQ(t.table.TopRow(), 45);   // already in view: no scrolling

    t.table.setTopRow(99);   // the last page is as far as it goes
    EXPECT_EQ(t.table.TopRow(), 90);
    t.table.setCurrentRow(-1);
    EXPECT_EQ(t.table.CurrentRow(), -1);
}

TEST(DataTable, HeadingHeight)
{
    Table t;
    EXPECT_EQ(t.table.HeadingHeight(), 20);
    t.table.setHeadingHeight(40);
    EXPECT_EQ(t.table.HeadingHeight(), 40);
    EXPECT_EQ(t.table.horizontalHeader()->height(), 40);
}
