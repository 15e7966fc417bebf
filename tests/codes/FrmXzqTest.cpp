/*
 * Checks the region table of a new system database and the picker that shows it as an outline of
 * provinces, cities and counties. Tests get the shared picker from Default, set a code, confirm or
 * cancel, and read the outcome from blnOk and the global PickedCode. The picker outlives a single
 * showing, so the fixture unloads it after each test.
 */
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "codes/FrmXzq.h"
#include "common/PickerResult.h"
#include "support/QtPrinters.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

// The system database as zcgl-setup makes it, with the national region table.
class RegionPicker : public test::TestDataFolder {
protected:
    void TearDown() override
    {
        // Done before the base tears down, so that no picker with its outline and last choice
        // reaches the next test.
        FrmXzq::Unload();
        TestDataFolder::TearDown();
    }

    static QTreeWidgetItem* item(FrmXzq* picker, const QString& code)
    {
        // Recursive, as cities and counties lie below the top level; column 0 holds the code. An
        // unknown code gives nullptr.
        const auto found = picker->MSGXzq->findItems(code, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QString pick(FrmXzq* picker, const QString& code)
    {
        picker->SetXzq(code);
        picker->cmdOK_Click();
        return PickedCode;
    }
};

TEST_F(RegionPicker, ANewSystemDatabaseHoldsTheNationalRegionTable)
{
    const auto count = [](const char* where) {
        return SysConn->Scalar(QStringLiteral("SELECT count(*) FROM xzq WHERE ") + where).toInt();
    };
    // The level is read from the trailing zeros, with substr counting from 1: 440000 has "0000"
    // from the third digit, 440100 has "00" from the fifth, and other codes are counties.
    EXPECT_EQ(count("substr(XzqBm, 3) = '0000'"), 31);
    EXPECT_GT(count("substr(XzqBm, 5) = '00' AND substr(XzqBm, 3) <> '0000'"), 300);
    EXPECT_GT(count("substr(XzqBm, 5) <> '00'"), 2800);
    EXPECT_EQ(count("length(XzqBm) <> 6 OR XzqBm GLOB '*[^0-9]*' OR ifnull(xzqmc, '') = ''"), 0);
    EXPECT_EQ(SysConn->Scalar("SELECT xzqmc FROM xzq WHERE XzqBm = '440100'").toString(), "广州市");
}

TEST_F(RegionPicker, ShowsTheProvincesClosedAndEachRegionUnderItsParent)
{
    FrmXzq* picker = FrmXzq::Default();
    EXPECT_EQ(picker->windowTitle(), "选择行政区");
    EXPECT_FALSE(picker->blnOk);
    QTreeWidget* tree = picker->MSGXzq;
    EXPECT_EQ(tree->headerItem()->text(0), "行政区代码");
    EXPECT_EQ(tree->headerItem()->text(1), "行政区名称");
    ASSERT_EQ(tree->topLevelItemCount(), 31);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        EXPECT_TRUE(tree->topLevelItem(i)->text(0).endsWith("0000"));
        EXPECT_FALSE(tree->topLevelItem(i)->isExpanded());
    }
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "  北京市");
    QTreeWidgetItem* county = item(picker, "110101");
    ASSERT_NE(county, nullptr);
    EXPECT_EQ(county->parent()->text(0), "110100");
    EXPECT_EQ(county->parent()->parent()->text(0), "110000");
}

TEST_F(RegionPicker, ConfirmingGivesTheCodeABlankAndTheIndentedName)
{
    // The gap is one blank after the code plus two for each level: 3 blanks for a province, 5 for
    // a city, 7 for a county.
    FrmXzq* picker = FrmXzq::Default();
    EXPECT_EQ(pick(picker, "110000"), "110000   北京市");
    EXPECT_EQ(pick(picker, "130100"), "130100     石家庄市");
    EXPECT_EQ(pick(picker, "110105"), "110105       朝阳区");
    EXPECT_TRUE(picker->blnOk);
    EXPECT_TRUE(picker->isHidden());
}

TEST_F(RegionPicker, ANullNameAndTheNationalRowFitTheOutline)
{
    SysExecute("INSERT INTO xzq (XzqBm, xzqmc) VALUES ('000000', '全国'), ('990100', NULL)");
    FrmXzq* picker = FrmXzq::Default();
    // The 31 provinces and 000000, which counts as first level.
    EXPECT_EQ(picker->MSGXzq->topLevelItemCount(), 32);   // 990100 falls under the last province
    EXPECT_EQ(pick(picker, "000000"), "000000   全国");
    EXPECT_EQ(pick(picker, "990100"), "990100     ");
}

TEST_F(RegionPicker, ShowingAgainFindsTheOutlineAsItWasLeft)
{
    FrmXzq* picker = FrmXzq::Default();
    // Setting a county opens the city and the province above it, and leaves other provinces
    // closed.
    pick(picker, "320583");
    EXPECT_TRUE(item(picker, "320000")->isExpanded());
    EXPECT_TRUE(item(picker, "320500")->isExpanded());
    EXPECT_FALSE(item(picker, "310000")->isExpanded());

    FrmXzq* again = FrmXzq::Default();
    EXPECT_EQ(again, picker);
    EXPECT_EQ(again->MSGXzq->currentItem()->text(0), "320583");
    EXPECT_TRUE(item(again, "320500")->isExpanded());
    EXPECT_TRUE(again->blnOk);

    // Cancelling keeps the earlier result where it was and says nothing was chosen.
    again->cmdCancel_Click();
    EXPECT_FALSE(again->blnOk);
    EXPECT_EQ(PickedCode, "320583       昆山市");

    // Codes that are not there change nothing.
    again->SetXzq("");
    again->SetXzq("999999");
    EXPECT_EQ(again->MSGXzq->currentItem()->text(0), "320583");
}

TEST_F(RegionPicker, EscCancelsAndTheCloseBoxUnloads)
{
    FrmXzq* picker = FrmXzq::Default();
    pick(picker, "110101");
    picker->reject();
    EXPECT_FALSE(picker->blnOk);
    EXPECT_EQ(FrmXzq::Default(), picker);

    picker->show();
    picker->close();
    EXPECT_FALSE(picker->blnOk);
    // A close deletes the picker through a deferred event. No event loop runs here, so it is sent
    // by hand; then Default builds a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrmXzq* fresh = FrmXzq::Default();
    EXPECT_FALSE(fresh->blnOk);
    EXPECT_FALSE(item(fresh, "110000")->isExpanded());
}

TEST_F(RegionPicker, ConfirmingAnEmptyTableChoosesNothing)
{
    SysExecute("DELETE FROM xzq");
    // An earlier choice is put in place to show that confirming with no row leaves it untouched.
    PickedCode = "110101       东城区";
    FrmXzq* picker = FrmXzq::Default();
    EXPECT_EQ(picker->MSGXzq->topLevelItemCount(), 0);
    picker->cmdOK_Click();
    EXPECT_FALSE(picker->blnOk);
    EXPECT_EQ(PickedCode, "110101       东城区");
}

TEST(XzqLevel, TheCodeAloneGivesTheLevel)
{
    EXPECT_EQ(XzqLevel("000000"), 1);
    EXPECT_EQ(XzqLevel("320000"), 1);
    EXPECT_EQ(XzqLevel("320500"), 2);
    EXPECT_EQ(XzqLevel("320583"), 3);
    // Four digits show neither run of zeros, so the code ends on the third level.
    EXPECT_EQ(XzqLevel("3205"), 3);
}

}  // namespace
