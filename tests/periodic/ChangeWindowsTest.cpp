#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "common/Periods.h"
#include "common/PickerResult.h"
#include "periodic/frmBdlb.h"
#include "periodic/frmQtbd.h"
#include "platform/DataTable.h"
#include "platform/DateW.h"
#include "platform/TypingLimit.h"
#include "support/Typing.h"

namespace zcgl::test {

class ChangeWindowsTest : public PeriodicFixture {
protected:
    void SetUp() override
    {
        PeriodicFixture::SetUp();
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '财务科'), ('02', '设备科')");
        exec("INSERT INTO fix_code (code, name) VALUES ('01001', '房屋')");
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 5, 0)");
        for (const char* funId : {"qt01", "qt02", "qt03"})
            setRight(CurUserId, funId, -1, -1);
        addCard({.card = "A1", .value0 = 1000});
        addCard({.card = "A2", .value0 = 800});
    }
    void TearDown() override
    {
        if (frmQtbd* entry = frmQtbd::Loaded())
            delete entry;
        if (frmBdlb* list = frmBdlb::Loaded())
            delete list;
        PeriodicFixture::TearDown();
    }
    static frmBdlb& open(const QString& kind, const QString& funId)
    {
        CurFunId = funId;
        frmBdlb::Start_Window(kind);
        return *frmBdlb::Loaded();
    }
    // As a user: the list's menu entry, the card number typed, the amount typed, Save.
    static void enterValueChange(frmBdlb& list, const QString& card, const QString& amount, const QString& date = {})
    {
        typeValueChange(list, card, amount, date).tbSave->trigger();
    }
    static frmQtbd& typeValueChange(frmBdlb& list, const QString& card, const QString& amount, const QString& date)
    {
        list.mnuEditQa->isVisible() ? list.mnuEditQa->trigger() : list.mnuEditQd->trigger();
        frmQtbd& w = *frmQtbd::Loaded();
        w.activateWindow();
        w.txtKpbh->setFocus();
        QTest::keyClicks(w.txtKpbh, card);
        QTest::keyClick(w.txtKpbh, Qt::Key_Return);
        w.txtBdje->setFocus();
        QTest::keyClicks(w.txtBdje, amount);
        if (!date.isEmpty())
            w.dwBdrq->setDateText(date);
        return w;
    }
    static QString value(const QString& card)
    {
        return scalar("SELECT value FROM fix_card WHERE card = ?", {card}).toString();
    }
};

TEST_F(ChangeWindowsTest, AnIncreaseEnteredAsAUserWouldShowsInTheListAndOnTheCard)
{
    frmBdlb& list = open("qa", "qt01");
    EXPECT_EQ(list.windowTitle(), "变动列表 — 原值增加");
    EXPECT_EQ(list.dtChange->Cols(), 11);
    PickedCode.clear();
    enterValueChange(list, "A1", "250.5", "2007-05-10");
    EXPECT_EQ(value("A1"), "1250.5");
    ASSERT_EQ(list.dtChange->Rows(), 1);
    EXPECT_EQ(list.dtChange->CellText(0, 0), "A1");
    EXPECT_EQ(list.dtChange->CellText(0, 9), "1250.50");
    EXPECT_EQ(scalar("SELECT ifdec FROM fix_deprlist").toInt(), 1);

    // Saving it again with a new amount rewrites it in place, on the card and in the list.
    frmQtbd& w = *frmQtbd::Loaded();
    TypeOver(w.txtBdje, "300");
    w.tbSave->trigger();
    EXPECT_EQ(value("A1"), "1300");
    ASSERT_EQ(list.dtChange->Rows(), 1);
    EXPECT_EQ(list.dtChange->CellText(0, 8), "300.00");
}

TEST_F(ChangeWindowsTest, APreviousMonthsDateIsRefusedAndNothingIsMarked)
{
    frmBdlb& list = open("qa", "qt01");
    PickedCode.clear();
    dialogs_.answer(vbOK);
    enterValueChange(list, "A1", "100", "2007-04-30");
    EXPECT_EQ(dialogs_.last().text, "变动日期必须在当前会计期内！");
    EXPECT_EQ(value("A1"), "1000");
    EXPECT_EQ(scalar("SELECT ifdec FROM fix_deprlist").toInt(), 0);
    EXPECT_EQ(list.dtChange->Rows(), 0);
}

