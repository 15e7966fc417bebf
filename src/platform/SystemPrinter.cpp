/*
 * Holds the session's printer and fills it from what Qt reports. SystemPrinter asks the machine
 * once, at first use, and then hands out the same object, so changes made through the reference
 * last for the session. FindSystemPrinter asks again only while the name is empty, and
 * DescribePrinter returns a separate description without touching the shared one.
 */
#include "platform/SystemPrinter.h"

#include <QPageLayout>
#include <QPrinterInfo>
#include <algorithm>

#include "platform/PrintSurface.h"

namespace zcgl {

namespace {

// The standard codes whose page size the printer offers.
std::vector<int> PaperCodesOf(const QPrinterInfo& printer)
{
    std::vector<int> codes;
    const QList<QPageSize> sizes = printer.supportedPageSizes();
    for (int code = 1; code <= 41; ++code) {
        const auto id = QPageSize::PageSizeId(QtPageSizeOfPaperCode(code));
        // Sizes are matched by their Qt id, not by their measurements.
        if (std::any_of(sizes.begin(), sizes.end(), [id](const QPageSize& s) { return s.id() == id; }))
            codes.push_back(code);
    }
    return codes;
}

SystemPrinterInfo Describe(const QPrinterInfo& found)
{
    SystemPrinterInfo info;
    // With no such printer the defaults stand: empty name, portrait, paper code 9 and an empty
    // paper list.
    if (found.isNull()) return info;
    info.DeviceName = found.printerName();
    info.PaperSize = PaperCodeOfPageSize(found.defaultPageSize().id());
    // No port on this platform: where the printer stands is the nearest thing.
    info.Port = found.location().isEmpty() ? QStringLiteral("本机") : found.location();
    info.Papers = PaperCodesOf(found);
    return info;
}

}  // namespace

bool SystemPrinterInfo::SupportsPaper(int code) const
{
    if (code < 1 || code > 41) return false;
    // An empty list accepts each code from 1 to 41, so a printer that reports no sizes is not
    // refused all paper.
    return Papers.empty() || std::find(Papers.begin(), Papers.end(), code) != Papers.end();
}

std::function<SystemPrinterInfo()> MachineDefaultPrinter = [] { return Describe(QPrinterInfo::defaultPrinter()); };

SystemPrinterInfo& SystemPrinter()
{
    // A replacement for MachineDefaultPrinter must be in place before the first call to be used
    // here.
    static SystemPrinterInfo printer = MachineDefaultPrinter();
    return printer;
}

bool FindSystemPrinter()
{
    SystemPrinterInfo& printer = SystemPrinter();
    if (printer.DeviceName.isEmpty()) {
        const SystemPrinterInfo found = MachineDefaultPrinter();
        // Fields are copied singly, since assigning the whole struct would reset the session's
        // orientation and paper size.
        printer.DeviceName = found.DeviceName;
        printer.Port = found.Port;
        printer.Papers = found.Papers;
    }
    return !printer.DeviceName.isEmpty();
}

SystemPrinterInfo DescribePrinter(const QString& deviceName)
{
    SystemPrinterInfo info = Describe(QPrinterInfo::printerInfo(deviceName));
    if (info.DeviceName.isEmpty()) info.DeviceName = deviceName;
    return info;
}

}  // namespace zcgl
