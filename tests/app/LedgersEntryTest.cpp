/*
 * Opens the ledgers and statistical tables from their picture items and checks the windows and the
 * rows that frame each table. These windows are modeless, so RunEntry returns while they are open
 * and the tests reach them through each class's static Loaded(). Where an item shows a settings
 * dialog first, the test calls the dialog's OK handler and then looks for the result window. The
 * second test first builds a 2007 calendar, code tables, a card and a month row for the tables to
 * draw on. TearDown closes what is still open before the data folder goes.
 */
#include <QApplication>
#include <QDate>
#include <QPointer>
#include <gtest/gtest.h>

#include "BooksSetUp.h"
#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "ledgers/FrmMxz.h"
#include "ledgers/FrmYL.h"
#include "ledgers/Frmgq.h"
#include "ledgers/frmYL1.h"
#include "ledgers/frm_biandong.h"
#include "ledgers/frm_fenxi.h"
#include "ledgers/frm_fenxi1.h"
#include "ledgers/frm_huizong.h"
#include "ledgers/frm_huizong1.h"
#include "ledgers/frm_state.h"
#include "ledgers/FrmZz.h"
#include "ledgers/frmZz1.h"
#include "ledgers/frm_dengjibu.h"
#include "platform/DataTable.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

class LedgersEntry : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        signIn();
        FormRegistry::RegisterAll();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        // Windows that delete themselves later go away when their deferred deletes are delivered;
        // no event loop runs here to do that, so they are sent by hand before the base fixture
        // tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestDataFolder::TearDown();
    }
    // Shared by the RunEntry calls of a test; a QPointer turns null by itself when its window is
    // destroyed.
    QHash<QString, QPointer<QWidget>> open_;
};

// Each picture item checks its right and shows its settings dialog modelessly; the
// general ledger then opens from its dialog and logs under the item's function.
TEST_F(LedgersEntry, ThePictureItemsShowTheLedgerDialogs)
{
    for (const char* name : {"FrmZz", "FrmMxz.StartForm", "frm_dengjibu"})
        EXPECT_TRUE(FormRegistry::Has(QString::fromLatin1(name))) << name;

    RunEntry(QStringLiteral("BB_Zz"), open_);
    // An ASSERT, because the next lines dereference the pointer.
    ASSERT_TRUE(FrmZz::Loaded());
    EXPECT_TRUE(FrmZz::Loaded()->isVisible());
    EXPECT_EQ(CurFunId, "bb06");
    FrmZz::Loaded()->cmdOk_Click();
    ASSERT_TRUE(frmZz1::Loaded());
    // This test inserts no card, yet the ledger still ends in its total row.
    EXPECT_EQ(frmZz1::Loaded()->dt1->CellText(frmZz1::Loaded()->dt1->Rows() - 1, 0), "合 计");
    // Going on from the dialog to the ledger adds no log row of its own: bb06 stands there once.
    EXPECT_EQ(SysConn->Scalar("SELECT group_concat(fun_id) FROM syslogs").toString(), "bb06");

    RunEntry(QStringLiteral("BB_Mxz"), open_);
    ASSERT_TRUE(FrmMxz::Loaded());
    EXPECT_TRUE(FrmMxz::Loaded()->FirstFlag);
    EXPECT_EQ(CurFunId, "bb09");

    RunEntry(QStringLiteral("IO_AccUnitDist"), open_);
    ASSERT_TRUE(frm_dengjibu::Loaded());
    EXPECT_TRUE(frm_dengjibu::Loaded()->isVisible());
    EXPECT_EQ(CurFunId, "bb04");
}

