/*
 * Drives a CustomCell through synthetic keys, setters, a host's resizing, painting and a
 * PropertyBag, and checks what it shows, stores and signals. Sizes are read back in twips at 15 to
 * the pixel, so one arrow step is 15 twips. The fixture gives each test a fresh cell with two
 * spies already listening, and the tests count signals as well as results, so a refused key must
 * leave the count alone. Resizing changes the cell itself, while moving is only signalled and left
 * to the host.
 */
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "print/CustomCell.h"
#include "support/QtPrinters.h"

using namespace zcgl;

namespace {

// A cell 100 x 60 pixels (1500 x 900 twips) that may move and resize, with its events.
class CellTest : public ::testing::Test {
protected:
    // The spies are connected before this runs, yet the tests count from zero: resizing from code
    // must not raise OnResized. Both permissions start off in a new cell, so the key tests depend
    // on them being set here.
    void SetUp() override
    {
        cell_.resize(100, 60);
        cell_.setCanResize(true);
        cell_.setCanMove(true);
    }
    void Key(int key, Qt::KeyboardModifiers mods) { QTest::keyClick(&cell_, Qt::Key(key), mods); }
    // Both ends are inclusive because QRect::right() and bottom() name the last pixel: QRect(2, 2,
    // 96, 56) covers x 2 to 97 and y 2 to 57. Pure blue has a gray value of about 39 and counts as
    // dark, so the areas used stay inside the border.
    int DarkPixels(const QImage& image, const QRect& area)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128) ++n;
        return n;
    }
    // Must be declared before the spies, which connect to it as they are constructed.
    CustomCell cell_;
    QSignalSpy resized_{&cell_, &CustomCell::OnResized};
    QSignalSpy moved_{&cell_, &CustomCell::OnMove};
};

}  // namespace

TEST(CustomCell, StartsEmpty)
{
    CustomCell cell;
    EXPECT_EQ(cell.WidthTwips(), 3450);
    EXPECT_EQ(cell.HeightTwips(), 1905);
    EXPECT_TRUE(cell.Caption().isEmpty());
    EXPECT_FALSE(cell.WordWrap() || cell.CanMove() || cell.CanResize());
    // Zero stands for no limit.
    EXPECT_EQ(cell.MaxWidth() + cell.MinWidth() + cell.MaxHeight() + cell.MinHeight(), 0);
    EXPECT_EQ(cell.SelForeColor(), QColor(Qt::black));
    EXPECT_EQ(cell.CaptionColor(), QColor(Qt::black));
}

// The expected number is a sum: horizontal 0, 1 or 2, vertical 0, 4 or 8, and 16 with wrapping or
// 32 without. Right, middle and wrapped gives 2 + 4 + 16 = 22. Alignments out of range, such as 7
// and -1, add nothing.
TEST(CustomCell, TextFormat)
{
    const struct {
        int horz, vert;
        bool wrap;
        int format;
    } cases[] = {{0, 0, false, 32}, {1, 1, false, 37}, {2, 2, false, 42}, {2, 1, true, 22}, {7, -1, true, 16}, {1, 2, true, 25}};
    for (const auto& c : cases) {
        CustomCell cell;
        cell.setTextHorzAlign(c.horz);
        cell.setTextVertAlign(c.vert);
        cell.setWordWrap(c.wrap);
        EXPECT_EQ(cell.TextFormat(), c.format) << c.horz << "/" << c.vert << "/" << c.wrap;
    }
}

TEST_F(CellTest, ShiftArrowsResizeWithinTheLimits)
{
    cell_.setMinHeight(885);   // one step below the height
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(cell_.HeightTwips(), 885);
    ASSERT_EQ(resized_.count(), 1);
    EXPECT_EQ(resized_[0], (QList<QVariant>{0, -15}));
    Key(Qt::Key_Up, Qt::ShiftModifier);   // at the minimum
    EXPECT_EQ(cell_.HeightTwips(), 885);
    EXPECT_EQ(resized_.count(), 1);

    Key(Qt::Key_Down, Qt::ShiftModifier);   // no maximum
    EXPECT_EQ(cell_.HeightTwips(), 900);
    // One step is left, 900 to 915, so only the first of the two presses resizes and signals,
    // bringing the count to 3.
    cell_.setMaxHeight(915);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(cell_.HeightTwips(), 915);
    EXPECT_EQ(resized_.count(), 3);

    // The minimum equals the present width, so Left is refused and Right alone takes it to 1515.
    cell_.setMinWidth(1500);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(cell_.WidthTwips(), 1515);
    EXPECT_EQ(resized_.last(), (QList<QVariant>{15, 0}));

    // Both keys held: resizing wins while it is allowed, else moving.
    Key(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(cell_.WidthTwips(), 1530);
    EXPECT_EQ(moved_.count(), 0);
    cell_.setCanResize(false);
    Key(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(cell_.WidthTwips(), 1530);
    EXPECT_EQ(moved_.count(), 1);
}

TEST_F(CellTest, CtrlArrowsAskTheHostToMove)
{
    const QPoint at = cell_.pos();
    const struct {
        int key;
        QList<QVariant> args;
    } cases[] = {{Qt::Key_Left, {-15, 0}}, {Qt::Key_Right, {15, 0}}, {Qt::Key_Up, {0, -15}}, {Qt::Key_Down, {0, 15}}};
    for (const auto& c : cases) {
        Key(c.key, Qt::ControlModifier);
        EXPECT_EQ(moved_.last(), c.args);
    }
    // The cell stays where it is: it only emits the offset, and the host decides whether to move
    // it.
    EXPECT_EQ(cell_.pos(), at);
    cell_.setCanMove(false);
    Key(Qt::Key_Left, Qt::ControlModifier);
    Key(Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(moved_.count(), 4);
    EXPECT_EQ(resized_.count(), 0);
}

TEST_F(CellTest, LimitsActAtOnce)
{
    QSignalSpy told(&cell_, &CustomCell::PropertyChanged);
    cell_.setMinWidth(2250);
    EXPECT_EQ(cell_.WidthTwips(), 2250);
    // The maximum wins over a larger minimum: 2250 is still the minimum, yet the width drops to
    // 1200.
    cell_.setMaxWidth(1200);
    EXPECT_EQ(cell_.WidthTwips(), 1200);
    // A negative maximum is ignored without a notice, whereas a negative minimum is stored as 0
    // and does notify, as the list of names below shows.
    cell_.setMaxWidth(-1);
    EXPECT_EQ(cell_.MaxWidth(), 1200);
    cell_.setMinHeight(-1);
    EXPECT_EQ(cell_.MinHeight(), 0);
    cell_.setMaxWidth(0);
    cell_.show();   // the host's resizing reaches a shown cell
    cell_.resize(300, 60);   // no limit: the host may make it wide
    EXPECT_EQ(cell_.WidthTwips(), 4500);
    cell_.setMaxHeight(600);
    cell_.resize(300, 100);   // the host cannot exceed a limit
    EXPECT_EQ(cell_.HeightTwips(), 600);
    QStringList names;
    for (const auto& call : told) names << call[0].toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("MinWidth"), QStringLiteral("MaxWidth"), QStringLiteral("MinHeight"),
                                  QStringLiteral("MaxWidth"), QStringLiteral("MaxHeight")}));
}

