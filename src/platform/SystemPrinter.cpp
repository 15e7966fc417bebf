#include "platform/SystemPrinter.h"

#include <QPageLayout>
#include <QPrinterInfo>

#include "platform/PrintSurface.h"

namespace zcgl {

SystemPrinterInfo& SystemPrinter()
{
    static SystemPrinterInfo printer = [] {
        SystemPrinterInfo info;
        const QPrinterInfo found = QPrinterInfo::defaultPrinter();
        if (!found.isNull()) {
            info.DeviceName = found.printerName();
            info.PaperSize = PaperCodeOfPageSize(found.defaultPageSize().id());
        }
        return info;
    }();
    return printer;
}

}  // namespace zcgl
