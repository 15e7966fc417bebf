/*
 * Drives the card query dialog by keyboard and mouse along its two routes: from the card editor,
 * where the query narrows the cards that paging walks through, and from the main window's item,
 * where it opens a list of matches. Both tests use the cards K1 to K4 inserted by the fixture.
 * Steps for a window are set up before the call that opens it, because that call does not return
 * until the window is closed. The dialog is a shared instance reached through Default(), so it is
 * unloaded after each test.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "BooksSetUp.h"
#include "ModalSteps.h"

#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "card/frmKVEL.h"
#include "common/AssetSettings.h"
#include "platform/DataTable.h"
#include "queries/frmGdQ1.h"
#include "queries/frmGdQr1.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

using test::shoot;
using test::whenShown;

// The card query dialog as the card editor and the main window open it, driven through
// its controls as a user does.
class CardQueryEntry : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        signIn();
        CurYear = QString::number(copy_.year);
        CurMonth = QString("%1").arg(copy_.month, 2, 10, QChar('0'));
        StartMonth = CurMonth;
        for (const char* fun : {"bd05", "ld08"})
            setRight("wang", fun, -1, -1);
        InitFixCopy();
        FormRegistry::RegisterAll();
        // A named local, so it lives to the end of SetUp and spans the inserts below.
        const BooksSetUp setUp;
        DataExecute("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('01001','办公楼',0)");
        DataExecute("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01','办公室')");
        // The four cards differ in card and CardCode alone, so a range on the card number decides
        // by itself what a query finds.
        for (int i = 1; i <= 4; ++i)
            DataExecute("INSERT INTO fix_card (card, code, CardCode, fix_state, add_date, acc_date, start_date, e_name,"
                        " Dept_Id, used_type, add_type, Value0, value, dec_method, year_total, numb, fix_dj)"
                        " VALUES (?, '01001', ?, '1', '2007-05-03', '2007-05-03', '2007-05-03', '打印机', '01', '在用',"
                        " '购入', 1200, 1200, '平均年限法', 60, 1, 1200)",
                        {QString("K%1").arg(i), QString("NO.%1").arg(i)});
    }
    void TearDown() override
    {
        // Drops the shared dialog, so that text typed in one test does not show up in the next.
        frmGdQ1::Unload();
        TestDataFolder::TearDown();
    }
    // Types into a box with the keyboard, after giving it the focus.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }
};

TEST_F(CardQueryEntry, AQueryTypedInTheCardEditorNarrowsItsPaging)
{
    frmKVEL editor;
    QStringList seen;
    bool ran = false;
    // Queued ahead of StartWindow, which returns once the editor is closed; ran proves that the
    // steps got to their end.
    QTimer::singleShot(0, &editor, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
        auto* card = editor.findChild<QLineEdit*>("txtCode1");
        // Triggers a toolbar action and notes the card then shown, one entry in seen for each
        // call.
        const auto page = [&](const char* key) {
            editor.findChild<QAction*>(QString("Toolbar1.") + key)->trigger();
            seen << card->text();
        };
        page("First");
        page("Last");
        // Set up before the Query action, since the dialog opens and is answered while trigger()
        // is still running.
        whenShown<frmGdQ1>([&](frmGdQ1* d) {
            EXPECT_TRUE(d->Opt1[2]->isHidden());   // the editor reads the card table alone
            type(d->TxtCard1, "K2");
            type(d->TxtCard2, "K3");
            shoot(d, "frmGdQ1");
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        });
        editor.findChild<QAction*>("Toolbar1.Query")->trigger();
        seen << card->text();
        // The narrowed set is K2 and K3: Next moves to K3 and a second Next stays there, First
        // returns to K2 and Prior stays on it.
        page("Next");
        page("Next");
        page("First");
        page("Prior");
        ran = true;
        editor.ClearDirtyFlags();
        editor.close();
    });
    editor.StartWindow(false, "A", QString(), QString());
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen, QStringList({"K1", "K4", "K2", "K3", "K3", "K2", "K2"}));
    // Paging beyond either end brought up no message box.
    EXPECT_TRUE(dialogs_.boxes().empty());
    // quitting the editor discards its dialog: the next one starts empty and offers value changes
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frmGdQ1::Default()->TxtCard1->text().isEmpty());
    EXPECT_FALSE(frmGdQ1::Default()->IsCard);
}

TEST_F(CardQueryEntry, TheMainWindowItemListsTheMatchingCards)
{
    EXPECT_TRUE(FormRegistry::Has("frmGdQ1"));
    EXPECT_TRUE(FormRegistry::Has("frmGdQr1.StartForm"));
    // Stays -1 if the results window does not appear, which tells that case from a list of 0
    // cards.
    int listed = -1;
    whenShown<frmGdQ1>([&](frmGdQ1* d) {
        EXPECT_FALSE(d->Opt1[2]->isHidden());
        // With the upper box left empty the range is open at the top, so K3 and K4 match.
        type(d->TxtCard1, "K3");
        // Nested in the dialog's step and set up before the click, because OK is what opens the
        // results window.
        whenShown<frmGdQr1>([&](frmGdQr1* results) {
            listed = results->CardCount();
            QApplication::processEvents();
            shoot(results, "frmGdQr1");
            results->close();
        });
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    QHash<QString, QPointer<QWidget>> windows;
    RunEntry("卡片查询", windows);
    EXPECT_EQ(listed, 2);   // K3 and K4
}

}  // namespace
