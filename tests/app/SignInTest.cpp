/*
 * Drives the sign-in and password-change windows through their widgets and click handlers, then
 * checks the message shown, the dialog result, the saved settings, the stored password and the
 * global login state. The fixtures supply one user with two account sets and put marker values in
 * the globals, so a refused or cancelled sign-in can be told from one that wrote to them. An
 * answer for an expected message box has to be given through dialogs_ before the step that raises
 * the box; the box is read back afterwards.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/DateW.h"
#include "platform/FlexGrid.h"
#include "platform/UserSettings.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/StartUp.h"
#include "shell/Passwords.h"
#include "shell/frmlogo.h"
#include "app/Main.h"
#include "app/frmChanPass.h"
#include "app/frmLog.h"
#include "ModalSteps.h"
#include "support/TestDataFolder.h"
#include "support/BareConnection.h"

using namespace zcgl;

namespace {

class SignIn : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        addUser("wang", "王会计", "pw");
        addCopy("002", "分会");
        // With this right the user is offered two sets, "001" at index 0 and "002" at index 1. The
        // tests choose by these indexes.
        setRight("wang", "cs01", -1, -1, "002");
        DataFolder = folder();
        // Neither "before" nor "000" is a user or set the window offers, so finding them unchanged
        // later proves that a sign-in left the globals alone.
        CurUserId = "before";
        CurCopyId = "000";
        CurYear = "1999";
    }
    QString setting(const QString& key) { return GetSetting(ProgramSettingsName(), "log", key); }

    // Signs in through the window as a user would; the answer closes the one box expected.
    void fill(frmLog& w, const QString& user, const QString& password, int copyIndex, const QString& date)
    {
        // The user goes in first: a change of this text rebuilds the list of account sets, and an
        // index chosen earlier would be lost. Nothing is submitted here; each test calls
        // Command1_Click itself.
        w.cboUserId->setEditText(user);
        w.txtPassword->setText(password);
        w.cboCopy->setCurrentIndex(copyIndex);
        // The date is passed as text so that empty and impossible dates can be entered as well.
        w.DTPicker1->setDateText(date);
    }
};

TEST_F(SignIn, WindowOffersTheUsersAndTheirAccountSets)
{
    // The remembered name carries spaces on purpose: the box has to show it trimmed, and the
    // trimmed name has to find its account sets.
    SaveSetting(ProgramSettingsName(), "log", "user", "  wang ");
    SaveSetting(ProgramSettingsName(), "log", "CopyId", "002");
    frmLog w;
    EXPECT_EQ(w.windowTitle(), "用户登录");
    EXPECT_EQ(w.ModalResult(), 2);
    EXPECT_EQ(w.cboUserId->count(), 1);
    EXPECT_EQ(w.cboUserId->currentText(), "wang");
    ASSERT_EQ(w.cboCopy->count(), 2);
    EXPECT_EQ(w.cboCopy->currentText(), "(002)分会");
    EXPECT_EQ(w.DTPicker1->date(), QDate::currentDate());

    w.cboUserId->setEditText("nobody");
    // Changing the text is enough to refill the list, without a click or a focus change. An
    // unknown user leaves it empty.
    EXPECT_EQ(w.cboCopy->count(), 0);
    SaveSetting(ProgramSettingsName(), "log", "CopyId", "007");
    w.cboUserId->setEditText("wang");
    EXPECT_EQ(w.cboCopy->currentIndex(), -1) << "a remembered set no longer listed selects nothing";

    // Quotes never reach the boxes, however they come in.
    w.cboUserId->setEditText(QString());
    QApplication::clipboard()->setText("a'b\"c");
    w.cboUserId->lineEdit()->setFocus();
    // Pasting delivers the whole string at once, so it covers a route that a filter on single
    // typed characters would miss.
    QTest::keyClick(w.cboUserId->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.cboUserId->currentText(), "abc");
    w.txtPassword->setFocus();
    QTest::keyClicks(w.txtPassword, "x'y\"");
    EXPECT_EQ(w.txtPassword->text(), "xy");
}

TEST_F(SignIn, RefusalsLeaveTheLoginStateAlone)
{
    setRight("zhao", "cs01", -1, -1);   // rights, but no user row
    frmLog w;
    // Each row breaks one check while the fields before it are good. 2024-02-30 has the right
    // shape but is no calendar day, so it gets a different message from the empty date. "zhao" has
    // rights, hence a set at index 0, and so gets as far as the user check.
    const struct {
        QString user, password;
        int copy;
        QString date, message;
    } cases[] = {
        {"wang", "pw", -1, "2024-05-06", "请选择帐套"},
        {"wang", "pw", 0, "", "请输入业务日期"},
        {"wang", "pw", 0, "2024-02-30", "业务日期格式错误"},
        {"wang", "bad", 0, "2024-05-06", "用户密码不对!"},
        {"zhao", "", 0, "2024-05-06", "用户名不对!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        dialogs_.answer(vbOK);
        // The same window serves all rows, so a refusal must also leave it open to another
        // attempt.
        fill(w, c.user, c.password, c.copy, c.date);
        w.Command1_Click();
        EXPECT_EQ(dialogs_.last().text, c.message);
        EXPECT_EQ(w.ModalResult(), 2);
        EXPECT_EQ(CurUserId, "before");
        EXPECT_EQ(CurCopyId, "000");
    }
}

TEST_F(SignIn, DeletedAccountSetIsRefusedAfterThePasswordPassed)
{
    // The flag is set before the window is built, yet the set is still listed: index 1 can be
    // chosen, and the refusal is about the year, not about a missing choice.
    SysExecute("UPDATE copyinfo SET dele_flag = 1 WHERE copy_id = '002'");
    frmLog w;
    // "PW" is accepted for the stored "pw": sign-in ignores case, unlike the old-password check in
    // the change window.
    fill(w, " wang ", "PW", 1, "2024-05-06");
    dialogs_.answer(vbOK);
    w.Command1_Click();
    EXPECT_EQ(dialogs_.last().text, "业务日期所在会计年没有建帐");
    EXPECT_EQ(dialogs_.last().icon, vbExclamation);
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    // User and year are already saved when the account set is refused, the user with its spaces as
    // typed. The set itself is not remembered.
    EXPECT_EQ(setting("user"), " wang ");
    EXPECT_EQ(setting("year"), "2024");
    EXPECT_EQ(setting("CopyId"), "");
    EXPECT_EQ(CurCopyId, "000") << "the open account set stays the current one";
    EXPECT_EQ(CurUserId, "before");
}

TEST_F(SignIn, SuccessfulSignInSetsTheStateAndRemembersIt)
{
    frmLog w;
    fill(w, " wang ", "Pw", 1, "2024-05-06");
    w.Command1_Click();
    EXPECT_EQ(w.ModalResult(), 1);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The global gets the trimmed name, although the box held " wang ".
    EXPECT_EQ(CurUserId, "wang");
    EXPECT_EQ(CurUserName, "王会计");
    EXPECT_EQ(CurCopyId, "002");
    EXPECT_EQ(CurYear, "2024");
    EXPECT_EQ(BizDate, QDate(2024, 5, 6));
    EXPECT_EQ(setting("CopyId"), "002");

    // The built-in user gets rights here but no user row, so there is no name to load and
    // CurUserName stays as it was.
    setRight("dba", "cs01", -1, -1);
    frmLog again;
    fill(again, "dba", "49516274", 0, "2025-01-02");
    again.Command1_Click();
    EXPECT_EQ(again.ModalResult(), 1);
    EXPECT_EQ(CurUserId, "dba");
    EXPECT_EQ(CurUserName, "王会计") << "the built-in user keeps the name signed in before";
}

TEST_F(SignIn, CancelOfAReloginKeepsTheOpenAccountSet)
{
    CurCopyId = "001";
    frmLog relog;
    // ChangeUser marks a sign-in over a running session. With it set, cancelling must leave the
    // system database open, even after a failed attempt.
    relog.ChangeUser = true;
    fill(relog, "wang", "wrong", 1, "2024-05-06");
    dialogs_.answer(vbOK);
    relog.Command1_Click();
    relog.Command2_Click();
    EXPECT_EQ(relog.ModalResult(), 2);
    EXPECT_EQ(CurCopyId, "001");
    EXPECT_TRUE(SysConn);

    // This has to come last, since the cancel closes the connection that the steps above use.
    frmLog first;
    first.Command2_Click();
    EXPECT_FALSE(SysConn) << "cancelling the first sign-in closes the system database";
}

TEST_F(SignIn, SystemDatabaseFailingWhileTheWindowLoadsEndsInOrder)
{
    // A lock held past the busy timeout: the common fallback message, nothing thrown.
    SysConn->setBusyTimeout(50);
    // The lock must be held by a second connection, because a connection does not block itself.
    // SysConn then gives up after its 50 ms.
    test::BareConnection other(sysDbPath());
    other.exec("BEGIN EXCLUSIVE");
    dialogs_.answer(vbOK);
    EXPECT_EQ(FirstSignIn(), LoginOutcome::Failed);
    other.exec("ROLLBACK");
    // Compared by its beginning, because the message may carry more text after the fallback part.
    EXPECT_TRUE(dialogs_.last().text.startsWith(FallbackErrorText(DbErr::Locked, {})))
        << dialogs_.last().text.toStdString();
    EXPECT_EQ(dialogs_.last().title, "错误信息");
    EXPECT_EQ(dialogs_.last().icon, vbExclamation);
    EXPECT_FALSE(SysConn) << "the system database is closed before the program ends";

    // Any other fault of the database as well.
    OpenSysConnection(sysDbPath());
    SysExecute("DROP TABLE userfuns");
    dialogs_.answer(vbOK);
    EXPECT_EQ(FirstSignIn(), LoginOutcome::Failed);
    EXPECT_TRUE(dialogs_.last().text.startsWith(FallbackErrorText(DbErr::StatementFault, {})));
    EXPECT_FALSE(SysConn);
}

TEST_F(SignIn, FirstSignInStandsInFrontOfTheSplashWithTheFocus)
{
    frmlogo splash(ConfigFilePath(folder()));
    EXPECT_FALSE(splash.windowFlags() & Qt::WindowStaysOnTopHint) << "kept on top, it covers the sign-in";
    splash.show();
    bool shown = false;
    // Registered before FirstSignIn, which does not return while the window is open. The callback
    // must therefore close the window itself, here by cancelling.
    test::whenShown<frmLog>([&](frmLog* w) {
        EXPECT_EQ(w->parentWidget(), &splash) << "a window of the splash stands in front of it";
        // A dialog counts as active along with its parent: ask for the window itself.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));
        EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()));
        shown = true;
        w->Command2_Click();
    });
    EXPECT_EQ(FirstSignIn(&splash), LoginOutcome::Cancelled);
    // Without this flag the test would pass even if the callback, and the checks in it, had not
    // run.
    EXPECT_TRUE(shown);
}

TEST_F(SignIn, TheProposedUserIsSelectedSoThatTypingReplacesIt)
{
    SaveSetting(ProgramSettingsName(), "log", "user", "demo");
    frmLog w;
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.cboUserId->lineEdit()->hasFocus(); }));
    EXPECT_EQ(w.cboUserId->lineEdit()->selectedText(), "demo");
    // The first key replaces the selected "demo", leaving "l" and then "li". Without the selection
    // the typed letters would be added to the old name.
    QTest::keyClicks(w.cboUserId->lineEdit(), "li");
    EXPECT_EQ(w.cboUserId->currentText(), "li");
}

// Under a window manager, what the user sees: run by hand, e.g.
//   ZCGL_SHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a sh -c 'openbox & sleep 1; build/tests/app/test_app \
//       --gtest_also_run_disabled_tests --gtest_filter="*Screenshot*"'
TEST_F(SignIn, DISABLED_ScreenshotSignInInFrontOfTheSplash)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs a display with a window manager";
    frmlogo splash(ConfigFilePath(folder()));
    splash.show();
    QTest::qWait(500);
    test::whenShown<frmLog>([&](frmLog* w) {
        QTest::qWait(1000);   // the window manager places and stacks the window
        const QImage screen = w->screen()->grabWindow(0).toImage();
        screen.save(test::ShotPath("signin_over_splash.png"));
        const QImage own = w->grab().toImage();
        const QPoint centre = w->mapToGlobal(w->rect().center());
        // Compares one pixel of the screen with the same spot in the window's own rendering; a
        // splash lying on top would show its own colour there. The global point can index the
        // screen image directly as long as the screen starts at 0,0 and is not scaled.
        EXPECT_EQ(screen.pixel(centre), own.pixel(w->rect().center())) << "the sign-in is what shows there";
        EXPECT_EQ(QApplication::activeWindow(), w);
        w->Command2_Click();
    });
    FirstSignIn(&splash);
}

class PasswordChange : public SignIn {
protected:
    QVariant stored(const QString& user)
    {
        // Returns the raw column value, so tests can tell Null from an empty password and compare
        // before and after.
        return SysConn->Scalar("SELECT password FROM sysusers WHERE user_id = ?", {user});
    }
};

TEST_F(PasswordChange, ChecksTheOldPasswordExactlyAndTheNewTwice)
{
    // Set before the window is built, which takes the user it shows from this global.
    CurUserId = "wang";
    const QVariant before = stored("wang");
    frmChanPass w;
    EXPECT_EQ(w.lblUser->text(), "wang");
    const struct {
        QString old, new1, new2, message;
    } refusals[] = {
        {"PW", "n", "n", "旧密码不正确！"},
        {"", "n", "n", "旧密码不正确！"},
        {"pw", "n1", "n2", "新密码不一致！"},
    };
    for (const auto& r : refusals) {
        dialogs_.answer(vbOK);
        w.txtOld->setText(r.old);
        w.txtNew1->setText(r.new1);
        w.txtNew2->setText(r.new2);
        w.cmdOK_Click();
        EXPECT_EQ(dialogs_.last().text, r.message);
        EXPECT_EQ(stored("wang"), before);
    }
    dialogs_.answer(vbOK);
    w.txtOld->setText("pw");
    w.txtNew1->setText("");
    w.txtNew2->setText("");
    w.cmdOK_Click();
    EXPECT_EQ(dialogs_.last().text, "密码修改成功！");
    EXPECT_EQ(dialogs_.last().icon, vbInformation);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(stored("wang").isNull()) << "an empty password is not Null";
    EXPECT_TRUE(PasswordMatchesExactly("", stored("wang")));
    EXPECT_FALSE(PasswordMatchesExactly("pw", stored("wang")));
}

TEST_F(PasswordChange, NullPasswordChangesWithAnEmptyOldOne)
{
    // Added without a password, which leaves the column Null. The old-password box is left empty
    // below, and that has to count as a match.
    addUser("li", "李四");
    CurUserId = "li";
    frmChanPass w;
    w.txtNew1->setText("Abc");
    w.txtNew2->setText("Abc");
    dialogs_.answer(vbOK);
    w.cmdOK_Click();
    EXPECT_TRUE(PasswordMatchesExactly("Abc", stored("li")));
}

TEST_F(PasswordChange, FailuresAreNotReportedAsSuccess)
{
    CurUserId = "wang";
    const QVariant before = stored("wang");
    frmChanPass w;
    w.txtOld->setText("pw");
    w.txtNew1->setText("new");
    w.txtNew2->setText("new");
    // The trigger aborts updates but not reads, so the old password still checks out and the
    // failure comes from the write itself.
    SysExecute("CREATE TRIGGER refuse BEFORE UPDATE ON sysusers BEGIN SELECT RAISE(ABORT, 'refused'); END");
    dialogs_.answer(vbOK);
    w.cmdOK_Click();
    EXPECT_TRUE(dialogs_.last().text.startsWith("在程序中\n发生类型")) << dialogs_.last().text.toStdString();
    EXPECT_EQ(dialogs_.last().title, "错误信息");
    EXPECT_EQ(dialogs_.boxes().size(), 1u) << "no success message after it";
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(stored("wang"), before);

    CurUserId = "dba";
    frmChanPass builtIn;
    dialogs_.answer(vbOK);
    // All boxes are empty here, yet the message is about the built-in user, so that check comes
    // before the comparison of passwords.
    builtIn.cmdOK_Click();
    EXPECT_EQ(dialogs_.last().text, "系统内置用户的密码不能修改！");
}

}  // namespace

namespace {

TEST_F(SignIn, EnterMovesThroughTheFieldsAndSignsIn)
{
    frmLog w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.cboUserId->lineEdit()->setFocus();
    QTest::keyClicks(w.cboUserId->lineEdit(), "wang");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.txtPassword);
    QTest::keyClicks(w.txtPassword, "pw");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.cboCopy);
    // Nothing is selected at first, so one step down lands on index 0, which is "001".
    QTest::keyClick(w.cboCopy, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.DTPicker1);
    // The date keeps its default of today; Enter in this last field submits the form.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.ModalResult(), 1);
    EXPECT_EQ(CurCopyId, "001");
}

}  // namespace

namespace {

TEST_F(PasswordChange, PasswordBoxesShowStarsUnderTheBareTitles)
{
    CurUserId = "wang";
    frmLog login;
    frmChanPass change;
    EXPECT_EQ(login.windowTitle(), "用户登录");
    EXPECT_EQ(change.windowTitle(), "修改密码");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName())
        << "a display name would be appended to every title";
    for (QLineEdit* box : {login.txtPassword, change.txtOld, change.txtNew1, change.txtNew2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setText("ab'1");
        EXPECT_EQ(box->displayText(), "****");
        // Text set from code keeps its quote, unlike typed or pasted text. The four characters
        // give four stars.
        EXPECT_EQ(box->text(), "ab'1");
        EXPECT_EQ(box->maxLength(), 10);
    }
}

TEST_F(PasswordChange, OpensInTheOldPasswordAndTabsInTheFormsOrder)
{
    CurUserId = "wang";
    frmChanPass w;
    w.show();
    w.activateWindow();
    // Qt reports no focus widget until a window of the application is active, so the checks below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.txtOld);
    // The list ends with the first box again, which shows that the tab order closes into a ring.
    for (QWidget* next : std::initializer_list<QWidget*>{w.txtNew1, w.txtNew2, w.cmdOK, w.cmdCancel, w.txtOld}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(PasswordChange, BoxThatGetsTheFocusBackAfterAMessageIsSelected)
{
    CurUserId = "wang";
    frmChanPass w;
    QWidget message;   // stands in for the message box, which takes the activation
    auto activate = [](QWidget* window) {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    };
    ASSERT_TRUE(activate(&w));
    QTest::keyClicks(w.txtOld, "wrong");
    w.txtNew1->setText("new");
    w.txtNew2->setText("new");
    // A real click would leave the focus on the button, so the refusal has to move it back to the
    // old password.
    w.cmdOK->setFocus();
    // The window must be inactive when the handler moves the focus. The selection then has to
    // appear on the later return, when the box really receives the focus.
    ASSERT_TRUE(activate(&message));
    dialogs_.answer(vbOK);
    w.cmdOK_Click();   // its message is up: the focus goes to the old password meanwhile
    EXPECT_EQ(dialogs_.last().text, "旧密码不正确！");
    message.hide();
    ASSERT_TRUE(activate(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.txtOld);
    EXPECT_EQ(w.txtOld->selectedText(), "wrong");

    // Coming back to a box that kept the focus leaves its caret where it was.
    w.txtOld->setCursorPosition(2);
    ASSERT_TRUE(activate(&message));
    message.hide();
    ASSERT_TRUE(activate(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.txtOld);
    EXPECT_TRUE(w.txtOld->selectedText().isEmpty());
    EXPECT_EQ(w.txtOld->cursorPosition(), 2);
}

}  // namespace
