#pragma once
#include <QString>

#include "platform/Money.h"

namespace zcgl {

// An amount in capital numerals for the total line of a bill, to the fen:
// 1004.5 -> "壹仟零肆元伍角", 100000001 -> "壹亿零壹元整". "" for zero; a negative amount
// begins with "负".
QString MoneyToChinese(Money amount);
// One group of up to four digits with its place words: "1004" -> "壹仟零肆", "0012" ->
// "零壹拾贰", "0000" -> "零". "" for an empty or longer text.
QString GroupToChinese(const QString& digits);
// The capital numeral of 0 to 9; "" for any other value.
QString DigitToChinese(int digit);

}  // namespace zcgl
