/*
 * Adds, checks, renames and drops the card items users define, where an item is a row of
 * fix_card_items plus a column of fix_card. The fault functions screen a typed code and type
 * before AddCardItem puts the code into SQL as a column name. DropCardItem finds the item through
 * standingCode, which wants both the row and the column, and adding and dropping change the two
 * inside WriteBooks.
 */
#include "codes/CardItems.h"

#include <sqlite3.h>

#include "codes/CodeListEditor.h"
#include "common/BooksWrite.h"
#include "common/SqlText.h"
#include "shell/DataAccess.h"
#include "shell/DataFileRules.h"

namespace zcgl {

namespace {

bool isIdentifier(const QString& code)
{
    if (code.isEmpty() || code.front().isDigit())
        return false;
    // isLetterOrNumber takes letters of any script, so "原值_1" passes while "1a" and "a-b" do not.
    for (QChar c : code)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

bool isKeyword(const QString& word)
{
    const QByteArray utf8 = word.toUtf8();
    // SQLite wants the length in bytes, hence the size of the UTF-8 form and not of the QString.
    return sqlite3_keyword_check(utf8.constData(), int(utf8.size())) != 0;
}

bool isCardColumn(const QString& code)
{
    return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('fix_card') WHERE name = ? COLLATE NOCASE"),
                            {code})
               .toInt() > 0;
}

}  // namespace

QString CardItemCodeFault(const QString& code)
{
    if (!isIdentifier(code))
        return QStringLiteral("项目代码只能由字母、数字和下划线组成，且不能以数字开头！");
    if (isKeyword(code))
        return QStringLiteral("项目代码不能是数据库的保留字！");
    if (isCardColumn(code))
        return QStringLiteral("固定资产卡片已有此项目代码！");
    return {};
}

QString CardItemTypeFault(const QString& type)
{
    return type == CardItemText || type == CardItemNumber ? QString() : QStringLiteral("类型只能是文字或数字！");
}

qint64 AddCardItem(const QString& code, const QString& name, const QString& type)
{
    const QString column = SqlName(code);
    // An empty card passes the text check, since length(NULL) is NULL and SQLite lets a NULL check
    // through. The default of the number column fills the cards that already exist.
    const QString definition =
        type == CardItemText
            ? QStringLiteral(" TEXT CONSTRAINT %1 CHECK (length(%2) <= 60)").arg(SqlName(QStringLiteral("len_") + code), column)
            : QStringLiteral(" REAL DEFAULT 0");
    qint64 id = 0;
    // One transaction: SQLite undoes a column added or dropped by a transaction rolled back.
    WriteBooks([&] {
        DataExecute(QStringLiteral("INSERT INTO fix_card_items (card_code, card_name, card_datatype, card_datalen, "
                                   "card_type, card_table) VALUES (?, ?, ?, 60, '1', 'fix_card')"),
                    {code, name, type});
        DataConn->AddColumn(QStringLiteral("fix_card"), column + definition);
        id = DataConn->Scalar(QStringLiteral("SELECT item_id FROM fix_card_items WHERE card_code = ?"), {code}).toLongLong();
    });
    return id;
}

namespace {

// The code of the user item of that identity while its row and its column stand; empty when
// it went.
QString standingCode(qint64 id)
{
    const QString code =
        DataConn->Scalar(QStringLiteral("SELECT card_code FROM fix_card_items WHERE item_id = ? AND card_type <> '0'"), {id})
            .toString();
    return !code.isEmpty() && isCardColumn(code) ? code : QString();
}

}  // namespace

bool CardItemStands(qint64 id) { return !standingCode(id).isEmpty(); }

void DropCardItem(qint64 id)
{
    WriteBooks([&] {
        // Looked up inside the write, so the code dropped is the one the item has now, not the one
        // a window listed earlier.
        const QString code = standingCode(id);
        if (code.isEmpty())
            throw WriteRefusal{RecordChangedText, NoticeTitle};
        DropItemColumn(*DataConn, QStringLiteral("fix_card"), code);
        DataExecute(QStringLiteral("DELETE FROM fix_card_items WHERE item_id = ?"), {id});
    });
}

int RenameCardItem(qint64 id, const QString& name)
{
    return DataExecute(QStringLiteral("UPDATE fix_card_items SET card_name = ? WHERE item_id = ? AND card_type <> '0'"),
                       {name, id});
}

bool CardItemHoldsData(const QString& code, const QString& type)
{
    // NULL <> 0 is NULL and not true, so a number column left NULL does not count as data either.
    const QString test = type == CardItemText ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" <> 0");
    return DataConn->Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM fix_card WHERE ") + SqlName(code) + test + u')')
               .toInt() != 0;
}

}  // namespace zcgl
