#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "platform/ShownText.h"

using namespace zcgl;

TEST(ShownText, ALongTextIsCutPastWhatItsCellCanShow)
{
    const QString name = QStringLiteral("办公楼中央空调设备").repeated(2000);
    const QString rare = QString(99, u'名') + QString::fromUtf8("\xF0\xA0\x80\x80");   // U+20000 straddles the cut
    const struct {
        const char* what;
        QString text;
        int width, lines;
        QString expected;
    } cases[] = {
        {"a text that fits", QStringLiteral("办公室"), 100, 1, QStringLiteral("办公室")},
        {"a text of the cell's worth", QString(202, u'x'), 100, 2, QString(202, u'x')},
        {"a long name", name, 100, 2, name.left(202) + QChar(0x2026)},
        {"a pair kept whole", rare + QStringLiteral("尾"), 99, 1, rare + QChar(0x2026)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShownPart(c.text, c.width, c.lines), c.expected);
    }
}

// Whatever the font, a cell cut to its part paints as the whole text would: one line or
// wrapped over three, elided at the right; elided at the left on one line, the end shows, so
// it is not cut.
TEST(ShownText, ACellPaintsAsItsWholeTextWould)
{
    QTableWidget table(3, 2);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    table.setFont(font);
    table.resize(500, 200);
    table.setColumnWidth(0, 160);
    table.setColumnWidth(1, 200);
    table.setRowHeight(1, 3 * table.fontMetrics().lineSpacing() + 4);
    const QString name = QStringLiteral("办公楼中央空调设备").repeated(16000 / 9);
    table.setItem(0, 0, new QTableWidgetItem(name));
    table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("办公室")));
    table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("Office chair, black leather ").repeated(400)));
    table.setItem(1, 1, new QTableWidgetItem(QStringLiteral("第一行\n") + name));
    table.setItem(2, 0, new QTableWidgetItem(name + QStringLiteral("末尾")));
    table.show();

    const auto painted = [&] { return table.viewport()->grab().toImage(); };
    const QImage whole = painted();
    table.setItemDelegate(new ShownTextDelegate(&table));
    EXPECT_EQ(painted(), whole);

    // Wrapped, each line is elided on its own; on one line the elision shows the text's end.
    table.setWordWrap(false);
    table.setTextElideMode(Qt::ElideLeft);
    const QImage endShown = painted();
    table.setItemDelegate(new QStyledItemDelegate(&table));
    EXPECT_EQ(painted(), endShown);
}
