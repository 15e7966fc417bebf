/*
 * Checks how column groups are kept for a DataTable's heading, where their rectangles fall as the
 * grid scrolls, and which pixels they paint. The tests build a Grid, add groups to its title by
 * column range, and then ask for the stored texts, the cells or a painted image. Pending events
 * have to run after a show, resize or scroll, because the expected rectangles depend on the
 * settled viewport and the first column shown.
 */
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "platform/DataTable.h"
#include "print/TableTitle.h"
#include "support/QtPrinters.h"

using namespace zcgl;

namespace {

const QStringList kSubs{QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("期末余额")};

// Columns of 100 pixels under a heading 40 pixels high, some 340 pixels in view.
struct Grid {
    explicit Grid(int cols = 8)
    {
        table.setCols(cols);
        // Twips become pixels at 15 to one, so a width of 1500 gives the 100 pixels that the
        // expected rectangles are built on.
        for (int c = 0; c < cols; ++c) table.setColWidth(c, 1500);
        table.setRows(5);
        title = new TableTitle(&table);
        table.setHeadingHeight(40);
        table.resize(360, 200);
        table.show();
        QApplication::processEvents();
    }
    DataTable table;
    TableTitle* title;
};

}  // namespace

TEST(TableTitle, GroupList)
{
    Grid g;
    TableTitle& t = *g.title;
    // The limit is not the grid's own column count: 256 is refused with -1 and adds nothing, while
    // 255 passes below on a grid of 8 columns.
    EXPECT_EQ(t.add(QStringLiteral("超出"), 0, 256), -1);
    EXPECT_EQ(t.count(), 0);
    t.Clear();   // nothing to clear
    EXPECT_EQ(t.add(QStringLiteral("原值"), 2, 4, kSubs), 0);
    EXPECT_EQ(t.add(QStringLiteral("末列"), 255, 255, {}), 1);
    EXPECT_EQ(t.add(QStringLiteral("备注"), 5, 5), 2);
    EXPECT_TRUE(t.HasSub(0));
    EXPECT_FALSE(t.HasSub(1));
    EXPECT_FALSE(t.HasSub(7));

    QString main;
    std::optional<QStringList> subs;
    int from = -1, to = -1;
    ASSERT_TRUE(t.GetTitle(0, main, subs, from, to));
    EXPECT_EQ(main, QStringLiteral("原值"));
    EXPECT_EQ(subs, kSubs);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 4);
    // subs still holds three texts from the call before, so this also shows that GetTitle resets
    // it for a group without sub-titles.
    ASSERT_TRUE(t.GetTitle(1, main, subs, from, to));
    EXPECT_FALSE(subs.has_value());
    EXPECT_FALSE(t.GetTitle(3, main, subs, from, to));

    t.AddSub(1, {QStringLiteral("甲")});
    EXPECT_TRUE(t.HasSub(1));
    // AddSub appends to what is there: 3 sub-titles and 1 more make 4.
    t.AddSub(0, {QStringLiteral("附")});
    t.GetTitle(0, main, subs, from, to);
    EXPECT_EQ(subs->size(), 4);
    t.AddSub(9, {QStringLiteral("无")});   // no such group: nothing happens

    EXPECT_FALSE(t.Remove(5));
    EXPECT_EQ(t.count(), 3);
    // Indices are positions, so removing group 1 moves 备注 from 2 to 1.
    EXPECT_TRUE(t.Remove(1));
    ASSERT_TRUE(t.GetTitle(1, main, subs, from, to));
    EXPECT_EQ(main, QStringLiteral("备注"));
    t.Clear();
    EXPECT_EQ(t.count(), 0);
    EXPECT_FALSE(t.GetTitle(0, main, subs, from, to));
}

