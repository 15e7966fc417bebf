/*
 * Checks the window that lists the cards found: its rows and total line, the opening of a card
 * from the current row, a repeated query through the shared condition dialog, and the log entry
 * for its use. Opening a card goes through a registered starter, which is replaced by one that
 * records its arguments, so no card window is needed.
 */
#include "queries/frmGdQr1.h"

#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include "QueryFixture.h"
#include "platform/DataTable.h"
#include "queries/frmGdQ1.h"
#include "shell/FormRegistry.h"

namespace zcgl::test {

class frmGdQr1Test : public QueryFixture {
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        FormRegistry::AddStarter("frmKVEL.StartWindow", [this](const QVariantList& a) { opened_ << a; });
    }
    void TearDown() override
    {
        // The recording starter captures this fixture, so it is replaced by an empty one before
        // the fixture goes away.
        FormRegistry::AddStarter("frmKVEL.StartWindow", {});
        frmGdQ1::Unload();
        QueryFixture::TearDown();
    }
    QList<QVariantList> opened_;
};

TEST_F(frmGdQr1Test, ListCountAndOpeningCards)
{
    frmGdQr1 w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("固定资产查询结果"));
    w.ShowCard();   // no current row: nothing
    EXPECT_TRUE(opened_.isEmpty());
    w.LoadCardQuery(QString());
    // Three cards and the total row. K3 is not listed because its department 99 has no row in
    // dept_info.
    EXPECT_EQ(w.dt1->Rows(), 4);
    EXPECT_EQ(w.dt1->Cols(), 18);
    EXPECT_EQ(w.dt1->Heading(16), QStringLiteral("累计折旧值"));
    EXPECT_EQ(w.lblTitle->text(), QStringLiteral("满足条件的固定资产卡片数目：3"));
    EXPECT_EQ(w.dt1->CellText(3, 0), QStringLiteral("合计"));
    w.dt1->setCurrentRow(1);   // K2, decreased
    EXPECT_EQ(w.RowCard, "K2");
    EXPECT_EQ(w.RowCardCode, "NO.2");
    w.ShowCard();
    w.dt1->setCurrentRow(0);
    w.ShowCard();
    ASSERT_EQ(opened_.size(), 2);
    // The third argument is the card code and the last the card itself. A decreased card is opened
    // with "S", one still in the books with "A".
    EXPECT_EQ(opened_[0], QVariantList({true, "S", "NO.2", "K2"}));
    EXPECT_EQ(opened_[1], QVariantList({true, "A", "NO.1", "K1"}));
}

TEST_F(frmGdQr1Test, NoCardAndACancelledRequery)
{
    frmGdQr1 w;
    dialogs_.answer(vbOK);
    w.LoadCardQuery(QStringLiteral(" and fix_card.card = 'none'"));
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("没有符合条件的固定资产！"));
    // The total row stays even without cards, with its sums at 0.00, so an empty list has one row.
    EXPECT_EQ(w.dt1->Rows(), 1);
    EXPECT_EQ(w.dt1->CellText(0, 4), QStringLiteral("0.00"));
    EXPECT_EQ(w.lblTitle->text(), QStringLiteral("满足条件的固定资产卡片数目：0"));
    // new conditions: the dialog is cancelled, the list stays
    frmGdQ1* d = frmGdQ1::Default();
    // QueryAgain waits for the dialog, so the click is queued first; the same holds for the
    // confirmed run below.
    QTimer::singleShot(0, d, [d] { d->cmdCancel_Click(); });
    w.QueryAgain();
    EXPECT_EQ(w.dt1->Rows(), 1);
    // confirmed: the list follows the new conditions
    QTimer::singleShot(0, d, [d] {
        d->Opt1[1]->click();
        d->cmdOK_Click();
    });
    w.QueryAgain();
    // The second option selects decreased cards: K2 and the total row.
    EXPECT_EQ(w.dt1->Rows(), 2);
    EXPECT_EQ(w.dt1->CellText(0, 0), "K2");
    EXPECT_EQ(w.CardCount(), 1);
}

TEST_F(frmGdQr1Test, LogsItsUseAndUnloadsTheConditionsOnClose)
{
    const int before = DataConn ? SysConn->Scalar("SELECT count(*) FROM syslogs WHERE fun_id = 'gd03'").toInt() : 0;
    frmGdQ1::Default()->TxtName->setText("x");
    {
        // The window lives in a block of its own, so it is closed and destroyed before the log is
        // read.
        frmGdQr1 w;
        w.show();
        w.close();
    }
    // The closed window must have one more entry with out_date filled in; an entry made at opening
    // but not completed on closing would not be counted.
    EXPECT_EQ(SysConn->Scalar("SELECT count(*) FROM syslogs WHERE fun_id = 'gd03' AND out_date IS NOT NULL").toInt(),
              before + 1);
    EXPECT_TRUE(frmGdQ1::Default()->TxtName->text().isEmpty());
}

}  // namespace zcgl::test
