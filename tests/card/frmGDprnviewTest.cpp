/*
 * Checks where a card's controls land on paper by drawing them onto a recording surface and
 * reading back its operations. SetUp builds the panels, draw records one page, and textAt and
 * lines search what was recorded. Positions are in twips: a control's place within its own panel
 * plus the offsets passed to DrawCard, so the panel's place on the form does not count.
 */
#include "card/frmGDprnview.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "platform/RecordingSurface.h"
#include "platform/Twips.h"

namespace zcgl::test {

// A card panel "card" on a form, a second panel of the same tag and one of another.
class frmGDprnviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pic = new QWidget(&form);
        pic->setProperty("Tag", "card");
        PlaceTwips(pic, 300, 300, 6000, 3000);
        auto* same = new QWidget(&form);
        same->setProperty("Tag", "card");
        PlaceTwips(same, 300, 3500, 6000, 1000);
        auto* other = new QWidget(&form);
        other->setProperty("Tag", "other");
        place(new QLabel("名称", pic), 100, 200);
        place(new QLineEdit("电脑", pic), 100, 200);
        auto* combo = new QComboBox(pic);
        combo->addItem("在用");
        place(combo, 1000, 600);
        place(new QLabel("地点", same), 150, 30);
        place(new QLabel("不画", other), 0, 0);
        auto* hidden = place(new QLabel("不画", pic), 0, 0);
        // The tag is one null character, not an empty string; a label carrying it is left out of
        // the drawing.
        hidden->setProperty("Tag", QString(QChar(0)));
        auto* line = new QFrame(pic);
        line->setFrameShape(QFrame::HLine);
        PlaceTwips(line, 0, 1500, 6000, 30);
    }
    static QWidget* place(QWidget* w, int left, int top)
    {
        PlaceTwips(w, left, top, 1200, 300);
        return w;
    }
    std::vector<SurfaceOp> draw(bool underline)
    {
        RecordingSurface surface;
        surface.StartDoc();
        frmGDprnview::DrawCard(pic, surface, 1134, 567, QString(), underline);
        surface.EndDoc();
        return surface.Page(0).ops;
    }
    static QPointF textAt(const std::vector<SurfaceOp>& ops, const QString& text)
    {
        for (const SurfaceOp& op : ops)
            if (op.kind == SurfaceOp::Text && op.text == text)
                return {op.x1, op.y1};
        // Stands for "not drawn"; the offsets keep the real positions in these tests well above
        // zero.
        return {-1, -1};
    }
    static int lines(const std::vector<SurfaceOp>& ops)
    {
        return int(std::count_if(ops.begin(), ops.end(), [](const SurfaceOp& op) { return op.kind == SurfaceOp::Line; }));
    }

    QWidget form;
    // Owned by form, which deletes it with its children.
    QWidget* pic;
};

TEST_F(frmGDprnviewTest, ControlsAreShiftedByTheOffsetsBelowAFramedBand)
{
    const auto ops = draw(false);
    // Across, 100 + 1134; down, 200 + 567 for the offset + 567 for the band. Text in a box or
    // combo sits a further 80 right and 60 down, hence 1314 and 1394.
    EXPECT_EQ(textAt(ops, "名称"), QPointF(1234, 1334));
    EXPECT_EQ(textAt(ops, "电脑"), QPointF(1314, 1394));
    EXPECT_EQ(textAt(ops, "在用"), QPointF(2214, 1794));
    EXPECT_EQ(textAt(ops, "地点"), QPointF(1284, 1164));   // another panel of the same tag
    EXPECT_EQ(textAt(ops, "不画"), QPointF(-1, -1));
    // Four sides of the frame and the one ruled line.
    ASSERT_EQ(lines(ops), 5);
    // The frame: top from (1134, 567) to the panel's width; the bottom one band below its height.
    EXPECT_EQ(ops[0].rect(), QRectF(QPointF(1134, 567), QPointF(7134, 567)));
    EXPECT_EQ(ops[1].y1, 567 + 567 + 3000);
    // The search skips the four frame lines. The rule is drawn through the middle of its 30-twip
    // height, hence the 15.
    const auto ruled = std::find_if(ops.begin() + 4, ops.end(), [](const SurfaceOp& op) { return op.kind == SurfaceOp::Line; });
    EXPECT_EQ(ruled->y1, 1500 + 15 + 1134);
}

TEST_F(frmGDprnviewTest, UnderlinesGoUnderTextBoxesAndCombosOnly)
{
    const auto ops = draw(true);
    // Two more than without underlines: one for the text box and one for the combo.
    EXPECT_EQ(lines(ops), 7);
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](const SurfaceOp& op) {
        // The text box's lower edge, 200 + 300 + 1134, over its width of 1200.
        return op.kind == SurfaceOp::Line && op.rect() == QRectF(QPointF(1234, 1634), QPointF(2434, 1634));
    }));
}

}  // namespace zcgl::test
