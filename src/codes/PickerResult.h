#pragma once
#include <QString>

namespace zcgl {

// What the last picker chose: the code (empty when the user left without choosing) and,
// for the class picker, the name.
extern QString PickedCode;
extern QString PickedName;

}  // namespace zcgl
