#pragma once
#include <QList>
#include <QString>

namespace zcgl {

// A column of the data file that names a row of a code list.
struct CodeReference {
    const char* table;
    const char* column;
};

// True when a row of any of the referencing columns holds the value. Tables and columns
// that the data file does not have (yet) are passed over, so one list of references
// serves every account set.
bool ValueReferenced(const QList<CodeReference>& references, const QString& value);

// The code lists' own checks, by the value the other tables store: departments by code
// (cards, change rows, bills, monthly balances), change ways and usage states by name,
// outside units by code (the approval bills).
bool DeptInUse(const QString& deptId);
bool ChanTypeInUse(const QString& name);
bool UsedTypeInUse(const QString& name);
bool OtherUnitInUse(const QString& unitCode);

}  // namespace zcgl
