/*
 * Checks the numbering of bills: the number proposed for a new bill, the next line number within a
 * bill, and the check of a number the user typed. A kind, "1" to "7", selects the prefix and the
 * table that is searched, and CheckCode also takes "0" for card numbers. The year in a number
 * comes from the session's CurYear. Proposals and line numbers raise DbError for what they cannot
 * handle, whereas CheckCode tells the user in a box and returns false.
 */
#include <gtest/gtest.h>

#include "BooksSetUp.h"
#include "AccountSetFixture.h"
#include "common/BillNumbers.h"

using namespace zcgl;

namespace {

// The bill tables belong to the bill windows; numbering needs only their numbers.
class BillNumbers : public test::AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // IF NOT EXISTS leaves alone the tables that the account schema already holds.
        for (const char* head : {"BAddB", "BConStru", "BSelfAssetIn", "BDelB", "BBpDbBm", "BBpPyPk", "BBpBfBs"})
            exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (BillCode TEXT NOT NULL PRIMARY KEY)").arg(head));
        // BSelfAssetIn gets no detail table, as kind 3 has no line numbers.
        for (const char* detail : {"BAddBInfo", "BConStruInfo", "BDelBInfo", "BBpDbBmInfo", "BBpPyPkInfo", "BBpBfBsInfo"})
            exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (BillCode TEXT NOT NULL, BillNo INTEGER NOT NULL, "
                                "PRIMARY KEY (BillCode, BillNo))")
                     .arg(detail));
    }
};

