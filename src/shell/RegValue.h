#pragma once
#include <QString>

namespace zcgl {

enum class RegRoot { LocalMachine };

// True when the value was read; `out` then holds it (strings up to their first NUL,
// numbers as decimal text, other kinds as ""). Every failure is false and leaves `out`
// alone, so the caller's default applies. Values longer than 1023 characters count as
// not found, as the reader's buffer holds no more.
bool GetRegValue(RegRoot root, const QString& keyPath, const QString& valueName, QString& out);
// Raises error 5 for a non-zero result code of a registry call.
void RegCheck(int resultCode);
// False for a path that begins or ends with "\" or holds "\\"; true otherwise, also for "".
bool IsValidKeyPath(const QString& keyPath);

inline constexpr int RegValueMaxChars = 1023;

}  // namespace zcgl
