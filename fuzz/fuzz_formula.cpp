#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/DbError.h"

using namespace zcgl;

// Bytes 0-3 pick a change made once the formula is in place: bit 0 of byte 0 rows (else
// columns), bit 1 an insertion (else a deletion), byte 1 the first row or column, byte 2 the
// count, byte 3 the sheet (bit 0) and whether the second sheet is renamed first (bit 1).
// The rest is the formula, put into two cells of each of two sheets beside a few values; it
// is worked out before and after the change, its canonical text must read back as itself,
// and the workbook must save and reload the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const QString formula = QString::fromUtf8(reinterpret_cast<const char*>(data) + 4, qsizetype(size - 4));
    const auto parsed = CellFormula::Parse(formula);
    if (parsed->Valid()) {
        const auto again = CellFormula::Parse(parsed->Text());
        if (!again->Valid() || again->Text() != parsed->Text())
            fuzz::fail("the written formula reads back differently:",
                       (parsed->Text() + u'\n' + again->Text()).toUtf8());
    }

    CellWorkbook book;
    book.InsertSheet(1, QStringLiteral("表 2"));
    for (int s = 0; s < 2; ++s) {
        book.SetCellDouble(1, 1, s, 2);
        book.SetCellString(2, 1, s, QStringLiteral("3"));
        book.SetCellDouble(4, 5, s, -1.5);
        book.SetFormula(3, 3, s, formula);
        book.SetFormula(2, 4, s, formula);
    }
    fuzz::readCells(book, 8);
    if (data[3] & 2)
        book.SetSheetLabel(1, QStringLiteral("x'y"));
    const bool rows = data[0] & 1, insert = data[0] & 2;
    const int first = data[1], count = data[2], sheet = data[3] % 2;
    try {
        if (insert)
            rows ? book.InsertRow(first, count, sheet) : book.InsertCol(first, count, sheet);
        else
            rows ? book.DeleteRow(first, count, sheet) : book.DeleteCol(first, count, sheet);
    } catch (const DbError&) {
        // refused: the workbook stays as it was
    }
    fuzz::readCells(book, 8);
    fuzz::checkSavedFileReloads(book);
    return 0;
}
