#pragma once
#include <QByteArrayView>
#include <array>

namespace zcgl {

// The tables of the books: the cards and the rows that name them, the changes, the monthly
// balances, the depreciation list, the bills and the calendar's closed flags. Only a guarded
// write changes them; the connection refuses any other (Connection::GuardedWrite).
inline constexpr std::array<const char*, 24> BooksTables = {
    "fix_card",  "fix_att",     "fix_repair",   "fix_work",    "fix_change",  "fix_month", "fix_deprlist",
    "BAddB",     "BAddBInfo",   "BAddBCard",    "BSelfAssetIn", "BSelfCard",  "BConStru",  "BConStruInfo",
    "BConsCard", "BDelB",       "BDelBInfo",    "BBpBfBs",     "BBpBfBsInfo", "BBpDbBm",   "BBpDbBmInfo",
    "BBpPyPk",   "BBpPyPkInfo", "acc_periods"};

// The tables that govern the books but are written outside their guard too: the open month
// (copys) and the start flag (fix_copys) by the system's settings and the first sign-in, the
// class tree (fix_code) by those and the code lists' import, the departments (dept_info) by
// that import. Their rows are not guarded; their shape is, as the books' own is.
inline constexpr std::array<const char*, 4> GoverningTables = {"copys", "fix_copys", "fix_code", "dept_info"};

// Whether a table's name, as SQLite gives it, names a table of the books (as SQLite compares
// names); no copy, for hooks that run on every row.
bool IsBooksTable(const char* name);
// Whether a name is one of the books' tables or of those that govern them: an object of the
// schema so named, on such a table or naming one in its text changes the books' shape.
bool IsBooksShape(const char* name);
// Whether a statement's text names such a table anywhere, quoted or not, as a word of its own.
bool NamesBooksShape(QByteArrayView sql);

}  // namespace zcgl
