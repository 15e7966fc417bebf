/*
 * Runs two picture items that open code editors and checks the modal window's name and caption,
 * the current function id and the log rows. The helper queues a timer that reads and closes the
 * window while RunEntry is held up by it. All forms are registered in SetUp, and the code editors'
 * entries are emptied again in TearDown.
 */
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

class CodeEditorsEntry : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        signIn();
        FormRegistry::RegisterAll();
    }
    void TearDown() override
    {
        // Registration is static and would outlast the fixture, so each name gets an empty form.
        for (const char* form : {"frm_xx", "frmabt_w", "frmBm_Type", "frmBm_Gb", "frmBm_Unit"})
            FormRegistry::AddForm(form, {});
        TestDataFolder::TearDown();
    }
    // Runs a picture item and names the modal window it opened, closing it again.
    QString opened(const QString& tag)
    {
        QString seen;
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                seen = w->objectName() + " " + w->windowTitle();
                w->close();
            }
        });
        QHash<QString, QPointer<QWidget>> open;
        RunEntry(tag, open);
        return seen;
    }
};

TEST_F(CodeEditorsEntry, ThePictureItemsOpenTheCodeEditorsUnderTheirFunctions)
{
    EXPECT_EQ(opened("Setting_Account"), "frmBm_Type 固定资产分类编码");
    EXPECT_EQ(CurFunId, "co05");
    EXPECT_EQ(opened("Setting_MultiColBook"), "frmBm_Gb 国标编码");
    // Both rows have out_date filled, so each editor's log entry was ended when it closed.
    EXPECT_EQ(SysConn->Scalar("SELECT group_concat(fun_id || ':' || (out_date IS NOT NULL)) FROM syslogs").toString(),
              "co05:1,co07:1");
    EXPECT_TRUE(FormRegistry::Has("frmBm_Type"));
    EXPECT_TRUE(FormRegistry::Has("frmBm_Gb"));
    // Checked for registration alone; no item run here opens it.
    EXPECT_TRUE(FormRegistry::Has("frmBm_Unit"));
}

}  // namespace
