#pragma once
#include <gtest/gtest.h>
#include <memory>

#include "platform/DataTable.h"
#include "platform/FixedMetricSurface.h"
#include "platform/SystemPrinter.h"
#include "print/PrnEngine.h"
#include "support/TestDataFolder.h"

namespace zcgl::test {

// The engine state as the program starts with it.
inline void ResetPrintEngine()
{
    PrnGrid = nullptr;
    PrnReportName.clear();
    PrnHeadLeft.clear();
    PrnHeadCenter.clear();
    PrnHeadRight.clear();
    PrnColumns.clear();
    PrnTitleGroups.clear();
    PrnHasTitleGroups = false;
    PrnColCount = 0;
    PrnColWidths.clear();
    PrnColPrinted.clear();
    PrnItems.clear();
    PrnTitleColCount = 0;
    PrnFormatRs.Close();
    PrnPageSetup = {100, 2.5, 2.5, 2, 2, 1.5, 1.5};
    PrnCentre = {false, false};
    PrnTitleTexts = {};
    PrnPageHeadParts = {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")};
    PrnPageFootParts = PrnPageHeadParts;
    PrnHeadFootFonts = {PrnFontSet{QStringLiteral("宋体"), 9}, PrnFontSet{QStringLiteral("宋体"), 9}};
    PrnFonts = {};
    for (PrnFontSet& f : PrnFonts) f = PrnFontSet{QStringLiteral("宋体"), 12};
    PrnRowHeightCm = PrnHeadHeightCm = 0;
    PrnRowHeight = PrnHeadHeight = PrnHeadReserve = PrnTitleHeight = 0;
    PrnGridRows = 0;
    PrnBandCount = 1;
    PrnBandStart.clear();
    PrnBandLeft.clear();
    PrnBandRight.clear();
    PrnPageTop = {};
    PrnRowsPerPage = PrnPageCount = 0;
    PrnFromPage = 1;
    PrnToPage = 0;
    PrnAbort = false;
    PrnZoom = 0;
    PrnSetupOnly = PrnScaleEnabled = PrnWindowLoading = false;
    PrnLayoutFault.clear();
    PrnRangeSource = nullptr;
}

// A grid of texts "r,c" with the given column widths (twips).
inline std::unique_ptr<DataTable> MakeGrid(const std::vector<int>& widths, int rows)
{
    auto grid = std::make_unique<DataTable>();
    const int cols = int(widths.size());
    grid->setCols(cols);
    for (int c = 0; c < cols; ++c) {
        grid->setHeading(c, QStringLiteral("列%1").arg(c));
        grid->setColWidth(c, widths[size_t(c)]);
    }
    for (int r = 0; r < rows; ++r) {
        QStringList values;
        for (int c = 0; c < cols; ++c) values << QStringLiteral("%1,%2").arg(r).arg(c);
        grid->AddRow(values);
    }
    return grid;
}

// Engine state of a report on a grid, every column printed at the widths given (else the
// grid's), a column list of the grid's unless one is built already, the fixture's fonts
// and heights: title lines 300 high each (15 points), heading font 12 points, rows 300,
// heading 600, no title columns, not centred, A4 portrait, margins 2.5 / 2.5 / 2 / 2 cm.
inline void UseGrid(DataTable* grid, const std::vector<int>& widths = {})
{
    PrnGrid = grid;
    if (PrnColumns.empty())
        PrnLoadGridColumns();
    else
        PrnColCount = grid->Cols();
    PrnColWidths.assign(size_t(PrnColCount) + 1, 0);
    for (int c = 0; c < PrnColCount; ++c)
        PrnColWidths[size_t(c)] = c < int(widths.size()) ? widths[size_t(c)] : grid->ColWidth(c);
    PrnColPrinted.assign(size_t(PrnColCount) + 1, true);
    PrnColPrinted[size_t(PrnColCount)] = false;
    for (int t = 0; t < 3; ++t) PrnFonts[size_t(t)].size = 15;
    PrnFonts[3].size = 12;
    PrnFonts[4].size = 12;
    PrnRowHeight = 300;
    PrnHeadReserve = 600;
    PrnHeadHeight = 600;
    PrnGridRows = grid->Rows();
}

// The test printer and a fresh engine state for as long as a test runs. Its pages lie as
// the user chose them (portrait A4), so wide tables go in bands.
class PrintEngineScope {
public:
    PrintEngineScope() : saved_(SystemPrinter())
    {
        SystemPrinter() = SystemPrinterInfo{QStringLiteral("测试打印机"), 1, 9};
        SystemPrinter().OrientationChosen = true;
        ResetPrintEngine();
    }
    ~PrintEngineScope()
    {
        ResetPrintEngine();
        SystemPrinter() = saved_;
    }

private:
    SystemPrinterInfo saved_;
};

class PrintEngineTest : public ::testing::Test {
protected:
    PrintEngineScope engine_;
    FixedMetricSurface surface_;
};

class PrintFormatTest : public TestDataFolder {
protected:
    PrintEngineScope engine_;
    FixedMetricSurface surface_;
};

}  // namespace zcgl::test
