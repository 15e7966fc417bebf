#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "exchange/InoutText.h"

using namespace zcgl;

// Any bytes are read as a table transfer file: a file read whole has, in every block, one
// value a field in every row and rows on the lines they came from, in order; a refused one
// keeps no block and names its line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InoutFile f = ReadInoutFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (f.kind != InoutFile::Fault::None) {
        if (!f.blocks.empty() || f.fault.isEmpty() || f.faultLine < 1)
            fuzz::fail("a refused file keeps blocks or names no line:", f.fault.toUtf8());
        return 0;
    }
    if (f.blocks.empty())
        fuzz::fail("a file read whole without a block");
    int line = 0;
    for (const InoutBlock& b : f.blocks)
        for (const InoutBlock::Row& r : b.rows) {
            if (r.values.size() != b.fields.size())
                fuzz::fail("a row does not fit its fields:", r.values.join(u',').toUtf8());
            if (r.line <= line)
                fuzz::fail("rows out of line order");
            line = r.line;
        }
    return 0;
}
