#pragma once
#include <QString>
#include <functional>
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
    // The user chose the orientation (page setup, printer dialog): layouts keep it.
    bool OrientationChosen = false;

    bool SupportsPaper(int code) const;
};

SystemPrinterInfo& SystemPrinter();

// The machine's default printer (a name-less one when it has none); tests put a machine
// of their own here.
extern std::function<SystemPrinterInfo()> MachineDefaultPrinter;

// True when the program has a printer. Without one it asks the machine again, so a
// printer installed while the program runs is found at the next print; the orientation
// and paper of the session stay.
bool FindSystemPrinter();

// What the machine says of a printer by name; a printer it does not know has the name only.
SystemPrinterInfo DescribePrinter(const QString& deviceName);

}  // namespace zcgl
