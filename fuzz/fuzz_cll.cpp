#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"

using namespace zcgl;

// A .cll file loads or is refused; what loads is worked out, and what it saves reloads the
// same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    CellWorkbook book;
    QString error;
    if (!book.FromCll(input, &error))
        return 0;
    fuzz::readCells(book, 40);
    fuzz::checkSavedFileReloads(book);
    return 0;
}
