#pragma once
#include <QString>
#include <QVariantList>
#include <vector>

namespace zcgl {

// Which code list a value belongs to. Change ways and usage states are stored by name,
// the others by code.
enum class CodeKind { Class, Gb, Unit, Dept, ChanType, UsedType, OtherUnit };

// A column of another table that holds values of one kind. SQLite enforces no reference
// between the tables, so the editors ask CodeInUse before a value is deleted or changed;
// a subsystem that adds a table holding such values adds its row to the list in
// CodeUsage.cpp (and an index on the column). Tables or columns a data file does not have
// yet are passed over, so one list serves every account set.
struct CodeReference {
    CodeKind kind;
    const char* table;
    const char* column;
};
const std::vector<CodeReference>& CodeReferences();

// True when a referencing row holds the value, or with `orBelow` also any code that begins
// with it (its sub-codes). Codes compare as the code tables' keys do, without regard to case.
bool CodeInUse(CodeKind kind, const QString& code, bool orBelow = false);

// "column begins with the prefix" for a WHERE clause, with its four parameters: a range
// the column's index can serve, made exact by substr (LIKE would take % and _ in a code
// as patterns). Compares without regard to case, as the code columns do.
QString PrefixCondition(const QString& column);
QVariantList PrefixParams(const QString& prefix);

}  // namespace zcgl
