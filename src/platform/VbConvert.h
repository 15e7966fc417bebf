#pragma once

#include <QString>
#include <optional>

namespace zcgl {

// Leading number of the text, as BASIC's Val: never fails, 0 when nothing numeric.
double Val(const QString& s);

// Strict text-to-number conversion (CDbl/CCur); nullopt where BASIC raises "type mismatch".
std::optional<double> ParseNumber(const QString& s);

// BASIC's CStr of a Double: at most 15 significant digits.
QString CStr(double d);
// The same characters written at `out`, which has room for CStrRoom; returns their end.
constexpr int CStrRoom = 32;
char* CStrChars(double d, char* out);

// Banker's rounding with a range check (CInt, CLng); nullopt where BASIC raises "overflow".
std::optional<qint64> CIntRound(double d, qint64 min, qint64 max);

// d rounded half away from zero to `decimals` places, as plain text.
QString DecimalText(double d, int decimals);

// DecimalText without its quick path for ordinary amounts; tests hold the two to one result.
QString DecimalTextByDigits(double d, int decimals);

// DecimalText with the whole part's digits grouped by threes: "-1,234,567.89".
QString GroupedDecimalText(double d, int decimals);

} // namespace zcgl
