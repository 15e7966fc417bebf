#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "BooksSetUp.h"
#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "bills/FrmBDecB.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "support/Hand.h"
#include "support/Screenshots.h"
#include "support/TestDataFolder.h"
#include "support/Waits.h"
#include "support/WindowManager.h"

using namespace zcgl;
namespace hand = zcgl::test::hand;

namespace {

// A window the program opens from another, and what a user does with it.
struct Opening {
    const char* window;
    std::function<void()> openOpener;                 // as the program does; back once the opener closed
    std::function<void(QWidget* opener)> openFrom;    // the hand in the opener that brings the window up
    std::function<void(QWidget* opened, QWidget* opener)> use;   // the hand in the window, which closes it
    std::function<void(QWidget* opener)> after;       // what it left in the opener, which it then closes
    bool openerWaits = true;                          // false: the opener stays at hand beside it
};

// The windows that are up and were not before.
QWidget* newWindow(const QSet<QWidget*>& known)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !known.contains(w) && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            return w;
    return nullptr;
}

// Opens the opener, then the window from it, and checks on the way that each takes the
// hand's input and what the window's opening does to the opener's.
QStringList openAndUse(const Opening& o)
{
    QStringList faults;
    const QString name = QString::fromUtf8(o.window);
    QSet<QWidget*> known;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            known.insert(w);
    QPointer<QWidget> opener, opened;
    bool openerSeen = false;   // the opener is gone again once openOpener() is back
    bool used = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = newWindow(known);
        if (!w || !QTest::qWaitForWindowExposed(w))
            return;
        known.insert(w);
        if (!openerSeen) {
            openerSeen = true;
            opener = w;
            if (!hand::reaches(opener))
                faults << name + ": its opener takes no input";
            QTimer::singleShot(0, [&] {
                o.openFrom(opener);
                // A modeless window is still in the hand's use.
                if (!QTest::qWaitFor([&] { return used; }, test::UntilTheTestsLimit))
                    faults << name + ": did not open";
                if (opener)
                    o.after(opener);
            });
            return;
        }
        if (opened)
            return;
        opened = w;
        poll.stop();
        if (!hand::reaches(opened))
            faults << name + ": takes no input";
        if (hand::reaches(opener) == o.openerWaits)
            faults << name + (o.openerWaits ? ": its opener takes input meanwhile" : ": its opener is blocked");
        if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == opened->windowHandle(); }, test::UntilTheTestsLimit))
            faults << name + ": the keys do not go to it";
        QTimer::singleShot(0, [&] {
            o.use(opened, opener);
            if (opened && opened->isVisible()) {
                faults << name + ": still open";
                opened->close();
            }
            used = true;
        });
    });
    poll.start(10);
    o.openOpener();
    poll.stop();
    if (!openerSeen)
        faults << name + ": its opener did not open";
    return faults;
}

// The program's own boxes, as a user meets them, while it lives.
class OnScreen {
public:
    OnScreen() : scripted_(SetDialogHandler(nullptr)) {}
    ~OnScreen() { SetDialogHandler(scripted_); }
    OnScreen(const OnScreen&) = delete;
    OnScreen& operator=(const OnScreen&) = delete;

private:
    DialogHandler* scripted_;
};

class OpenedWindows : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        signIn();
        FormRegistry::RegisterAll();
        CurYear = QString::number(copy_.year);
        CurMonth = QString("%1").arg(copy_.month, 2, 10, QChar('0'));
        BizDate = QDate(copy_.year, copy_.month, 1);
        const BooksSetUp cards;
        DataExecute("INSERT INTO fix_code (code, name, unit, sub_id_flag) VALUES ('01', '设备', '台', 0)");
        DataExecute("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '办公室'), ('02', '车间')");
        DataExecute("INSERT INTO fix_card (card, code, e_name, Dept_Id, numb, fix_dj, value) VALUES "
                    "('D01', '01', '车床', '01', 1, 100, 100), ('D02', '01', '电脑', '01', 1, 30, 30), "
                    "('D03', '01', '钻床', '01', 1, 50, 50), ('D04', '01', '铣床', '02', 1, 70, 70)");
    }
    void TearDown() override
    {
        FormRegistry::AddStarter(QStringLiteral("FrmBDecB.StartWindow"), {});
        TestDataFolder::TearDown();
    }
};

