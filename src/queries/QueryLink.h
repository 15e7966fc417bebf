#pragma once
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace zcgl {

// The condition builder's model: a field catalogue per bill key, six condition lines with
// brackets and connectives, and the one WHERE condition made of them.

struct QueryField {
    QString TableName, colname1, colname, coltype, codeTname, codeTwhe;
};

// The kind of a column type chooses its comparison list; None keeps whatever list the
// line held.
enum class FieldKind { Text, Number, YesNo, None };
FieldKind KindOfType(const QString& coltype);

struct ComparisonItem {
    QString caption, op;
};
const QList<ComparisonItem>& ComparisonsOf(FieldKind kind);
bool IsNullTest(const QString& caption);

struct ConnectiveItem {
    QString caption, word;
};
const std::array<ConnectiveItem, 2>& Connectives();   // "且" " and ", "或" " or "

// The items of the bracket lists of lines 0-5 and of the closing list (index 6).
const QStringList& BracketItems(int list);

struct ValueItem {
    QString text, code;
};

// The catalogue rows of a bill key in their stored order.
std::vector<QueryField> LoadFieldCatalogue(const QString& bill);
// "全部" (no code), then (name, code) of every row of a code statement; reading stops at
// the first failure or Null, keeping what was read.
std::vector<ValueItem> LoadCodeList(const QString& select);

// The check of a typed value. `rewritten` is what the value box must show afterwards
// (whole numbers); `clearBox` empties it.
struct ValueCheck {
    bool ok = true;
    QString value;            // the value to write into the condition
    std::optional<QString> rewritten;
    QString message, title;
    bool clearBox = false;
};
ValueCheck ValidateLineValue(const QString& coltype, const QString& typed);

// One condition line as the dialog holds it.
struct QueryLine {
    int connective = -1;                        // Connectives() index, -1 none
    QString bracket;                            // the bracket list's text
    std::optional<QueryField> field;            // none while no field is chosen
    std::optional<ComparisonItem> comparison;   // none while the comparison list is empty
    bool usesList = false;                      // the value list is shown, not the text box
    std::vector<ValueItem> values;              // the value list's entries
    int valueIndex = -1;
    QString typed;                              // the text box
};

bool IsLineFilled(const QueryLine& line);
// The line's head: bracket and connective (line 0 has no connective).
QString LineHead(int index, const QueryLine& line);
// A line standing on "全部": the column in (or not in) every code of its list.
QString GenSqlAll(int index, const QueryLine& line);

struct LineText {
    bool ok = true;
    QString text;
    ValueCheck check;   // the failed check, or the rewrite of a passed one
};
LineText BuildLineCondition(int index, const QueryLine& line);

bool CheckParentheses(const QString& text);

struct QueryLinkResult {
    enum Outcome { Built, NoLine, ValueFault, Brackets, NoComparison, EmptyLine } outcome = Built;
    QString text;
    int faultLine = -1;
    ValueCheck check;                                    // for ValueFault
    std::vector<std::pair<int, QString>> rewrites;       // value boxes to show rewritten
};
// OK of the builder: the filled lines up to the last one, the bracket list after it
// (closing is the list below line 5), wrapped in brackets when any line says "或".
QueryLinkResult BuildQueryLink(const std::array<QueryLine, 6>& lines, const QString& closing);

}  // namespace zcgl
