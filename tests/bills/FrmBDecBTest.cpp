/*
 * Follows the decrease bill window from picking cards through saving, posting and restoring to
 * printing, and checks what it refuses on the way. Bills are either typed into the window or
 * written straight to the tables by storeBill, and state() sums up which commands the window then
 * offers. The card picker and the posting dialog are reached through static hooks, which single
 * tests replace and TearDown puts back. Posting works on a saved bill and marks both the bill and
 * its cards; restoring takes both back. One test moves the accounting month behind the back of
 * open windows of four bill kinds.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/FrmBAddB.h"
#include "bills/FrmBConsB.h"
#include "bills/FrmBDecB.h"
#include "bills/FrmBDecBDec.h"
#include "bills/FrmBDecBInsert.h"
#include "bills/FrmBSelfB.h"
#include "common/Fillers.h"
#include "common/Periods.h"
#include "platform/CellWorkbook.h"
#include "platform/DateW.h"
#include "platform/FlexGrid.h"
#include "support/Screenshots.h"
#include "support/WholeTexts.h"

using namespace zcgl;

namespace {

class FrmBDecBTest : public test::BillFixture {
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        CurFunId = QStringLiteral("bd02");
        // All three cards belong to department 01; D01 is of class 0101, the others of class 02.
        // D02 stands for two pieces at 117.25, so its value is 234.5, the amount the print test
        // looks for.
        exec("INSERT INTO fix_card (card, code, e_name, Dept_Id, numb, fix_dj, value) VALUES "
             "('D01', '0101', '楼', '01', 1, 1000, 1000), ('D02', '02', '车床', '01', 2, 117.25, 234.5), "
             "('D03', '02', '电脑', '01', 1, 30, 30)");
        // The hooks are static and outlive the window and the test, so their values are kept here
        // for TearDown.
        savedPicker_ = FrmBDecB::PickCards;
        savedPost_ = FrmBDecB::ShowPostDialog;
    }
    void TearDown() override
    {
        // The replacements capture local variables of their test by reference; left in place, a
        // later call would reach variables that no longer exist.
        FrmBDecB::PickCards = savedPicker_;
        FrmBDecB::ShowPostDialog = savedPost_;
        BillFixture::TearDown();
    }

    // Writes the rows without any of the window's checks, which is how a posted bill or one in a
    // month about to be closed comes about. An isDec of -1 means posted. The cards themselves are
    // not touched, so a bill posted this way leaves its cards without a decrease date.
    static void storeBill(const QString& code, const QString& date, const QString& type, int isDec,
                          const QStringList& cards)
    {
        exec("INSERT INTO BDelB (BillCode, DelDate, dept_id, BillType, IsDec) VALUES (?, ?, '01', ?, ?)",
             {code, date, type, isDec});
        for (int i = 0; i < cards.size(); ++i)
            exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES (?, ?, ?)", {code, i + 1, cards[i]});
    }

    // One digit per command in the order save, delete, insert, post, restore, then the posted
    // mark, then whether the user field can be edited. "11110 - open" is a saved bill that can be
    // posted but not restored.
    static QString state(FrmBDecB& w)
    {
        QString s;
        for (const char* name : {"m_save", "m_delete", "m_insert", "m_dec", "m_ref"})
            s += w.Command(name)->isEnabled() ? '1' : '0';
        // These windows are never shown, so isVisible would be false throughout; isVisibleTo tells
        // whether the label would be seen if the window were.
        return s + (w.lbldec->isVisibleTo(&w) ? " mark" : " -") + (w.TxtUser->isReadOnly() ? " locked" : " open");
    }

    FrmBDecB::CardPicker savedPicker_;
    FrmBDecB::PostDialog savedPost_;
};

// The card picker in the font in use: its menu and toolbar whole at the top, each caption of
// the toolbar whole, the lists below the toolbar and the grid below them.
TEST_F(FrmBDecBTest, ThePickersToolbarListsAndGridStandWholeOneBelowTheOther)
{
    FrmBDecBInsert picker;
    picker.Load();
    picker.show();
    // Sizes and positions are final only once the window is on screen, so nothing is measured
    // before.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    const QToolBar* bar = picker.Toolbar1;
    EXPECT_GE(bar->height(), bar->sizeHint().height());
    for (QAction* a : bar->actions()) {
        const QWidget* button = bar->widgetForAction(a);
        ASSERT_TRUE(button) << a->text().toStdString();
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << a->text().toStdString();
        EXPECT_GE(button->height(), button->sizeHint().height()) << a->text().toStdString();
    }
    for (const QWidget* list : {static_cast<QWidget*>(picker.CboDept), static_cast<QWidget*>(picker.CboType)}) {
        // In Qt bottom() is y + height - 1, so a list directly below the toolbar, with no gap,
        // still passes.
        EXPECT_GT(list->y(), bar->geometry().bottom()) << list->objectName().toStdString();
        EXPECT_GE(list->height(), list->sizeHint().height()) << list->objectName().toStdString();
        EXPECT_LT(list->geometry().bottom(), picker.VSFlexGrid1->y()) << list->objectName().toStdString();
    }
    EXPECT_EQ(test::CutLabels(&picker), QStringList());
    // A picture is written only when the variable names a folder; otherwise the test leaves no
    // file.
    if (!qEnvironmentVariable("ZCGL_SHOT_DIR").isEmpty())
        picker.grab().save(test::ShotPath(QStringLiteral("decrease_picker.png")));
}

TEST_F(FrmBDecBTest, ABillShowsItsPostingAndPeriodState)
{
    storeBill("CK200700001", "2007-05-10", "减少", 0, {"D01"});
    storeBill("CK200700002", "2007-05-10", "减少", -1, {"D02"});
    storeBill("CK200700003", "2007-06-10", "减少", -1, {"D03"});
    storeBill("CK200700004", "2007-05-10", "领用", 0, {"D03"});
    // June is closed before the window opens, so bill 3 is posted and in a closed month, while the
    // other three lie in the open May.
    closeMonth("06");
    struct Case {
        const char* code;
        const char* state;
    };
    const Case cases[] = {
        {"CK200700001", "11110 - open"},    // saved: post offered
        {"CK200700002", "00001 mark locked"},   // posted: only restore
        {"CK200700003", "00000 mark locked"},   // posted in a closed month: nothing
        {"CK200700004", "11100 - open"},    // requisition: neither
    };
    FrmBDecB w;
    w.Prepare(false, QString());
    EXPECT_EQ(state(w), "11100 - open") << "a new bill";
    for (const Case& c : cases) {
        // Each case searches from the first bill on. The loop has no other end than finding the
        // code, so every code listed must have been stored above.
        w.Step(StepFirst);
        while (w.CurrentCode() != c.code)
            w.Step(StepNext);
        EXPECT_EQ(state(w), c.state) << c.code;
        EXPECT_EQ(w.CmbDept->isEnabled(), false) << "a bill with cards keeps its department";
    }
    // The last case left bill 4 on display, whose one card is D03.
    EXPECT_EQ(w.VfgSJ->TextMatrix(1, 0), "D03");
    EXPECT_EQ(w.VfgSJ->TextMatrix(1, 1), "02 设备");
    w.Unload();
}

TEST_F(FrmBDecBTest, TheSaveChecksInOrderAndStoresTheLinesByGridRow)
{
    FrmBDecB w;
    w.Prepare(false, QString());
    struct Step {
        std::function<void()> change;
        const char* message;
    };
    // Each step keeps the fields of the one before, mends what was refused and meets the next
    // check. The third closes June for good, so the fourth goes back to May. The last puts two
    // cards on rows 1 and 2 and a use without a card on row 4.
    const Step steps[] = {
        {[&] { w.txtdate->setDateText(QString()); }, "日期不能为空！"},
        {[&] { w.txtdate->setText("2007-13-45"); }, "日期格式错误"},
        {[&] { w.txtdate->setDateText("2007-06-02"); closeMonth("06"); }, "日期必须控制在未结帐的会计期内！"},
        {[&] { w.txtdate->setDateText("2007-05-02"); }, "请录入部门信息！"},
        {[&] { w.CmbDept->setCurrentIndex(0); }, "请录入单据类型信息！"},
        {[&] { w.CboType->setCurrentIndex(0); }, "请录入资产编号信息"},
        {[&] { w.AddCards({"D01", "D02"}, QString()); w.VfgSJ->setTextMatrix(4, 8, "只有用途"); }, "请录入资产编号信息"},
    };
    for (const Step& s : steps) {
        s.change();
        w.MarkChanged();
        dialogs_.answer(vbOK);
        EXPECT_FALSE(w.SaveBill());
        EXPECT_EQ(dialogs_.last().text, s.message);
    }
    EXPECT_EQ(w.VfgSJ->Row(), 4) << "the current cell on the row without a card";
    // With its use cleared, row 4 is empty again and no longer stops the save.
    w.VfgSJ->setTextMatrix(4, 8, QString());
    w.VfgSJ->RemoveItem(1);           // D01 goes, D02 moves up
    w.AddCards({"D03"}, QString());   // into the first free row
    w.VfgSJ->AddItem(QString(), 2);   // a gap before it
    // D02 is on row 1, the gap on row 2 and D03 on row 3; the list skips the gap.
    EXPECT_EQ(w.GridCards(), QStringList({"D02", "D03"}));
    w.VfgSJ->setTextMatrix(1, 8, "报废");
    ASSERT_TRUE(w.SaveBill());
    // The stored number is the grid row, hence 1 and 3. D03 may have no use, and without ifnull a
    // NULL there would drop its line from the joined text.
    EXPECT_EQ(scalar("SELECT group_concat(BillNo || Card || ifnull(AsseUse, '')) FROM BDelBInfo").toString(),
              "1D02报废,3D03") << "an empty row keeps its number free";
    EXPECT_EQ(state(w), "11110 - open");
    w.Unload();
}

TEST_F(FrmBDecBTest, DeleteAndLineDeleteRefuseWhatTheyMayNotTouch)
{
    storeBill("CK200700001", "2007-05-10", "减少", -1, {"D01"});
    storeBill("CK200700002", "2007-06-10", "减少", 0, {"D02"});
    storeBill("CK200700003", "2007-05-10", "减少", 0, {"D03"});
    // Closed after the bills are stored: bill 1 is then posted, bill 2 lies in a closed month, and
    // bill 3 can still be deleted.
    closeMonth("06");
    FrmBDecB w;
    w.Prepare(false, QString());
    w.VfgSJ->setCurrentCell(1, 0);
    dialogs_.answer(vbOK);
    w.m_undo_Click();
    EXPECT_EQ(dialogs_.last().text, "该单据不存在，不能删除分项！");
    // Deleting a bill asks before it checks, so it needs two answers; the line delete above was
    // refused at once and needed one.
    dialogs_.answer(vbOK).answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(dialogs_.last().text, "该单据不存在，不能删除！");

    // The posted and the closed bill lock their commands; the refusals still hold when reached.
    const char* refusals[][3] = {{"CK200700001", "该单据已经减少，不能删除分项！", "该单据已经减少，不能删除！"},
                                 {"CK200700002", "该单据所在日期已经结账，不能删除该单据分项！",
                                  "该单据所在日期已经结账，不能删除该单据！"}};
    // Each entry holds the bill, the refusal of a line delete and the refusal of a bill delete.
    // The handlers are called directly, so a disabled command does not get in the way.
    for (const auto& r : refusals) {
        w.Step(StepFirst);
        while (w.CurrentCode() != r[0])
            w.Step(StepNext);
        w.VfgSJ->setCurrentCell(1, 0);
        dialogs_.answer(vbOK);
        w.m_undo_Click();
        EXPECT_EQ(dialogs_.last().text, r[1]);
        dialogs_.answer(vbOK).answer(vbOK);
        w.m_delete_Click();
        EXPECT_EQ(dialogs_.last().text, r[2]);
    }
    // After four refusals the three stored lines are all still there.
    EXPECT_EQ(scalar("SELECT count(*) FROM BDelBInfo").toInt(), 3);

    // The last bill goes with its lines, and the one before it is shown.
    w.Step(StepLast);
    // One answer suffices, as the question is not followed by a refusal.
    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(scalar("SELECT count(*) FROM BDelBInfo WHERE BillCode='CK200700003'").toInt(), 0);
    EXPECT_EQ(w.CurrentCode(), "CK200700002");
    EXPECT_FALSE(w.IsChanged());
    w.Unload();
}

TEST_F(FrmBDecBTest, PostingIsRefusedBeforeTheDialogWhenTheBillCannotBePosted)
{
    storeBill("CK200700001", "2007-05-10", "领用", 0, {"D01"});
    int opened = 0;
    // Counts its calls and returns false through the comma operator, so even an opened dialog
    // would post nothing.
    FrmBDecB::ShowPostDialog = [&](const QString&, const QString&) { return ++opened, false; };
    FrmBDecB w;
    w.Prepare(false, QString());
    w.Step(StepFirst);
    dialogs_.answer(vbOK).answer(vbOK);
    w.m_dec_Click();
    EXPECT_EQ(dialogs_.last().text, "不是减少单据，不能减少卡片资产！");
    w.CboType->setCurrentIndex(0);
    w.txtdate->setText("2007-02-30");
    // The type and date are now changed but not saved, which brings up one more question, answered
    // No. The impossible date is refused all the same.
    dialogs_.answer(vbNo).answer(vbOK).answer(vbOK);
    w.m_dec_Click();
    EXPECT_EQ(dialogs_.last().text, "日期格式错误");
    EXPECT_EQ(opened, 0);
    w.Unload();
}

// Typed, saved, posted through the dialog and restored, as a user does.
TEST_F(FrmBDecBTest, ABillIsPostedToItsCardsAndRestored)
{
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('4', '报废', 'd')");
    // The first pick takes the card of the first class; the second switches to class 02 and
    // leaves D02 out.
    int picks = 0;
    // Stands in for the picker's modal run: the real picker is loaded and worked by direct calls,
    // never shown, and its choice is handed back. The counter is shared by both calls, so the
    // first finds a bill without cards and a free department, the second a locked one.
    FrmBDecB::PickCards = [&picks](const QString& dept, const QStringList& onBill) {
        FrmBDecBInsert picker;
        picker.Dept_Id = CodeOfItem(dept);
        picker.dept_name = NameOfItem(dept);
        picker.OnBill = onBill;
        picker.Load();
        EXPECT_EQ(picker.CboDept->isEnabled(), picks == 0) << "a bill with cards keeps its department";
        if (picks++ == 0) {
            EXPECT_EQ(picker.StatusBar1->currentMessage(), "卡片数量：1");
        } else {
            picker.CboType->setCurrentIndex(2);
            picker.LoadCards();
            EXPECT_EQ(picker.StatusBar1->currentMessage(), "卡片数量：2");
            // Loaded cards start out chosen, as the first pick shows by taking D01 without a
            // click. Clicking row 1 takes D02 out and leaves D03.
            picker.CellClick(1, 0);
        }
        picker.MnuFile_Save();
        return std::optional<FrmBDecB::Picked>({picker.CardList, picker.dept_name});
    };
    FrmBDecB w;
    w.Prepare(false, QString());
    w.m_insert_Click();
    w.m_insert_Click();
    EXPECT_EQ(w.GridCards(), QStringList({"D01", "D03"}));
    EXPECT_EQ(w.CmbDept->currentText(), "01 办公室");
    EXPECT_FALSE(w.CmbDept->isEnabled());
    // D01 with 1000 and D03 with 30.
    EXPECT_TRUE(w.VfgSum->TextMatrix(0, 1).endsWith("   ￥ 1,030.00"));
    w.CboType->setCurrentIndex(0);
    w.txtdate->setDateText("2007-05-20");
    ASSERT_TRUE(w.SaveBill());

    // m_dec_Click does not return while its modal dialog is open. The timer has to be set
    // beforehand; it fires inside the dialog's own event loop, where the dialog is the active
    // modal window.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<FrmBDecBDec*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->VfgSJ->TextMatrix(2, 8), "出售") << "the first way by code";
        // The chosen way goes to the selected row, so D03 changes to 报废 and D01 keeps the default
        // 出售.
        dialog->VfgSJ->selectRow(2);
        dialog->CmbDec->setCurrentIndex(1);
        dialog->CmbDec_Click();
        dialog->Command1->click();
    });
    dialogs_.answer(vbOK);
    w.m_dec_Click();
    EXPECT_EQ(scalar("SELECT group_concat(card || dec_type) FROM fix_card WHERE dec_date IS NOT NULL").toString(),
              "D01出售,D03报废");
    // One change record for each posted card.
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_change WHERE add_flag='d'").toInt(), 2);
    EXPECT_TRUE(w.BillPosted());
    EXPECT_EQ(state(w), "00001 mark locked");

    w.m_ref_Click();
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_card WHERE dec_date IS NOT NULL").toInt(), 0);
    // Restoring removes the change records instead of adding opposite ones; the count covers the
    // whole table.
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_change").toInt(), 0);
    EXPECT_EQ(state(w), "11110 - open");
    w.Unload();
}

// Another workstation closes or reopens the month while this one has a bill of it open:
// every bill window's save and the decrease bill's commands say that the month moved, and
// nothing of the checks that judge by the stale month.
TEST_F(FrmBDecBTest, AfterAnotherWorkstationMovesTheMonthEveryBillCommandSaysSoAndNothingElse)
{
    storeBill("CK200700001", "2007-05-10", "减少", 0, {"D01"});
    storeBill("CK200700002", "2007-05-10", "减少", -1, {"D02"});
    // storeBill leaves the card alone, so D02 gets its decrease here to match the posted bill that
    // is to be restored.
    exec("UPDATE fix_card SET dec_date = '2007-05-10', dec_type = '出售' WHERE card = 'D02'");
    // Takes over the window passed in, so each case owns a fresh one and destroys it at the end of
    // its round.
    const auto typed = [](BillFrame* w) {
        w->Prepare(false, QString());
        w->MarkChanged();
        return std::unique_ptr<BillFrame>(w);
    };
    const auto stored = [](const char* code) {
        auto w = std::make_unique<FrmBDecB>();
        w->Prepare(true, QString::fromLatin1(code));
        return std::unique_ptr<BillFrame>(std::move(w));
    };
    // The cast holds because the cases using it open their window through stored, which makes a
    // FrmBDecB.
    const auto decBill = [](BillFrame& w) -> FrmBDecB& { return static_cast<FrmBDecB&>(w); };
    const struct {
        const char* command;
        std::function<std::unique_ptr<BillFrame>()> open;
        std::function<void(BillFrame&)> act;
        int questions;   // asked before the month is looked at
    } cases[] = {
        {"增加单 save", [&] { return typed(new FrmBAddB); }, [](BillFrame& w) { EXPECT_FALSE(w.SaveBill()); }, 0},
        {"基建单 save", [&] { return typed(new FrmBConsB); }, [](BillFrame& w) { EXPECT_FALSE(w.SaveBill()); }, 0},
        {"自制单 save", [&] { return typed(new FrmBSelfB); }, [](BillFrame& w) { EXPECT_FALSE(w.SaveBill()); }, 0},
        {"减少单 save", [&] { return typed(new FrmBDecB); }, [](BillFrame& w) { EXPECT_FALSE(w.SaveBill()); }, 0},
        {"减少单 delete", [&] { return stored("CK200700001"); }, [](BillFrame& w) { w.m_delete_Click(); }, 1},
        {"减少资产", [&] { return stored("CK200700001"); }, [&](BillFrame& w) { decBill(w).m_dec_Click(); }, 1},
        {"恢复资产", [&] { return stored("CK200700002"); }, [&](BillFrame& w) { decBill(w).m_ref_Click(); }, 0},
    };
    // A single text of what the commands could write: the number of bills of three kinds, the
    // posted flag of each decrease bill and the decrease date of each card. One snapshot before
    // the loops serves all cases, since none may change it.
    const auto books = [] {
        return scalar("SELECT (SELECT count(*) FROM BAddB) || '/' || (SELECT count(*) FROM BConStru) || '/' || "
                      "(SELECT count(*) FROM BSelfAssetIn) || '/' || "
                      "(SELECT group_concat(BillCode || IsDec) FROM BDelB) || '/' || "
                      "(SELECT group_concat(card || ifnull(dec_date, '')) FROM fix_card)")
            .toString();
    };
    const QString before = books();
    // 06 is the month closed elsewhere, 04 the month reopened, both seen from a window opened in
    // May.
    for (const QString month : {"06", "04"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(month.toStdString() + " " + c.command);
            backToMay();
            const std::unique_ptr<BillFrame> w = c.open();
            // The order matters: back to May, open the window, then move the month, so that the
            // window still holds May when the command runs.
            moveMonthElsewhere("2007", month);
            // Boxes from opening the window are dropped, so the count below covers the command
            // alone.
            dialogs_.clear();
            // One answer for each question and one for the message about the month: a delete needs
            // two, a save one.
            for (int i = 0; i <= c.questions; ++i)
                dialogs_.answer(vbOK);
            c.act(*w);
            ASSERT_EQ(dialogs_.boxes().size(), size_t(c.questions + 1));
            EXPECT_EQ(dialogs_.last().text, PeriodMovedText.arg(QStringLiteral("2007"), month));
            EXPECT_EQ(books(), before);
            w->Unload();
        }
    }
}

TEST_F(FrmBDecBTest, PrintingFillsTheTemplateAndClosingLeavesItBare)
{
    storeBill("CK200700001", "2007-05-10", "减少", 0, {"D01", "D02"});
    FrmBDecB w;
    w.Prepare(true, "CK200700001");
    ASSERT_TRUE(w.TemplateOpen());
    w.FillPrintTemplate();
    CellWorkbook* book = w.Template();
    // Details begin on row 5, so D02 from grid row 2 stands on row 6, and the total on row 16 - 3
    // = 13.
    EXPECT_EQ(book->GetRows(0), 8 + 8) << "a detail row for each grid data row";
    EXPECT_EQ(book->GetCellString(9, 2, 0), "单据类型：减少");
    EXPECT_EQ(book->GetCellString(6, 3, 0), "附件：张");
    EXPECT_EQ(book->GetCellDouble(8, 6, 0), 234.5);
    EXPECT_EQ(book->GetCellString(1, 16 - 3, 0).left(9), "合计金额(大写）:");
    EXPECT_EQ(book->GetCellString(6, 16 - 2, 0), "使用单位负责人：");
    w.Unload();
    CellWorkbook saved;
    // The file is read only after Unload, since it is the closing that must leave it bare: 8 rows
    // again, and the attachment label without the 张 the fill had added.
    ASSERT_EQ(saved.Open(templates_.filePath("固定资产减少、领用(出库)单.cll")), 1);
    EXPECT_EQ(saved.GetRows(0), 8);
    EXPECT_EQ(saved.GetCellString(6, 3, 0), "附件：");
}

}  // namespace
