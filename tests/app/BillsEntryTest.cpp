/*
 * Runs the picture items for the four bills through RunEntry and checks the modal window that
 * comes up, the bill number it shows and the function id left in CurFunId. A helper queues a look
 * at the active modal window, which reads and closes it so that RunEntry can return. CurYear is
 * set before an item runs, as the expected numbers carry the year 2007.
 */
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

class BillsEntry : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        signIn();
        FormRegistry::RegisterAll();
    }
    void TearDown() override
    {
        // The registry is reached through static calls, so what RegisterAll put there would carry
        // over into later tests; empty starters take the place of these four.
        for (const char* starter :
             {"FrmBAddB.StartWindow", "FrmBSelfB.StartWindow", "FrmBDecB.StartWindow", "FrmBConsB.StartWindow"})
            FormRegistry::AddStarter(starter, {});
        TestDataFolder::TearDown();
    }
    // Runs a picture item and names the modal window it opened, with its number, closing it.
    QString opened(const QString& tag)
    {
        QString seen;
        // Queued before RunEntry, which is held up by the modal window; the zero timer then fires
        // from that window's own event loop.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                auto* number = w->findChild<QWidget*>("TxtYno");
                // A window without a TxtYno adds no number and leaves a trailing space.
                seen = w->objectName() + " " + w->windowTitle() + " " + (number ? number->property("text").toString() : "");
                w->close();
            }
        });
        QHash<QString, QPointer<QWidget>> open;
        RunEntry(tag, open);
        return seen;
    }
};

TEST_F(BillsEntry, TheMainWindowOpensBothBillsOnANewBill)
{
    CurYear = QStringLiteral("2007");
    EXPECT_EQ(opened("增加单"), "FrmBAddB 固定资产增加（入帐、入库）单 RK200700001");
    EXPECT_EQ(CurFunId, "bd01");
    EXPECT_EQ(opened("自制报告单"), "FrmBSelfB 自制(更新、改造、大修)固定资产报告(入账、入库)单 ZZRk200700001");
    // The 1 after each id means out_date is filled, so closing the bill also ended its log row.
    EXPECT_EQ(SysConn->Scalar("SELECT group_concat(fun_id || ':' || (out_date IS NOT NULL)) FROM syslogs").toString(),
              "bd01:1,bd04:1");
    EXPECT_TRUE(FormRegistry::Has("FrmBAddB.StartWindow"));
    EXPECT_TRUE(FormRegistry::Has("FrmBSelfB.StartWindow"));
}

TEST_F(BillsEntry, TheMainWindowOpensTheDecreaseAndConstructionBills)
{
    CurYear = QStringLiteral("2007");
    EXPECT_EQ(opened("减少单"), "FrmBDecB 固定资产减少、领用（出库）单 CK200700001");
    EXPECT_EQ(CurFunId, "bd02");
    EXPECT_EQ(opened("基建报告单"), "FrmBConsB 基本建设竣工(入帐)单 JJRk200700001");
    EXPECT_EQ(CurFunId, "bd03");
    for (const char* name : {"FrmBDecB.StartWindow", "FrmBConsB.StartWindow"})
        EXPECT_TRUE(FormRegistry::Has(name)) << name;
}

}  // namespace
