#pragma once
#include <QString>

namespace zcgl {

// A fault of the program itself: the user reads that nothing was done and whom to tell; the
// detail is for whoever maintains the program.
QString ProgramFaultText(const QString& detail);

// What a workstation reads when another holds the data file's write lock past the wait.
extern const QString DataBusyText;

}  // namespace zcgl
