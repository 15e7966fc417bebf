#pragma once
#include <QString>

namespace zcgl {

// The program's printer, as the print windows show and change it: its device name (empty
// when none is installed), orientation (1 portrait, 2 landscape) and paper-size code (the
// standard codes of PaperSizeTwips). Taken from the machine's default printer at first
// use; page setup and the printer dialog change it for the rest of the session.
struct SystemPrinterInfo {
    QString DeviceName;
    int Orientation = 1;
    int PaperSize = 9;
};

SystemPrinterInfo& SystemPrinter();

}  // namespace zcgl
