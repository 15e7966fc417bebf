/*
 * Sends approval bills to an exchange file and receives them again, through the commands of the
 * scrap, transfer and stocktake windows. One database plays both sides: a test stores a bill,
 * sends it, deletes the rows, switches OwnIsTraUnit on and receives the file as the summarising
 * unit. The rows are then compared with what was sent, and the window must show the received bill.
 * Answers to file and message boxes are queued before the command is triggered, in the order the
 * boxes appear.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "approval/ApprovalFixture.h"
#include "approval/FrmBBpBfBs.h"
#include "approval/FrmBBpDbBm.h"
#include "approval/FrmBBpPyPk.h"
#include "exchange/ExchangeFixture.h"
#include "platform/FlexGrid.h"

using namespace zcgl;

namespace {

class ApprovalExchangeTest : public test::ExchangeFolders<test::ApprovalFixture> {
protected:
    // Head rows followed by line rows, so that one comparison before sending and after receiving
    // covers the whole bill.
    QStringList scrapRows() const { return rowsOf("BBpBfBs") + rowsOf("BBpBfBsInfo"); }
    QStringList transferRows() const { return rowsOf("BBpDbBm") + rowsOf("BBpDbBmInfo"); }

    static void storeTransfer(int type, const QString& receiver)
    {
        exec("INSERT INTO BBpDbBm (BillType, OldUnit, ReciUnit, Attis, BillCode, Principal1, Date3, Reason, RelaCode) "
             "VALUES (?, '110000', ?, 2, 'DBBp200700001', '张三', '2007-05-20', '闲置', 'R1')",
             {type, receiver});
        for (int no = 2; no <= 3; ++no)
            exec("INSERT INTO BBpDbBmInfo (BillCode, OldUnit, ReciUnit, BillNo, AssetType, AssetName, AsseNum, "
                 "PriceO, MoneyO, Notes) VALUES ('DBBp200700001', '110000', ?, ?, '02', ?, 1, 10, 10, 'x')",
                 {receiver, no, QStringLiteral("车床%1").arg(no)});
    }

    // Sends through the window's command to `target` and answers the closing box.
    void sendFrom(ApprovalFrame& w, const QString& target)
    {
        // The file choice comes first and the closing box second. Both must be queued before the
        // trigger, which returns only when the command is done.
        dialogs_.answerFile(target);
        dialogs_.answer(vbOK);
        w.Command(w.Kind().sendMenu)->trigger();
    }

    // Receives `archive` through the window's command: confirmation, overwrites, count.
    void receiveIn(ApprovalFrame& w, const QString& archive, int overwrites = 0)
    {
        dialogs_.answerFile(archive);
        dialogs_.answer(vbYes);
        // One more Yes for each bill that the package would overwrite. With the default of 0 the
        // receiving is expected to ask nothing beyond the confirmation.
        for (int i = 0; i < overwrites; ++i)
            dialogs_.answer(vbYes);
        dialogs_.answer(vbOK);
        w.Command("numRevice")->trigger();
    }
};

TEST_F(ApprovalExchangeTest, ANewBillNotSavedHasNothingToSend)
{
    FrmBBpBfBs w;
    w.Prepare(false, QString(), {});
    // The cell is filled from code, so the changed flag is set by hand as well; the question about
    // saving depends on it.
    w.VfgSJ->setTextMatrix(2, 1, "车床");
    w.BillChanged = true;
    // No to saving, then OK to the message that there is nothing to send. The refused save leaves
    // no stored bill for the command.
    dialogs_.answer(vbNo).answer(vbOK);
    w.Command("numSend")->trigger();
    EXPECT_EQ(boxTexts(), (QStringList{"数据已更改，是否保存！", "没有单据发送！"}));
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    EXPECT_TRUE(QDir(folder() + "/out").isEmpty());
    w.Unload();
}

TEST_F(ApprovalExchangeTest, AScrapBillSentIsReceivedWholeAndShown)
{
    // The apostrophe in the second name has to survive the way into the package and back into the
    // tables.
    storeScrap("110100", "BFBp200700001", "2007-05-20", {{"车床", 100}, {"铣'床", 50}});
    exec("UPDATE BBpBfBs SET Attis = 3, Ledger1 = '李四', Date1 = '2007-05-02'");
    // Taken after the update, so the snapshot includes Attis, Ledger1 and Date1.
    const QStringList sent = scrapRows();
    {
        FrmBBpBfBs w;
        w.Prepare(true, "BFBp200700001", {"110100"});
        sendFrom(w, out("s.Dbt"));
        EXPECT_EQ(dialogs_.last().text, "共转出1条数据！");
        w.Unload();
    }
    EXPECT_TRUE(textOf(out("s.Dbt")).contains(AnsiLinesBytes({"GetUnit=110100 一分厂"})));

    // The summarising side holds the bill of another unit under the same number.
    exec("DELETE FROM BBpBfBs");
    exec("DELETE FROM BBpBfBsInfo");
    // The unit belongs to the key, so this bill and the incoming one can stand side by side under
    // the same number. No overwrite question is expected.
    storeScrap("110000", "BFBp200700001", "2007-05-21", {{"刨床", 20}});
    OwnIsTraUnit = true;
    FrmBBpBfBs w;
    w.Prepare(true, "BFBp200700001", {"110000"});
    ASSERT_EQ(w.List.rows.size(), 1);
    dialogs_.clear();
    receiveIn(w, out("s.Dbt"));
    EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 1 笔资料!");
    // The receiver's own bill is removed so that only received rows are compared with those sent.
    // The window's list was loaded before this and still counts both bills.
    exec("DELETE FROM BBpBfBsInfo WHERE BpUnit = '110000'");
    exec("DELETE FROM BBpBfBs WHERE BpUnit = '110000'");
    EXPECT_EQ(scrapRows(), sent);
    ASSERT_EQ(w.List.rows.size(), 2) << "the list is reloaded";
    ASSERT_NE(w.List.current(), nullptr);
    EXPECT_EQ(w.List.current()->units, QStringList{"110100"});
    EXPECT_EQ(w.CboDw->currentText(), "一分厂");
    // Lines are numbered from 2 and stand in the grid row of their number, so the second line is
    // in row 3.
    EXPECT_EQ(w.VfgSJ->TextMatrix(3, 1), "铣'床");
    w.Unload();
}

TEST_F(ApprovalExchangeTest, TransfersAndSalesGoOutUnderTheirStoredReceiver)
{
    const struct {
        const char* name;
        int type;
        QString stored;      // ReciUnit at the sender
        QString getUnit;     // the package's unit list
        QString received;    // ReciUnit at the receiver
    } cases[] = {
        {"transfer to a unit", 1, "110100", "GetUnit=110000 演示单位,110100 一分厂", "110100"},
        {"sale to an outside unit", 2, "900001", "GetUnit=110000 演示单位,买家甲", "买家甲"},
        {"sale to a free name", 2, "某'公司", "GetUnit=110000 演示单位,某'公司", "某'公司"},
        {"sale to a free name with a blank", 2, "江南 回收站", "GetUnit=110000 演示单位,江南 回收站", "江南 回收站"},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM BBpDbBm");
        exec("DELETE FROM BBpDbBmInfo");
        storeTransfer(c.type, c.stored);
        dialogs_.clear();
        // The receiving half of the previous round left the flag on, and sending belongs to a unit
        // that does not summarise.
        OwnIsTraUnit = false;
        const QString file = out(QStringLiteral("t%1_%2.Dbt").arg(c.type).arg(c.stored));
        {
            FrmBBpDbBm w;
            w.Prepare(true, "DBBp200700001", {"110000", c.stored});
            sendFrom(w, file);
            EXPECT_EQ(dialogs_.last().text, "共转出1条数据！") << c.name;
            w.Unload();
        }
        EXPECT_TRUE(textOf(file).contains(AnsiLinesBytes({c.getUnit}))) << c.name;

        exec("DELETE FROM BBpDbBm");
        exec("DELETE FROM BBpDbBmInfo");
        OwnIsTraUnit = true;
        FrmBBpDbBm w;
        // The tables have just been emptied, so the window opens on a key without a stored bill.
        // The bill shown at the end can only come from the package.
        w.Prepare(true, "DBBp200700001", {"110000", c.received});
        dialogs_.clear();
        receiveIn(w, file);
        EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 1 笔资料!") << c.name;
        // Three values are expected, one from the head and two from the lines: the receiver has to
        // be changed in both tables alike.
        EXPECT_EQ(scalar("SELECT group_concat(ReciUnit, ';') FROM (SELECT ReciUnit FROM BBpDbBm UNION ALL "
                         "SELECT ReciUnit FROM BBpDbBmInfo)").toString(),
                  QStringList({c.received, c.received, c.received}).join(';'))
            << c.name;
        EXPECT_EQ(scalar("SELECT RelaCode || Reason || BillType FROM BBpDbBm").toString(),
                  QStringLiteral("R1闲置%1").arg(c.type))
            << c.name;
        ASSERT_NE(w.List.current(), nullptr) << c.name;
        EXPECT_EQ(w.List.current()->units, (QStringList{"110000", c.received})) << c.name;
        EXPECT_EQ(w.VfgSJ->TextMatrix(3, 1), "车床3") << c.name;
        w.Unload();
    }
}

// A receiver would take a free name that begins like a unit code for that unit: it is not sent.
TEST_F(ApprovalExchangeTest, AFreeNameThatReadsAsAUnitCodeIsNotSent)
{
    storeTransfer(2, "110200 回收站");
    FrmBBpDbBm w;
    // The name begins with 110200, the code of a stored unit. 江南 回收站 also contains a blank but
    // does not begin with a code, and it is sent in the test above.
    w.Prepare(true, "DBBp200700001", {"110000", "110200 回收站"});
    // Only the message box is answered and no file is chosen: the name is checked before the
    // command asks for a target.
    dialogs_.answer(vbOK);
    w.Command(w.Kind().sendMenu)->trigger();
    EXPECT_EQ(boxTexts(), QStringList{"接受单位“110200 回收站”的名称以单位编码开头，不能发送！"});
    EXPECT_TRUE(QDir(folder() + "/out").isEmpty());
    w.Unload();
}

TEST_F(ApprovalExchangeTest, AFileOfTheOtherKindIsRefusedWithNothingChanged)
{
    storeScrap("110100", "BFBp200700001", "2007-05-20", {{"车床", 100}});
    {
        FrmBBpBfBs w;
        w.Prepare(true, "BFBp200700001", {"110100"});
        sendFrom(w, out("s.Dbt"));
        w.Unload();
    }
    storeTransfer(1, "110100");
    OwnIsTraUnit = true;
    FrmBBpDbBm w;
    w.Prepare(true, "DBBp200700001", {"110000", "110100"});
    // Taken after the window is open, so the comparison covers the receiving command alone.
    const QByteArray before = dataFileHash();
    dialogs_.clear();
    // A file and one OK are enough, as the wrong kind is refused before the question whether to
    // receive.
    dialogs_.answerFile(out("s.Dbt")).answer(vbOK);
    w.Command("numRevice")->trigger();
    EXPECT_EQ(boxTexts(), QStringList{"您选择文件的不是调拨变卖报批单类型，不能接收！"});
    EXPECT_EQ(dataFileHash(), before);
    ASSERT_EQ(w.List.rows.size(), 1);
    EXPECT_EQ(w.TxtYno->text(), "DBBp200700001");
    w.Unload();
}

TEST_F(ApprovalExchangeTest, AStocktakeBillGoesAndComesBackTheSame)
{
    exec("INSERT INTO BBpPyPk (BpUnit, BillCode, BillType, Attis, Principal2, Date3, Date4) "
         "VALUES ('110100', 'YkBp200700007', 1, 2, '孙八', '2007-05-20', '2007-05-22')");
    for (int no = 2; no <= 3; ++no)
        exec("INSERT INTO BBpPyPkInfo (BpUnit, BillCode, BillNo, AssetType, AssetName, price, AccNum, AccM, FactNum, "
             "FactM, LoseNum, LoseM, Resume) VALUES ('110100', 'YkBp200700007', ?, '02', ?, 10, 5, 50, 3, 30, 2, 20, "
             "'丢失')",
             {no, QStringLiteral("车'床%1").arg(no)});
    const QStringList sent = rowsOf("BBpPyPk") + rowsOf("BBpPyPkInfo");
    {
        FrmBBpPyPk w;
        w.Prepare(false, QString(), {});
        dialogs_.answer(vbOK);
        w.Command("numSend")->trigger();
        EXPECT_EQ(boxTexts(), QStringList{"没有单据发送！"}) << "the new bill on screen was never saved";
        // Moves from the unsaved new bill to the stored one, which can then be sent.
        w.Command("m_first")->trigger();
        dialogs_.clear();
        sendFrom(w, out("p.Dbt"));
        EXPECT_EQ(dialogs_.last().text, "共转出1条数据！");
        w.Unload();
    }
    EXPECT_TRUE(textOf(out("p.Dbt")).contains(AnsiLinesBytes({"GetUnit=110100 一分厂"})));

    exec("DELETE FROM BBpPyPk");
    exec("DELETE FROM BBpPyPkInfo");
    // The summarising side shows its own bill of that number when the package comes in.
    exec("INSERT INTO BBpPyPk (BpUnit, BillCode, BillType, Date3) VALUES ('110000', 'YkBp200700007', 0, '2007-05-21')");
    exec("INSERT INTO BBpPyPkInfo (BpUnit, BillCode, BillNo, AssetName) VALUES ('110000', 'YkBp200700007', 2, '刨床')");
    OwnIsTraUnit = true;
    FrmBBpPyPk w;
    w.Prepare(false, QString(), {});
    // A summarising unit receives packages, and its window does not offer the send command.
    EXPECT_FALSE(w.Command("numSend")->isVisible());
    w.Command("m_first")->trigger();
    dialogs_.clear();
    receiveIn(w, out("p.Dbt"));
    EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 1 笔资料!");
    ASSERT_NE(w.List.current(), nullptr);
    // Both bills have the number YkBp200700007, so the number in the window does not tell them
    // apart. The unit does.
    EXPECT_EQ(w.List.current()->units, QStringList{"110100"});
    exec("DELETE FROM BBpPyPk WHERE BpUnit = '110000'");
    exec("DELETE FROM BBpPyPkInfo WHERE BpUnit = '110000'");
    EXPECT_EQ(rowsOf("BBpPyPk") + rowsOf("BBpPyPkInfo"), sent);
    EXPECT_EQ(w.TxtYno->text(), "YkBp200700007") << "the received bill is shown";
    // The bill sent has type 1 and the receiver's own has type 0, so the type box confirms which
    // of the two is shown.
    EXPECT_EQ(w.CboDjLx->currentText(), "盘亏");
    EXPECT_EQ(w.VfgSJ->TextMatrix(3, 1), "车'床3");
    w.Unload();
}

}  // namespace
