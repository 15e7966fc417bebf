#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/AmountEntry.h"

using namespace zcgl;

// Any text typed or pasted into an amount box: what is kept has at most 2 decimals, stays
// below the box's limit, and reads back as itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const qint64 limit : {Money::EntryLimit, LineLimit}) {
        const EnteredAmount read = ReadEntry(text, limit);
        if (!read)
            continue;
        const Money kept = *read;
        if (kept.units() % 100 != 0 || ReachesLimit(kept, limit))
            std::abort();
        const EnteredAmount again = ReadEntry(kept.toText(2), limit);
        if (!again || *again != kept)
            std::abort();
    }
    (void)EntryTotal({text, text}, LineLimit);
    (void)EntryProduct(text, text, LineLimit);
    return 0;
}
