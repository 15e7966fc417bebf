#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "ledgers/FrmMxz.h"
#include "ledgers/FrmZz.h"
#include "ledgers/frmZz1.h"
#include "ledgers/frm_dengjibu.h"
#include "platform/DataTable.h"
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestDataFolder::TearDown();
    }
    QHash<QString, QPointer<QWidget>> open_;
};

// Each picture item checks its right and shows its settings dialog modelessly; the
// general ledger then opens from its dialog and logs under the item's function.
TEST_F(LedgersEntry, ThePictureItemsShowTheLedgerDialogs)
{
    for (const char* name : {"FrmZz", "FrmMxz.StartForm", "frm_dengjibu"})
        EXPECT_FALSE(FormRegistry::Pending().contains(QString::fromLatin1(name))) << name;

    RunEntry(QStringLiteral("BB_Zz"), open_);
    ASSERT_TRUE(FrmZz::Loaded());
    EXPECT_TRUE(FrmZz::Loaded()->isVisible());
    EXPECT_EQ(CurFunId, "bb06");
    FrmZz::Loaded()->cmdOk_Click();
    ASSERT_TRUE(frmZz1::Loaded());
    EXPECT_EQ(frmZz1::Loaded()->dt1->CellText(frmZz1::Loaded()->dt1->Rows() - 1, 0), "合 计");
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

}  // namespace
