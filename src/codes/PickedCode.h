#pragma once
#include <QString>

namespace zcgl {

// What the user chose in a picker or by a double click in a code list; empty when the
// user left without choosing.
extern QString PickedCode;
extern QString PickedName;

}  // namespace zcgl
