/*
 * Drives the report and card windows through their own widgets and checks the resulting tables,
 * files and message boxes. Answers are queued in dialogs_ before the action that raises a box, and
 * the recorded boxes are read back afterwards. Two fixtures seed the database, one for change
 * reports and one for card lists. The transfer tests play both member and superior in one process
 * by switching the own unit between sending and receiving. They delete the sender's file in
 * between, so that finding it later proves the receiving side wrote it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "UnitRepFixture.h"
#include "platform/FlexGrid.h"
#include "platform/ModalWindow.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "unitreports/CardPackage.h"
#include "unitreports/FrmCardAll.h"
#include "unitreports/FrmRevice.h"
#include "unitreports/FrmReviceCard.h"
#include "unitreports/FrmSendCard.h"
#include "unitreports/FrmSend.h"
#include "unitreports/frmQUnitRep.h"
#include "print/TableTitle.h"
#include "platform/DataTable.h"
#include "support/WholeTexts.h"
#include <QTest>

using namespace zcgl;

namespace {

// A file that cannot be opened reads as empty, so a caller comparing contents must first establish
// that the file exists, or two failed reads would compare equal.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the tests a city unit with one subordinate and two cards whose amounts land in different
// rows and columns of the report. Tests that expect a particular figure depend on these cards.
class UnitRepWindowTest : public test::UnitRepFixture {
protected:
    void SetUp() override
    {
        UnitRepFixture::SetUp();
        setRight("wang", "tj01", -1, -1);
        CurFunId = "tj01";
        CopyType = "总工会单位";
        // The amounts are round ten-thousands because the report counts in that unit: 50000
        // becomes 5 and 20000 becomes 2. The cards belong to different classes, so each figure
        // appears in a row of its own.
        exec("insert into fix_code (code, name) values ('001', '房屋'), ('002', '设备');"
             "insert into fix_card (card, code, fix_state, add_type, value) values ('A1', '00101', '0', '购买', 50000), "
             "('A2', '00201', '1', '租入', 20000);");
        addUnit("330100", "杭州市总工会");
        // A separate update, since addUnit inserts with "or ignore" and leaves a row that already
        // exists as it was.
        DataExecute("update UnitInfo set IfSelf=1 where UnitCode='330100'");
        addUnit("330102", "上城区总工会", 3);
    }
    void TearDown() override
    {
        // UnitRepFixture's TearDown does not itself reset CopyType, so it is cleared here to keep
        // it from reaching the next test.
        CopyType.clear();
        UnitRepFixture::TearDown();
    }
    // Reads the key stored in column 0 of the selected node. A report's key is the unit key, the
    // year and the three-digit number run together, such as 2026003 after the unit key. No
    // selection gives an empty string.
    static QString currentKey(const frmQUnitRep& w)
    {
        return w.tvUnit()->currentItem() ? w.tvUnit()->currentItem()->data(0, Qt::UserRole).toString() : QString();
    }
};

// Follows one report from an empty window through saving, editing and two attempts to leave it.
// The steps build on each other: the second attempt works only on the edit that the first one left
// unsaved.
TEST_F(UnitRepWindowTest, BuildSaveReopenAndADeclinedOverwriteKeepsTheSelection)
{
    frmQUnitRep w;
    dialogs_.answer(vbOK);
    // Nothing has been built or selected yet, so the save must refuse and tell the user why.
    EXPECT_FALSE(w.SaveUnitRep(false));
    EXPECT_EQ(dialogs_.last().text, "请先选择单位。");
    w.BuildRep();
    EXPECT_EQ(w.CurrentUnit(), OwnUnitCode);
    EXPECT_EQ(w.txtUnitName()->text(), OwnUnitName);
    // Row 0 is class 001, where A1's 50000 shows as 5. Row 1 is class 002, where A2's rented 20000
    // shows as 2 in a different column.
    EXPECT_DOUBLE_EQ(w.Table()[0].v[1], 5);
    EXPECT_DOUBLE_EQ(w.Table()[1].v[8], 2);
    // Setting the date also fills in the report number from the month, so March gives 003. That
    // number then forms part of the file name and of the tree key.
    w.dwRepDate()->setDate(QDate(2026, 3, 9));
    EXPECT_EQ(w.txtRepId()->text(), "003");
    w.txtUM()->setText("张三");
    ASSERT_TRUE(w.SaveUnitRep(true));
    const QString path = UnitRepPath(OwnUnitCode, "2026", "003");
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(currentKey(w), UnitKey(OwnUnitCode) + "2026003");
    EXPECT_EQ(w.CurrentReport(), path);
    EXPECT_EQ(w.txtUM()->text(), "张三");
    EXPECT_FALSE(w.Modified());

    // Taken after the save, to prove byte for byte that the declined overwrite below leaves the
    // file alone.
    const QByteArray saved = bytesOf(path);
    w.txtUM()->setText("李四");
    EXPECT_TRUE(w.Modified());
    // Two questions follow one another: yes to saving, then no to overwriting. Refusing the second
    // cancels the move in the tree, so the selection returns to the report and the unsaved name 李四
    // stays in its field.
    dialogs_.answer(vbYes).answer(vbNo);
    w.tvUnit()->setCurrentItem(w.Node(UnitKey(OwnUnitCode)));
    // The save question is the last box but one, because the overwrite question came after it.
    EXPECT_EQ(dialogs_.boxes()[dialogs_.boxes().size() - 2].text, "报表已修改，是否保存？");
    EXPECT_EQ(dialogs_.last().text, "文件已存在，是否覆盖？");
    EXPECT_EQ(currentKey(w), UnitKey(OwnUnitCode) + "2026003");
    EXPECT_EQ(bytesOf(path), saved);
    EXPECT_EQ(w.txtUM()->text(), "李四");

    // Listing the root shows its years first, then the other units.
    dialogs_.answer(vbNo);
    // The report is still modified, so leaving asks again. This time the answer is no to saving,
    // which lets the move go through.
    w.tvUnit()->setCurrentItem(w.Node(UnitKey(OwnUnitCode)));
    QTreeWidgetItem* root = w.tvUnit()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "2026");
    EXPECT_EQ(root->child(1)->text(0), "330102上城区总工会");
}

// Shown modally as the main window does, the window closes on its toolbar's 退出, on
// 文件→退出(X) and on Esc; a changed report asks its save question once, whichever way.
TEST_F(UnitRepWindowTest, ClosesOnItsButtonItsMenuAndEsc)
{
    const std::pair<const char*, std::function<void(frmQUnitRep&)>> ways[] = {
        {"退出", [](frmQUnitRep& w) { w.Button("quit")->trigger(); }},
        {"文件→退出", [](frmQUnitRep& w) { w.findChild<QAction*>("mnuFile_Quit")->trigger(); }},
        {"Esc", [](frmQUnitRep& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    // Two states times three ways give six runs, each with a new window so that no earlier change
    // or selection carries over.
    for (const bool changed : {false, true})
        for (const auto& [name, quit] : ways) {
            SCOPED_TRACE(std::string(name) + (changed ? ", changed" : ""));
            frmQUnitRep w;
            bool stayedOpen = false;
            size_t questions = 0;
            // Queued before ShowModal and run by its event loop, since ShowModal does not return
            // while the window is open. The locals captured by reference outlive the call. quit
            // gets an init-capture because a structured binding could not be captured implicitly
            // before C++20.
            QTimer::singleShot(0, &w, [&, quit = quit] {
                // A built but unsaved report counts as changed. The no is queued for the save
                // question that closing then raises.
                if (changed) {
                    w.BuildRep();
                    dialogs_.answer(vbNo);
                }
                // Counted after BuildRep, so that just the boxes raised by closing are measured.
                const size_t before = dialogs_.boxes().size();
                quit(w);
                questions = dialogs_.boxes().size() - before;
                stayedOpen = w.isVisible();
                // Closes a window that ignored the way out, so the test fails on the expectation
                // below instead of hanging in ShowModal.
                if (stayedOpen)
                    w.done(0);
            });
            ShowModal(&w);
            EXPECT_FALSE(stayedOpen);
            // An exact count also catches a question asked twice, as could happen if one closing
            // path led into another.
            EXPECT_EQ(questions, changed ? 1u : 0u);
            if (changed && questions)
                EXPECT_EQ(dialogs_.last().text, "报表已修改，是否保存？");
        }
}

TEST_F(UnitRepWindowTest, HeadingsAndHeaderFieldsShowWhole)
{
    frmQUnitRep w;
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(test::CutLabels(&w), QStringList());
    auto* frame = w.findChild<QWidget*>("fraInfo");
    ASSERT_NE(frame, nullptr);
    // Direct children only, because a widget's geometry is given in its parent's coordinates. A
    // field at x 720 and 80 wide ends at 799 and fits a frame of 800.
    for (const QWidget* field : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_LE(field->geometry().right(), frame->width()) << field->objectName().toStdString();
    // Every column's own heading fits it: a one-column group's title, or a sub-title.
    const auto* title = qobject_cast<TableTitle*>(w.dt1()->horizontalHeader());
    // The cast gives null for any other kind of header, so this must stop the test before title is
    // used.
    ASSERT_NE(title, nullptr);
    const QFontMetrics metrics(title->font());
    for (int g = 0; g < title->count(); ++g) {
        QString main;
        std::optional<QStringList> subs;
        int from = 0, to = 0;
        ASSERT_TRUE(title->GetTitle(g, main, subs, from, to));
        for (int c = from; c <= to; ++c) {
            // In a group spanning columns 3 to 5 with sub-titles, column 4 is measured against
            // sub-title 1. A group of several columns without sub-titles has no text belonging to
            // a single column, so an empty string is measured.
            const QString own = subs ? subs->value(c - from) : from == to ? main : QString();
            EXPECT_LE(metrics.horizontalAdvance(own) + 2, w.dt1()->columnWidth(c)) << own.toStdString();
        }
    }
}

// Takes a report from the member's file through a package into the superior's tree. The amount 7
// is the marker: it is put in before sending and looked for again after opening the received
// report.
TEST_F(UnitRepWindowTest, MemberSendsSuperiorFilesListsAndSumsIt)
{
    const QString outbox = QDir(folder()).filePath("outbox/");
    // The member unit: its own report, sent to a folder.
    setOwn("330102", "上城区总工会");
    ChangeTable t = LoadRepClasses();
    t[0].v[1] = 7;
    // Must follow the change to v[1], so that the totals written to the file include it.
    SumRepTotals(t);
    const QString mine = UnitRepPath("330102", "2026", "004");
    // WriteUnitRepFile answers with an error text, and an empty one means success.
    ASSERT_EQ(WriteUnitRepFile(mine, t, head("上城区总工会", QDate(2026, 4, 2), "004")), QString());
    {
        FrmSend send(mine);
        send.optDir()->click();
        EXPECT_TRUE(send.txtDir()->text().endsWith("rptdata.rpt"));
        send.txtDir()->setText(QDir::toNativeSeparators(outbox + "up.rpt"));
        dialogs_.answer(vbOK);
        send.cmdOK_Click();
        EXPECT_EQ(dialogs_.last().text, "报表发送成功。");
    }
    // With the original gone, the file found at this same path later can only have come from
    // receiving.
    QFile::remove(mine);
    // The superior receives it under the member's code and year.
    setOwn("330100", "杭州市总工会");
    {
        FrmRevice receive;
        receive.txtFileName()->setPlainText(outbox + "up.rpt");
        receive.cmdOK_Click();
        EXPECT_EQ(receive.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(QFileInfo::exists(UnitRepPath("330102", "2026", "004")));
    {
        // A second dialog starts with the path used last, so the path is kept outside the dialog
        // object that was destroyed.
        FrmRevice again;
        EXPECT_EQ(again.txtFileName()->toPlainText(), outbox + "up.rpt");
    }
    frmQUnitRep w;
    // Goes down from unit to year to report, so each level has been listed before a key from the
    // next one is looked up.
    w.tvUnit()->setCurrentItem(w.Node(UnitKey("330102")));
    w.tvUnit()->setCurrentItem(w.Node(UnitKey("330102") + "2026"));
    ASSERT_TRUE(w.Node(UnitKey("330102") + "2026004"));
    w.tvUnit()->setCurrentItem(w.Node(UnitKey("330102") + "2026004"));
    EXPECT_EQ(w.txtUnitName()->text(), "上城区总工会");
    EXPECT_DOUBLE_EQ(w.Table()[0].v[1], 7);
    // A subordinate's report is not sent on.
    dialogs_.answer(vbOK);
    w.SendRep();
    EXPECT_EQ(dialogs_.last().text, "您要发送的报表，必须是本单位的报表，请重新选择。");
}

// A saved report is open when the sum is asked for, so any change to its table, unit name or
// modified state would show.
TEST_F(UnitRepWindowTest, SummingReportsThatAreGoneChangesNothingAndSaysWhich)
{
    frmQUnitRep w;
    w.BuildRep();
    w.txtRepId()->setText("001");
    ASSERT_TRUE(w.SaveUnitRep(false));
    const double opening = w.Table()[0].v[1];
    dialogs_.answer(vbOK);
    // No report was ever written for this unit and number. The message must therefore give the
    // full path, and the open report must stay in place.
    w.SumChosenReps({{"330102", "上城区总工会", "2026", "004"}});
    EXPECT_TRUE(dialogs_.last().text.startsWith("选中的报表文件都已不存在，未汇总："));
    EXPECT_TRUE(dialogs_.last().text.contains(QDir::toNativeSeparators(UnitRepPath("330102", "2026", "004"))));
    EXPECT_EQ(w.txtUnitName()->text(), OwnUnitName);
    EXPECT_DOUBLE_EQ(w.Table()[0].v[1], opening);
    EXPECT_FALSE(w.Modified());
}

TEST_F(UnitRepWindowTest, ADatabaseErrorWhileBuildingIsToldInItsOwnBox)
{
    frmQUnitRep w;
    // Renaming a column that building reads makes the query itself fail, while the connection and
    // the other tables stay usable.
    exec("ALTER TABLE fix_card RENAME COLUMN add_type TO add_way");
    dialogs_.answer(vbOK);
    w.BuildRep();
    EXPECT_EQ(dialogs_.last().title, "读取变动情况错误");
    // The start and end are checked separately because the text between them comes from the
    // database error.
    EXPECT_TRUE(dialogs_.last().text.startsWith("错误代码："));
    EXPECT_TRUE(dialogs_.last().text.endsWith("\n请稍后重试。"));
    // A card for this cell exists and would have given 5, so 0 shows that no partial result was
    // taken over.
    EXPECT_DOUBLE_EQ(w.Table()[0].v[1], 0);
    EXPECT_FALSE(w.Modified());
}

class CardWindowTest : public test::UnitRepFixture {
protected:
    void SetUp() override
    {
        UnitRepFixture::SetUp();
        CurCopyId = "001";
        // The cards go in out of number order so that sorting has work to do. One class name, 电脑,
        // is the beginning of the other, 电脑设备, so a filter that matched by prefix would show too
        // many cards.
        exec("insert into fix_code (code, name) values ('001', '电脑设备'), ('002', '电脑');"
             "insert into fix_card (card, code, e_name, Value0, value, dec0, dec) values "
             "('0003', '001', '丙', 300, 30, 1, 2), ('0001', '002', '甲', 100, 10, 0, 0), ('0002', '001', '乙', 200, 20, 0, 0);");
    }
    // Starts at row 1 because row 0 holds the headings. Each comparison adds 1 when true.
    static int totalRows(const FlexGrid* g)
    {
        int n = 0;
        for (int r = 1; r < g->Rows(); ++r)
            n += g->TextMatrix(r, CardName) == "合计";
        return n;
    }
};

TEST_F(CardWindowTest, ListsTotalsFilterSortAndSend)
{
    FrmCardAll w;
    w.ShowUnitCards(OwnUnitCode, true);
    FlexGrid* g = w.VfgSJ();
    EXPECT_EQ(w.CardRows(), 3);
    // Row 4 follows the heading and three cards. Its original value is 300 + 100 + 200 = 600.
    EXPECT_EQ(g->TextMatrix(4, CardValue0), "600");
    // Depreciation adds dec0 and dec: 1 + 2 from card 0003 and nothing from the others.
    EXPECT_EQ(g->TextMatrix(4, CardDepr), "3");
    EXPECT_EQ(w.LblGs()->text(), "共有3张卡片");
    // The entry for all classes plus the two classes in the list.
    EXPECT_EQ(w.CboType()->count(), 3);
    w.CboType()->setCurrentText("电脑");
    EXPECT_EQ(w.LblGs()->text(), "共有1张卡片");
    // The totals row follows the filter: just card 0001 is in this class, so 100 replaces 600.
    EXPECT_EQ(g->TextMatrix(g->Rows() - 1, CardValue0), "100");
    w.CboType()->setCurrentText("全部");
    w.SortCards(CardNo);
    // Sorting again must neither duplicate the totals row nor sort it in among the cards.
    w.SortCards(CardNo);
    EXPECT_EQ(totalRows(g), 1);
    EXPECT_EQ(g->TextMatrix(g->Rows() - 1, CardName), "合计");
    EXPECT_EQ(g->TextMatrix(1, CardNo), "0001");
    EXPECT_EQ(w.LblGs()->text(), "共有3张卡片");

    dialogs_.answer(vbOK);
    // Sending needs a collected list, so before CollectCards it is refused.
    w.SendUnitCards();
    EXPECT_EQ(dialogs_.last().text, "没有卡片要发送，请先汇总卡片！");
    dialogs_.answer(vbOK);
    w.CollectCards();
    EXPECT_EQ(dialogs_.last().text, "汇总成功！");
    // A unit without a list empties the window completely, leaving just the entry for all classes
    // in the filter.
    w.ShowUnitCards("999999", false);
    EXPECT_EQ(w.CardRows(), 0);
    EXPECT_EQ(w.LblGs()->text(), "共有0张卡片");
    EXPECT_EQ(w.CboType()->count(), 1);
}

TEST_F(CardWindowTest, CardPackageSentByOneUnitIsReceivedByItsSuperior)
{
    setOwn("330100001", "附属单位");
    EnsureOwnUpUnit();
    // The order matters: the unit's own list is built first, then collected, and the send dialog
    // packs what was collected.
    ASSERT_TRUE(BuildOwnCardList());
    ASSERT_EQ(CollectUnitCards(), QString());
    QDir().mkpath(CopyFolder() + "330100001");
    // The picture's name joins unit code 330100001, card number 0001 and a picture number. Its
    // content does not matter here, so the file stays empty.
    QFile pic(CardFolder() + "330100001/3301000010001_1.jpg");
    ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
    pic.close();
    const QString package = QDir(folder()).filePath("send/up.card");
    {
        FrmSendCard send;
        EXPECT_TRUE(send.txtDir()->text().endsWith("330100001附属单位.card"));
        send.txtDir()->setText(package);
        send.ChkPic()->setChecked(true);
        dialogs_.answer(vbOK);
        send.cmdOK_Click();
        EXPECT_EQ(dialogs_.last().text, "卡片发送成功。");
    }
    // Removed so that the list read back below must have come out of the package.
    QFile::remove(CopyFolder() + "330100001.cll");
    setOwn("330100", "杭州市总工会");
    {
        FrmReviceCard receive;
        receive.txtFileName()->setPlainText(package);
        receive.cmdOK_Click();
        EXPECT_EQ(receive.result(), QDialog::Accepted);
    }
    const auto list = ReadCardList(CopyFolder() + "330100001.cll");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(CopyFolder() + "330100001/3301000010001_1.jpg"));
    EXPECT_EQ(DataConn->Scalar("select UnitName from UpUnit where UnitCode='330100001'").toString(), "附属单位");
}

// A received list whose amounts cannot all be summed, whichever of its cards the class filter
// shows, is refused naming unit, card and column: its cards are not shown and no totals row is
// written.
TEST_F(CardWindowTest, AReceivedListItsTotalsCannotHoldIsRefusedNamingUnitCardAndColumn)
{
    // One amount of this size can be summed, but two cannot: in the second case 900000000000000 +
    // 1 still passes, and card 0003 takes the sum to 1800000000000001.
    const QString max = QStringLiteral("900000000000000");
    // The cases cover a single amount that is too large, a sum over the whole list, a sum within
    // one class and a negative sum. In the last, the card number holds a direction mark and a line
    // break, which the message must show as escapes.
    const struct {
        std::vector<QStringList> cards;   // card number, class, 原值, 累计折旧值
        QString told;
    } cases[] = {
        {{{"0001", "甲", "1", ""}, {"0002", "甲", "99999999999999999999", ""}},
         "单位330102 上城的卡片0002的原值“99999999999999999999”超出了能汇总的金额，这个卡片清单不能显示。"},
        {{{"0001", "甲", max, ""}, {"0002", "甲", "1", ""}, {"0003", "甲", max, ""}},
         "单位330102 上城的卡片0003的原值处，合计超出了能汇总的金额，这个卡片清单不能显示。"},
        // The whole list sums, the cards of one class do not.
        {{{"0001", "甲", "", max}, {"0002", "乙", "", "-" + max}, {"0003", "甲", "", max}},
         "单位330102 上城的卡片0003的累计折旧值处，合计超出了能汇总的金额，这个卡片清单不能显示。"},
        {{{"0001", "甲", "", "-" + max}, {QString::fromUtf16(u"00\u202E02\n03"), "甲", "", "-" + max}},
         "单位330102 上城的卡片00\\u202E02\\n03的累计折旧值处，合计超出了能汇总的金额，这个卡片清单不能显示。"},
    };
    // One window serves all the cases, so a refused list must leave nothing behind for the next
    // one.
    FrmCardAll w;
    QDir().mkpath(CardFolder());
    for (const auto& c : cases) {
        std::vector<CardListRow> rows;
        for (const QStringList& card : c.cards) {
            CardListRow row(CardListCols);
            row[CardUnitCode] = "330102";
            row[CardUnitName] = "上城";
            row[CardNo] = card[0];
            row[CardClass] = card[1];
            row[CardValue0] = card[2];
            row[CardDepr] = card[3];
            rows.push_back(row);
        }
        ASSERT_TRUE(WriteCardList(CollectedCardListPath("330102"), rows));
        dialogs_.answer(vbOK);
        w.ShowUnitCards("330102", false);
        EXPECT_EQ(dialogs_.last().text, c.told);
        EXPECT_EQ(dialogs_.last().icon, vbExclamation);
        EXPECT_EQ(w.CardRows(), 0);
        // The one remaining row is the heading, so neither cards nor totals were left.
        EXPECT_EQ(w.VfgSJ()->Rows(), 1);
        EXPECT_EQ(w.LblGs()->text(), "共有0张卡片");
        EXPECT_EQ(w.CboType()->count(), 1);
    }
    // A list that sums whole, from any of its classes, shows.
    w.ShowUnitCards(OwnUnitCode, true);
    EXPECT_EQ(w.CardRows(), 3);
}

}  // namespace
