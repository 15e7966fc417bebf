#pragma once
#include <array>

namespace zcgl {

// The tables of the books: the cards and the rows that name them, the changes, the monthly
// balances, the depreciation list and the bills. Only a guarded write changes them; the
// connection refuses any other (Connection::GuardedWrite).
inline constexpr std::array<const char*, 23> BooksTables = {
    "fix_card",  "fix_att",     "fix_repair",   "fix_work",    "fix_change",  "fix_month", "fix_deprlist",
    "BAddB",     "BAddBInfo",   "BAddBCard",    "BSelfAssetIn", "BSelfCard",  "BConStru",  "BConStruInfo",
    "BConsCard", "BDelB",       "BDelBInfo",    "BBpBfBs",     "BBpBfBsInfo", "BBpDbBm",   "BBpDbBmInfo",
    "BBpPyPk",   "BBpPyPkInfo"};

// Whether a table's name, as SQLite gives it, names a table of the books (as SQLite compares
// names); no copy, for hooks that run on every row.
bool IsBooksTable(const char* name);

}  // namespace zcgl
