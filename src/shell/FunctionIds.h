#pragma once
#include <QStringList>

namespace zcgl {

// Every function id the main window's picture menu checks rights on.
const QStringList& AllFunctionIds();

}  // namespace zcgl
