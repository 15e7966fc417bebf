#pragma once
#include <QHash>
#include <QString>

#include "common/CodeUsage.h"
#include "platform/KeyFold.h"

namespace zcgl {

// Codes are stored as their list spells them, whatever case they were typed or received
// in: the data file finds "b1" under "B1", but a report that keys by the stored text would
// not. For the class, department, change-way and usage lists.

// One list read once, for a writer that stores many rows.
class ListSpelling {
public:
    explicit ListSpelling(CodeKind kind);
    // The list's own spelling of `code`, or `code` as given when the list does not hold it.
    QString operator()(const QString& code) const;
    bool Holds(const QString& code) const { return byFold_.contains(FoldKey(code)); }
    // Inside a write, for a code a window took from the list: its spelling, or a refusal
    // (ListedCodeGone) when the list no longer holds it. An empty code passes as it is.
    QString Listed(const QString& code, const QString& what) const;

private:
    QHash<QString, QString> byFold_;
};

// The same for a single code, by one look-up.
QString ListSpellingOf(CodeKind kind, const QString& code);
QString ListedSpelling(CodeKind kind, const QString& code, const QString& what);

// A window lists codes at its opening; another workstation may delete one before the window
// saves. Its write refuses then, naming the field (`what`) and the code:
// "使用部门“03”已不存在，请重新选择！", a WriteRefusal.
[[noreturn]] void ListedCodeGone(const QString& what, const QString& code);

// An SQL expression giving the list's spelling of `expr`, or `expr` when the list lacks it,
// for writers that copy codes set-based.
QString ListSpellingSql(CodeKind kind, const QString& expr);

}  // namespace zcgl
