/*
 * Checks that bills naming a department, class or way deleted since they were filled in are
 * refused whole, with a message naming the field and the code. Each case deletes one row as
 * another user, runs a bill's write through WriteBooks and expects Refused and an empty table. The
 * row is then put back and the same write has to succeed, which shows that the lost code was the
 * one obstacle.
 */
#include <gtest/gtest.h>

#include <functional>

#include "bills/AddBillData.h"
#include "bills/BillFixture.h"
#include "bills/ConsBillData.h"
#include "bills/DecBillData.h"
#include "common/BooksWrite.h"

using namespace zcgl;

namespace {

class ListsChangedElsewhere : public test::BillFixture {};

// Class 02 and the way 捐赠 are the two codes the cases delete from under this bill.
AddBill addBill()
{
    AddBill b;
    b.code = "RK200700001";
    b.date = "2007-05-10";
    AddBillLine l;
    l.gridRow = 1;
    l.assetType = "02";
    l.assetName = "车床";
    l.numb = "1";
    l.price = l.money = "10";
    l.source = "捐赠";
    b.lines << l;
    return b;
}

ConsBill consBill()
{
    ConsBill b;
    b.code = "JJRk200700001";
    b.deptId = "01";
    ConsBillLine l;
    l.gridRow = 2;
    // Code and name together, as a list shows them; the refusal names the code 02 alone.
    l.assetType = "02 设备";
    l.assetName = "礼堂";
    l.govtM = "100";
    b.lines << l;
    return b;
}

void decBill()
{
    DecBillHead h;
    h.code = "CK200700001";
    h.date = "2007-05-10";
    h.deptId = "01";
    h.type = "减少";
    // No lines are given, so the department in the head is the code put to the test.
    WriteDecBill({h, {}});
}

// A bill lists its departments, classes and ways as the window opens; another workstation
// deletes one before the save: the write refuses, naming the field and the code, and writes
// nothing of the bill.
TEST_F(ListsChangedElsewhere, ABillNamingACodeDeletedSinceItWasListedIsRefusedInWords)
{
    const struct {
        const char* deleted;
        std::function<void()> write;
        const char* table;
        QString told;
    } cases[] = {
        {"DELETE FROM fix_code WHERE code='02'", [] { WriteAddBill(addBill()); }, "BAddB",
         "第1条分录的类别“02”已不存在，请重新选择！"},
        {"DELETE FROM fix_chan_type WHERE chan_type='捐赠'", [] { WriteAddBill(addBill()); }, "BAddB",
         "第1条分录的来源“捐赠”已不存在，请重新选择！"},
        {"DELETE FROM dept_info WHERE dept_id='01'", [] { WriteConsBill(consBill()); }, "BConStru",
         "基建部门“01”已不存在，请重新选择！"},
        {"DELETE FROM fix_code WHERE code='02'", [] { WriteConsBill(consBill()); }, "BConStru",
         "第1条分录的资产类别“02”已不存在，请重新选择！"},
        {"DELETE FROM dept_info WHERE dept_id='01'", decBill, "BDelB", "使用部门“01”已不存在，请重新选择！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        asOtherUser([&] { exec(c.deleted); });
        // Earlier boxes are dropped so that last() can only be the one raised by this write.
        dialogs_.clear();
        dialogs_.answer(vbOK);
        EXPECT_EQ(WriteBooks(c.write), WriteResult::Refused);
        EXPECT_EQ(dialogs_.last().text, c.told);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(c.table)).toInt(), 0);
        // Back as the window listed them: the same bill is written.
        exec("INSERT OR IGNORE INTO fix_code (code, name, unit, sub_id_flag) VALUES ('02', '设备', '台', 0)");
        exec("INSERT OR IGNORE INTO fix_chan_type (code, chan_type, add_flag) VALUES ('2', '捐赠', 'a')");
        exec("INSERT OR IGNORE INTO dept_info (dept_id, dept_name) VALUES ('01', '办公室')");
        EXPECT_EQ(WriteBooks(c.write), WriteResult::Written);
        // Head and line tables are emptied, so the next case can write the same bill number and
        // again expect a count of 0.
        exec(QStringLiteral("DELETE FROM %1").arg(c.table));
        exec("DELETE FROM BAddBInfo");
        exec("DELETE FROM BConStruInfo");
    }
}

}  // namespace
