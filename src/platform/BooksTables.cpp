#include "platform/BooksTables.h"

#include <cstring>

#include "platform/KeyFold.h"

namespace zcgl {

namespace {

constexpr size_t NameRoom = 16;   // the longest name and its end

using FoldedName = std::array<char, NameRoom>;

// A name folded into `out`; false when it is too long to be one of the books'.
bool fold(QByteArrayView name, FoldedName& out)
{
    if (size_t(name.size()) + 1 > NameRoom)
        return false;
    for (qsizetype n = 0; n < name.size(); ++n)
        out[n] = FoldKeyUnit(name[n]);
    out[name.size()] = 0;
    return true;
}

template <size_t N>
std::array<FoldedName, N> folded(const std::array<const char*, N>& names)
{
    std::array<FoldedName, N> all{};
    for (size_t i = 0; i < N; ++i)
        fold(names[i], all[i]);
    return all;
}

template <size_t N>
bool among(const FoldedName& key, const std::array<FoldedName, N>& names)
{
    for (const FoldedName& name : names)
        if (std::strcmp(name.data(), key.data()) == 0)
            return true;
    return false;
}

const auto books = folded(BooksTables);
const auto governing = folded(GoverningTables);

// The folded first letters of the books' tables: most names a row hook is told fail on it.
const auto booksFirsts = [] {
    std::array<bool, 256> firsts{};
    for (const FoldedName& name : books)
        firsts[static_cast<unsigned char>(name[0])] = true;
    return firsts;
}();

bool isShape(QByteArrayView name)
{
    FoldedName key;
    return fold(name, key) && (among(key, books) || among(key, governing));
}

// A byte SQLite reads as part of a name: letters, digits, '_', '$' and every byte of a
// character past ASCII.
bool nameByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

}  // namespace

bool IsBooksTable(const char* name)
{
    if (!name || !booksFirsts[static_cast<unsigned char>(FoldKeyUnit(name[0]))])
        return false;
    FoldedName key;
    return fold(QByteArrayView(name, qsizetype(std::strlen(name))), key) && among(key, books);
}

bool IsBooksShape(const char* name) { return name && isShape(QByteArrayView(name, qsizetype(std::strlen(name)))); }

bool NamesBooksShape(QByteArrayView sql)
{
    for (qsizetype at = 0; at < sql.size();) {
        if (!nameByte(sql[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < sql.size() && nameByte(sql[end]))
            ++end;
        if (isShape(sql.sliced(at, end - at)))
            return true;
        at = end;
    }
    return false;
}

}  // namespace zcgl
