/*
 * Drives the approval-bill queries along two routes: from a main window item through the query
 * dialog to a list and on to a bill, and from an open scrap bill whose steps the dialog narrows.
 * SetUp fills the books with scrap and transfer bills, while the stocktaking tests add their own.
 * Each window is handled by a step that is armed before the action that opens it, so the steps
 * nest in the order the windows appear. Results are collected in locals and compared once RunEntry
 * or the query call has returned.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "BooksSetUp.h"
#include "ModalSteps.h"

#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "approval/ApprovalData.h"
#include "approval/FrmBBpBfBs.h"
#include "approval/FrmBBpDbBm.h"
#include "approval/FrmBBpPyPk.h"
#include "platform/FlexGrid.h"
#include "platform/DataTable.h"
#include "queries/FrmBBpBfBsCx.h"
#include "queries/FrmBBpDbBmCx.h"
#include "queries/FrmBBpPyPkCx.h"
#include "queries/frmQDbBm.h"
#include "queries/frmQPyPkBp.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

using test::shoot;
using test::whenShown;

// The approval-bill queries as the main window and the approval-bill windows reach them.
class ApprovalQueriesEntry : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        signIn();
        for (const char* fun : {"bp01", "bp03", "ld03", "ld04", "ld05"})
            setRight("wang", fun, -1, -1);
        CurYear = QStringLiteral("2007");
        OwnIsTraUnit = true;
        FormRegistry::RegisterAll();
        // Stays alive until SetUp returns, so it covers all the inserts below.
        const BooksSetUp setUp;
        DataExecute("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('02','设备',0)");
        DataExecute("INSERT INTO UnitInfo (UnitCode, Unitname, UnitLevel) VALUES ('110100','一分厂',0)");
        // Three scrap bills that differ only in their code, so a bound on the code alone decides
        // which of them a query keeps.
        for (const char* code : {"BFBp200700001", "BFBp200700002", "BFBp200700003"}) {
            DataExecute("INSERT INTO BBpBfBs (BpUnit, BillCode, Date4) VALUES ('110000', ?, '2007-05-20')", {code});
            DataExecute("INSERT INTO BBpBfBsInfo (BpUnit, BillCode, BillNo, AssetType, AssetName, AsseNum, price, AsseM)"
                        " VALUES ('110000', ?, 1, '02', '车床', 1, 10, 10)",
                        {code});
        }
        // The sale (type 2) names a buyer with a space in it who is no unit in UnitInfo, while the
        // transfer (type 1) goes to a unit that is. The sale is inserted first and has the lower
        // code, so the order expected in the list is not the order of insertion.
        DataExecute("INSERT INTO BBpDbBm (BillType, OldUnit, ReciUnit, BillCode, Date3) VALUES"
                    " (2, '110000', '李 四', 'DBBp200700001', '2007-05-20'), (1, '110000', '110100', 'DBBp200700002', NULL)");
        DataExecute("INSERT INTO BBpDbBmInfo (BillCode, OldUnit, ReciUnit, BillNo, AssetType, AssetName, AsseNum, PriceO,"
                    " PriceN, MoneyO, MoneyN) VALUES ('DBBp200700001', '110000', '李 四', 1, '02', '旧车', 1, 9, 4, 9, 4),"
                    " ('DBBp200700002', '110000', '110100', 1, '02', '机床', 1, 7, 7, 7, 7)");
    }
    void TearDown() override
    {
        // The dialogs can outlive the test that opened them, as the stocktaking one does, so they
        // are unloaded here. No event loop is running at this point, so deletions put off with
        // deleteLater would wait; sending them now finishes them before the base fixture is taken
        // down.
        FrmBBpBfBsCx::Unload();
        FrmBBpDbBmCx::Unload();
        FrmBBpPyPkCx::Unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A global that SetUp turned on; later tests in the same process would otherwise still see
        // it set.
        OwnIsTraUnit = false;
        TestDataFolder::TearDown();
    }
};

TEST_F(ApprovalQueriesEntry, TheTransferItemListsTheMatchingLinesAndOpensTheFreeTextSale)
{
    for (const char* name : {"FrmBBpBfBsCx", "frmQFSBp.StartWindow", "FrmBBpDbBmCx", "frmQDbBm.StartWindow",
                             "FrmBBpPyPkCx", "frmQPyPkBp.StartWindow"})
        EXPECT_TRUE(FormRegistry::Has(name)) << name;
    QStringList listed;
    QString opened;
    // Must be armed before RunEntry, which comes back only after the windows have closed. The same
    // holds inside: the step for the list is set before Command1 is clicked, and the step for the
    // bill before Toolbar1.Bpd is triggered.
    whenShown<FrmBBpDbBmCx>([&](FrmBBpDbBmCx* d) {
        d->SetField("CboYdw", "110000");
        shoot(d, "FrmBBpDbBmCx");
        whenShown<frmQDbBm>([&](frmQDbBm* list) {
            for (int r = 0; r < list->dt1->Rows(); ++r)
                listed << list->dt1->CellText(r, 0) + " " + list->dt1->CellText(r, 3);
            QApplication::processEvents();
            shoot(list, "frmQDbBm");
            // Rows count from 0, so this is the second line, the sale to 李 四. The bill that opens
            // must therefore be DBBp200700001, although the transfer stands above it in the list.
            list->dt1->setCurrentRow(1);
            whenShown<FrmBBpDbBm>([&](FrmBBpDbBm* bill) {
                opened = bill->TxtYno->text() + (bill->findChild<QAction*>("m_edit")->isVisible() ? " editable" : " read-only");
                shoot(bill, "FrmBBpDbBm-from-list");
                bill->close();
            });
            list->findChild<QAction*>("Toolbar1.Bpd")->trigger();
            list->findChild<QAction*>("m_Quit")->trigger();
        });
        QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    });
    QHash<QString, QPointer<QWidget>> windows;
    RunEntry("调拨报批", windows);
    EXPECT_EQ(listed, QStringList({"调出 110100 一分厂", "变卖 李 四"}));
    EXPECT_EQ(opened, "DBBp200700001 read-only");
    EXPECT_FALSE(FrmBBpDbBmCx::IsLoaded()) << "退出 unloads the transfer dialog";
}

TEST_F(ApprovalQueriesEntry, TheStocktakingItemListsTheSurplusLinesAndKeepsItsDialog)
{
    {
        // The braces end setUp once the rows are in, before any window opens.
        const BooksSetUp setUp;
        DataExecute("INSERT INTO BBpPyPk (BpUnit, BillCode, BillType) VALUES ('110100', 'YkBp200700001', 0),"
                    " ('110100', 'YkBp200700002', 1)");
        // The three lines differ in what the query must tell apart: two belong to the surplus bill
        // (type 0), the third to a bill of type 1, which 盘盈 must leave out.
        DataExecute("INSERT INTO BBpPyPkInfo (BpUnit, BillCode, BillNo, AssetType, AssetName, AsseUnit, price, AccNum, AccM,"
                    " FactNum, FactM, AddNum, AddM, Resume) VALUES"
                    " ('110100', 'YkBp200700001', 1, '02', '车床', '台', 10, 3, 30, 5, 50, 2, 20, '多出'),"
                    " ('110100', 'YkBp200700001', 2, '02', '钻床', '台', 8, 0, 0, 1, 8, 1, 8, '账外'),"
                    " ('110100', 'YkBp200700002', 1, '02', '电脑', '台', 5, 1, 5, 0, 0, NULL, NULL, '丢失')");
    }
    QVariantList opened;
    // Takes the place of the starter that SetUp registered, so the test sees the arguments the
    // list hands over and no bill window opens.
    FormRegistry::AddStarter("FrmBBpPyPk.StartWindow", [&](const QVariantList& args) { opened = args; });
    QStringList listed;
    whenShown<FrmBBpPyPkCx>([&](FrmBBpPyPkCx* d) {
        d->SetField("CboDjLx", "盘盈");
        shoot(d, "FrmBBpPyPkCx");
        whenShown<frmQPyPkBp>([&](frmQPyPkBp* list) {
            for (int r = 0; r < list->dt1->Rows(); ++r)
                listed << list->dt1->CellText(r, 4) + " " + list->dt1->CellText(r, 8);
            QApplication::processEvents();
            shoot(list, "frmQPyPkBp");
            list->dt1->setCurrentRow(1);
            list->findChild<QAction*>("Toolbar1.Bpd")->trigger();
            list->findChild<QAction*>("m_Quit")->trigger();
        });
        QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    });
    QHash<QString, QPointer<QWidget>> windows;
    RunEntry("盘点报批", windows);
    // The recording starter refers to the local variable opened, so it must not stay registered
    // once this test returns.
    FormRegistry::AddStarter("FrmBBpPyPk.StartWindow", {});
    // Column 8 carries the booked number: 车床 has AccNum 3 and shows 3, while 钻床 has AccNum 0 and
    // shows an empty cell, which leaves only the joining space after its name.
    EXPECT_EQ(listed, QStringList({"车床 3", "钻床 "}));
    // The second line was current, yet the code is that of the whole bill, since both surplus
    // lines belong to YkBp200700001.
    EXPECT_EQ(opened, QVariantList({true, "YkBp200700001", "110100"}));
    EXPECT_TRUE(FrmBBpPyPkCx::IsLoaded()) << "kept with the values last entered";
}

TEST_F(ApprovalQueriesEntry, TheStocktakingListOpensTheSurplusBillItselfReadOnly)
{
    // Here the real bill window opens, not a recorder as in the test before, so wang is given bp02
    // on top of the rights from SetUp.
    setRight("wang", "bp02", -1, -1);
    {
        const BooksSetUp setUp;
        DataExecute("INSERT INTO BBpPyPk (BpUnit, BillCode, BillType, Date3) VALUES ('110100', 'YkBp200700001', 0,"
                    " '2007-05-20')");
        DataExecute("INSERT INTO BBpPyPkInfo (BpUnit, BillCode, BillNo, AssetType, AssetName, AsseUnit, price, AccNum, AccM,"
                    " FactNum, FactM, AddNum, AddM, Resume) VALUES"
                    " ('110100', 'YkBp200700001', 2, '02', '车床', '台', 10, 3, 30, 5, 50, 2, 20, '多出')");
    }
    QString shown;
    // Starts as true so that the test fails if the bill never opens and the step below never runs.
    bool editable = true;
    whenShown<FrmBBpPyPkCx>([&](FrmBBpPyPkCx* d) {
        whenShown<frmQPyPkBp>([&](frmQPyPkBp* list) {
            whenShown<FrmBBpPyPk>([&](FrmBBpPyPk* bill) {
                shown = bill->TxtYno->text() + " " + bill->CboDw->currentText() + " " + bill->VfgSJ->TextMatrix(2, 1);
                editable = bill->VfgSJ->Editable() || bill->Command("Toolbar1.save")->isVisible();
                shoot(bill, "FrmBBpPyPk-from-list");
                bill->close();
            });
            list->dt1->setCurrentRow(0);
            list->findChild<QAction*>("Toolbar1.Bpd")->trigger();
            list->findChild<QAction*>("m_Quit")->trigger();
        });
        QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    });
    QHash<QString, QPointer<QWidget>> windows;
    RunEntry("盘点报批", windows);
    EXPECT_EQ(shown, "YkBp200700001 一分厂 车床");
    EXPECT_FALSE(editable) << "a listed bill opens for reading only";
}

TEST_F(ApprovalQueriesEntry, QueryNarrowsTheScrapBillsSteps)
{
    // The bill is built directly and not through RunEntry, so the test sets the current function
    // itself.
    CurFunId = "bp03";
    FrmBBpBfBs bill;
    bill.Prepare(false, QString(), {});
    whenShown<FrmBBpBfBsCx>([](FrmBBpBfBsCx* d) {
        d->SetField("TxtCode1", "BFBp200700002");
        QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    });
    bill.numfind_Click();
    QStringList seen{bill.TxtYno->text()};
    // Only a lower bound was entered, so 001 drops out and 002 and 003 remain. Each end is tried
    // once too often: the second next stays on 003, and previous after first stays on 002.
    for (const QString& step : {BpNext, BpNext, BpFirst, BpPrevious, BpLast}) {
        bill.Step(step);
        seen << bill.TxtYno->text();
    }
    EXPECT_EQ(seen, QStringList({"BFBp200700002", "BFBp200700003", "BFBp200700003", "BFBp200700002", "BFBp200700002",
                                 "BFBp200700003"}));
    bill.Unload();
}

}  // namespace
