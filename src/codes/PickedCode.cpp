#include "codes/PickedCode.h"

namespace zcgl {

QString PickedCode;
QString PickedName;

}  // namespace zcgl
