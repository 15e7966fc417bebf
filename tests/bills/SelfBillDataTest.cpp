/*
 * Tests the self-built asset report below the window: the checks before a save, the round trip
 * through BSelfAssetIn, and the arithmetic behind amounts and totals. A report is a set of texts
 * keyed by column name plus a stamp, so a test spoils or changes a single column of a valid one.
 * Writes go through WriteBooks, and what they stored is read both by plain SQL and by
 * ReadSelfBill. The figure tests need no database.
 */
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/SelfBillData.h"
#include "common/BooksWrite.h"

using namespace zcgl;

namespace {

class SelfBillStore : public test::BillFixture {
protected:
    static SelfBill valid()
    {
        // Passes every check while May 2007 is open. FactM agrees with its factors: 2 × 12.5 =
        // 25.00.
        SelfBill b;
        b["BillCode"] = "ZZRk200700001";
        b["dept_id"] = "01";
        b["AssetName"] = "锅炉";
        b["AssetType"] = "02";
        b["FactNum"] = "2";
        b["FactPrice"] = "12.5";
        b["FactM"] = "25.00";
        b["JjDate"] = "2007-05-20";
        b["MaterM"] = "100.00";
        b["Notes"] = "余料入库";
        return b;
    }
};

TEST_F(SelfBillStore, ChecksInOrder)
{
    // One column is spoiled per case, so the fault can come from nothing else. 2007-02-30 has the
    // right shape but is no real day, and 1000000000000 has thirteen whole digits where twelve are
    // allowed. The field is the name of the window's control the fault belongs to.
    const struct {
        const char* column;
        const char* value;
        const char* message;
        const char* field;
    } cases[] = {
        {"dept_id", "", "请选择制造部门！", "CboDept"},
        {"AssetName", "", "请录入资产名称！", "Text1"},
        {"AssetType", "", "请选择资产类别！", "Combo1"},
        {"FactNum", "", "实际数量不能为空！", "Text9"},
        {"FactNum", "0.00", "实际数量必须大于0！", "Text9"},
        {"FactPrice", "", "实际单价不能为空！", "Text10"},
        {"FactPrice", "-1", "实际单价必须大于0！", "Text10"},
        {"planDate", "2007-02-30", "批准日期格式错误！", "DateW1"},
        {"FactDate", "2007-1 -  ", "完工日期格式错误！", "DateW2"},
        {"CwDate", "20070501", "财务部门审核日期格式错误！", "TxtDate1"},
        {"ZcDate", "x", "资产部门验收日期格式错误！", "TxtDate2"},
        {"JjDate", "", "基建部门日期不能为空！", "TxtDate3"},
        {"JjDate", "2007-13-01", "基建部门日期格式错误！", "TxtDate3"},
        {"planM", "1000000000000", "计划金额不能超过12位整数！", "Text5"},
        {"JjDate", "2006-05-01", "基建部门日期必须控制在未结帐的会计期内！", "TxtDate3"},
    };
    for (const auto& c : cases) {
        SelfBill b = valid();
        b[c.column] = QString::fromUtf8(c.value);
        const BillCheck fault = CheckSelfBill(b);
        // Stops here when no fault comes back, because the next lines read through it.
        ASSERT_TRUE(fault) << c.message;
        EXPECT_EQ(fault->message, QString::fromUtf8(c.message));
        EXPECT_EQ(fault->field, c.field);
    }
    EXPECT_FALSE(CheckSelfBill(valid())) << "empty planned figures, costs and optional dates pass";
    // The same report that just passed is refused once its month, May, is closed.
    closeMonth("05");
    const BillCheck closed = CheckSelfBill(valid());
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->title, "提示信息");
}

