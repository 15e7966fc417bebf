#pragma once
#include <QIcon>

namespace zcgl {

// The picture of a print command: the desktop's printer icon where its theme has one, else a
// printer of our own (Qt's standard pictures hold none).
QIcon PrinterIcon();

}  // namespace zcgl
