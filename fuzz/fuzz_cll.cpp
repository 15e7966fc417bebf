#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"

using namespace zcgl;

// A .cll file loads or is refused; what loads is worked out, and what it saves reloads the
// same. The lean value reader never takes a file the workbook refuses, and reads the same
// values from what it takes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<CellValueSheet> values;
    const bool lean = ReadCellValues(input, &values, 0);
    // Read after a file that shares most of its lines, it reads as it does alone.
    CellLineMemo memo;
    std::vector<CellValueSheet> remembered;
    ReadCellValues(QByteArray(input).replace('1', '2'), &remembered, 0, &memo);
    if (ReadCellValues(input, &remembered, 0, &memo) != lean || remembered != values)
        fuzz::fail("the value reader reads differently after another file");
    CellWorkbook book;
    QString error;
    if (!book.FromCll(input, &error)) {
        if (lean)
            fuzz::fail("the value reader took a file the workbook refuses");
        return 0;
    }
    if (lean) {
        if (int(values.size()) != book.GetTotalSheets())
            fuzz::fail("sheet count differs");
        for (int k = 0; k < book.GetTotalSheets(); ++k)
            for (const CellValue& v : values[size_t(k)].cells) {
                if (v.formula)
                    continue;
                if (v.type != book.GetCellType(v.col, v.row, k) || v.Value() != book.GetCellDouble(v.col, v.row, k))
                    fuzz::fail("cell value differs");
                if (v.Shown() != (k == 0 ? book.GetCellString(v.col, v.row, k) : QString()))
                    fuzz::fail("shown text differs");
            }
    }
    fuzz::readCells(book, 40);
    fuzz::checkSavedFileReloads(book);
    return 0;
}
