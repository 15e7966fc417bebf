/*
 * Drives the help window through its public calls and checks what a user would see. A page or
 * topic request creates or reuses a window, which the cases then find among the application's
 * top-level widgets and steer through its list, browser and keyboard. The last case reads the
 * program's sources instead and resolves every help key found there to a page file.
 */
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QSet>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "shell/Help.h"
#include "shell/HelpWindow.h"

using namespace zcgl;

namespace {

// Hidden help windows are passed over, so a closed one that still exists counts as none; nullptr
// means no help is showing.
HelpWindow* openHelpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<HelpWindow*>(w); help && help->isVisible())
            return help;
    return nullptr;
}

TEST(HelpWindow, OpensOverItsOwnerWithTheContentsBesideThePage)
{
    QWidget owner;
    owner.setGeometry(QApplication::primaryScreen()->availableGeometry());
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));

    HelpShowPage("修改密码.htm");
    // QPointer turns null when the window is destroyed, so the checks after Esc and after the
    // owner's deletion never touch a dead object.
    QPointer<HelpWindow> help = openHelpWindow();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->objectName(), "Main");
    // Centred as it was placed; the window system's decoration may shift it a little.
    EXPECT_LE((help->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 10);

    // Every page is listed, the contents page first; the list follows the page shown.
    QStringList captions;
    for (int i = 0; i < help->Contents->count(); ++i)
        captions << help->Contents->item(i)->text();
    const QStringList linked = {"帮助目录", "固定资产管理概述", "选项", "修改密码", "打印设置", "标题区设置"};
    // Compares the leading six captions; pages after them may come in any order.
    EXPECT_EQ(captions.mid(0, linked.size()), linked);
    EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), captions.size()) << "each page once";
    ASSERT_TRUE(help->Contents->currentItem());
    EXPECT_EQ(help->Contents->currentItem()->text(), "修改密码");
    EXPECT_TRUE(help->Page->toPlainText().contains("旧密码"));
    help->Contents->setCurrentRow(1);
    EXPECT_TRUE(help->Page->source().toString().endsWith("固定资产.htm"));
    // Going back must move the list selection too, not just the page shown.
    help->Page->backward();
    EXPECT_EQ(help->Contents->currentItem()->text(), "修改密码");
    EXPECT_TRUE(help->Page->isBackwardAvailable()) << "Back returns to the contents";

    // Open already: a second topic keeps the window where the user left it.
    help->move(help->pos() + QPoint(7, 5));
    const QPoint moved = help->pos();
    HelpShowTopic("KVELHELP\\选项.htm");
    EXPECT_EQ(help->pos(), moved);
    EXPECT_EQ(help->Contents->currentItem()->text(), "选项");

    help->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    // The key goes to the browser, where the focus normally is, so Esc must work from there.
    QTest::keyClick(help->Page, Qt::Key_Escape);
    QApplication::processEvents();
    // processEvents leaves deferred deletions pending, so they are delivered explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(help && help->isVisible()) << "Esc closes the help window";
}

TEST(HelpWindow, HelpAskedForInAModalWindowBelongsToIt)
{
    // Allocated on the heap because the test deletes it to see the help window go with it.
    auto* modal = new QDialog;
    modal->setModal(true);
    modal->show();
    ASSERT_EQ(QApplication::activeModalWidget(), modal);
    HelpShowPage("修改密码.htm");
    QPointer<HelpWindow> help = openHelpWindow();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->parentWidget(), modal) << "else the modal window would block it";
    EXPECT_TRUE(help->isWindow());
    delete modal;
    EXPECT_FALSE(help) << "it goes with the window it helped";
}

// Every help key the windows name, as the sources write it: a text ending in ".htm".
TEST(HelpPages, EveryPageAWindowAsksForIsThere)
{
    const QString source = qEnvironmentVariable("ZCGL_SOURCE_DIR");
    if (source.isEmpty())
        GTEST_SKIP() << "ZCGL_SOURCE_DIR does not name the source folder";
    // Matches a quoted literal ending in .htm, stepping over escape pairs, and captures it without
    // the quotes.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*\.htm)")re"));
    QStringList keys;
    QDirIterator files(source + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // A source literal holds two backslashes where the running program sees one, so they are
        // folded before lookup. Literals with an asterisk are patterns, not pages.
        for (auto m = literal.globalMatch(text); m.hasNext();)
            if (const QString key = m.next().captured(1).replace("\\\\", "\\"); !key.contains(u'*'))
                keys << key;
    }
    keys.removeDuplicates();
    // Without this floor, a scan that found nothing would pass the loop below unnoticed.
    EXPECT_GE(keys.size(), 30) << "the keys were not found in the sources";
    for (const QString& key : keys) {
        const QString page = HelpPageFor(key);
        ASSERT_FALSE(page.isEmpty()) << key.toStdString();
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QRegularExpression("<title>[^<]+</title>"))) << key.toStdString();
    }
}

}  // namespace
