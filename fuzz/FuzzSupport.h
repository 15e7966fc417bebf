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

// Works out the values and texts of the cells near the top left of every sheet.
inline void readCells(const CellWorkbook& book)
{
    for (int s = 0; s < book.GetTotalSheets(); ++s)
        for (int r = 0; r < std::min(book.GetRows(s), 40); ++r)
            for (int c = 0; c < std::min(book.GetCols(s), 40); ++c) {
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
