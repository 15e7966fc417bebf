#pragma once
#include <QString>

namespace zcgl {

// One syslogs row per opening of a function window. The log never stops a window from
// opening: only a system database that cannot be reached at all ends the program.
// Returns the new row's own id, 0 when it could not be written.
int LogFunctionIn(const QString& funId, const QString& copyId, const QString& copyYear);
// Stamps the closing time; negative ids (windows that never logged) are skipped and
// every failure is ignored.
void LogFunctionOut(int logId);

}  // namespace zcgl
