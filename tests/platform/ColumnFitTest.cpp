#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "platform/ColumnFit.h"

using namespace zcgl;

namespace {

QFont ListFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    return font;
}

}  // namespace

// The width found is the text's own whole width, whatever the font, unless the text reaches
// the most; the widths expected are measured here over the whole text.
TEST(ColumnFit, ATextCountsWholeUpToTheMost)
{
    const QFontMetrics metrics(ListFont());
    const int most = 300;
    // Narrow letters, more of them than a first look at a column's worth of average ones.
    const QString narrow(most / std::max(1, metrics.averageCharWidth()) + 9, u'i');
    ASSERT_LT(metrics.horizontalAdvance(narrow), most) << "the narrow text must fit within the most";
    const QString lines = QStringLiteral("短\n资产名称很长的一行：办公楼中央空调设备");
    const QString longName = QStringLiteral("办公楼中央空调设备").repeated(16000 / 9);
    // Spaces of no width and then a short word: the first `most` characters say nothing.
    const QString marks = QString(2 * most, QChar(0x200B)) + QStringLiteral("名");
    ASSERT_LT(metrics.horizontalAdvance(QStringLiteral("名")), most);
    const struct {
        const char* what;
        QString text;
        int expected;
    } cases[] = {
        {"empty", QString(), 0},
        {"a short name", QStringLiteral("资产名称"), metrics.horizontalAdvance(QStringLiteral("资产名称"))},
        {"narrow letters past the first piece", narrow, metrics.horizontalAdvance(narrow)},
        {"the widest of its lines", lines, metrics.boundingRect(QRect(), Qt::AlignLeft, lines).width()},
        {"a long name", longName, most},
        {"marks of no width", marks, most},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ColumnFit fit(ListFont(), most);
        EXPECT_EQ(fit.Measure(c.text), c.expected);
    }
}

TEST(ColumnFit, AColumnTakesItsWidestTextUntilTheMost)
{
    const QFontMetrics metrics(ListFont());
    ColumnFit fit(ListFont(), 300);
    EXPECT_EQ(fit.Width(), 0);
    for (const char* text : {"01", "办公室", "", "01", "财务处会计科", "办公室"})
        EXPECT_TRUE(fit.Take(QString::fromUtf8(text)));
    EXPECT_EQ(fit.Width(), metrics.horizontalAdvance(QStringLiteral("财务处会计科")));
    // At the most, no later text can matter.
    EXPECT_FALSE(fit.Take(QStringLiteral("办公楼中央空调设备").repeated(100)));
    EXPECT_EQ(fit.Width(), 300);
    EXPECT_FALSE(fit.Take(QStringLiteral("01")));
    EXPECT_EQ(fit.Width(), 300);
}