TEST_F(SelfBillStore, WrittenAndReadBack)
{
    SelfBill b = valid();
    b["planDate"] = "2007-04-01";
    WriteBooks([&] { WriteSelfBill(b); });
    EXPECT_EQ(scalar("SELECT planNum FROM BSelfAssetIn").toDouble(), 0) << "an empty figure is 0";
    EXPECT_TRUE(scalar("SELECT CwDate FROM BSelfAssetIn").isNull());

    // Prices come back with two decimals and the quantity 2 without any. DeptName and ClassName
    // were never put into b; they are found from the codes 01 and 02.
    std::optional<SelfBill> read = ReadSelfBill("ZZRk200700001");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value("FactPrice"), "12.50");
    EXPECT_EQ(read->value("FactNum"), "2");
    EXPECT_EQ(read->value("Attis"), "");
    EXPECT_EQ(read->value("DeptName"), "办公室");
    EXPECT_EQ(read->value("ClassName"), "设备");
    EXPECT_EQ(read->value("planDate"), "2007-04-01");

    // Emptying a date stores Null; the row read is updated, not doubled.
    b.stamp = read->stamp;
    b["planDate"] = "";
    b["AssetName"] = "锅炉二号";
    WriteBooks([&] { WriteSelfBill(b); });
    // The stamp taken from the read goes with the second write, which therefore changes the row
    // already there.
    EXPECT_EQ(scalar("SELECT count(*) FROM BSelfAssetIn").toInt(), 1);
    EXPECT_TRUE(scalar("SELECT planDate FROM BSelfAssetIn").isNull());
    EXPECT_EQ(scalar("SELECT AssetName FROM BSelfAssetIn").toString(), "锅炉二号");

    // A row this window never writes still loads: a missing department, Null figures.
    exec("INSERT INTO BSelfAssetIn (BillCode, dept_id) VALUES ('ZZRk200700002', '99')");
    read = ReadSelfBill("ZZRk200700002");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value("dept_id"), "99");
    EXPECT_EQ(read->value("DeptName"), "");
    // Null reads back as empty, unlike a figure left empty in a written report, which is stored as
    // 0.
    EXPECT_EQ(read->value("FactM"), "");
    // A number not in the table gives an empty optional, not an empty report.
    EXPECT_FALSE(ReadSelfBill("ZZRk200799999"));
}

TEST(SelfBillFigures, ProductsAndCostTotal)
{
    EXPECT_EQ(SelfProduct("12.5", "3"), "37.50");
    // An empty or zero factor gives an empty text, so no 0.00 appears before both figures are in.
    EXPECT_EQ(SelfProduct("", "3"), "");
    EXPECT_EQ(SelfProduct("12.5", "0"), "");
    EXPECT_EQ(SelfCostTotal("100", "20.5", ""), "120.50");
    EXPECT_EQ(SelfProduct("１２．５", "３"), "37.50") << "full-width forms read as the save keeps them";
    EXPECT_EQ(SelfCostTotal("１００", "20.5", ""), "120.50");
    EXPECT_EQ(SelfCostTotal("", "0", "0.00"), "");
    EXPECT_EQ(SelfAmountText(1234567.891), "1234567.89");
    // Amount and total are what the kept figures give, so the stored bill adds up: each
    // part and each factor is kept to the cent before it is summed or multiplied.
    EXPECT_EQ(SelfCostTotal("0.005", "0.005", "0.005"), "0.03");
    // 12.345 becomes 12.35 first, and 12.35 × 3 = 37.05; multiplying first would give 37.035. In
    // the sum above, each 0.005 becomes 0.01, giving 0.03, where adding first would give 0.015.
    EXPECT_EQ(SelfProduct("12.345", "3"), "37.05");
    // 999999999999.99 twice is 1999999999999.98, and 0.02 more makes 2000000000000.00, shown in
    // full with thirteen whole digits.
    EXPECT_EQ(SelfCostTotal("999999999999.99", "999999999999.99", "0.02"), "2000000000000.00")
        << "past the boxes the total shows so the check can refuse it";
}

}  // namespace