// The serial runs on across years: with RK200700123 stored, 2008 starts at RK200800124, not at
// 00001. It is padded to five digits but not cut to them, so 99999 is followed by 100000.
TEST_F(BillNumbers, ProposalsContinueFromTheHighestNumber)
{
    const struct {
        const char* kind;
        const char* table;
        const char* existing;   // numbers already stored, blank-separated
        const char* year;
        const char* proposal;
    } cases[] = {
        {"1", "BAddB", "", "2007", "RK200700001"},
        {"1", "BAddB", "RK200700123 RK200700007", "2008", "RK200800124"},
        {"1", "BAddB", "RK200799999", "2007", "RK2007100000"},
        {"2", "BConStru", "JJRk200700041", "2007", "JJRk200700042"},
        {"3", "BSelfAssetIn", "", "2007", "ZZRk200700001"},
        {"4", "BDelB", "CK200600010", "2007", "CK200700011"},
        {"5", "BBpDbBm", "", "2007", "DbBp200700001"},
        {"6", "BBpPyPk", "YkBp200700002", "2007", "YkBp200700003"},
        {"7", "BBpBfBs", "", "2007", "BFBp200700001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.existing);
        // Numbers from an earlier case would raise the highest serial, since kind 1 comes up three
        // times.
        exec(QStringLiteral("DELETE FROM %1").arg(c.table));
        // A table of the account schema keyed by unit as well needs one.
        const bool byUnit =
            scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('%1') WHERE name='BpUnit'").arg(c.table))
                .toInt() > 0;
        for (const QString& code : QString(c.existing).split(' ', Qt::SkipEmptyParts))
            exec(QString::fromLatin1(byUnit ? "INSERT INTO %1 (BpUnit, BillCode) VALUES ('110000', ?)"
                                       : "INSERT INTO %1 (BillCode) VALUES (?)")
                     .arg(c.table),
                 {code});
        CurYear = c.year;
        EXPECT_EQ(NextBillCode(c.kind), c.proposal);
    }
}

TEST_F(BillNumbers, ProposalFailsOnANonNumericSerialAndUnknownKinds)
{
    // The serial 000A1 cannot be counted up, so the proposal fails instead of skipping the row.
    exec("INSERT INTO BAddB (BillCode) VALUES ('RK2007000A1')");
    EXPECT_THROW(NextBillCode("1"), DbError);
    // 0 is a valid kind for CheckCode but has no proposal here.
    EXPECT_THROW(NextBillCode("0"), DbError);
    EXPECT_THROW(NextBillCode("8"), DbError);
    EXPECT_THROW(CheckCode("x", "RK200700001"), DbError);
}

TEST_F(BillNumbers, NextLineNumberOfABill)
{
    EXPECT_EQ(NextBillLineNo("2", "JJRk200700001"), 1);
    {
        // exec() holds a BooksSetUp for its own statement only; the prepared statement runs
        // without exec(), so the block holds one until its end.
        const BooksSetUp setUp;
        auto st = DataConn->Prepare("INSERT INTO BConStruInfo (BillCode, BillNo) VALUES (?, ?)");
        for (int n = 1; n <= 4; ++n)
            st.execute({"JJRk200700001", n});
        st.execute({"JJRk200700002", 9});
    }
    EXPECT_EQ(NextBillLineNo("2", "JJRk200700001"), 5);
    // The text is matched whole as a bill number, and no bill has it, so numbering starts at 1.
    EXPECT_EQ(NextBillLineNo("2", "JJRk200700001' OR '1'='1"), 1);
    EXPECT_EQ(NextBillLineNo("1", "JJRk200700001"), 1) << "each kind reads its own detail table";
    EXPECT_THROW(NextBillLineNo("3", "ZZRk200700001"), DbError);
}

TEST_F(BillNumbers, CheckCodeRefusesWithTheFirstFailingRule)
{
    exec("INSERT INTO BAddB (BillCode) VALUES ('RK200700005')");
    // Kind 0 is checked against CardCode in fix_card, not against a bill table.
    exec("INSERT INTO fix_card (card, CardCode) VALUES ('0000000001', 'NO.KPZ07-00002')");
    const struct {
        const char* kind;
        const char* code;
        const char* message;   // empty: accepted
    } cases[] = {
        {"1", "RK200700001", ""},
        {"1", "rk200700001", "编号必须以RK开始！"},
        {"1", "RK200600001", "编号从第3位必须是2007(当前年)！"},
        {"1", "RK20070001", "编号长度必须是11位！"},
        {"1", "RK2007000001", "编号长度必须是11位！"},
        {"1", "RK2007000A1", "编号最后5位序列号必须是数字！"},
        {"1", "RK20079.999", "编号最后5位序列号必须是数字！"},
        {"1", "RK2007-0001", "编号最后5位序列号必须是数字！"},
        {"1", "RK20071,234", "编号最后5位序列号必须是数字！"},
        {"1", "RK200700005", "该编号已经存在,请改成其他编号！"},
        {"1", "RK2007", "编号长度必须是11位！"},
        {"2", "JJRK200700001", "编号必须以JJRk开始！"},
        {"2", "JJRk200700001", ""},
        {"2", "JJRk200800001", "编号从第5位必须是2007(当前年)！"},
        {"3", "ZZRk200700005", ""},   // another kind's number: each checks its own table
        {"7", "BFBp200700001", ""},
        {"7", "BFBp20070000", "编号长度必须是13位！"},
        {"0", "NO.KPZ07-00001", ""},
        {"0", "NO.KPZ2007-00001", "编号从第7位必须是07(当前年)-xxxxx！"},
        {"0", "NO.KPZ07/00001", "编号从第7位必须是07(当前年)-xxxxx！"},
        {"0", "NO.KPZ07-0001", "编号长度必须是14位！"},
        {"0", "NO.KPZ07-0A001", "编号最后5位序列号必须是数字！"},
        {"0", "NO.KPZ07-00002", "该编号已经存在,请改成其他编号！"},
        {"0", "KPZ07-00001", "编号必须以NO.KPZ开始！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.code);
        const bool refused = *c.message != 0;
        // The box opens inside CheckCode, so its answer has to be queued before the call.
        if (refused)
            dialogs_.answer(vbOK);
        EXPECT_EQ(CheckCode(c.kind, c.code), !refused);
        if (refused) {
            EXPECT_EQ(dialogs_.last().text, c.message);
            EXPECT_EQ(dialogs_.last().title, "错误提示");
            EXPECT_EQ(dialogs_.last().icon, vbExclamation);
            EXPECT_EQ(dialogs_.last().buttons, vbOKOnly);
        }
        // Emptied so that last() cannot return the box of an earlier case.
        dialogs_.clear();
    }
}

}  // namespace
