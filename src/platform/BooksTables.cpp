#include "platform/BooksTables.h"

#include <cstring>

#include "platform/KeyFold.h"

namespace zcgl {

namespace {

constexpr size_t NameRoom = 16;   // the longest name and its end

using FoldedName = std::array<char, NameRoom>;

// A name folded into `out`; false when it is too long to be one of the books'.
bool fold(const char* name, FoldedName& out)
{
    size_t n = 0;
    for (; name[n]; ++n) {
        if (n + 1 >= NameRoom)
            return false;
        out[n] = FoldKeyUnit(name[n]);
    }
    out[n] = 0;
    return true;
}

}  // namespace

bool IsBooksTable(const char* name)
{
    static const std::array<FoldedName, BooksTables.size()> books = [] {
        std::array<FoldedName, BooksTables.size()> folded{};
        for (size_t i = 0; i < BooksTables.size(); ++i)
            fold(BooksTables[i], folded[i]);
        return folded;
    }();
    FoldedName key;
    if (!name || !fold(name, key))
        return false;
    for (const FoldedName& table : books)
        if (std::strcmp(table.data(), key.data()) == 0)
            return true;
    return false;
}

}  // namespace zcgl
