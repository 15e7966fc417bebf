/*
 * Checks the lookup of a user's rights and the locking of a window for a user who may read but not
 * write. The fixture stores rows for one user in one account set; HasRight reads them and records
 * the function asked for in a global, and LockIfReadOnly decides from the same rows whether to
 * lock the controls and sets ReadOnlyForm. LockControls must restore each control to its state
 * before the lock.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "platform/DateW.h"
#include "platform/FlexGrid.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

class Rights : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        CurCopyId = "001";
        CurUserId = "wang";
        // The two numbers are read and write: bd01 may be read but not written, bd02 both. bd03
        // holds 1, which does not count as granted, and bd04 has no row at all.
        setRight("wang", "bd01", -1, 0);
        setRight("wang", "bd02", -1, -1);
        setRight("wang", "bd03", 1, 1);
    }
};

TEST_F(Rights, HasRightReadsTheRowOfTheOpenAccountSet)
{
    const struct {
        const char* fun;
        const char* right;
        bool granted;
    } cases[] = {
        {"bd01", "IsRead", true}, {"bd01", "IsWrite", false}, {"bd02", "IsWrite", true},
        {"bd03", "IsRead", false},   // 1 is not -1
        {"bd04", "IsRead", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fun) + c.right);
        EXPECT_EQ(HasRight("wang", c.fun, c.right, false), c.granted);
        EXPECT_EQ(CurFunId, c.fun) << "set whatever the outcome";
    }
    // Three of the five cases were refused, yet with the last argument false no message appeared.
    EXPECT_TRUE(dialogs_.boxes().empty());

    // The rows belong to set 001, so the read right granted above is refused here.
    CurCopyId = "002";
    dialogs_.answer(vbOK);
    EXPECT_FALSE(HasRight("wang", "bd01", "IsRead", true));
    EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能");
    EXPECT_EQ(dialogs_.last().icon, vbExclamation);
    EXPECT_EQ(dialogs_.last().title, "提示信息");
}

// One control of each kind. The window is declared first so that it exists before its children,
// which it also deletes.
struct Form {
    QWidget window;
    QLineEdit* text = new QLineEdit(&window);
    QLineEdit* designedReadOnly = new QLineEdit(&window);
    QTextEdit* memo = new QTextEdit(&window);
    QComboBox* list = new QComboBox(&window);
    QComboBox* editable = new QComboBox(&window);
    DateW* date = new DateW(&window);
    QCheckBox* check = new QCheckBox(&window);
    QRadioButton* option = new QRadioButton(&window);
    QSpinBox* updown = new QSpinBox(&window);
    FlexGrid* grid = new FlexGrid(&window);
    QPushButton* button = new QPushButton(&window);
    Form()
    {
        // Read-only before any lock, so unlocking must not make it writable.
        designedReadOnly->setReadOnly(true);
        list->addItems({"a", "b"});
        editable->setEditable(true);
        grid->setEditable(true);
    }
    void expectLocked(bool locked)
    {
        EXPECT_EQ(text->isReadOnly(), locked);
        EXPECT_TRUE(designedReadOnly->isReadOnly());
        EXPECT_EQ(memo->isReadOnly(), locked);
        EXPECT_EQ(editable->lineEdit()->isReadOnly(), locked);
        EXPECT_EQ(date->isEnabled(), !locked);
        EXPECT_EQ(check->isEnabled(), !locked);
        EXPECT_EQ(option->isEnabled(), !locked);
        EXPECT_EQ(updown->isEnabled(), !locked);
        EXPECT_EQ(grid->Editable(), !locked);
        EXPECT_TRUE(button->isEnabled()) << "buttons are never touched";
        EXPECT_TRUE(list->isEnabled()) << "a locked list still shows its value";
        // The list stays enabled, so its lock shows only in behaviour: Down moves from 0 to 1 when
        // unlocked and stays at 0 when locked. The index is then reset for the next call.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex(), locked ? 0 : 1);
        list->setCurrentIndex(0);
    }
};

TEST_F(Rights, ReadOnlyUserGetsALockedWindowThatUnlocksAgain)
{
    Form form;
    form.window.show();
    LockIfReadOnly(&form.window, "bd01");
    EXPECT_TRUE(ReadOnlyForm);
    form.expectLocked(true);
    LockControls(&form.window, false);
    form.expectLocked(false);

    LockIfReadOnly(&form.window, "bd02");
    EXPECT_FALSE(ReadOnlyForm);
    form.expectLocked(false);

    // Leaves bd02 as the current function, which the next lock must ignore in favour of its own
    // argument.
    HasRight("wang", "bd02", "IsRead", false);   // another window's later check
    LockIfReadOnly(&form.window, "bd01");
    EXPECT_TRUE(ReadOnlyForm) << "the window's own function decides";
    LockControls(&form.window, true);   // locking twice keeps the state from before the first
    LockControls(&form.window, false);
    form.expectLocked(false);
}

}  // namespace
