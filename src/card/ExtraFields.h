#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zcgl {

// A user-defined card item: a row of fix_card_items (card_type '1') and the fix_card
// column named by its code. Its identity is its id: an item deleted and made again under the
// same code and kind is another item.
struct ExtraItem {
    QString code;
    QString name;
    bool isText = true;
    int maxLength = 60;   // characters of a text column; 15 for a number
    qint64 id = 0;        // item_id

    bool operator==(const ExtraItem&) const = default;
};

// The columns of fix_card as they stand, parted by the one rule of which are items: a column is
// an item when a fix_card_items row of card_type '1' names it by its code (letter case aside).
struct CardColumns {
    QStringList own;                // the card's own columns, as the table spells them
    std::vector<ExtraItem> items;   // in the order of their columns
};
CardColumns ReadCardColumns();
// The items of ReadCardColumns.
std::vector<ExtraItem> ExtraItems();
// The items as they stand and the card's values of them, as texts ("" for Null or a missing
// card), read as one state of the file: each value is its own item's.
struct ExtraValues {
    std::vector<ExtraItem> items;
    QStringList values;
};
ExtraValues LoadExtraValues(const QString& card);
// Why a number item's text cannot be stored, naming the item: text that is no number, or a
// number no column holds; nullopt when every value can be saved.
std::optional<QString> ExtraValueFault(const std::vector<ExtraItem>& items, const QStringList& values);
// Writes the values into the card's row: a number item takes the text's number with the
// places typed, a text item the text as typed (an emptied box clears it). Joins the
// caller's transaction. The items are read again there: an item is its identity, so a
// renamed one takes its value; one deleted since the window listed it, or made again under
// its code of either kind, takes none. Answers the names of those whose value held
// something, for ExtraItemsGoneText once the write is done.
QStringList SaveExtraValues(const QString& card, const std::vector<ExtraItem>& items, const QStringList& values);
// "自定义项目“ys”已被其他工作站删除，其内容没有保存。" for those names.
QString ExtraItemsGoneText(const QStringList& names);
// The count of columns of fix_card.
int CardColumnCount();

}  // namespace zcgl
