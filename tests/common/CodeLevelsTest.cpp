/*
 * Checks how a code's level and parent follow from its length, how region codes are ranked and
 * compared with the user's own unit, and how class rows are read. The structures and the own unit
 * code are globals that the tests set before calling. The class test works on rows it inserts into
 * the fixture's account set.
 */
#include <gtest/gtest.h>

#include "AccountSetFixture.h"
#include "common/CodeLevels.h"

using namespace zcgl;

namespace {

TEST(CodeLevels, LevelsAndParents)
{
    // The first number is the count of levels, the rest are the lengths each level adds. Class
    // codes thus have 3, 5, 7, 9, 11 or 13 characters, and GB codes 2, 3, 4 or 6; another length,
    // such as 1010 or 01110, gives level 0 and no parent.
    ClassCodeLens = {6, 3, 2, 2, 2, 2, 2};
    GbCodeLens = {4, 2, 1, 1, 2};
    const struct {
        // Function pointers let one table cover the class, GB and account codes.
        int (*level)(const QString&);
        QString (*parent)(const QString&);
        const char* code;
        int expectedLevel;
        const char* expectedParent;
    } cases[] = {
        {ClassCodeLevel, ClassParentCode, "101", 1, ""},
        {ClassCodeLevel, ClassParentCode, "10101", 2, "101"},
        {ClassCodeLevel, ClassParentCode, "1010101010101", 6, "10101010101"},
        {ClassCodeLevel, ClassParentCode, "101010101010101", 0, ""},
        {ClassCodeLevel, ClassParentCode, "1010", 0, ""},
        {ClassCodeLevel, ClassParentCode, "  10101", 2, "  1"},   // cut from the code as passed
        {ClassCodeLevel, ClassParentCode, "", 0, ""},
        {GbCodeLevel, GbParentCode, "01", 1, ""},
        {GbCodeLevel, GbParentCode, "011", 2, "01"},
        {GbCodeLevel, GbParentCode, "0111", 3, "011"},
        {GbCodeLevel, GbParentCode, "011101", 4, "0111"},
        {GbCodeLevel, GbParentCode, "01110", 0, ""},
        {AccCodeLevel, AccParentCode, "1001", 0, ""},
        {AccCodeLevel, AccParentCode, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.level(c.code), c.expectedLevel);
        EXPECT_EQ(c.parent(c.code), c.expectedParent);
    }
}

TEST(CodeLevels, UnitStructureAndOddStructures)
{
    UnitCodeLens = {2, 6, 3, 0, 0};
    EXPECT_EQ(UnitCodeLevel("110000"), 1);
    EXPECT_EQ(UnitCodeLevel("110000001"), 2);
    EXPECT_EQ(UnitParentCode("110000001"), "110000");

    // A level of length 0: the first matching total wins.
    const CodeLens<4> withEmptyLevel{3, 2, 0, 2, 0};
    // The running totals are 2, 2 and 4, so two characters match level 1 before level 2 is tried,
    // and four match level 3.
    EXPECT_EQ(CodeLevel("01", withEmptyLevel), 1);
    EXPECT_EQ(CodeLevel("0102", withEmptyLevel), 3);
    EXPECT_EQ(ParentCode("0102", withEmptyLevel), "01");

    // More levels claimed than the structure holds are read up to its capacity.
    const CodeLens<2> overfull{9, 1, 1};
    // Only the two lengths held are added up, to totals of 1 and 2, so three characters match no
    // level.
    EXPECT_EQ(CodeLevel("12", overfull), 2);
    EXPECT_EQ(CodeLevel("123", overfull), 0);
}

TEST(CodeLevels, Regions)
{
    // The first six characters decide: 110100001 ranks as 110100 does. A code shorter than that
    // falls to level 3, even when empty.
    const std::pair<const char*, int> levels[] = {
        {"000000", 0}, {"110000", 1}, {"110100", 2}, {"110101", 3}, {"110100001", 2}, {"1100", 3}, {"", 3},
    };
    for (const auto& [code, level] : levels)
        EXPECT_EQ(RegionLevel(code), level) << code;

    EXPECT_TRUE(IsMunicipality("500101001"));
    EXPECT_TRUE(IsMunicipality("110000"));
    EXPECT_TRUE(IsMunicipality("12"));
    EXPECT_TRUE(IsMunicipality("310000"));
    EXPECT_FALSE(IsMunicipality("510101001"));
    EXPECT_FALSE(IsMunicipality("1"));

    const struct {
        const char* own;
        const char* code;
        bool inside;
    } regions[] = {
        {"110000", "110101001", true},  {"110000", "120101001", false}, {"110000", "11010100", false},
        {"110000", " 110101001 ", true}, {"110100", "110101001", true},  {"110100", "110201001", false},
        {"110101", "110101001", false}, {"110101", "110102001", false}, {"", "110101001", false},
    };
    // The own unit's level sets how much must agree: two digits for 110000, four for 110100. A
    // third-level or empty own unit contains nothing, and a code must have nine characters once
    // trimmed, so 11010100 is outside.
    for (const auto& r : regions) {
        OwnUnitCode = r.own;
        EXPECT_EQ(InOwnRegion(r.code), r.inside) << r.own << " / " << r.code;
    }
    OwnUnitCode.clear();
}

using ClassInfo = test::AccountSetFixture;

TEST_F(ClassInfo, ReadsOneClassRow)
{
    // The flag is stored as -1 here and as 1 in the GB table; both must read as true.
    exec("INSERT INTO fix_code (code, name, unit, dec_method, salvage_ratio, sub_id_flag) "
         "VALUES ('101', '房屋', '平方米', '平均年限法', 5, -1), ('102', NULL, NULL, NULL, 0, 0), "
         "('103''x', '引号', '', '不计提折旧', 3, 0)");
    exec("INSERT INTO fix_gb_code (code, name, sub_id_flag) VALUES ('01', '土地', 1), ('011', NULL, 0)");

    bool sub = false;
    QString method = "?";
    double ratio = -1;
    EXPECT_EQ(GetClassInfo("101", sub, method, ratio), "房屋");
    EXPECT_TRUE(sub);
    EXPECT_EQ(method, "平均年限法");
    EXPECT_EQ(ratio, 5);

    EXPECT_EQ(GetClassInfo("102", sub, method, ratio), "") << "Null columns read as empty";
    EXPECT_FALSE(sub);
    EXPECT_EQ(method, "");
    EXPECT_EQ(ratio, 0);

    EXPECT_EQ(GetClassInfo("103'x", sub, method, ratio), "引号") << "the code travels as a value";

    for (const char* missing : {"   ", "", "999"}) {
        // Values that differ from the last row read and from empty defaults, so that a miss which
        // writes to its output arguments shows up.
        sub = true;
        method = "keep";
        ratio = 7;
        EXPECT_EQ(GetClassInfo(missing, sub, method, ratio), "") << missing;
        EXPECT_TRUE(sub);
        EXPECT_EQ(method, "keep");
        EXPECT_EQ(ratio, 7);
    }
    // The recordset is shared, so it must not stay open after the hits and misses above.
    EXPECT_FALSE(SharedRs2->isOpen());

    sub = false;
    EXPECT_EQ(GetGbInfo("01", sub), "土地");
    EXPECT_TRUE(sub);
    EXPECT_EQ(GetGbInfo("011", sub), "");
    EXPECT_FALSE(sub);
    // Stays true through both misses below, as GetGbInfo leaves the flag alone when it finds no
    // row.
    sub = true;
    EXPECT_EQ(GetGbInfo("02", sub), "");
    EXPECT_EQ(GetGbInfo(" ", sub), "");
    EXPECT_TRUE(sub);
    EXPECT_FALSE(SharedRs->isOpen());
}

}  // namespace
