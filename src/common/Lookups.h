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

}  // namespace zcgl