TEST_F(OpenedWindows, EachTakesTheHandsInputAndItsOpenerWaits)
{
    QHash<QString, QPointer<QWidget>> open;
    const auto decreaseBill = [&open] { RunEntry(QStringLiteral("减少单"), open); };
    // A new bill of department 01, for cards to be taken off.
    const auto typedBill = [](QWidget* bill) {
        auto* b = static_cast<FrmBDecB*>(bill);
        hand::choose(b->CmbDept, QStringLiteral("01"));
        hand::choose(b->CboType, QStringLiteral("减少"));
    };
    const auto closeUnsaved = [this](QWidget* bill) {
        dialogs_.answer(vbNo);
        bill->close();
    };

    const Opening openings[] = {
        {"增加减少单明细",
         decreaseBill,
         [&](QWidget* bill) {
             typedBill(bill);
             hand::press(bill, "Toolbar1.insert");
         },
         [](QWidget* picker, QWidget*) {
             EXPECT_TRUE(picker->isMaximized());
             auto* grid = picker->findChild<FlexGrid*>(QStringLiteral("VSFlexGrid1"));
             ASSERT_EQ(grid->Rows(), 4) << "the three cards of 01";
             hand::press(picker, "Toolbar1.ClearAll");
             for (int row : {1, 3})
                 hand::click(grid->viewport(), grid->visualItemRect(grid->item(row, 0)).center());
             // ZCGL_SHOT_DIR set: the screen as the hand left it, the two cards ticked.
             if (qEnvironmentVariableIsSet("ZCGL_SHOT_DIR"))
                 picker->screen()->grabWindow(0).save(test::ShotPath(QStringLiteral("增加减少单明细.png")));
             hand::press(picker, "Toolbar1.Save");
         },
         [&](QWidget* bill) {
             EXPECT_EQ(static_cast<FrmBDecB*>(bill)->GridCards(), QStringList({"D01", "D03"}));
             closeUnsaved(bill);
         }},
        {"a refusal of the bill's save",
         decreaseBill,
         [&](QWidget* bill) {
             hand::choose(static_cast<FrmBDecB*>(bill)->CmbDept, QStringLiteral("01"));
             const OnScreen boxes;
             hand::press(bill, "Toolbar1.save");
         },
         [](QWidget* box, QWidget* bill) {
             auto* b = qobject_cast<QMessageBox*>(box);
             ASSERT_TRUE(b);
             EXPECT_EQ(b->text(), "请录入单据类型信息！");
             EXPECT_EQ(b->parentWidget(), bill) << "the window that asked owns it";
             hand::key(Qt::Key_Return);
         },
         closeUnsaved},
        {"the bill's search",
         decreaseBill,
         [](QWidget* bill) { hand::press(bill, "Toolbar1.查询"); },
         [](QWidget* filter, QWidget*) {
             for (QPushButton* b : filter->findChildren<QPushButton*>())
                 if (b->text() == QStringLiteral("取消"))
                     return hand::click(b);
         },
         [](QWidget* bill) { bill->close(); }},
        {"help asked for in the bill",
         decreaseBill,
         [](QWidget* bill) { hand::press(bill, "Toolbar1.help"); },
         [](QWidget* help, QWidget*) {
             auto* contents = help->findChild<QListWidget*>(QStringLiteral("Contents"));
             auto* page = help->findChild<QTextBrowser*>(QStringLiteral("Page"));
             ASSERT_TRUE(contents && page && contents->count() > 1);
             const QUrl before = page->source();
             QListWidgetItem* other = contents->item(contents->item(0)->data(Qt::UserRole).toUrl() == before ? 1 : 0);
             hand::click(contents->viewport(), contents->visualItemRect(other).center());
             EXPECT_NE(page->source(), before) << "a click in its contents shows that page";
             hand::key(Qt::Key_Escape);
         },
         [](QWidget* bill) { bill->close(); },
         false},
    };
    for (const Opening& o : openings) {
        const QStringList faults = openAndUse(o);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

// The same under a window manager, which activates and stacks the windows as on a user's
// screen. With ZCGL_XDOTOOL=1 the clicks are the X server's own, made by xdotool.
TEST(OpenedWindowsUnderWindowManager, EachTakesTheHandsInputAndItsOpenerWaits)
{
    const auto run = test::RunUnderWindowManager(QStringLiteral("OpenedWindows.*"));
    if (!run)
        GTEST_SKIP() << "needs Xvfb and openbox or fluxbox";
    EXPECT_EQ(run->exitCode, 0) << run->output.toStdString();
}

}  // namespace
