#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/EntryTable.h"
#include "card/frmKVEL.h"
#include "common/AssetSettings.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

// The entry table's three card items open the card editor in their modes.
class CardEditorEntry : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        signIn();
        CurYear = QString::number(copy_.year);
        // Pads the month to two digits, so 5 becomes 05.
        CurMonth = QString("%1").arg(copy_.month, 2, 10, QChar('0'));
        StartMonth = CurMonth;
        for (const char* fun : {"cs01", "bd05", "bd06"})
            setRight("wang", fun, -1, -1);
        InitFixCopy();
        FormRegistry::AddStarter("frmKVEL.StartWindow", &frmKVEL::Start);
    }
    void TearDown() override
    {
        FormRegistry::AddStarter("frmKVEL.StartWindow", {});
        TestDataFolder::TearDown();
    }

    // Runs the entry and reports the mode and caption of the editor it showed.
    QString open(const QString& tag)
    {
        QString seen;
        QTimer::singleShot(0, [&] {
            if (auto* editor = qobject_cast<frmKVEL*>(QApplication::activeModalWidget())) {
                seen = editor->fFix_Edit_State + " " + editor->windowTitle() + " " + CurFunId;
                // The pending-change flags are dropped first, so that the close does not meet
                // unsaved edits.
                editor->ClearDirtyFlags();
                editor->close();
            }
        });
        QHash<QString, QPointer<QWidget>> windows;
        RunEntry(tag, windows);
        return seen;
    }
};

TEST_F(CardEditorEntry, EachItemOpensItsMode)
{
    EXPECT_EQ(open("卡片增加"), "A 固定资产增加 bd05");
    EXPECT_EQ(open("卡片减少"), "S 固定资产减少 bd06");
    EXPECT_EQ(open("Code_RootUnit"), "I 固定资产增加 cs01");
    // The global still holds the last item's mode after its editor has closed.
    EXPECT_EQ(CardEditMode, "I");
    EXPECT_FALSE(ReadOnlyForm);
}

}  // namespace
