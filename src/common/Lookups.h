#pragma once
#include <QString>

namespace zcgl {

// Single rows of UnitInfo, found by the trimmed name or code; empty text when none.
QString UnitCodeOf(const QString& unitName);
QString UnitNameOf(const QString& unitCode);
// The unit exists and is one of the outside units ("其它单位").
bool UnitIsOther(const QString& unitName);
bool UnitExists(const QString& unitName);

// True only for an existing file (not a folder); blanks and a trailing separator are
// removed first.
bool FileExists(const QString& path);

// The accounting ledger of the same data file: the next voucher number of a type in a
// month (1 when it has none), and whether an account carries departments as a check item.
int NextVoucherNo(const QString& voucherType, const QString& month);
bool AccNeedsDept(const QString& accId);

}  // namespace zcgl
