/*
 * Sends a laid-out report to a surface, for printing or for preview. Both drivers check the grid,
 * run the layout, open the document and call PrnPrintPage once per row page. Layout has to come
 * first because LastRowPage works from the page and band counts. PrnAbort is the shared stop
 * signal: the page loops test it after each page, discard the document and clear it.
 */
#include <QApplication>
#include <QProgressBar>
#include <cmath>

#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/PrintSurface.h"
#include "platform/SystemPrinter.h"
#include "platform/VbConvert.h"
#include "print/PrnEngine.h"

namespace zcgl {

namespace {

bool HasContent(DataTable* grid)
{
    if (grid->Rows() > 0) return true;
    MsgBox(QStringLiteral("无打印内容！"), vbOKCancel + vbInformation, QStringLiteral("信息"));
    return false;
}

// A page with no room for a row or a column would print garbage: say so instead.
bool LaidOut(DataTable* grid, PrintSurface& surface)
{
    if (PrnLayoutPages(grid, surface)) return true;
    MsgBox(PrnLayoutFault, vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
    return false;
}

// The page count covers all bands, so 12 pages in 3 bands are 4 row pages and the last index is 3.
// Without bands the division is skipped.
int LastRowPage() { return PrnBandCount > 0 ? PrnPageCount / PrnBandCount - 1 : 0; }

}  // namespace

bool PrnHasPrinter()
{
    if (FindSystemPrinter()) return true;
    MsgBox(QStringLiteral("未安装打印机！"), vbOKOnly + vbCritical, QStringLiteral("错误"));
    return false;
}

bool PrnPrintReport(DataTable* grid, PrintSurface& surface)
{
    if (!HasContent(grid) || !LaidOut(grid, surface)) return false;
    if (PrnPageSetup[0] != 100) {
        surface.SetZoom(int(PrnPageSetup[0]));
        surface.SetPrintScale(int(PrnPageSetup[0]));
    }
    surface.StartDoc();
    if (!surface.Printing()) return false;   // the surface has reported why
    const int last = LastRowPage();
    if (last <= 0) {
        PrnPrintPage(grid, surface, 0);
    } else {
        for (int i = 0; i <= last; ++i) {
            PrnPrintPage(grid, surface, i);
            if (PrnAbort) {
                surface.KillDoc();
                QApplication::restoreOverrideCursor();
                PrnAbort = false;
                return false;
            }
        }
    }
    surface.EndDoc();
    // An abort inside the loop has already returned, so this test serves the single-page path and
    // whatever EndDoc leaves in the flag.
    return !PrnAbort;
}

void PrnPreviewReport(DataTable* grid, PrintSurface& surface, QProgressBar* progress)
{
    if (!HasContent(grid) || !LaidOut(grid, surface)) {
        // There is no return value, so the flag tells the caller that no preview was made.
        PrnAbort = true;
        return;
    }
    surface.StartDoc();
    const int last = LastRowPage();
    if (last <= 0) {
        PrnPrintPage(grid, surface, 0);
        surface.EndDoc();
        return;
    }
    if (progress) {
        progress->setVisible(true);
        progress->setRange(0, last);
    }
    for (int i = 0; i <= last; ++i) {
        if (progress) {
            progress->setValue(i);
            // Lets the progress bar repaint, while holding back clicks and keys that could start
            // another action in mid-report.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        PrnPrintPage(grid, surface, i);
        if (PrnAbort) {
            surface.KillDoc();
            QApplication::restoreOverrideCursor();
            PrnAbort = false;
            if (progress) {
                progress->setVisible(false);
                progress->setValue(0);
            }
            return;
        }
    }
    if (progress) {
        progress->setVisible(false);
        progress->setValue(0);
    }
    surface.EndDoc();
}

void PrnGetPageRange()
{
    // Without an installed source the default choice has pages off, which selects the whole
    // report.
    const PrnRangeChoice choice = PrnRangeSource ? PrnRangeSource() : PrnRangeChoice{};
    if (choice.pages) {
        // Page n prints when n is not below the typed first page.
        PrnFromPage = int(std::ceil(Val(choice.from)));
        // The last page is rounded to the nearest number, halves to even in the default rounding
        // mode: 2.5 gives 2 and 3.5 gives 4. The first page is rounded up, so 2.5 gives 3.
        PrnToPage = int(std::nearbyint(Val(choice.to)));
    } else {
        PrnFromPage = 1;
        PrnToPage = PrnPageCount;
    }
}

}  // namespace zcgl
