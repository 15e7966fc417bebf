#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "platform/WindowFit.h"

using namespace zcgl;

// A caption too narrow for its text in the font in use grows into the free room beside it:
// away from the side its text keeps to, never over its neighbour or out of its container.
TEST(WindowFit, ACutCaptionGrowsIntoTheRoomBesideIt)
{
    const int n = QLabel(QStringLiteral("开始使用日期")).fontMetrics().horizontalAdvance(QStringLiteral("开始使用日期"));
    struct Case {
        const char* what;
        Qt::Alignment align;
        int left;        // pixels
        int neighbour;   // left edge of the box beside it; 0: none
        bool whole;      // the room there is enough
    };
    // The label is half as wide as its text needs.
    const Case cases[] = {
        {"room on the right", Qt::AlignLeft, 10, 0, true},
        {"the box close on the right, room on the left", Qt::AlignLeft, n, n + n / 2 + 2, true},
        {"right-aligned before its box", Qt::AlignRight, n, n + n / 2 + 2, true},
        {"hemmed in on both sides", Qt::AlignLeft, 0, n / 2 + n / 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget form;
        form.resize(4 * n, 80);
        auto* label = new QLabel(QStringLiteral("开始使用日期"), &form);
        label->setAlignment(c.align | Qt::AlignVCenter);
        label->setGeometry(c.left, 20, n / 2, 20);
        QLineEdit* box = nullptr;
        if (c.neighbour) {
            box = new QLineEdit(&form);
            box->setGeometry(c.neighbour, 18, n, 24);
        }
        ASSERT_GT(TextShortfall(label), 0);
        const QRect before = label->geometry();
        FitCaptions(&form);
        EXPECT_EQ(TextShortfall(label) == 0, c.whole) << label->width() << " of " << n;
        EXPECT_GE(label->x(), 0);
        if (box)
            EXPECT_FALSE(label->geometry().intersects(box->geometry()));
        EXPECT_EQ(label->y(), before.y());
        EXPECT_EQ(label->height(), before.height());
        if (c.align & Qt::AlignRight)
            EXPECT_EQ(label->geometry().right(), before.right()) << "it keeps to its box";
    }
}

TEST(WindowFit, CheckBoxesAndButtonsCountTheirIndicatorAndFrame)
{
    QWidget form;
    form.resize(400, 100);
    auto* check = new QCheckBox(QStringLiteral("原始图像大小"), &form);
    check->setGeometry(10, 10, check->fontMetrics().horizontalAdvance(check->text()), 20);
    auto* button = new QPushButton(QStringLiteral("确定(&O)"), &form);
    // Exactly as wide as the caption it shows: its frame leaves the caption short.
    button->setGeometry(10, 50, button->fontMetrics().horizontalAdvance(QStringLiteral("确定(O)")), 25);
    EXPECT_GT(TextShortfall(check), 0) << "the box itself takes room";
    const int buttonShort = TextShortfall(button);
    FitCaptions(&form);
    EXPECT_EQ(TextShortfall(check), 0);
    EXPECT_EQ(TextShortfall(button), 0);
    EXPECT_GT(buttonShort, 0) << "the frame round the caption takes room";
}

// A frame's caption needs the room where the style sets it and as much again on the far side;
// a frame wide enough for it is left as it is.
TEST(WindowFit, AFrameCaptionIsMeasuredWhereTheStyleSetsIt)
{
    QWidget form;
    form.resize(400, 200);
    const QString title = QStringLiteral("固定资产使用情况");
    auto* cut = new QGroupBox(title, &form);
    const int text = cut->fontMetrics().horizontalAdvance(title);
    cut->setGeometry(10, 10, text, 60);
    auto* whole = new QGroupBox(title, &form);
    whole->setGeometry(10, 100, text + 60, 60);
    EXPECT_GT(TextShortfall(cut), 0) << "the caption starts in from the edge";
    EXPECT_EQ(TextShortfall(whole), 0);
    FitCaptions(&form);
    EXPECT_EQ(TextShortfall(cut), 0);
    EXPECT_LE(cut->width(), text + 60);
    EXPECT_EQ(whole->width(), text + 60);
}

TEST(WindowFit, PlaceOfAWindow)
{
    const QRect screen(0, 0, 1280, 1000), main(200, 100, 800, 600), over(300, 200, 400, 300);
    struct Case {
        const char* what;
        QSize size;
        bool given;
        QPoint placed, expected;
    };
    const Case cases[] = {
        {"centred over the window it belongs to", {200, 100}, false, {}, {399, 299}},
        {"given a place inside the main window: kept", {200, 100}, true, {250, 150}, {250, 150}},
        {"at the bottom left of the screen: into the main window", {640, 420}, true, {0, 700}, {200, 280}},
        {"too big for the main window: into the screen", {900, 700}, true, {600, 500}, {380, 300}},
        {"bigger than the screen: its top left on it", {1400, 1100}, false, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FittedPlace(c.size, screen, main, over, c.given, c.placed), c.expected);
    }
}

// A window shown again keeps the place it was moved to inside the main window, and comes back
// inside the main window when that moved meanwhile.
TEST(WindowFit, AWindowShownAgainIsKeptInsideTheMainWindow)
{
    QWidget main;
    main.setGeometry(40, 60, 400, 300);
    SetMainWindow(&main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QDialog dialog(&main);
    dialog.resize(200, 100);
    const auto showAgain = [&] {
        dialog.hide();
        dialog.show();
        // Queued behind the placing the window's show asked for.
        bool placed = false;
        QTimer::singleShot(0, &dialog, [&placed] { placed = true; });
        ASSERT_TRUE(QTest::qWaitFor([&placed] { return placed; }));
    };
    showAgain();
    // The frames, offscreen as under a window manager: about a title bar high above.
    const auto inside = [&] { return main.geometry().adjusted(-10, -40, 10, 10).contains(dialog.geometry()); };
    EXPECT_TRUE(inside());
    dialog.move(main.geometry().topLeft() + QPoint(150, 150));
    const QPoint moved = dialog.pos();
    showAgain();
    EXPECT_EQ(dialog.pos(), moved);
    main.move(main.pos() + QPoint(300, 200));
    showAgain();
    EXPECT_TRUE(inside()) << dialog.geometry().x() << "," << dialog.geometry().y();
    SetMainWindow(nullptr);
}

// Esc in a window that nothing in it took closes the window through its own 退出 or 关闭;
// a window without one stays, and so does the main window.
TEST(WindowFit, EscPressesTheExitOfTheWindow)
{
    struct Case {
        const char* what;
        const char* exit;   // caption of the exit, nullptr: none
        bool onToolbar;
        bool closes;
    };
    const Case cases[] = {
        {"a button 退   出", "退   出", false, true},
        {"a toolbar item 关闭", "关闭", true, true},
        {"a menu-style 退出(&X) button", "退出(&X)", false, true},
        {"no exit", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* window = new QMainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QMainWindow> alive(window);
        auto* field = new QLineEdit;
        window->setCentralWidget(field);
        if (c.exit && c.onToolbar) {
            window->addToolBar(QStringLiteral("tools"))->addAction(QString::fromUtf8(c.exit), window, &QWidget::close);
        } else if (c.exit) {
            auto* exit = new QPushButton(QString::fromUtf8(c.exit), window);
            QObject::connect(exit, &QPushButton::clicked, window, &QWidget::close);
        }
        window->show();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(QTest::qWaitFor([&] { return !alive; }, 200), c.closes);
        delete alive.data();
    }
    QMainWindow main;
    bool closed = false;
    auto* exit = new QPushButton(QStringLiteral("退出"), &main);
    QObject::connect(exit, &QPushButton::clicked, [&] { closed = true; });
    SetMainWindow(&main);
    main.show();
    QTest::keyClick(&main, Qt::Key_Escape);
    EXPECT_FALSE(closed) << "the main window keeps its own Esc";
    SetMainWindow(nullptr);
}
