/*
 * Checks the spelling of amounts in Chinese financial numerals, first whole amounts through Money,
 * then the four-digit groups and single digits such a text is built from.
 */
#include <gtest/gtest.h>

#include "common/ChineseMoney.h"

using namespace zcgl;

TEST(ChineseMoney, MoneyToChinese)
{
    // Zeros inside an amount collapse to one 零, and 整 closes an amount without jiao and fen.
    // 105000 splits into 10 and 5000 and reads 壹拾万零伍仟元整, while the empty last group of 1010000
    // adds nothing. An amount that rounds to zero gives an empty text, without 负 even for -0.004.
    const std::pair<double, QString> cases[] = {
        {0, ""},
        {0.05, "伍分"},
        {0.5, "伍角"},
        {0.55, "伍角伍分"},
        {1, "壹元整"},
        {10, "壹拾元整"},
        {10.5, "壹拾元伍角"},
        {100.05, "壹佰元零伍分"},
        {1004.5, "壹仟零肆元伍角"},
        {1200, "壹仟贰佰元整"},
        {10010, "壹万零壹拾元整"},
        {100000, "壹拾万元整"},
        {100010, "壹拾万零壹拾元整"},
        {105000, "壹拾万零伍仟元整"},
        {1010000, "壹佰零壹万元整"},
        {20000000, "贰仟万元整"},
        {100000000, "壹亿元整"},
        {100000001, "壹亿零壹元整"},
        {1234567.89, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
        // beyond the table
        {100000010, "壹亿零壹拾元整"},
        {10000000000, "壹佰亿元整"},
        {123456789012.34, "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元叁角肆分"},
        {1000000000000, "壹万亿元整"},
        {1000000000005, "壹万亿零伍元整"},
        // to the nearest fen, halves away from zero
        {0.005, "壹分"},
        {1.995, "贰元整"},
        {0.004, ""},
        // a negative amount
        {-1004.5, "负壹仟零肆元伍角"},
        {-0.05, "负伍分"},
        {-0.004, ""},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(MoneyToChinese(Money::fromDouble(amount)), text) << std::fixed << amount;
}

TEST(ChineseMoney, GroupsAndDigits)
{
    // Leading zeros give a single 零, a character that is no digit adds nothing but keeps its
    // place, so 1a reads as ten, and more than four characters give an empty text.
    const std::pair<QString, QString> groups[] = {
        {"1004", "壹仟零肆"}, {"0012", "零壹拾贰"}, {"0000", "零"}, {"10", "壹拾"}, {"7", "柒"},
        {"0", "零"}, {"1a", "壹拾"}, {"12345", ""}, {"", ""},
    };
    for (const auto& [digits, text] : groups)
        EXPECT_EQ(GroupToChinese(digits), text) << qPrintable(digits);

    EXPECT_EQ(DigitToChinese(0), QStringLiteral("零"));
    EXPECT_EQ(DigitToChinese(9), QStringLiteral("玖"));
    EXPECT_EQ(DigitToChinese(10), QString());
    EXPECT_EQ(DigitToChinese(-1), QString());
}
