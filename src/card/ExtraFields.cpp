/*
 * Reads and writes the user-defined columns of a fixed-asset card. ReadCardColumns matches the
 * columns the database reports against the rows of fix_card_items, and loading, saving and the
 * plain item list all start from that match. A window gets items and values from LoadExtraValues
 * as two lists matched by index, has the typed texts checked by ExtraValueFault, and hands both
 * lists to SaveExtraValues inside a write transaction. The save reads the items again and pairs
 * them by id, so the columns it writes are those that exist then.
 */
#include "card/ExtraFields.h"

#include <QHash>
#include <cmath>

#include "common/BooksWrite.h"
#include "common/Formatting.h"
#include "common/SqlText.h"
#include "platform/AmountEntry.h"
#include "platform/KeyFold.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// Decides from the declared column type: "varchar(20)" holds "char" and is text, "decimal(18,2)"
// matches nothing and is a number. A column declared without a type counts as text. The type is
// folded first, so its letter case does not matter.
bool isTextType(const QString& declType)
{
    const QString t = FoldKey(declType);
    return t.isEmpty() || t.contains(QLatin1String("char")) || t.contains(QLatin1String("text"))
        || t.contains(QLatin1String("clob"));
}

// A number item's text as stored: its number with the places typed, thousands separators and
// full-width forms read as every amount box reads them; 0 for a blank box, nullopt for text
// that is no number.
std::optional<double> itemNumber(const QString& text)
{
    const QString ascii = AsciiAmountText(text);
    return ascii.trimmed().isEmpty() ? std::optional<double>(0) : ParseNumber(ascii);
}

}  // namespace

CardColumns ReadCardColumns()
{
    // Items and columns come from two queries; the lock keeps a change from falling between them.
    const Connection::ReadLock oneState(*DataConn);
    QHash<QString, ExtraItem> listed;   // by folded code
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("SELECT card_code, card_name, card_datalen, item_id FROM fix_card_items "
                                     "WHERE card_type='1' "));
    for (; !rs.Eof(); rs.MoveNext()) {
        ExtraItem item;
        item.code = rs.value("card_code").toString().trimmed();
        item.name = rs.value("card_name").toString();
        const int len = rs.value("card_datalen").toInt();
        // A Null, zero or negative length becomes 60.
        item.maxLength = len > 0 ? len : 60;
        item.id = rs.value("item_id").toLongLong();
        // Codes that fold to the same key share one entry, and the row read last wins.
        listed.insert(FoldKey(item.code), item);
    }
    CardColumns out;
    // Walking the table's columns, not the item rows, gives the column order and drops an item
    // whose column does not exist.
    DataConn->ForEachRow(QStringLiteral("SELECT name, type FROM pragma_table_info('fix_card') ORDER BY cid"), {},
                         [&](const RowReader& r) {
                             const QString column = r.text(0);
                             const auto item = listed.constFind(FoldKey(column));
                             if (item == listed.cend()) {
                                 out.own << column;
                                 return;
                             }
                             ExtraItem found = *item;
                             found.isText = isTextType(r.text(1));
                             // The type of the actual column decides here, so a number gets 15
                             // whatever card_datalen says.
                             if (!found.isText)
                                 found.maxLength = 15;
                             out.items.push_back(std::move(found));
                         });
    return out;
}

std::vector<ExtraItem> ExtraItems()
{
    return ReadCardColumns().items;
}

ExtraValues LoadExtraValues(const QString& card)
{
    // Held over the item list and the card's row together, so a value cannot be read for a column
    // that changed in between.
    const Connection::ReadLock oneState(*DataConn);
    ExtraValues out{ExtraItems(), {}};
    // One empty text per item goes in before the early returns, which keeps both lists equally
    // long even for a missing card.
    for (std::size_t i = 0; i < out.items.size(); ++i)
        out.values << QString();
    if (out.items.empty())
        return out;
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from fix_card where card = ?"), {card});
    if (rs.Eof())
        return out;
    for (std::size_t i = 0; i < out.items.size(); ++i) {
        const ExtraItem& item = out.items[i];
        const QVariant v = rs.value(item.code);
        if (!v.isNull())
            out.values[int(i)] = item.isText ? v.toString() : PlainNumberText(v.toDouble());
    }
    return out;
}

QStringList SaveExtraValues(const QString& card, const std::vector<ExtraItem>& items, const QStringList& values)
{
    InBooksWrite();
    if (items.empty())
        return {};
    QHash<qint64, ExtraItem> now;
    for (ExtraItem& item : ExtraItems())
        now.insert(item.id, std::move(item));
    QStringList sets, gone;
    Params params;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An index past the end of values gives an empty text, which is saved as a cleared box.
        const QString text = values.value(int(i));
        const auto stored = now.constFind(items[i].id);
        if (stored == now.cend()) {
            // Only a lost value that held something is reported: a blank text, a number box with
            // "0" or one without a readable number is passed over.
            if (items[i].isText ? !text.trimmed().isEmpty() : itemNumber(text).value_or(0) != 0)
                gone << items[i].name;
            continue;
        }
        // The code read just now names the column, not the caller's. Each entry in sets needs its
        // parameter added in the same round, since the question marks are bound by position.
        sets << SqlName(stored->code) + QStringLiteral("=?");
        if (!items[i].isText)
            params << itemNumber(text).value_or(0);
        else if (text.trimmed().isEmpty())
            params << QVariant();
        else
            params << text;
    }
    // Without this return an empty SET list would make the UPDATE invalid SQL.
    if (sets.isEmpty())
        return gone;
    // The card is bound last because its question mark stands in the WHERE clause, after those of
    // the SET list.
    params << card;
    DataExecute(QStringLiteral("UPDATE fix_card SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE card=?"),
                params);
    return gone;
}

QString ExtraItemsGoneText(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << QStringLiteral("“%1”").arg(name);
    return QStringLiteral("自定义项目%1已被其他工作站删除，其内容没有保存。").arg(quoted.join(QStringLiteral("、")));
}

std::optional<QString> ExtraValueFault(const std::vector<ExtraItem>& items, const QStringList& values)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].isText)
            continue;
        const QString text = values.value(int(i));
        // A blank box reads as 0 and passes; infinity and NaN do not.
        if (const auto number = itemNumber(text); number && std::isfinite(*number))
            continue;
        // ReadEntry serves only to pick the message: too large when the text is a number and
        // nothing else, wrong in the other cases.
        const EnteredAmount m = ReadEntry(text);
        return m.tooLarge() && !m.hasRest() ? AmountTooLargeText(items[i].name) : AmountWrongText(items[i].name);
    }
    return std::nullopt;
}

int CardColumnCount()
{
    return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('fix_card')")).toInt();
}

}  // namespace zcgl