TEST_F(CellTest, PaintsTheBorderByFocusAndTheCaptionWhole)
{
    cell_.setForeColor(Qt::blue);
    cell_.setSelForeColor(Qt::red);
    cell_.setBackColor(Qt::white);
    QImage plain = cell_.grab().toImage();
    EXPECT_EQ(plain.pixelColor(0, 30), QColor(Qt::blue));
    EXPECT_EQ(plain.pixelColor(99, 30), QColor(Qt::blue));
    EXPECT_EQ(DarkPixels(plain, QRect(2, 2, 96, 56)), 0);   // no caption, only the border

    // Called directly, so the border colour can be tested without a real window focus.
    cell_.GotFocus();
    EXPECT_EQ(cell_.grab().toImage().pixelColor(0, 30), QColor(Qt::red));
    cell_.LostFocus();
    EXPECT_EQ(cell_.grab().toImage().pixelColor(0, 30), QColor(Qt::blue));

    cell_.setCaption(QStringLiteral("资产"));
    const int two = DarkPixels(cell_.grab().toImage(), QRect(2, 2, 96, 56));
    cell_.setCaption(QStringLiteral("资产管理"));
    const int four = DarkPixels(cell_.grab().toImage(), QRect(2, 2, 96, 56));
    EXPECT_GT(two, 0);
    // Four characters must give over one and a half times the dark pixels of two, which a caption
    // cut short would not.
    EXPECT_GT(four, two * 3 / 2);
}

TEST_F(CellTest, HostColoursAndStoredProperties)
{
    QWidget host;
    // With no back colour of its own set, the cell takes the host's, and that colour is then
    // written to the bag.
    cell_.setParent(&host);
    QPalette palette = host.palette();
    palette.setColor(host.backgroundRole(), Qt::yellow);
    host.setPalette(palette);
    EXPECT_EQ(cell_.BackColor(), QColor(Qt::yellow));

    cell_.setCaption(QStringLiteral("合计"));
    cell_.setWordWrap(true);
    cell_.setTextHorzAlign(2);
    cell_.setMinWidth(900);
    cell_.setCaptionColor(Qt::darkGreen);
    PropertyBag bag;
    cell_.WriteProperties(bag);
    EXPECT_FALSE(bag.Contains(QStringLiteral("TextVertAlign")));   // defaults are left out
    EXPECT_TRUE(bag.Contains(QStringLiteral("BackColor")));

    CustomCell loaded;
    // 40 pixels are 600 twips, below the stored minimum of 900, so loading has to widen the cell.
    loaded.resize(40, 40);
    loaded.ReadProperties(bag);
    EXPECT_TRUE(loaded.WordWrap());
    EXPECT_EQ(loaded.Caption(), QStringLiteral("合计"));
    EXPECT_EQ(loaded.TextHorzAlign(), 2);
    EXPECT_EQ(loaded.BackColor(), QColor(Qt::yellow));
    EXPECT_EQ(loaded.CaptionColor(), QColor(Qt::darkGreen));
    EXPECT_EQ(loaded.WidthTwips(), 900);   // the minimum acts while loading
    EXPECT_TRUE(loaded.CanMove());

    // Unreadable values are passed over.
    PropertyBag broken;
    broken.WriteProperty(QStringLiteral("MinHeight"), QStringLiteral("高"));
    broken.WriteProperty(QStringLiteral("ForeColor"), QStringLiteral("不是颜色"));
    broken.WriteProperty(QStringLiteral("Caption"), QStringLiteral("小计"));
    const QColor fore = loaded.ForeColor();
    loaded.ReadProperties(broken);
    EXPECT_EQ(loaded.MinHeight(), 0);
    EXPECT_EQ(loaded.ForeColor(), fore);
    EXPECT_EQ(loaded.Caption(), QStringLiteral("小计"));
    // The broken bag has no WordWrap entry, so the earlier true falls back to the default.
    EXPECT_FALSE(loaded.WordWrap());
    // A QWidget deletes its children, and the cell is a fixture member, so it must be detached
    // before host goes out of scope. Keep the checks above non-fatal: an ASSERT would return
    // before this line.
    cell_.setParent(nullptr);
}
