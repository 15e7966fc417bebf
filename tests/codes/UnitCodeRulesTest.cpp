/*
 * Checks the rules for unit codes and names, which work on plain values without a window or a
 * database. DeriveSubordinateRule turns the base code into a required prefix and suffix; that rule
 * travels in a UnitInput together with the typed fields and the rows of both tabs. CheckUnitInput
 * then returns the first failure as a message and the field to focus, or an empty message when the
 * input is accepted.
 */
#include <gtest/gtest.h>

#include "codes/UnitCodeRules.h"
#include "support/QtPrinters.h"

using namespace zcgl;

namespace {

// The two-digit parts of the base code decide the rule. 130000 fixes the first two digits and a
// closing 00, while 130100 fixes the first four digits and leaves the end open. 110000, 120000,
// 310000 and 500000 also end in 0000 but ask for no suffix, so their subordinates may use all four
// remaining digits.
TEST(UnitCodeRules, SubordinateRuleFollowsTheBaseCodesLevel)
{
    struct Case {
        const char* base;
        const char* prefix;
        const char* suffix;
    };
    const Case cases[] = {
        {"000000", "", "0000"},      {"110000", "11", ""},    {"120000", "12", ""},   {"310000", "31", ""},
        {"500000", "50", ""},        {"130000", "13", "00"},  {"130100", "1301", ""}, {"130102", "AAAA", "AAAA"},
        {"", "AAAA", "AAAA"},
    };
    for (const Case& c : cases) {
        const SubordinateCodeRule rule = DeriveSubordinateRule(QString::fromUtf8(c.base));
        EXPECT_EQ(rule.prefix, QString::fromUtf8(c.prefix)) << c.base;
        EXPECT_EQ(rule.suffix, QString::fromUtf8(c.suffix)) << c.base;
        // AAAA stands in both parts when the base code can have no subordinates, as with 130102 or
        // an empty code, and none() reports exactly that case.
        EXPECT_EQ(rule.none(), QString::fromUtf8(c.prefix) == "AAAA") << c.base;
    }
}

TEST(UnitCodeRules, AnsiLenCountsAChineseCharacterAsTwo)
{
    EXPECT_EQ(AnsiLen("abc"), 3);
    // Twenty characters at two each give 40; in the next line two Chinese characters and one
    // letter give 2 + 2 + 1 = 5.
    EXPECT_EQ(AnsiLen(QString(20, QChar(0x5DE5))), 40);
    EXPECT_EQ(AnsiLen(QStringLiteral("工会a")), 5);
}

// A subordinate unit's code on the subordinate tab, the own level's units on the other.
UnitInput subordinate(const QString& base, const QString& code)
{
    UnitInput in;
    in.code = code;
    in.name = QStringLiteral("新单位");
    in.subordinateTab = true;
    in.adding = true;
    in.baseCode = base;
    // The rule has to come from the same base code as the one stored above, or the two would
    // contradict each other.
    in.rule = DeriveSubordinateRule(base);
    in.other = {{base, QStringLiteral("本级工会"), true}};
    return in;
}

TEST(UnitCodeRules, SubordinateCodesAgainstEachKindOfBaseCode)
{
    struct Case {
        const char* base;
        const char* code;
        const char* message;   // empty: accepted
    };
    // Length is checked first, then the rule, then the ban on a closing 00 where the rule has no
    // suffix. For base 000000 the code 130100 ends in 0100 instead of 0000. For 110000 the code
    // 110100 has the right prefix but ends in 00. Base 130102 asks for the prefix AAAA, which no
    // code made of digits can meet.
    const Case cases[] = {
        {"000000", "130000", ""},
        {"000000", "130100", "单位编码后4位必须为：0000"},
        {"130000", "130500", ""},
        {"130000", "130502", "单位编码后2位必须为：00"},
        {"130000", "140500", "单位编码前2位必须为：13"},
        {"110000", "110105", ""},
        {"110000", "110100", "单位编码后两位不能为“00”"},
        {"500000", "510105", "单位编码前2位必须为：50"},
        {"130100", "130102", ""},
        {"130100", "130100", "单位编码后两位不能为“00”"},
        {"130100", "130202", "单位编码前4位必须为：1301"},
        {"130102", "130103", "单位编码前4位必须为：AAAA"},
        {"130100", "", "单位编码长度必须为6位。"},
        {"130100", "1301021", "单位编码长度必须为6位。"},
    };
    for (const Case& c : cases) {
        const UnitCheck check = CheckUnitInput(subordinate(QString::fromUtf8(c.base), QString::fromUtf8(c.code)));
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.base << " " << c.code;
        if (!check.ok())
            EXPECT_EQ(check.focus, UnitField::Code) << c.base << " " << c.code;
    }
}

// An own-level code has nine characters, the six of the base code and three more. Length is judged
// before the prefix, and the last three may be letters, as 130100abc shows.
TEST(UnitCodeRules, OwnLevelCodesAreTheBaseCodeAndASerial)
{
    UnitInput in;
    in.name = QStringLiteral("机关工会");
    in.adding = true;
    in.baseCode = QStringLiteral("130100");
    in.shown = {{QStringLiteral("130100"), QStringLiteral("市总工会"), true}};
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"130100001", ""},
        {"130100abc", ""},
        {"13010000", "单位编码长度必须为9位。"},
        {"", "单位编码长度必须为9位。"},
        {"130200001", "单位编码前6位为：130100，后三位为小号。"},
    };
    for (const auto& c : cases) {
        in.code = QString::fromUtf8(c.code);
        EXPECT_EQ(CheckUnitInput(in).message, QString::fromUtf8(c.message)) << c.code;
    }

    // Without a federation unit the base code is empty and every code is refused.
    in.baseCode.clear();
    in.code = QStringLiteral("130100001");
    // The code has nine characters and so passes the length check; the prefix check refuses it,
    // with a gap in the message where the base code would stand.
    EXPECT_EQ(CheckUnitInput(in).message, QStringLiteral("单位编码前6位为：，后三位为小号。"));
}

