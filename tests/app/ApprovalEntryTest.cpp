/*
 * Runs three picture items of the main window one after another and checks that each opens its
 * approval form on a new bill numbered for 2007. A timer step reads the modal window's name, title
 * and bill number and closes it, which lets RunEntry return to the test. The rows in syslogs then
 * show that each run also had its out_date filled.
 */
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

class ApprovalEntry : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        signIn();
        FormRegistry::RegisterAll();
    }
    void TearDown() override
    {
        // The registry is reached through static calls, so its entries outlast the fixture; empty
        // starters take the place of these three first.
        for (const char* starter : {"FrmBBpBfBs.StartWindow", "FrmBBpDbBm.StartWindow", "FrmBBpPyPk.StartWindow"})
            FormRegistry::AddStarter(starter, {});
        TestDataFolder::TearDown();
    }
    // Runs a picture item and names the modal window it opened, with its number, closing it.
    static QString opened(const QString& tag)
    {
        QString seen;
        // Queued before RunEntry, which holds the test until the modal window closes. If no modal
        // window is up, seen stays empty and the comparison fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                auto* number = w->findChild<QWidget*>("TxtYno");
                seen = w->objectName() + " " + w->windowTitle() + " " + (number ? number->property("text").toString() : "");
                w->close();
            }
        });
        QHash<QString, QPointer<QWidget>> open;
        RunEntry(tag, open);
        return seen;
    }
};

TEST_F(ApprovalEntry, TheMainWindowOpensTheApprovalBillsOnANewBill)
{
    CurYear = QStringLiteral("2007");
    EXPECT_EQ(opened("报废报损"), "FrmBBpBfBs 固定资产报废、报损及非正常损失报批（入帐）单 BFBp200700001");
    EXPECT_EQ(CurFunId, "bp03");
    EXPECT_EQ(opened("调拨变卖"), "FrmBBpDbBm 固定资产调拨、变卖（出租、投资）报批（入帐）单 DbBp200700001");
    EXPECT_EQ(opened("盘盈盘亏"), "FrmBBpPyPk 固定资产盘盈盘亏报批（入帐）单 YkBp200700001");
    EXPECT_EQ(SysConn->Scalar("SELECT group_concat(fun_id || ':' || (out_date IS NOT NULL)) FROM syslogs").toString(),
              "bp03:1,bp01:1,bp02:1");
    EXPECT_TRUE(FormRegistry::Has("FrmBBpBfBs.StartWindow"));
    EXPECT_TRUE(FormRegistry::Has("FrmBBpDbBm.StartWindow"));
    EXPECT_TRUE(FormRegistry::Has("FrmBBpPyPk.StartWindow"));
}

}  // namespace