// A typed amount, or the value after it, past what the books keep: the box says so, the amount
// is cleared and the value after falls back to the value before.
TEST_F(ChangeWindowsTest, AnAmountTooLargeIsClearedWithItsMessage)
{
    frmBdlb& list = open("qa", "qt01");
    PickedCode.clear();
    dialogs_.answer(vbOK);
    list.mnuEditQa->trigger();
    frmQtbd& w = *frmQtbd::Loaded();
    w.txtKpbh->setFocus();
    QTest::keyClicks(w.txtKpbh, "A1");
    QTest::keyClick(w.txtKpbh, Qt::Key_Return);
    w.txtBdje->setFocus();
    QTest::keyClicks(w.txtBdje, "9999999999999");   // 1000 before it: the value after is past the limit
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.last().text, "输入的数字太大，请重新输入！");
    EXPECT_EQ(dialogs_.last().title, "错误提示");
    EXPECT_EQ(dialogs_.last().icon, vbExclamation);
    EXPECT_EQ(w.txtBdje->text(), "");
    EXPECT_EQ(w.txtBdhyz->text(), w.txtBdqyz->text());
    EXPECT_EQ(value("A1"), "1000");
}

TEST_F(ChangeWindowsTest, AStoredChangeOpensReadOnlyUnlessItIsTheLatestInAnOpenMonth)
{
    addChange("A1", "e", "原值调减", "2007-05-03", "100.00", "1000.00");
    addChange("A2", "e", "原值调减", "2007-05-04", "50.00", "800.00");
    addChange("A2", "g", "计提折旧", "2007-05-31", "6.00");
    frmBdlb& list = open("qd", "qt02");
    ASSERT_EQ(list.dtChange->Rows(), 2);
    EXPECT_EQ(list.dtChange->CellText(0, 9), "900.00");

    struct Case {
        int row;
        bool editable;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        list.dtChange_DblClick(c.row);
        frmQtbd& w = *frmQtbd::Loaded();
        EXPECT_FALSE(w.tbAdd->isVisible());
        EXPECT_EQ(w.tbSave->isVisible() && w.tbSave->isEnabled(), c.editable) << c.row;
        EXPECT_EQ(w.txtBdje->isEnabled(), c.editable) << c.row;
        EXPECT_FALSE(w.txtKpbh->isEnabled());
        EXPECT_EQ(w.txtKvelbh->text(), "房屋");
    }
    exec("UPDATE acc_periods SET fix_flag = 1 WHERE copy_month = '05'");
    list.dtChange_DblClick(0);
    EXPECT_FALSE(frmQtbd::Loaded()->txtBdje->isEnabled());
    list.dtChange_DblClick(-1);   // the heading

    // A new change from the menu gets its buttons and inputs back.
    PickedCode.clear();
    list.mnuEditQd->trigger();
    frmQtbd& w = *frmQtbd::Loaded();
    EXPECT_TRUE(w.tbAdd->isVisible());
    EXPECT_TRUE(w.tbSave->isVisible() && w.tbSave->isEnabled());
    EXPECT_TRUE(w.txtKpbh->isEnabled());
    EXPECT_EQ(w.txtBddbh->text(), "4");
}

TEST_F(ChangeWindowsTest, AnotherKindRebuildsTheListAndClosesTheEntryWindow)
{
    frmBdlb& list = open("qa", "qt01");
    PickedCode.clear();
    list.mnuEditQa->trigger();
    ASSERT_TRUE(frmQtbd::Loaded());
    open("qm", "qt03");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmQtbd::Loaded());
    EXPECT_EQ(list.windowTitle(), "变动列表 — 部门转移");
    EXPECT_EQ(list.dtChange->Cols(), 12);
    EXPECT_EQ(list.dtChange->Heading(11), "部门转移原因");
    EXPECT_TRUE(list.mnuEditQm->isVisible());
    EXPECT_FALSE(list.mnuEditQa->isVisible());
}

TEST_F(ChangeWindowsTest, DeletingFromTheListUsesTheRightOfTheListsOwnFunction)
{
    addChange("A1", "e", "原值调增", "2007-05-03", "100.00", "1000.00");
    exec("UPDATE fix_card SET value = 1100 WHERE card = 'A1'");
    frmBdlb& list = open("qa", "qt01");
    CurFunId = "zz99";   // another window's check since
    list.dtChange->setCurrentRow(0);
    dialogs_.answer(vbYes);
    list.mnuEditDel->trigger();
    EXPECT_EQ(list.dtChange->Rows(), 0);
    EXPECT_EQ(value("A1"), "1000");

    setRight(CurUserId, "qt01", -1, 0);
    dialogs_.answer(vbOK);
    list.mnuEditQa->trigger();
    EXPECT_EQ(dialogs_.last().text, "抱歉, 您无权执行此功能");
    EXPECT_FALSE(frmQtbd::Loaded());
}

