#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/EditModel.h"
#include "platform/FlexGrid.h"

using namespace zcgl;

namespace {

// Types each character into the box as a key of its own, Chinese ones too.
void typeInto(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

}  // namespace

TEST(EditModel, DerivedFieldsAreEditedThroughTheirSourcesRoundACircle)
{
    FieldEdits e;
    e.derive("money", {"amount", "price"});
    e.derive("value", {"money"});
    e.derive("salvage", {"ratio"});
    e.derive("ratio", {"salvage"});
    EXPECT_FALSE(e.edited("value"));
    e.mark("price");
    EXPECT_TRUE(e.edited("money"));
    EXPECT_TRUE(e.edited("value")) << "a tie of a tie";
    EXPECT_FALSE(e.edited("amount")) << "a source is not derived from what it gives";
    EXPECT_FALSE(e.edited("ratio")) << "a circle of ties ends";
    e.mark("salvage");
    EXPECT_TRUE(e.edited("ratio"));
    EXPECT_TRUE(e.marked("salvage"));
    EXPECT_FALSE(e.marked("ratio"));
    e.clear();
    EXPECT_FALSE(e.any());
    EXPECT_FALSE(e.edited("value"));
}

// Only the user's own edit marks a field: the program's text, focus coming and going and a
// selection are none; typing, a pick from a list and a click are.
TEST(EditModel, OnlyTheUsersOwnEditMarksABox)
{
    QWidget window;
    auto* text = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* list = new QComboBox(&window);
    list->addItems({"甲", "乙"});
    auto* tick = new QCheckBox(&window);
    FieldEdits edits;
    EditWatch watch(edits, &window);
    watch.watch(text, "name");
    watch.watch(list, "kind");
    watch.watch(tick, "flag");
    QStringList told;
    QObject::connect(&watch, &EditWatch::edited, [&](const QString& f) { told << f; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    text->setText("程序");
    list->setCurrentIndex(1);
    tick->setChecked(true);
    text->setFocus();
    text->selectAll();
    other->setFocus();
    EXPECT_FALSE(edits.any()) << "no edit of the user's";

    text->setFocus();
    text->end(false);
    typeInto(text, "x");
    EXPECT_TRUE(edits.marked("name"));
    list->activated(0);   // as a pick in its list reports it
    QTest::mouseClick(tick, Qt::LeftButton);
    EXPECT_EQ(told, (QStringList{"name", "kind", "flag"}));
}

// A line is known by what its row carries, whatever a cell holds or where rows move: a row
// taken off above it leaves its identity and its edits its own.
TEST(EditModel, GridLinesAreKnownByTheirRowsAsRowsMove)
{
    FlexGrid grid;
    grid.setRows(5);
    grid.setCols(3);
    grid.setFixedCols(0);
    grid.setEditable(true);
    GridLines lines(&grid, {"name", "", "note"});
    lines.derive("money", {"note"});
    for (int row = 1; row <= 3; ++row) {
        grid.setTextMatrix(row, 0, QString("行%1").arg(row));
        lines.loaded(row, row * 10);
    }
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    std::vector<std::pair<int, int>> told;
    QObject::connect(&lines, &GridLines::cellEdited, [&](int r, int c) { told.emplace_back(r, c); });

    const auto typeCell = [&](int row, int col, const QString& text) {
        grid.setCurrentCell(row, col);
        grid.edit(grid.currentIndex());
        auto* editor = grid.findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        typeInto(editor, text);
        grid.FinishEditing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the editor goes
    };
    typeCell(3, 2, "改");
    typeCell(2, 0, "行2");   // typed as it was: no change, no edit
    typeCell(2, 1, "无名");  // a column that is no field
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{3, 2}, {2, 1}}));
    EXPECT_FALSE(lines.edited(2));

    grid.RemoveItem(1);
    EXPECT_EQ(lines.key(2), QVariant(30));
    EXPECT_TRUE(lines.edited(2, "note"));
    EXPECT_TRUE(lines.edited(2, "money"));
    ASSERT_NE(lines.edits(2), nullptr);
    EXPECT_TRUE(lines.edits(2)->edited("money")) << "a line's edits carry its ties";
    EXPECT_FALSE(lines.edited(1)) << "the line above kept nothing of the one below";
    EXPECT_EQ(lines.storedKeys(), (QVariantList{20, 30}));

    grid.AddItem(QString(), 1);
    EXPECT_FALSE(lines.isStored(1)) << "a row put in is a new line";
    typeCell(1, 0, "新");
    EXPECT_TRUE(lines.edited(1, "name"));
    EXPECT_FALSE(lines.isStored(1));

    lines.stored({{1, 40}, {2, 20}});
    EXPECT_EQ(lines.key(1), QVariant(40));
    EXPECT_FALSE(lines.edited(1));
    EXPECT_FALSE(lines.isStored(3));
    lines.mark(2, 0);
    EXPECT_TRUE(lines.edited(2, "name"));
    lines.clear();
    EXPECT_TRUE(lines.storedKeys().isEmpty());
}
