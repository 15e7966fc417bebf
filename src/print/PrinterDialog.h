#pragma once
#include <functional>
#include <optional>

#include "platform/SystemPrinter.h"

class QWidget;

namespace zcgl {

// The printer dialog of the print windows: printer, paper and orientation. With
// PrinterDefault the choice becomes the program's printer (SystemPrinter); a paper the
// engine has no code for comes back as code 0. A cancel with CancelError set throws
// DbError(CancelErrorNumber); without it a cancel changes nothing.
class PrinterDialog {
public:
    static constexpr int CancelErrorNumber = 32755;

    bool CancelError = false;
    int Flags = 0;
    bool PrinterDefault = true;

    // Shows the dialog; true when the user chose a printer.
    bool ShowPrinter(QWidget* parent = nullptr);

    // The dialog itself: given the current printer and the flags, the chosen printer or
    // nullopt for a cancel. Tests install their own; an empty one restores the screen's.
    using Chooser = std::function<std::optional<SystemPrinterInfo>(const SystemPrinterInfo& current, int flags, QWidget* parent)>;
    static Chooser SetChooser(Chooser chooser);
};

}  // namespace zcgl