TEST(TableTitle, CellsOfAGroupScrolledHalfOutOfView)
{
    Grid g;
    g.title->add(QStringLiteral("原值"), 2, 4, kSubs);
    g.title->add(QStringLiteral("上行\r\n下行"), 5, 5);

    auto cells = g.title->TitleCells(2, 3);
    ASSERT_TRUE(cells);
    // The group starts at column 2, x = 200, and is cut after column 3, which leaves two columns
    // of 100 pixels. The title takes the upper 20 of the 40 pixels.
    EXPECT_EQ(cells->main, QRect(200, 0, 200, 20));   // to column 3, the last in view
    ASSERT_EQ(cells->subs.size(), 2u);
    EXPECT_EQ(cells->subs[0].second, QStringLiteral("借方金额"));

    g.table.horizontalScrollBar()->setValue(3);   // column 3 comes first
    QApplication::processEvents();
    ASSERT_EQ(g.table.FirstShownCol(), 3);
    cells = g.title->TitleCells(2, 4);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->main, QRect(0, 0, 200, 20));
    ASSERT_EQ(cells->subs.size(), 2u);
    // Sub-titles go by their place in the group, not in view: column 3 takes entry 3 - 2 = 1 of
    // kSubs although it stands at x = 0.
    EXPECT_EQ(cells->subs[0], std::make_pair(QRect(0, 20, 100, 20), QStringLiteral("贷方金额")));
    EXPECT_EQ(cells->subs[1], std::make_pair(QRect(100, 20, 100, 20), QStringLiteral("期末余额")));

    // Without sub-titles the title takes the whole height.
    cells = g.title->TitleCells(2, 5);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->main, QRect(200, 0, 100, 40));
    EXPECT_TRUE(cells->subs.empty());
    EXPECT_TRUE(cells->filler.isNull());

    EXPECT_FALSE(g.title->TitleCells(2, 0));   // no group
    QImage image(400, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_FALSE(g.title->PaintColumn(painter, 2, 0));
    EXPECT_TRUE(g.title->PaintColumn(painter, 2, 4));
}

TEST(TableTitle, LastColumnFillsTheStripToTheRight)
{
    Grid narrow(3);
    narrow.title->add(QStringLiteral("末列"), 2, 2);
    const auto cells = narrow.title->TitleCells(2, 2);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->filler.left(), 300);
    // QRect::right() is the last pixel inside, hence the width less one.
    EXPECT_EQ(cells->filler.right(), narrow.title->viewport()->width() - 1);

    // A grid whose columns reach its edge has no strip left over.
    narrow.table.resize(280, 200);
    // The scroll bar's range has to follow the new width before its maximum is read.
    QApplication::processEvents();
    narrow.table.horizontalScrollBar()->setValue(narrow.table.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const auto edge = narrow.title->TitleCells(2, 2);
    ASSERT_TRUE(edge);
    EXPECT_TRUE(edge->filler.isNull());
}

TEST(TableTitle, FlatAndRaisedCells)
{
    Grid g;
    g.title->add(QStringLiteral("原值"), 0, 1, {QStringLiteral("借"), QStringLiteral("贷")});
    for (bool threeD : {true, false}) {
        g.title->ThreeD = threeD;
        QImage image(400, 40, QImage::Format_RGB32);
        // Red is none of the expected colours, so a pixel left unpainted fails the checks.
        image.fill(Qt::red);
        QPainter painter(&image);
        ASSERT_TRUE(g.title->PaintColumn(painter, 2, 0));
        painter.end();
        // Face, highlight at the left, shadow inside the right border, the border.
        EXPECT_EQ(image.pixelColor(5, 5), threeD ? QColor(192, 192, 192) : QColor(Qt::white)) << threeD;
        EXPECT_EQ(image.pixelColor(0, 10), QColor(Qt::white)) << threeD;
        // Columns 0 and 1 are 200 pixels wide together, which puts the border at x = 199 and the
        // shadow at 198.
        EXPECT_EQ(image.pixelColor(198, 10), threeD ? QColor(128, 128, 128) : QColor(Qt::white)) << threeD;
        EXPECT_EQ(image.pixelColor(199, 10), QColor(Qt::black)) << threeD;
    }
}
