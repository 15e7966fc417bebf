/*
 * Tests the transfer bill window, where the chosen bill type decides which units are preset and
 * which may be picked. A type is chosen first, then the units, date and lines are filled in, and
 * the save is checked in the two tables and in the bill list. Receivers may be known units, stored
 * by code, or names typed freely, stored as text. Lines carry a historical and a current amount,
 * each with its own total.
 */
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QTimer>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "approval/ApprovalFixture.h"
#include "approval/FrmBBpDbBm.h"
#include "platform/DateW.h"
#include "platform/Dialogs.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"

using namespace zcgl;

namespace {

class FrmBBpDbBmTest : public test::ApprovalFixture {
protected:
    // The base fixture is set up first and the function id after it, so bp01 is in force when a
    // test body starts.
    void SetUp() override
    {
        ApprovalFixture::SetUp();
        CurFunId = QStringLiteral("bp01");
    }

    static QStringList items(QComboBox* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }

    static void chooseType(FrmBBpDbBm& w, int type)
    {
        // The click handler is called directly because a combo box signals no index change when
        // the same entry is chosen again, as with type 0 on a new bill. The presets have to run in
        // that case too.
        w.CboDjLx->setCurrentIndex(type);
        w.CboDjLx_Click();
    }

    // A sale of one line to a buyer typed by name.
    static void saleTo(FrmBBpDbBm& w, const QString& buyer)
    {
        // The type comes before the buyer, because choosing it presets both units and would wipe a
        // name already typed.
        chooseType(w, 2);
        w.CboJsDw->setEditText(buyer);
        w.findChild<DateW*>("TxtDate3")->setDateText("2007-05-20");
        // Column 4 is the quantity, 6 and 7 are the historical and current price, 8 and 9 the
        // matching amounts. With quantity 1 the amounts equal the prices, 100 and 80.
        const QString cells[] = {"02", "旧车", "", "辆", "1", "", "100", "80", "100", "80"};
        for (int col = 0; col < 10; ++col)
            w.VfgSJ->setTextMatrix(2, col, cells[col]);
    }
};

TEST_F(FrmBBpDbBmTest, TheBillTypePresetsTheUnits)
{
    BizDate = QDate(2007, 5, 18);
    FrmBBpDbBm w;
    w.Prepare(false, QString(), {});
    EXPECT_EQ(w.TxtYno->text(), "DbBp200700001");
    EXPECT_EQ(w.CboDjLx->currentText(), "调入");
    EXPECT_FALSE(w.BillChanged);
    EXPECT_EQ(w.findChild<DateW*>("TxtDate3")->dateText(), "2007-05-18") << "a date of the open period";
    EXPECT_TRUE(w.Command("numsend")->isVisible());
    struct Case {
        int type;
        QString receiver;
        bool receiverOpen;
        QString source;
        bool sourceOpen;
        bool buyersListed;
    } cases[] = {
        {0, "演示单位", false, "", true, false},
        {1, "", true, "演示单位", false, false},
        {2, "", true, "演示单位", false, true},
    };
    // The types are chosen one after another in the same window, so each must also undo what the
    // one before preset, such as opening the receiver again after type 0 had fixed it.
    for (const Case& c : cases) {
        chooseType(w, c.type);
        EXPECT_EQ(w.CboJsDw->currentText(), c.receiver) << c.type;
        EXPECT_EQ(w.CboJsDw->isEnabled(), c.receiverOpen) << c.type;
        EXPECT_EQ(w.CboYdw->currentText(), c.source) << c.type;
        EXPECT_EQ(w.CboYdw->isEnabled(), c.sourceOpen) << c.type;
        EXPECT_EQ(items(w.CboJsDw).contains("买家甲"), c.buyersListed) << c.type;
    }
    w.Unload();
}

TEST_F(FrmBBpDbBmTest, ABuyerOutsideTheUnitListIsStoredByNameAndFoundAgain)
{
    FrmBBpDbBm w;
    w.Prepare(false, QString(), {});
    saleTo(w, "  城东回收站 ");
    w.VfgSum->setTextMatrix(2, 1, "设备老化");
    ASSERT_TRUE(w.SaveBpBill());
    // The parts run together as type 2, source 110000, the buyer's name and the reason. The blanks
    // typed around the name are gone.
    EXPECT_EQ(scalar("SELECT BillType || OldUnit || ReciUnit || Reason FROM BBpDbBm").toString(),
              "2110000城东回收站设备老化");
    EXPECT_EQ(scalar("SELECT group_concat(ReciUnit || BillNo || MoneyO) FROM BBpDbBmInfo").toString(), "城东回收站2100.0");
    // A transfer is identified by source and receiver together, so a buyer known only by name
    // takes its place in the list as that name.
    EXPECT_EQ(w.List.current()->units, (QStringList{"110000", "城东回收站"}));

    // A known buyer is stored by its code.
    w.m_add_Click();
    saleTo(w, "买家甲");
    ASSERT_TRUE(w.SaveBpBill());
    EXPECT_EQ(scalar("SELECT ReciUnit FROM BBpDbBm WHERE BillCode='DbBp200700002'").toString(), "900001");

    // Shown again the name comes back as text; saved and deleted through that list row.
    w.Command("m_first")->trigger();
    EXPECT_EQ(w.CboJsDw->currentText(), "城东回收站");
    EXPECT_EQ(w.VfgSum->TextMatrix(2, 1), "设备老化");
    EXPECT_FALSE(w.CboYdw->isEnabled()) << "a sale names its source";
    typeCell(w.VfgSJ, 2, 1, "旧货车");
    ASSERT_TRUE(w.SaveBpBill());
    EXPECT_EQ(scalar("SELECT AssetName FROM BBpDbBmInfo WHERE BillCode='DbBp200700001'").toString(), "旧货车");
    dialogs_.answer(vbOK);
    w.m_delete_Click();
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpDbBmInfo WHERE BillCode='DbBp200700001'").toInt(), 0);
    EXPECT_EQ(w.TxtYno->text(), "DbBp200700002") << "the next bill is shown";
    w.Unload();
}

TEST_F(FrmBBpDbBmTest, LinesAreCheckedAndBothTotalsHeldToTheLimit)
{
    struct Case {
        const char* name;
        int col;
        QString value;
        QString message;
        int currentCol;
    } cases[] = {
        {"no quantity", 4, "", "请录入数量", 4},
        {"no historical amount", 8, "", "请录入原值金额", 8},
        {"no class", 0, "", "请录入类别", 0},
        {"current total past the limit", 9, "1000000000000", "您的输入数据太大!。", -1},
    };
    for (const Case& c : cases) {
        FrmBBpDbBm w;
        w.Prepare(false, QString(), {});
        saleTo(w, "城东回收站");
        if (c.currentCol < 0)
            dialogs_.answer(vbOK);   // the totals tell the range at once
        // Only one cell of a good sale is changed in each case. For the last one, 1000000000000 in
        // column 9 passes the limit while the historical total is still 100, so the current total
        // is checked as well.
        w.VfgSJ->setTextMatrix(2, c.col, c.value);
        dialogs_.answer(vbOK);
        EXPECT_FALSE(w.SaveBpBill()) << c.name;
        EXPECT_EQ(dialogs_.last().text, c.message) << c.name;
        if (c.currentCol >= 0)
            EXPECT_EQ(w.VfgSJ->Col(), c.currentCol) << c.name;
        w.Unload();
    }
    FrmBBpDbBm w;
    w.Prepare(false, QString(), {});
    // The receiver is left out and the bill has no lines either. The message about the receiver
    // shows that this check comes before the one for lines.
    chooseType(w, 1);
    w.CboJsDw->setCurrentIndex(-1);
    w.findChild<DateW*>("TxtDate3")->setDateText("2007-05-20");
    dialogs_.answer(vbOK);
    w.BillChanged = true;
    EXPECT_FALSE(w.SaveBpBill());
    EXPECT_EQ(dialogs_.last().text, "请选择接受单位");
    w.Unload();
}

TEST_F(FrmBBpDbBmTest, AmountsFollowQuantityAndPricesOnlyWhenTheyGiveOne)
{
    FrmBBpDbBm w;
    w.Prepare(false, QString(), {});
    typeCell(w.VfgSJ, 2, 0, "02");
    // The current amount is typed before quantity and prices. Then 3 × 10 gives 30 for the
    // historical amount, while the current one has no price to multiply and keeps 55.
    typeCell(w.VfgSJ, 2, 9, "55");
    typeCell(w.VfgSJ, 2, 4, "3");
    typeCell(w.VfgSJ, 2, 6, "10");
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 8), "30");
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 9), "55") << "no current price: the typed amount stays";
    EXPECT_TRUE(w.VfgSum->TextMatrix(1, 1).endsWith("￥ 55.00"));
    // Insert puts the empty row above the current one.
    w.VfgSJ->setCurrentCell(2, 1);
    w.m_insert_Click();
    EXPECT_EQ(w.VfgSJ->TextMatrix(3, 0), "02");
    EXPECT_EQ(w.VfgSJ->TextMatrix(2, 0), "");
    // Only the reason of the totals grid takes typing, and marks the bill.
    w.BillChanged = false;
    EXPECT_EQ(typeCell(w.VfgSum, 0, 1, "x"), "<no editor>");
    EXPECT_EQ(typeCell(w.VfgSum, 2, 1, "到期"), "到期");
    EXPECT_EQ(w.VfgSum->TextMatrix(2, 1), "到期");
    EXPECT_TRUE(w.BillChanged);
    w.Unload();
}

TEST_F(FrmBBpDbBmTest, OtherUnitsKeepARenamedBuyerChosen)
{
    // While the editor is open the buyer gets a new name under the same code. The timer closes the
    // dialog as soon as its event loop runs, so the test does not wait for a user.
    FormRegistry::AddForm("frmBm_UnitOther", [] {
        exec("UPDATE UnitInfo SET Unitname='买家乙' WHERE UnitCode='900001'");
        auto* editor = new QDialog;
        QTimer::singleShot(0, editor, &QDialog::reject);
        return editor;
    });
    FrmBBpDbBm w;
    w.Prepare(false, QString(), {});
    chooseType(w, 2);
    w.CboJsDw->setCurrentIndex(w.CboJsDw->findText("买家甲"));
    w.m_other_Click();
    // The registry outlives this test, so the entry is replaced by an empty function. The name
    // shown afterwards is the new one, which means the choice was kept by code 900001 and not by
    // its old text.
    FormRegistry::AddForm("frmBm_UnitOther", {});
    EXPECT_EQ(w.CboJsDw->currentText(), "买家乙");
    w.Unload();
}

}  // namespace
