#pragma once
#include <QString>

#include "BooksSetUp.h"
#include "common/CodeUsage.h"
#include "shell/DataAccess.h"

namespace zcgl::test {

// The text with the case of every ASCII letter turned over; other letters stay.
inline QString FlipAsciiCase(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
        else if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return out;
}

// The account set's twin as another unit or an older writer may have left it: every class,
// department, change-way and usage code in the rows that name one spelt in the other case,
// the lists as they are. The data file takes both as the same code, so every report must too.
inline void FlipReferencedCodeCase()
{
    const BooksSetUp setUp;
    const auto flip = [](const QString& table, const QString& column, const QString& where) {
        std::vector<std::pair<qint64, QString>> rows;
        DataConn->ForEachRow(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %1 IS NOT NULL%3").arg(column, table, where),
                             {}, [&](const RowReader& r) { rows.emplace_back(r.integer(0), r.text(1)); });
        for (const auto& [rowid, text] : rows)
            DataExecute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column),
                        {FlipAsciiCase(text), rowid});
    };
    for (const CodeReference& ref : CodeReferences()) {
        if (ref.kind != CodeKind::Class && ref.kind != CodeKind::Dept && ref.kind != CodeKind::ChanType
            && ref.kind != CodeKind::UsedType)
            continue;
        const QString table = QString::fromLatin1(ref.table), column = QString::fromLatin1(ref.column);
        if (DataConn->Scalar(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                             {table, column})
                .isValid())
            flip(table, column, QString());
    }
    // A transfer names its receiving and giving departments in the amount columns.
    for (const char* column : {"a_chan_info", "b_chan_info"})
        flip(QStringLiteral("fix_change"), QString::fromLatin1(column), QStringLiteral(" AND add_flag IN ('b', 'B')"));
}

}  // namespace zcgl::test
