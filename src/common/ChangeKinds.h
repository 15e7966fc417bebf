#pragma once
#include <QString>
#include <initializer_list>

namespace zcgl {

// The kinds of change row (fix_change.add_flag), each written in either case: addition
// 'a', decrease 'd', value change 'e', transfer between departments 'b', depreciation 'g'.
enum class ChangeKind { Addition, Decrease, ValueChange, Transfer, Depreciation };

// The kind's flag in lower case, as lower(add_flag) reads it.
char ChangeFlag(ChangeKind kind);

// The movements, every kind but depreciation.
inline constexpr std::initializer_list<ChangeKind> MovementKinds{ChangeKind::Addition, ChangeKind::Decrease,
                                                                 ChangeKind::ValueChange, ChangeKind::Transfer};

// `column IN ('a','A', ...)` for the kinds in the order given. The partial indexes on
// fix_change are written the same way (the movements, then depreciation alone), so a
// statement with this condition can use them.
QString ChangeKindSql(const QString& column, std::initializer_list<ChangeKind> kinds);
QString ChangeKindSql(const QString& column, ChangeKind kind);

}  // namespace zcgl
