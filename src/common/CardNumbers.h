#pragma once
#include <QString>

namespace zcgl {

// The proposed asset number: the class code (numbering kind 1) or the department code
// (kind 2), trimmed, then a serial of CardNoLen digits one above the highest among the
// numbers of that prefix and length. Empty after telling the user when the serial no
// longer fits.
QString NextCardNo(const QString& classCode, const QString& deptCode);
// "NO.KPZ", the two-digit year, "-" and a serial of at least five digits one above the
// highest serial of that year.
QString NextCardCode();

}  // namespace zcgl
