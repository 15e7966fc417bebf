#include <QPointer>
#include <gtest/gtest.h>

#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "common/AccountSetFixture.h"
#include "common/AssetSettings.h"
#include "shell/Rights.h"

using namespace zcgl;

namespace {

class PeriodicEntry : public test::AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        signIn();
        FormRegistry::RegisterAll();
        DeprOn = true;
    }
    void TearDown() override
    {
        DeprOn = false;
        TestDataFolder::TearDown();
    }
    QHash<QString, QPointer<QWidget>> open;
};

TEST_F(PeriodicEntry, TheDepreciationItemRunsTheDepreciationAfterItsQuestions)
{
    exec("INSERT INTO fix_card (card, dec_method, Value0, sal_ratio, year_total, add_date) "
         "VALUES ('A1', '平均年限法', 12000, 5, 120, '2007-01-02')");
    dialogs_.answer(vbOK).answer(vbOK).answer(vbCancel);
    RunEntry("ZJ_jtzj", open);
    EXPECT_EQ(dialogs_.last().text, "本月固定资产已折旧完毕 是否显示折旧清单？");
    EXPECT_EQ(scalar("SELECT a_chan_info FROM fix_change WHERE add_flag = 'g'").toString(), "95.00");
    EXPECT_EQ(SysConn->Scalar("SELECT group_concat(fun_id || ':' || (out_date IS NOT NULL)) FROM syslogs").toString(),
              "zj02:1,gd06:1");
    EXPECT_FALSE(FormRegistry::Pending().contains("frmJtzj.zhejiu_jisuan"));
}

TEST_F(PeriodicEntry, TheMonthEndItemOpensTheMonthEndWindowAndTheCardEditorFindsTheRebuild)
{
    RunEntry("Tar_General", open);
    ASSERT_TRUE(open.value("frmMJZ"));
    EXPECT_TRUE(open.value("frmMJZ")->isVisible());
    EXPECT_EQ(open.value("frmMJZ")->windowTitle(), "月末结帐");
    delete open.value("frmMJZ");
    EXPECT_FALSE(FormRegistry::Pending().contains("frmMJZ"));
    EXPECT_TRUE(FormRegistry::StarterOf("frmMJZ.ResetFix"));
}

}  // namespace
