#pragma once
#include <QString>

namespace zcgl {

// What the last picker handed back: the chosen row's code, and for the pickers that give
// it, its name. A picker empties PickedCode when it loads its list, so an empty code after
// the picker returns means nothing was chosen.
extern QString PickedCode;
extern QString PickedName;

}  // namespace zcgl
