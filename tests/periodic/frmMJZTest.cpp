/*
 * Drives the month-end window by its buttons: closing May, a refused reopening, and closing
 * without the right to write. On success the dialog is accepted and hidden and CurMonth moves on;
 * on a refusal it stays open after one box. Box answers are queued before each click.
 */
#include "periodic/frmMJZ.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "PeriodicFixture.h"

namespace zcgl::test {

class frmMJZTest : public PeriodicFixture {};

TEST_F(frmMJZTest, ClosingFromTheWindowClosesItAndMovesThePeriod)
{
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 0)");
    frmMJZ w;
    w.show();
    EXPECT_EQ(w.lblYear->text(), "2007");
    EXPECT_EQ(w.lblMonth->text(), "05");
    dialogs_.answer(vbOK);
    w.cmdOk->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(CurMonth, "06");
}

TEST_F(frmMJZTest, ARefusedReopeningKeepsTheWindowOpen)
{
    frmMJZ w;
    w.show();
    dialogs_.answer(vbOK);
    w.cmdUndo->click();
    EXPECT_EQ(dialogs_.last().text, "固定资产还未结帐，无须反结帐！");
    EXPECT_TRUE(w.isVisible());
    w.cmdCancel->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(frmMJZTest, WithoutTheWriteRightNothingIsClosed)
{
    setRight("wang", "qm01", -1, 0);
    const QString before = periodTables();
    frmMJZ w;
    w.show();
    dialogs_.answer(vbOK);
    w.cmdOk->click();
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
    // The refusal must come before anything is written, so the tables are compared whole.
    EXPECT_EQ(periodTables(), before);
    EXPECT_EQ(CurMonth, "05");
    EXPECT_TRUE(w.isVisible());
}

}  // namespace zcgl::test
