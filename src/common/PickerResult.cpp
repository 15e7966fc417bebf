/*
 * Holds the one shared copy of a picker's result, which the next pick overwrites.
 */
#include "common/PickerResult.h"

namespace zcgl {

QString PickedCode;
QString PickedName;

}  // namespace zcgl