TEST(UnitCodeRules, TheFederationUnitKeepsTheBaseCode)
{
    UnitInput in;
    in.code = QStringLiteral("130100");
    in.name = QStringLiteral("市总工会（新名）");
    // Row 0 of the shown rows is the federation unit itself. Its code must equal the base code, so
    // six characters are right here where other own-level units need nine.
    in.editedRow = 0;
    in.baseCode = QStringLiteral("130100");
    in.shown = {{QStringLiteral("130100"), QStringLiteral("市总工会"), true},
                {QStringLiteral("130100001"), QStringLiteral("机关工会"), false}};
    EXPECT_TRUE(CheckUnitInput(in).ok());
    in.code = QStringLiteral("130200");
    EXPECT_EQ(CheckUnitInput(in).message, QStringLiteral("单位编码必须为:130100"));
}

TEST(UnitCodeRules, ChecksRunInOrderAndTheFirstFailureIsReported)
{
    UnitInput base;
    base.code = QStringLiteral("130100001");
    base.name = QStringLiteral("机关工会");
    base.manager = QStringLiteral("张三");
    // Indexes the shown rows: the edited unit is 130100001, and that row is left out when looking
    // for duplicates.
    base.editedRow = 1;
    base.baseCode = QStringLiteral("130100");
    base.shown = {{QStringLiteral("130100"), QStringLiteral("市总工会"), true},
                  {QStringLiteral("130100001"), QStringLiteral("机关工会"), false},
                  {QStringLiteral("130100002"), QStringLiteral("文化宫"), false}};
    base.other = {{QStringLiteral("130102"), QStringLiteral("区工会"), true}};

    struct Case {
        const char* what;
        std::function<void(UnitInput&)> change;
        const char* message;
        UnitField focus;
    };
    const Case cases[] = {
        {"unchanged unit skips its own row", [](UnitInput&) {}, "", UnitField::None},
        {"blank name", [](UnitInput& in) { in.name = "   "; }, "单位名称必须输入", UnitField::Name},
        {"quote in name before a bad code",
         [](UnitInput& in) {
             // Both fields are wrong, and the name is the one reported, so name checks come before
             // code checks.
             in.name = "机关'工会";
             in.code = "1";
         },
         "单位名称不得包括“'”，请用“‘”或“’”代替。", UnitField::Name},
        {"quote in manager", [](UnitInput& in) { in.manager = "张'三"; }, "会计主管不得包括“'”，请用“‘”或“’”代替。",
         UnitField::Manager},
        {"code of another row", [](UnitInput& in) { in.code = "130100002"; }, "单位编码已存在。", UnitField::Code},
        {"name of another row, trimmed", [](UnitInput& in) { in.name = " 文化宫 "; }, "单位名称已存在。",
         UnitField::Name},
        {"code and name of one row: code first",
         [](UnitInput& in) {
             // Both values belong to row 2, which shows that the code is compared before the name.
             in.code = "130100002";
             in.name = "文化宫";
         },
         "单位编码已存在。", UnitField::Code},
        {"name on the other tab", [](UnitInput& in) { in.name = "区工会"; }, "单位名称已存在。", UnitField::Name},
        {"code on the other tab is not compared", [](UnitInput& in) { in.code = "130102"; },
         "单位编码长度必须为9位。", UnitField::Code},
        {"a new unit meets every row",
         [](UnitInput& in) {
             // editedRow is still 1, but a new unit has no row of its own to skip. The code
             // 130100003 is free, so the clash is the unchanged name 机关工会 on row 1.
             in.adding = true;
             in.code = "130100003";
         },
         "单位名称已存在。", UnitField::Name},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so no change reaches the next case.
        UnitInput in = base;
        c.change(in);
        const UnitCheck check = CheckUnitInput(in);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(check.focus, c.focus) << c.what;
    }
}

}  // namespace
