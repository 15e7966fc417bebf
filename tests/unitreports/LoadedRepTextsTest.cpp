#include <QLineEdit>
#include <gtest/gtest.h>

#include "UnitRepFixture.h"
#include "platform/TypingLimit.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "unitreports/frmQUnitRep.h"

using namespace zcgl;

namespace {

// A stored text longer than any header box's limit.
const QString Long = QString(70, u'长') + QStringLiteral("-end");

class LoadedRepTexts : public test::UnitRepFixture {
protected:
    void SetUp() override
    {
        UnitRepFixture::SetUp();
        setRight("wang", "tj01", -1, -1);
        CurFunId = "tj01";
    }
};

// A stored report whose header texts are longer than their boxes' limits is opened from the
// tree and shows them whole; a save after the unit's name was edited writes them back whole.
// The number names the report's file, so a longer one is shown and its save refused, never cut.
TEST_F(LoadedRepTexts, AStoredReportIsSavedBackWhole)
{
    struct Case {
        const char* box;
        QLineEdit* (frmQUnitRep::*shown)() const;
        int limit;
        QString RepHeader::*field;
        QString stored;
    };
    const Case cases[] = {
        {"txtUM", &frmQUnitRep::txtUM, 20, &RepHeader::um, Long},
        {"txtAM", &frmQUnitRep::txtAM, 20, &RepHeader::am, Long},
        {"txtFM", &frmQUnitRep::txtFM, 20, &RepHeader::fm, Long},
        {"txtZbr", &frmQUnitRep::txtZbr, 20, &RepHeader::zbr, Long},
        {"txtRepId", &frmQUnitRep::txtRepId, 3, &RepHeader::number, "0031"},
    };
    const QString path = UnitRepPath(OwnUnitCode, "2026", "003");
    const QString unit = UnitKey(OwnUnitCode);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        RepHeader stored = head(OwnUnitName, QDate(2026, 3, 9), "003");
        stored.*c.field = c.stored;
        ASSERT_EQ(WriteUnitRepFile(path, LoadRepClasses(), stored), QString());
        frmQUnitRep w;
        for (const QString& key : {unit, unit + "2026", unit + "2026003"})
            ASSERT_TRUE(w.tvUnit_NodeClick(key));
        ASSERT_EQ(w.CurrentReport(), path);
        QLineEdit* box = (w.*c.shown)();
        // The box takes typing under a limit the stored text passes.
        const TypingLimit* limit = TypingLimit::of(box);
        ASSERT_NE(limit, nullptr);
        EXPECT_EQ(limit->limit(), c.limit);
        EXPECT_GT(limit->measure(c.stored), c.limit);
        EXPECT_EQ(box->text(), c.stored);

        w.txtUnitName()->setText("杭州市总工会本部");
        const bool names = c.field == &RepHeader::number;
        dialogs_.answer(names ? vbOK : vbYes);
        EXPECT_EQ(w.SaveUnitRep(true), !names);
        EXPECT_EQ(dialogs_.last().text, names ? "报表编号为三个字符。" : "文件已存在，是否覆盖？");
        ChangeTable table = LoadRepClasses();
        RepHeader saved;
        ASSERT_TRUE(ReadUnitRepFile(path, table, saved));
        EXPECT_EQ(saved.*c.field, c.stored);
        EXPECT_EQ(saved.unitName, names ? OwnUnitName : "杭州市总工会本部");
    }
}

}  // namespace