// Another workstation closes or reopens the month while this one enters changes of it: the
// entry window's save and the list's delete say that the month moved, and nothing else.
TEST_F(ChangeWindowsTest, AfterAnotherWorkstationMovesTheMonthSaveAndDeleteSaySoAndNothingElse)
{
    addChange("A2", "e", "原值调增", "2007-05-03", "100.00", "800.00");
    exec("UPDATE fix_card SET value = 900 WHERE card = 'A2'");
    frmBdlb& list = open("qa", "qt01");
    for (const QString month : {"06", "04"}) {
        SCOPED_TRACE(month.toStdString());
        backToMay();
        moveMonthElsewhere("2007", month);
        const QString before = periodTables();
        const struct {
            const char* command;
            std::function<void()> run;
        } commands[] = {
            {"save",
             [&] {
                 PickedCode.clear();
                 // Dated in the file's month, which the stale month's check would refuse.
                 enterValueChange(list, "A1", "100", "2007-" + month + "-10");
             }},
            {"delete",
             [&] {
                 list.dtChange->setCurrentRow(0);
                 list.mnuEditDel->trigger();
             }},
        };
        for (const auto& c : commands) {
            SCOPED_TRACE(c.command);
            CurMonth = "05";   // signed in before the move
            dialogs_.clear();
            dialogs_.answer(vbOK);
            c.run();
            ASSERT_EQ(dialogs_.boxes().size(), 1u);
            EXPECT_EQ(dialogs_.last().text, PeriodMovedText.arg(QStringLiteral("2007"), month));
            EXPECT_EQ(periodTables(), before);
        }
        if (frmQtbd* entry = frmQtbd::Loaded())
            delete entry;
    }
}

// The entry window left open while another workstation closes May and then reopens it: told
// that the month moved, then what a window opened in June would say of a May date; once May is
// open again the change is saved as typed. A new change takes the month it is begun in.
TEST_F(ChangeWindowsTest, AnEntryLeftOpenAcrossAClosingAndItsReopeningIsToldWhatANewWindowWouldAndIsSaved)
{
    frmBdlb& list = open("qa", "qt01");
    PickedCode.clear();
    frmQtbd& w = typeValueChange(list, "A1", "100", "2007-05-10");
    const StaleTry tries[] = {
        {"2007-06", {PeriodMovedText.arg("2007", "06")}},
        {"2007-06", {QStringLiteral("变动日期必须在当前会计期内！")}},
        {"2007-05", {}},
    };
    for (const StaleTry& t : tries)
        tryAfterMove(t, [&] { w.tbSave->trigger(); });
    EXPECT_EQ(value("A1"), "1100");

    // A change begun after this workstation closed May belongs to June: June closed and reopened
    // elsewhere, it is saved as typed.
    exec("UPDATE acc_periods SET fix_flag = 1 WHERE copyyear = '2007' AND copy_month = '05'");
    openMonth("2007", "06");
    typeValueChange(list, "A2", "50", "2007-06-10");
    const StaleTry inJune[] = {
        {"2007-07", {PeriodMovedText.arg("2007", "07")}},
        {"2007-06", {}},
    };
    for (const StaleTry& t : inJune)
        tryAfterMove(t, [&] { w.tbSave->trigger(); });
    EXPECT_EQ(value("A2"), "850");
}

// A stored change opened from its list shows its card number and reason whole, though longer
// than their boxes' limits; a save after its date was changed keeps them whole.
TEST_F(ChangeWindowsTest, AStoredChangeKeepsItsLongTextsWhole)
{
    // A stored text longer than any of the entry window's limits.
    const QString Long = QString(120, u'长') + QStringLiteral("-end");
    addCard({.card = Long, .value0 = 1000});
    addChange(Long, "e", "原值调减", "2007-05-03", "100.00", "1000.00");
    exec("UPDATE fix_change SET chan_reason = ?", {Long});
    CurFunId = "qt02";
    frmBdlb::Start_Window("qd");
    frmBdlb::Loaded()->dtChange_DblClick(0);
    frmQtbd& w = *frmQtbd::Loaded();
    for (const QLineEdit* box : {w.txtKpbh, w.txtBdyy}) {
        const TypingLimit* limit = TypingLimit::of(box);
        ASSERT_NE(limit, nullptr) << box->objectName().toStdString();
        EXPECT_GT(limit->measure(Long), limit->limit()) << box->objectName().toStdString();
        EXPECT_EQ(box->text(), Long) << box->objectName().toStdString();
    }
    ASSERT_TRUE(w.tbSave->isVisible() && w.tbSave->isEnabled());
    TypeOver(w.dwBdrq, "20070510");
    ASSERT_EQ(w.dwBdrq->dateText(), "2007-05-10");
    w.tbSave->trigger();
    EXPECT_EQ(scalar("SELECT chan_date || '|' || card || '|' || chan_reason FROM fix_change WHERE card = ?", {Long}).toString(),
              "2007-05-10|" + Long + "|" + Long);
}

}  // namespace zcgl::test
