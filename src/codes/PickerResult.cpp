#include "codes/PickerResult.h"

namespace zcgl {

QString PickedCode;
QString PickedName;

}  // namespace zcgl
