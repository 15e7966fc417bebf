#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/DbError.h"

using namespace zcgl;

namespace {

// Labels a user may give a sheet that a formula can only name quoted.
const QStringList hostileLabels{QStringLiteral("O'x 表"), QStringLiteral("a:b"), QStringLiteral("1x"),
                                QStringLiteral("x!y"), QStringLiteral(" "), QStringLiteral("''"),
                                QStringLiteral("表1")};

void checkReadsBack(const CellFormula& f, const char* what)
{
    const auto again = CellFormula::Parse(f.Text());
    if (!again->Valid() || again->Text() != f.Text())
        fuzz::fail(what, (f.Text() + u'\n' + again->Text()).toUtf8());
}

}  // namespace

// Bytes 0-3 pick a change made once the formula is in place: bit 0 of byte 0 rows (else
// columns), bit 1 an insertion (else a deletion), byte 1 the first row or column, byte 2 the
// count, byte 3 the sheet (bit 0) and whether the second sheet is renamed first (bit 1).
// The rest is the formula, put into two cells of each of two sheets beside a few values; it
// is worked out before and after the change, its canonical text must read back as itself
// (also after any sheet it names is renamed to a label that needs quoting), and the workbook
// must save and reload the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const QString formula = QString::fromUtf8(reinterpret_cast<const char*>(data) + 4, qsizetype(size - 4));
    const auto parsed = CellFormula::Parse(formula);
    if (parsed->Valid()) {
        checkReadsBack(*parsed, "the written formula reads back differently:");
        QStringList named;
        parsed->ForEachReference([&](const QString* sheet, const CellFormula::Area&) {
            if (sheet && !named.contains(*sheet) && named.size() < 4)
                named << *sheet;
        });
        for (const QString& from : std::as_const(named))
            for (const QString& to : hostileLabels)
                if (const auto renamed = parsed->Relabelled(from, to))
                    checkReadsBack(*renamed, "a renamed sheet's formula reads back differently:");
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
    if (data[3] & 2) {
        // Every formula that read before a rename reads after it, spans of sheets too.
        book.SetSheetLabel(0, hostileLabels[data[1] % hostileLabels.size()]);
        book.SetSheetLabel(1, QStringLiteral("x'y"));
        for (int s = 0; s < 2; ++s)
            for (const auto& [col, row] : {std::pair{3, 3}, std::pair{2, 4}})
                if (parsed->Valid() && !CellFormula::Parse(book.GetFormula(col, row, s))->Valid())
                    fuzz::fail("a formula no longer reads after its sheets were renamed:",
                               (formula + u'\n' + book.GetFormula(col, row, s)).toUtf8());
    }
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
