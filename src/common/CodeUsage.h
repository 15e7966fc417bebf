#pragma once
#include <QString>
#include <QVariantList>
#include <vector>

namespace zcgl {

// Which code list a code belongs to.
enum class CodeKind { Class, Gb, Unit };

// A column of another table that holds codes of one kind. SQLite enforces no reference
// between the tables, so the editors ask CodeInUse before a code is deleted or re-coded;
// a subsystem that adds a table holding such codes adds its row to the list in
// CodeUsage.cpp (and an index on the column).
struct CodeReference {
    CodeKind kind;
    const char* table;
    const char* column;
};
const std::vector<CodeReference>& CodeReferences();

// True when a referencing row holds the code, or with `orBelow` also any code that begins
// with it (its sub-codes). Codes compare as the code tables' keys do, without regard to case.
bool CodeInUse(CodeKind kind, const QString& code, bool orBelow = false);

// "column begins with the prefix" for a WHERE clause, with its four parameters: a range
// the column's index can serve, made exact by substr (LIKE would take % and _ in a code
// as patterns). Compares without regard to case, as the code columns do.
QString PrefixCondition(const QString& column);
QVariantList PrefixParams(const QString& prefix);

}  // namespace zcgl
