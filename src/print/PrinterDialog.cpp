/*
 * Asks for a printer, paper and orientation through a replaceable chooser function. ShowPrinter
 * hands the current SystemPrinter to the active chooser and turns the answer into a stored
 * printer, a false or a DbError. Unless another chooser is installed, ScreenChooser runs Qt's
 * print dialog and converts between Qt page sizes and paper codes. The chooser is one static
 * shared by all PrinterDialog objects.
 */
#include "print/PrinterDialog.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/DbError.h"
#include "platform/ModalWindow.h"
#include "platform/PrintSurface.h"

namespace zcgl {

namespace {

int PaperCodeOf(QPageSize::PageSizeId id)
{
    // Searches the code-to-size mapping backwards; if several codes share a size, the lowest wins.
    for (int code = 1; code <= 41; ++code)
        if (QtPageSizeOfPaperCode(code) == id) return code;
    return 0;
}

std::optional<SystemPrinterInfo> ScreenChooser(const SystemPrinterInfo& current, int, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!current.DeviceName.isEmpty()) printer.setPrinterName(current.DeviceName);
    printer.setPageSize(QPageSize(QPageSize::PageSizeId(QtPageSizeOfPaperCode(current.PaperSize))));
    printer.setPageOrientation(current.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (ShowModal(&dialog) != QDialog::Accepted) return std::nullopt;
    // The description is built from the printer's name, then the paper and orientation picked in
    // the dialog replace its own.
    SystemPrinterInfo chosen = DescribePrinter(printer.printerName());
    chosen.PaperSize = PaperCodeOf(printer.pageLayout().pageSize().id());
    chosen.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    chosen.OrientationChosen = true;
    return chosen;
}

PrinterDialog::Chooser& ActiveChooser()
{
    static PrinterDialog::Chooser chooser = ScreenChooser;
    return chooser;
}

}  // namespace

PrinterDialog::Chooser PrinterDialog::SetChooser(Chooser chooser)
{
    Chooser previous = ActiveChooser();
    // Calling an empty std::function throws, so an empty argument installs the screen chooser
    // instead.
    ActiveChooser() = chooser ? std::move(chooser) : Chooser(ScreenChooser);
    return previous;
}

bool PrinterDialog::ShowPrinter(QWidget* parent)
{
    const std::optional<SystemPrinterInfo> chosen = ActiveChooser()(SystemPrinter(), Flags, parent);
    if (!chosen) {
        if (CancelError) throw DbError(CancelErrorNumber, QStringLiteral("取消被选定。"));
        return false;
    }
    if (PrinterDefault) SystemPrinter() = *chosen;
    return true;
}

}  // namespace zcgl
