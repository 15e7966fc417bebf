/*
 * Tests the lookup that tells whether stored rows name a code, either exactly or as the start of a
 * longer code. The tests insert rows through the account set fixture and then ask CodeInUse about
 * codes that should or should not be found. The prefix condition is also given to SQLite's query
 * planner to see which index it picks.
 */
#include <gtest/gtest.h>

#include "AccountSetFixture.h"
#include "common/CodeUsage.h"
#include "shell/DataAccess.h"

using namespace zcgl;

namespace {

class CodeUsage : public test::AccountSetFixture {};

TEST_F(CodeUsage, FindsACodeOrItsSubCodesInTheReferencingTables)
{
    exec("INSERT INTO fix_card (card, code) VALUES ('K1', '10101'), ('K2', '1_2')");
    exec("INSERT INTO fix_code (code, name, gb_code) VALUES ('10101', '楼房', '0111')");
    // Without orBelow the whole code has to match, so 101 is not found although 10101 is stored.
    // The 1% case shows that wildcards are taken literally, since as a pattern it would match
    // 10101. Kinds do not mix: class code 10101 is no hit for Gb or Unit.
    const struct {
        CodeKind kind;
        const char* code;
        bool orBelow;
        bool used;
    } cases[] = {
        {CodeKind::Class, "10101", false, true}, {CodeKind::Class, "101", false, false},
        {CodeKind::Class, "101", true, true},    {CodeKind::Class, "102", true, false},
        {CodeKind::Class, "1_", true, true},     {CodeKind::Class, "1%", true, false},
        {CodeKind::Class, "10", true, true},     {CodeKind::Gb, "0111", false, true},
        {CodeKind::Gb, "01", true, true},        {CodeKind::Gb, "10101", false, false},
        {CodeKind::Unit, "10101", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.orBelow ? " and below" : ""));
        EXPECT_EQ(CodeInUse(c.kind, c.code, c.orBelow), c.used);
    }
}

TEST_F(CodeUsage, PrefixSearchUsesTheColumnsIndex)
{
    Recordset plan;
    plan.Open(DataConn, "EXPLAIN QUERY PLAN SELECT 1 FROM fix_card WHERE " + PrefixCondition("code"), PrefixParams("101"));
    QString detail;
    // SQLite returns one row for each step of the plan, so the details are joined before the
    // search.
    for (; !plan.Eof(); plan.MoveNext())
        detail += plan["detail"].toString() + ";";
    EXPECT_TRUE(detail.contains("INDEX fix_card_class")) << detail.toStdString();
}

// A class is in use wherever a row names it: cards, bill lines, self-made reports and the
// monthly balances.
TEST_F(CodeUsage, AClassNamedByAnyRowIsInUse)
{
    const char* rows[] = {
        "INSERT INTO BAddBInfo (BillCode, BillNo, AssetType) VALUES ('RK1', 1, '20101')",
        "INSERT INTO BConStruInfo (BillCode, BillNo, AssetType) VALUES ('JJ1', 1, '20101')",
        "INSERT INTO BSelfAssetIn (BillCode, AssetType) VALUES ('ZZ1', '20101')",
        "INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code) VALUES ('2007', '05', '01', '20101')",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        // Emptying the four tables leaves the new row as the only one of them that can name the
        // class; the row of the pass before would fail the first check.
        exec("DELETE FROM BAddBInfo");
        exec("DELETE FROM BConStruInfo");
        exec("DELETE FROM BSelfAssetIn");
        exec("DELETE FROM fix_month");
        EXPECT_FALSE(CodeInUse(CodeKind::Class, "20101"));
        exec(row);
        EXPECT_TRUE(CodeInUse(CodeKind::Class, "20101"));
        EXPECT_TRUE(CodeInUse(CodeKind::Class, "201", true));
        EXPECT_FALSE(CodeInUse(CodeKind::Class, "20102"));
    }
}

}  // namespace
