#pragma once
#include <QString>
#include <QStringView>
#include <type_traits>

namespace zcgl {

// Codes and keys compare as the data file compares them (COLLATE NOCASE), and names of
// tables and columns as SQLite compares names: the ASCII letters A-Z as a-z, every other
// character as itself. No full-width, accented, Greek or Cyrillic letter folds.

// The rule, for one UTF-16 unit or one UTF-8 byte: a byte of a longer UTF-8 character is
// never an ASCII letter, so folding UTF-8 byte by byte folds it as the data file does.
template <typename Unit>
    requires std::is_integral_v<Unit>
constexpr Unit FoldKeyUnit(Unit c)
{
    return c >= Unit('A') && c <= Unit('Z') ? Unit(c + ('a' - 'A')) : c;
}
constexpr QChar FoldKeyUnit(QChar c) { return QChar(FoldKeyUnit(c.unicode())); }

// Folds a run of units where it stands: a key costs no copy.
template <typename Unit>
constexpr void FoldKeyInPlace(Unit* key, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        key[i] = FoldKeyUnit(key[i]);
}

// The key's folded text: two keys are one in the data file exactly when their folded texts
// are equal, so it serves as the key of a hash; and their order, by code points, is the order
// of COLLATE NOCASE. A text with nothing to fold is shared, not copied.
QString FoldKey(QStringView key);
QString FoldKey(const QString& key);

bool SameKey(QStringView a, QStringView b);
// Whether `key` begins with `prefix`, as `substr(key, 1, length(prefix)) = prefix` finds it.
bool KeyStartsWith(QStringView key, QStringView prefix);

}  // namespace zcgl