// The table items: the total-movement window at once, the others through their settings
// dialogs, each table built on the account set's year.
TEST_F(LedgersEntry, TheTableItemsOpenTheTables)
{
    for (const char* name : {"frm_biandong", "frm_huizong", "frm_fenxi", "Frmgq", "FrmYL.StartForm"})
        EXPECT_TRUE(FormRegistry::Has(QString::fromLatin1(name))) << name;
    // An empty grid gives an empty string, so a table that was not built fails its comparison and
    // no missing row is read.
    auto firstCell = [](DataTable* grid) { return grid->Rows() ? grid->CellText(0, 0) : QString(); };
    auto lastCell = [](DataTable* grid) { return grid->Rows() ? grid->CellText(grid->Rows() - 1, 0) : QString(); };
    // A year of history: the calendar of the current year from January on.
    CurYear = QStringLiteral("2007");
    CurMonth = QStringLiteral("12");
    StartYear = 2007;
    StartMonth = QStringLiteral("01");
    {
        // Lives to the end of this block, covering the calendar inserts but not the code tables
        // after it.
        const BooksSetUp calendar;
        for (int m = 1; m <= 12; ++m) {
            // The period's last day is the first of the next month less one day: month 2 gives
            // 2007-02-28, and month 12 passes through 2008-01-01 to 2007-12-31.
            const QDate first(StartYear, m, 1);
            // OR IGNORE skips a month whose row would break a unique key, so periods already in
            // the books keep their dates.
            DataExecute(QStringLiteral("INSERT OR IGNORE INTO acc_periods (copyyear, copy_month, start_date, end_date)"
                                       " VALUES (?, ?, ?, ?)"),
                        {CurYear, QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), first.toString(Qt::ISODate),
                         first.addMonths(1).addDays(-1).toString(Qt::ISODate)});
        }
    }
    // The department, class and use inserted from here on are the ones that card A1 names below.
    DataExecute(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '办公室')"));
    DataExecute(QStringLiteral("INSERT INTO fix_code (code, name, unit) VALUES ('101', '房屋', '栋')"));
    DataExecute(QStringLiteral("INSERT INTO fix_used (code, used_type) VALUES ('1', '在用')"));
    // One change type with flag a and one with flag d.
    DataExecute(QStringLiteral("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('01', '购入', 'a'),"
                               " ('02', '报废', 'd')"));
    {
        const BooksSetUp setUp;
        // Added in 2000, so the card lies before the whole of the year shown.
        DataExecute(QStringLiteral("INSERT INTO fix_card (card, code, Dept_Id, add_date, used_type, value, Value0, numb,"
                                   " year_total, fix_state) VALUES ('A1', '101', '01', '2000-01-01', '在用', 5000, 5000, 1, 120, '0')"));
        // The month row matches A1 in department, class and value, and is filed under 2007-12.
        DataExecute(QStringLiteral("INSERT INTO fix_month (copyyear, copy_month, dept_id, fix_code, fix_value, dec_total)"
                                   " VALUES (?, ?, '01', '101', 5000, 800)"),
                    {CurYear, CurMonth});
    }

    RunEntry(QStringLiteral("IO_DVouch"), open_);
    ASSERT_TRUE(frm_biandong::Loaded());
    EXPECT_EQ(CurFunId, "bb01");
    EXPECT_EQ(firstCell(frm_biandong::Loaded()->dt1), "一. 固定资产期初数");

    RunEntry(QStringLiteral("IO_Query"), open_);
    ASSERT_TRUE(frm_huizong::Loaded());
    // Calls the handler directly in place of a click; it opens the result window before it
    // returns, as the next line relies on.
    frm_huizong::Loaded()->cmdOk_Click();
    ASSERT_TRUE(frm_huizong1::Loaded());
    EXPECT_EQ(lastCell(frm_huizong1::Loaded()->dt1), "合 计");

    RunEntry(QStringLiteral("IO_ChkTarDist"), open_);
    ASSERT_TRUE(frm_fenxi::Loaded());
    frm_fenxi::Loaded()->cmdOk_Click();
    ASSERT_TRUE(frm_fenxi1::Loaded());
    EXPECT_TRUE(frm_fenxi1::Loaded()->isVisible());

    RunEntry(QStringLiteral("IO_UnitAccDist"), open_);
    ASSERT_TRUE(Frmgq::Loaded());
    Frmgq::Loaded()->CmdOk_Click();
    ASSERT_TRUE(frm_state::Loaded());
    // Called by hand, so that the table is filled without waiting for the window system to
    // activate the window.
    frm_state::Loaded()->Form_Activate();
    EXPECT_EQ(firstCell(frm_state::Loaded()->dt1), "合计");

    // Both items go through the same dialog and result window, so the second pass also shows that
    // the caption follows the item.
    for (const char* item : {"BB_YuL", "BB_YiL"}) {
        RunEntry(QString::fromLatin1(item), open_);
        ASSERT_TRUE(FrmYL::Loaded());
        FrmYL::Loaded()->cmdOk_Click();
        ASSERT_TRUE(frmYL1::Loaded());
        frmYL1::Loaded()->Form_Activate();
        // The item is a char pointer; comparing it with a std::string compares the text, where two
        // pointers would compare addresses.
        EXPECT_EQ(frmYL1::Loaded()->windowTitle(), item == std::string("BB_YuL") ? "逾龄资产统计表" : "役龄资产统计表");
        EXPECT_EQ(lastCell(frmYL1::Loaded()->dt1), "合 计");
    }
}

}  // namespace
