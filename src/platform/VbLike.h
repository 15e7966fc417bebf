#pragma once
#include <QString>

namespace zcgl {

// BASIC's Like with binary comparison (letters by their character codes, so case counts):
// ? any one character, * any run of characters, # one digit 0-9, [list] one character of
// the list, [!list] one not in it, a-z in a list a range. [[], [?], [*] and [#] stand for
// the character itself; "[]" matches no character at all. A pattern BASIC refuses (a "["
// never closed, a range whose ends are out of order) matches nothing.
bool VbLike(const QString& text, const QString& pattern);

}  // namespace zcgl
