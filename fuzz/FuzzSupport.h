#pragma once
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/CellWorkbook.h"

namespace zcgl::fuzz {

[[noreturn]] inline void fail(const char* what, const QByteArray& detail = QByteArray())
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.constData());
    std::abort();
}

// Works out the values of the cells in the top left corner, `size` by `size`, of every sheet.
inline void readCells(const CellWorkbook& book, int size)
{
    for (int s = 0; s < book.GetTotalSheets(); ++s)
        for (int r = 0; r < std::min(book.GetRows(s), size); ++r)
            for (int c = 0; c < std::min(book.GetCols(s), size); ++c) {
                book.GetCellDouble(c, r, s);
                book.GetFormula(c, r, s);
                book.GetCellType(c, r, s);
            }
}

// What the workbook saves loads back and saves to the same bytes.
inline void checkSavedFileReloads(const CellWorkbook& book)
{
    const QByteArray saved = book.ToCll();
    CellWorkbook again;
    QString error;
    if (!again.FromCll(saved, &error))
        fail("the saved file is refused:", error.toUtf8() + '\n' + saved);
    const QByteArray resaved = again.ToCll();
    if (resaved != saved)
        fail("the saved file reads back differently:", saved + "\n---- saved again:\n" + resaved);
}

}  // namespace zcgl::fuzz
