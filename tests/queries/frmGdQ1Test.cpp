/*
 * Runs the condition dialog the way a caller does: GetWhere shows it, a queued step fills the
 * fields and presses a button, and the returned flag and WHERE text are compared. The tests follow
 * the lists filled at load, the conditions kept between calls, the messages that keep the dialog
 * open, and the options offered for the card editor. Message boxes are answered beforehand through
 * dialogs_, in the order in which they will appear.
 */
#include "queries/frmGdQ1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "QueryFixture.h"
#include "platform/DateW.h"

namespace zcgl::test {

class frmGdQ1Test : public QueryFixture {
protected:
    // The shared dialog is static and outlives a test, so it is unloaded here, before the fixture
    // below is torn down; otherwise its fields would carry over to the next test.
    void TearDown() override
    {
        frmGdQ1::Unload();
        QueryFixture::TearDown();
    }
    // Calls GetWhere and runs the body while the dialog is up; the body must close it.
    static bool call(frmGdQ1& d, QString& where, const std::function<void()>& body)
    {
        bool ran = false;
        // The timer has to be queued before GetWhere is called, because GetWhere returns after the
        // dialog has closed. The body runs as soon as the dialog's event loop turns.
        QTimer::singleShot(0, &d, [&] {
            body();
            ran = true;
            // If the body left the dialog up, it is cancelled so that GetWhere returns and the
            // test does not hang. Tests of refused input count on this for their false result.
            if (d.isVisible())
                d.cmdCancel->click();
        });
        const bool ok = d.GetWhere(where);
        EXPECT_TRUE(ran);
        return ok;
    }
};

TEST_F(frmGdQ1Test, ListsAtLoad)
{
    frmGdQ1 d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("固定资产查询条件"));
    // Three seeded codes and the blank first entry make four; the use states below give three in
    // the same way.
    ASSERT_EQ(d.CboFixType->count(), 4);
    EXPECT_EQ(d.CboFixType->itemText(0), QString());
    EXPECT_EQ(d.CboFixType->itemText(1), QStringLiteral("01 房屋"));
    EXPECT_EQ(d.cboDept->itemText(2), QStringLiteral("02 财务科"));
    EXPECT_EQ(d.cboUsed->count(), 3);
    EXPECT_EQ(d.CboZj->count(), 6);
    EXPECT_TRUE(d.Opt1[0]->isChecked());
    EXPECT_EQ(d.cboType->count(), 3);   // blank, 购入, 捐赠
    d.Opt1[1]->click();
    EXPECT_EQ(d.lblType->text(), QStringLiteral("减少方式"));
    // The blank entry and 报废, the one seeded way whose flag is "d".
    EXPECT_EQ(d.cboType->count(), 2);
    d.Opt1[2]->click();
    EXPECT_EQ(d.lblDate->text(), QStringLiteral("变动日期"));
    EXPECT_EQ(d.cboType->itemText(1), QStringLiteral("原值调增"));
}

TEST_F(frmGdQ1Test, ConfirmedConditionsStayForTheNextCall)
{
    frmGdQ1 d;
    QString where = "old";
    EXPECT_TRUE(call(d, where, [&] {
        // K1 has this name and a value of 12345.6, so the check for matching cards passes and no
        // box appears. The typed 100 is written as 100.00.
        d.TxtName->setText("办公楼");
        d.txtYZ1->setText("100");
        d.cmdOK->click();
    }));
    EXPECT_EQ(where, QStringLiteral(" And fix_card.E_name='办公楼' and fix_card.value0 >=100.00"));
    EXPECT_TRUE(dialogs_.boxes().empty());
    // shown again with the last conditions; cancel keeps the caller's text
    EXPECT_FALSE(call(d, where, [&] {
        EXPECT_EQ(d.TxtName->text(), QStringLiteral("办公楼"));
        d.cmdCancel->click();
    }));
    EXPECT_FALSE(d.Mv_ok);
    EXPECT_EQ(where, QStringLiteral(" And fix_card.E_name='办公楼' and fix_card.value0 >=100.00"));
    // clearing empties every field: all cards
    EXPECT_TRUE(call(d, where, [&] {
        d.cmdClear->click();
        EXPECT_TRUE(d.TxtName->text().isEmpty());
        EXPECT_TRUE(d.Opt1[0]->isChecked());
        d.cmdOK->click();
    }));
    // An empty text replaces the earlier condition: a confirmed dialog without conditions
    // overwrites the caller's text, while a cancelled one leaves it.
    EXPECT_EQ(where, QString());
}

