/*
 * Checks message, input and file boxes in two ways: with scripted answers that record what was
 * asked, and with real boxes on screen. A real box blocks its caller until it closes, so those
 * tests first set up a timer or watcher that will answer it, then make the call, then look at what
 * the callback noted. Several tests follow which window owns a box and which has the focus
 * afterwards; others check the width of the title and that text is shown plainly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FaultTexts.h"
#include "support/RealBoxes.h"
#include "support/Waits.h"
#include "support/Screenshots.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowManager.h"

using namespace zcgl;

TEST(Dialogs, FallbackTextWritesTheNumberAsBasicDoes)
{
    // A positive number gets a blank where a negative one has its sign, so 3024 follows a space
    // and -2147467259 does not.
    EXPECT_EQ(FallbackErrorText(3024, "x"), QStringLiteral("在程序中\n发生类型 3024错误。\nx"));
    EXPECT_EQ(FallbackErrorText(-2147467259, "y"), QStringLiteral("在程序中\n发生类型-2147467259错误。\ny"));
}

TEST(Dialogs, ScriptAnswersAndRecordsEachBox)
{
    test::ScriptedDialogs script;
    // The answers have to be in place before the calls. nullopt is a cancelled file dialog, which
    // the caller gets as an empty result.
    script.answer(vbNo).answerInput(QStringLiteral("12")).answerFile(std::nullopt);
    EXPECT_EQ(MsgBox("是否保存？", vbYesNoCancel + vbQuestion + vbDefaultButton2, "提示信息"), vbNo);
    EXPECT_EQ(InputBox("数量"), QStringLiteral("12"));
    EXPECT_FALSE(GetOpenFileName({"打开", "文本文件|*.txt", {}}));
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.last().text, "是否保存？");
    EXPECT_EQ(script.last().title, "提示信息");
    // The single flags argument is recorded in three parts: the button set, the icon, and the
    // default button counted from 0, so vbDefaultButton2 reads as 1.
    EXPECT_EQ(script.last().buttons, vbYesNoCancel);
    EXPECT_EQ(script.last().icon, vbQuestion);
    EXPECT_EQ(script.last().defaultButton, 1);
}

namespace {

class Failing : public QObject {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw DbError(DbErr::Locked, "locked");
        return QObject::event(e);
    }
};

}  // namespace

TEST(Dialogs, AnErrorNoWindowHandledIsShownAndTheProgramGoesOn)
{
    test::ScriptedDialogs script;
    script.answer(vbOK);
    Failing target;
    QEvent event(QEvent::User);
    // sendEvent delivers at once, through the application object's notify, so the error must be
    // caught and shown before this call returns. Getting to the next line at all is part of the
    // check.
    QCoreApplication::sendEvent(&target, &event);
    EXPECT_EQ(script.last().text, FallbackErrorText(DbErr::Locked, "locked"));
    EXPECT_EQ(script.last().title, "错误信息");
}

namespace {

// Runs `act` on the file dialog the call opens on screen.
template <typename Call>
auto withFileDialog(const std::function<void(QFileDialog*)>& act, Call call)
{
    // The call blocks in the dialog's own event loop, so the dialog can be reached only from
    // something that runs inside that loop, here a timer that looks again every 10 ms.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            // Stopped before act runs, because act may run events itself, as qWaitFor does, and
            // another tick would then start it a second time.
            poll.stop();
            act(d);
        }
    });
    poll.start(10);
    return call();
}

}  // namespace

TEST(Dialogs, FileDialogsSpeakChineseAndOpenInTheDataFolderThenInTheLastOneUsed)
{
    QTemporaryDir dir;
    // User settings in ini format go under the temporary folder, so a run neither reads nor
    // changes those of the account it runs in.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("user"));
    const QString data = dir.filePath("data"), other = dir.filePath("other");
    QDir().mkpath(data + "/sub");
    QDir().mkpath(other);
    QFile chosen(QDir(other).filePath("a.txt"));
    ASSERT_TRUE(chosen.open(QIODevice::WriteOnly));
    chosen.close();
    SetDialogHomeFolder(data);

    const auto opened = withFileDialog(
        [&](QFileDialog* d) {
            // Canonical paths are compared because a temporary folder may be reached through a
            // symbolic link, and one folder would then have two spellings.
            EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(data).canonicalPath());
            const QString lookIn = d->findChild<QLabel*>("lookInLabel")->text();
            EXPECT_EQ(lookIn, QCoreApplication::translate("QFileDialog", "Look in:"));
            // The check before this would also pass with no translation loaded, as translate then
            // returns its English source; this one rules that out.
            EXPECT_NE(lookIn, "Look in:") << "Qt's Chinese texts are loaded";
            const auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "取消");
            // The kind of a folder in the list, which Qt's translations leave in English.
            auto* model = d->findChild<QFileSystemModel*>();
            ASSERT_TRUE(model);
            const QModelIndex sub = model->index(QDir(data).filePath("sub"));
            // The model gathers its entries in the background, so the kind is waited for and not
            // read just once.
            EXPECT_TRUE(QTest::qWaitFor([&] { return model->type(sub) == QStringLiteral("文件夹"); }, test::UntilTheTestsLimit))
                << model->type(sub).toStdString();
            if (qEnvironmentVariableIsSet("ZCGL_SHOT_DIR"))
                d->grab().save(test::ShotPath("file_dialog.png"));
            d->selectFile(chosen.fileName());
            // accept is protected in QFileDialog but public in QDialog. Being virtual, it still
            // runs the file dialog's own version when called through the base.
            static_cast<QDialog*>(d)->accept();   // as the Open button does
        },
        [] { return GetOpenFileName({"打开", "文本文件|*.txt", {}}); });
    EXPECT_EQ(opened, chosen.fileName());

    // The next dialog opens where the last one was left; a name alone lands in that folder.
    withFileDialog(
        [&](QFileDialog* d) {
            EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(other).canonicalPath());
            d->reject();
        },
        [] { return GetSaveFileName({"导出为 Excel 文件", "Excel 工作簿(*.xlsx)|*.xlsx", "表.xlsx"}); });
    EXPECT_EQ(DialogStartPath("表.xlsx"), QDir(other).filePath("表.xlsx"));
    EXPECT_EQ(DialogStartPath("/srv/x.txt"), "/srv/x.txt") << "a folder the caller names is kept";
    // The home folder outlives this test, so it is cleared for those that run after it.
    SetDialogHomeFolder({});
}

// Whatever box or dialog a window shows, that window is active again with its focus where it
// was when the box closes, though another window took the focus meanwhile, as window
// managers hand it to the main window. Run under a window manager too:
//   QT_QPA_PLATFORM=xcb xvfb-run -a sh -c 'openbox & sleep 1; build/tests/platform/test_platform \
//       --gtest_filter=*ActiveAgain*'
TEST(Dialogs, TheWindowThatAskedIsActiveAgainWhenItsBoxCloses)
{
    QWidget main, asker;
    main.setWindowTitle(QStringLiteral("资产管理"));
    asker.setWindowTitle(QStringLiteral("月末结帐"));
    // With a second field in the window the focus could come back to the wrong one, which gives
    // the focus check its meaning.
    auto* field = new QLineEdit(&asker);
    new QLineEdit(&asker);
    main.show();
    asker.show();
    asker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&asker));
    field->setFocus();

    const std::pair<const char*, std::function<void()>> asks[] = {
        {"message box", [] { MsgBox(QStringLiteral("是否继续？"), vbYesNo + vbQuestion, QStringLiteral("提示")); }},
        {"input box", [] { InputBox(QStringLiteral("名称")); }},
        {"file dialog", [] { GetOpenFileName({QStringLiteral("打开"), {}, {}}); }},
    };
    for (const auto& [what, ask] : asks) {
        SCOPED_TRACE(what);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            box->done(QDialog::Rejected);
            // done only tells the dialog's loop to end, so main is activated before ask returns:
            // the window manager's part, played by hand.
            main.activateWindow();
        });
        poll.start(10);
        ask();
        // The result of the wait is not tested, since the two checks after it tell whether the
        // window or the focus was wrong.
        QTest::qWaitFor([&] { return QApplication::activeWindow() == &asker && QApplication::focusWidget() == field; });
        EXPECT_EQ(QApplication::activeWindow(), &asker);
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}

// A question, then a refusal right after it: each box belongs to the window that asked,
// though the main window became active when the first closed, as window managers make it, and
// the window has its focus back at the end. The window is modal or, as 月末结帐, not.
TEST(Dialogs, BoxesInARowBelongToTheWindowThatAsked)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("资产管理"));
    main.show();
    for (const bool modal : {true, false}) {
        SCOPED_TRACE(modal ? "modal" : "modeless");
        QDialog asker;
        asker.setWindowTitle(QStringLiteral("月末结帐"));
        new QLineEdit(&asker);
        auto* field = new QLineEdit(&asker);
        // These three are filled in while asker is open and checked after it has closed, when its
        // window and field are no longer active.
        std::vector<QWidget*> owners;
        QWidget* activeAfter = nullptr;
        QWidget* focusAfter = nullptr;
        const auto ask = [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&asker));
            field->setFocus();
            {
                // Lives for just the two MsgBox calls. Its callback closes each box and then has
                // the keys move to main, so the second box is asked for after asker has lost them.
                const test::RealBoxes boxes([&](QMessageBox* box) {
                    box->done(QDialog::Rejected);
                    test::KeysMoveTo(&main);
                });
                MsgBox(QStringLiteral("是否反结帐？"), vbYesNo + vbQuestion);
                MsgBox(QStringLiteral("不能反结帐！"), vbOKOnly + vbExclamation);
                owners = boxes.owners;
            }
            QTest::qWaitFor(
                [&] { return QApplication::activeWindow() == &asker && QApplication::focusWidget() == field; });
            activeAfter = QApplication::activeWindow();
            focusAfter = QApplication::focusWidget();
            asker.accept();
        };
        if (modal) {
            // exec blocks until the dialog closes, so ask is queued first and runs inside exec's
            // loop; the accept at its end lets exec return.
            QTimer::singleShot(0, &asker, ask);
            asker.exec();
        } else {
            asker.show();
            asker.activateWindow();
            ask();
        }
        ASSERT_EQ(owners.size(), 2u);
        EXPECT_EQ(owners[0], &asker);
        EXPECT_EQ(owners[1], &asker) << "the box after the question";
        EXPECT_EQ(activeAfter, &asker);
        EXPECT_EQ(focusAfter, field);
    }
}

// The two tests above again under a window manager, which decides activation for itself.
TEST(DialogsUnderWindowManager, TheWindowThatAskedKeepsItsBoxesAndItsFocus)
{
    // An empty result means that the tools for the run are not there, and the test is then
    // skipped; a run that took place must end with exit code 0.
    const auto run = test::RunUnderWindowManager(
        QStringLiteral("Dialogs.TheWindowThatAskedIsActiveAgainWhenItsBoxCloses:Dialogs.BoxesInARow*"));
    if (!run)
        GTEST_SKIP() << "needs Xvfb, xprop and openbox or fluxbox";
    EXPECT_EQ(run->exitCode, 0) << run->output.toStdString();
}

TEST(Dialogs, AMessageBoxIsWideEnoughForItsWholeTitle)
{
    for (const char* title : {"错误", "提示信息", "驱动器检测", "报表文件压缩"}) {
        int width = 0;
        // Fires once MsgBox runs its event loop, when the box is open. If no box is found, width
        // stays 0 and the comparison below shows it.
        QTimer::singleShot(0, [&width] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                width = box->width();
                box->close();
            }
        });
        // A text of one character can't make the box wide, so the title alone has to.
        MsgBox(QStringLiteral("否"), vbOKOnly + vbInformation, QString::fromUtf8(title));
        EXPECT_GE(width, TitleBarWidth(QString::fromUtf8(title))) << title;
    }
}

TEST(Dialogs, ParticularsFromOutsideShowAsPlainText)
{
    // Characters that break a line, can't be seen or turn the reading direction are written out: a
    // line feed becomes a backslash and an n, U+202E becomes its six-character escape. Chinese
    // punctuation and characters beyond 16 bits pass unchanged. The row with a zero character
    // gives its length, 6, because the text would otherwise end at the zero.
    const struct {
        QString given, shown;
    } cases[] = {
        {QStringLiteral("资产“电脑”，型号：A-1/2（旧）"), QStringLiteral("资产“电脑”，型号：A-1/2（旧）")},
        {QStringLiteral("𠀀𠀁 😀 é"), QStringLiteral("𠀀𠀁 😀 é")},
        {QStringLiteral("a\nb\r\tc"), QStringLiteral("a\\nb\\r\\tc")},
        {QString::fromUtf16(u"x\0y\u007F\u0085\u001B", 6), QStringLiteral("x\\u0000y\\u007F\\u0085\\u001B")},
        {QString::fromUtf16(u"\u202Efdp.exe\u202C"), QStringLiteral("\\u202Efdp.exe\\u202C")},
        {QString::fromUtf16(u"\u202A\u202B\u202D\u2066\u2067\u2068\u2069\u200E\u200F\u061C"),
         QStringLiteral("\\u202A\\u202B\\u202D\\u2066\\u2067\\u2068\\u2069\\u200E\\u200F\\u061C")},
        {QString::fromUtf16(u"a\u2028b\u2029c"), QStringLiteral("a\\u2028b\\u2029c")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainParticular(c.given), c.shown) << c.given.toStdString();

    // Nor does a box on screen take its text for markup.
    const QString markup = QStringLiteral("<b>表</b><img src=x>");
    QString shown;
    // Starts as something other than the expected value, so the check fails if the callback never
    // finds a box.
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            shown = box->text();
            box->close();
        }
    });
    MsgBox(markup, vbOKOnly, QStringLiteral("提示信息"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, markup);
}

// By hand, under a window manager so that the title bar shows:
//   ZCGL_SHOT_DIR=/tmp/shots xvfb-run -a sh -c 'openbox & sleep 1; build/tests/platform/test_platform \
//       --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*'
TEST(Dialogs, DISABLED_ScreenshotMessageBoxesWithTheirWholeTitles)
{
    const std::pair<const char*, const char*> boxes[] = {
        {"错误", "未安装打印机！"}, {"提示信息", "固定资产结帐成功！"}, {"报表文件压缩", "完成"}};
    for (const auto& [title, text] : boxes) {
        const QString file = test::ShotPath(QStringLiteral("msgbox_%1.png").arg(QString::fromUtf8(title)));
        // The 800 ms give the window manager time to draw the frame before the picture is taken.
        QTimer::singleShot(800, [file] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                // The frame with the title bar the window manager drew, and some room round it.
                const QRect around = box->frameGeometry().adjusted(-20, -20, 20, 20);
                box->screen()->grabWindow(0, around.x(), around.y(), around.width(), around.height()).save(file);
                box->close();
            }
        });
        MsgBox(QString::fromUtf8(text), vbOKOnly + vbInformation, QString::fromUtf8(title));
    }
}
