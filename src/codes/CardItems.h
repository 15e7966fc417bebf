#pragma once
#include <QString>

namespace zcgl {

// The user-defined card items: each a row of fix_card_items and a column of fix_card
// named by the item's code, kept in step in one transaction.

inline const QString CardItemText = QStringLiteral("文字");
inline const QString CardItemNumber = QStringLiteral("数字");

// Why a typed code cannot name a new card column, empty when it can: it must be letters,
// digits and underscores not starting with a digit, no SQL keyword, and no column of
// fix_card already (letter case ignored). And why a type text is refused.
QString CardItemCodeFault(const QString& code);
QString CardItemTypeFault(const QString& type);

// Adds the item row and its column: a text column of at most 60 characters, or a number
// column that reads 0 on every card, existing and later ones. Answers the new item's identity
// (item_id), which no item had before. Throws DbError; nothing is left behind then.
qint64 AddCardItem(const QString& code, const QString& name, const QString& type);
// Whether the item a window listed, by its identity, still stands: its row and its column.
// Another workstation may have deleted it, or deleted it and made another under its code.
bool CardItemStands(qint64 id);
// Drops the column with its data and the item row, as one write of the books (joining the
// caller's); refused when the item listed no longer stands (nothing is dropped then).
void DropCardItem(qint64 id);
// Rows renamed (0 when the item listed no longer stands).
int RenameCardItem(qint64 id, const QString& name);
// A text item holds data once a card has any value, the empty text included; a number
// item once a card has a value other than 0.
bool CardItemHoldsData(const QString& code, const QString& type);

}  // namespace zcgl