TEST_F(frmGdQ1Test, FaultsKeepTheDialogOpen)
{
    frmGdQ1 d;
    QString where = "old";
    // One answer for each of the three boxes the body brings up.
    dialogs_.answer(vbOK).answer(vbOK).answer(vbOK);
    EXPECT_FALSE(call(d, where, [&] {
        d.DateW1->setDateText("2007-13-01");
        d.txtdate1->setDateText("2007-02-30");
        // Both dates are invalid here, yet one box appears and the focus goes to txtdate1:
        // checking stops at the first field refused.
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), d.txtdate1);
        d.txtdate1->setDateText(QString());
        d.DateW1->setDateText(QString());
        d.txtYZ2->setText(".");   // the key filter lets a lone point through
        d.cmdOK->click();
        EXPECT_EQ(d.focusWidget(), d.txtYZ2);
        d.txtYZ2->clear();
        // This input is well formed, but no card has the name. The search itself finds nothing,
        // and the dialog stays open just as for a wrong entry.
        d.TxtName->setText("没有");
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
    }));
    ASSERT_EQ(dialogs_.boxes().size(), 3u);
    EXPECT_EQ(dialogs_.boxes()[0].text, QStringLiteral("日期错误！"));
    EXPECT_EQ(dialogs_.boxes()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(dialogs_.boxes()[0].icon, int(vbExclamation));
    EXPECT_EQ(dialogs_.boxes()[1].text, QStringLiteral("原值必须是数字！"));
    EXPECT_EQ(dialogs_.boxes()[2].text, QStringLiteral("没有符合条件的固定资产！"));
    // The body never confirmed successfully, so call cancelled the dialog and the caller's text is
    // untouched.
    EXPECT_EQ(where, "old");
}

TEST_F(frmGdQ1Test, ValueChangeOptionAndTheCardEditor)
{
    frmGdQ1 d;
    QString where;
    // with no clause the check still needs a card with a value-change row
    EXPECT_TRUE(call(d, where, [&] {
        // K1 has two rows with flag "e", so the check finds a card although the WHERE text is
        // empty.
        d.Opt1[2]->click();
        d.cmdOK->click();
    }));
    EXPECT_EQ(where, QString());
    exec("DELETE FROM fix_change WHERE add_flag = 'e'");
    dialogs_.answer(vbOK);
    // The option chosen in the confirmed call is still set, so pressing OK now looks for value
    // changes that were just deleted.
    EXPECT_FALSE(call(d, where, [&] { d.cmdOK->click(); }));
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("没有符合条件的固定资产！"));
    // for the card editor only 增加 and 减少 are offered
    d.IsCard = true;
    // The third option was the last one confirmed. As it is hidden for the card editor, the choice
    // has to fall back to the first, and the label with it.
    EXPECT_TRUE(call(d, where, [&] {
        EXPECT_TRUE(d.Opt1[2]->isHidden());
        EXPECT_TRUE(d.Opt1[0]->isChecked());
        EXPECT_EQ(d.lblType->text(), QStringLiteral("增加方式"));
        d.Opt1[1]->click();
        d.cmdOK->click();
    }));
    // K2 was decreased by 报废 and so matches; without such a card OK would be refused.
    EXPECT_EQ(where, QStringLiteral(" and not fix_card.dec_type is null"));
}

TEST_F(frmGdQ1Test, TheLoadedDialogIsSharedUntilUnloaded)
{
    frmGdQ1* first = frmGdQ1::Default();
    EXPECT_EQ(frmGdQ1::Default(), first);
    first->TxtName->setText("x");
    // Until this call Default returns the same dialog with its fields kept; afterwards it gives
    // one with empty fields.
    frmGdQ1::Unload();
    EXPECT_TRUE(frmGdQ1::Default()->TxtName->text().isEmpty());
}

}  // namespace zcgl::test
