#include "card/frmFJXX.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "CardFixture.h"
#include "shell/Rights.h"
#include "support/Screenshots.h"
#include "support/WholeTexts.h"

namespace zcgl::test {

class frmFJXXTest : public CardFixture {};

// 附加信息 in the font in use, and in larger type: six rows show without a scroll bar, seven with one of one step
// beside the area; every box and label of the rows in view is whole within the area; typing
// in the sixth of seven boxes brings the last into view, typing in the last scrolls no more.
TEST_F(frmFJXXTest, TheRowsInViewShowWholeAndScrollPastSix)
{
    signIn();
    setRight("wang", "bd05", -1, -1);
    CurFunId = "bd05";
    const struct {
        int rows, points;   // points 0: the font as it is
        const char* name;   // the longest name an item may have, or one the larger type holds
    } cases[] = {{6, 0, "资产附加名称"}, {7, 0, "资产附加名称"}, {7, 12, "附加名称"}};
    for (const auto& c : cases) {
        const int m = c.rows;
        SCOPED_TRACE(testing::Message() << m << " rows at " << c.points << " points");
        const AppFontSize size(c.points);
        std::vector<ExtraItem> items;
        for (int i = 0; i < m; ++i)
            items.push_back({QStringLiteral("s%1").arg(i), QString::fromUtf8(c.name), true, 60});
        frmFJXX w;
        w.editstate = true;
        w.SetItems(items);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const auto* area = w.findChild<QWidget*>("picfield");
        const auto* bar = w.findChild<QScrollBar*>("vsc_field");
        ASSERT_TRUE(area && bar);
        EXPECT_EQ(bar->isVisible(), m > 6);
        EXPECT_FALSE(bar->isVisible() && bar->geometry().intersects(area->geometry())) << "the bar covers the boxes";
        const auto box = [&](int i) { return w.findChild<QLineEdit*>(QStringLiteral("txtfield(%1)").arg(i)); };
        const auto inView = [&](int i) {
            QLineEdit* b = box(i);
            return area->rect().contains(b->geometry()) && b->height() >= b->sizeHint().height();
        };
        for (int i = 0; i < std::min(m, 6); ++i) {
            EXPECT_TRUE(inView(i)) << i;
            const auto* label = w.findChild<QLabel*>(QStringLiteral("lblfield(%1)").arg(i));
            EXPECT_LT(label->geometry().right(), box(i)->x()) << i;
            EXPECT_GE(label->height(), label->sizeHint().height()) << i;
        }
        EXPECT_EQ(CutLabels(&w), QStringList());
        if (!qEnvironmentVariable("ZCGL_SHOT_DIR").isEmpty())
            w.grab().save(ShotPath(QStringLiteral("extra_fields_%1_%2.png").arg(m).arg(c.points)));
        if (m > 6) {
            EXPECT_EQ(bar->maximum(), 1);
            EXPECT_FALSE(inView(6));
            QTest::keyClicks(box(5), "x");
            EXPECT_EQ(bar->value(), 1);
            EXPECT_TRUE(inView(6));
            QTest::keyClicks(box(6), "y");
            EXPECT_EQ(bar->value(), 1);
        }
    }
}

}  // namespace zcgl::test
