#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

#include "platform/Money.h"

namespace zcgl {

class Recordset;

// BASIC's Format for the program's patterns ("#,##0.00", "###0.00", "0000", "yyyy-mm-dd",
// "Short Date", the grid money pattern "#,##b.00" ...), amounts included.
QString Format(const QVariant& value, const QString& pattern = QString());
QString Format(Money amount, const QString& pattern = QString());

// A value's text as BASIC's CStr gives it: Null "", numbers with at most 15 significant
// digits, amounts without trailing zeros, dates "yyyy-mm-dd".
QString ValueText(const QVariant& value);

// A number with CStr's 15 significant digits, written out without an exponent:
// 1.425E-05 is "0.00001425", 1E+15 "1000000000000000".
QString PlainNumberText(double value);

// An amount exactly, as CStr shows a Currency: "12.5", "-3", "0", never an exponent.
QString MoneyText(Money amount);
// The same characters written at `out`, which has room for MoneyTextRoom; returns their end.
constexpr int MoneyTextRoom = 32;
char* MoneyTextChars(Money amount, char* out);
// An amount exactly at two decimals with thousands separators: "1,234,567.50".
QString GroupedMoneyText(Money amount);

// BASIC's Trim: blanks (" ") off both ends, nothing else.
QString TrimBlanks(const QString& text);

// "yyyy-mm-dd"; "" for an invalid date.
QString DateText(const QDate& date);
// The parts left-filled with "0" to 4, 2 and 2 characters; a part longer than that is the
// caller's error 5.
QString MakeDateText(int year, int month, int day);

// "" when the value is Null or reads as zero, else the value in the pattern.
QString FormatNonZero(const QVariant& value, const QString& pattern);
// The text in the pattern; "0" when the text is blank or the result reads as zero.
QString FormatNumText(const QString& text, const QString& pattern);
// "" when Null or zero; else the trimmed text, given a leading zero below 1 (".25" -> "0.25").
QString NumText(const QVariant& value);
// "" when Null, else the trimmed text.
QString NullText(const QVariant& value);
// The value as an amount: Null, "" and blanks give 0; a text that is no number is error 13.
Money CurOf(const QVariant& value);
// A field of the current row: as a number (0 for Null; a text that is no number is error
// 13) or as text ("" for Null).
double FieldNum(const Recordset& rs, const QString& field);
double ValueNum(const QVariant& value);   // the same of a value read
QString FieldText(const Recordset& rs, const QString& field);

// The first character as it is, then every later blank dropped; "" for "#Error".
QString StripLaterBlanks(const QString& text);
// Every "（*）" removed.
QString StripStarMark(const QString& text);

}  // namespace zcgl
