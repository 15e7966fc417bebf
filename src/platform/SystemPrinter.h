#pragma once
#include <QString>
#include <vector>

namespace zcgl {

// The program's printer, as the print windows show and change it: its device name (empty
// when none is installed), orientation (1 portrait, 2 landscape) and paper-size code (the
// standard codes of PaperSizeTwips), the port it prints on and the paper codes it takes
// (empty: every standard code). Taken from the machine's default printer at first use;
// page setup and the printer dialog change it for the rest of the session, and tests set
// it to the printer they describe.
struct SystemPrinterInfo {
    QString DeviceName;
    int Orientation = 1;
    int PaperSize = 9;
    QString Port;
    std::vector<int> Papers;

    bool SupportsPaper(int code) const;
};

SystemPrinterInfo& SystemPrinter();

// What the machine says of a printer by name; a printer it does not know has the name only.
SystemPrinterInfo DescribePrinter(const QString& deviceName);

}  // namespace zcgl
