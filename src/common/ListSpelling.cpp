/*
 * Finds the spelling under which a list table holds a code. A ListSpelling object reads the whole
 * column into a hash keyed by FoldKey, the single-code functions send one query through
 * ownSpelling, and ListSpellingSql leaves the look-up to the statement it is put into. Table and
 * column names come from listOf in each case. For a code that is not in the list, the lenient
 * forms hand it back as given, while the Listed forms throw through ListedCodeGone.
 */
#include "common/ListSpelling.h"

#include "common/BooksWrite.h"
#include "platform/DbError.h"
#include "platform/KeyFold.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

struct ListColumn {
    const char* table;
    const char* column;
};

// The key column of each list; the column is declared NOCASE, so `=` finds a code by its fold.
ListColumn listOf(CodeKind kind)
{
    switch (kind) {
    case CodeKind::Class: return {"fix_code", "code"};
    case CodeKind::Dept: return {"dept_info", "dept_id"};
    case CodeKind::ChanType: return {"fix_chan_type", "chan_type"};
    case CodeKind::UsedType: return {"fix_used", "used_type"};
    default: throw DbError(DbErr::StatementFault, QStringLiteral("没有这种代码表"));
    }
}

}  // namespace

// The hash is a snapshot: codes added to or deleted from the table later do not show in it. Of two
// codes with the same fold, the one read last stays.
ListSpelling::ListSpelling(CodeKind kind)
{
    const ListColumn list = listOf(kind);
    DataConn->ForEachRow(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(list.column), QLatin1String(list.table)),
                         {}, [&](const RowReader& r) {
                             const QString code = r.text(0);
                             byFold_.insert(FoldKey(code), code);
                         });
}

QString ListSpelling::operator()(const QString& code) const
{
    return byFold_.value(FoldKey(code), code);
}

QString ListSpelling::Listed(const QString& code, const QString& what) const
{
    if (code.isEmpty())
        return code;
    const auto own = byFold_.constFind(FoldKey(code));
    if (own == byFold_.cend())
        ListedCodeGone(what, code);
    return *own;
}

namespace {

QVariant ownSpelling(CodeKind kind, const QString& code)
{
    const ListColumn list = listOf(kind);
    return DataConn->Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?")
                                .arg(QLatin1String(list.column), QLatin1String(list.table)),
                            {code});
}

}  // namespace

QString ListSpellingOf(CodeKind kind, const QString& code)
{
    const QVariant own = ownSpelling(kind, code);
    return own.isValid() ? own.toString() : code;
}

QString ListedSpelling(CodeKind kind, const QString& code, const QString& what)
{
    if (code.isEmpty())
        return code;
    const QVariant own = ownSpelling(kind, code);
    if (!own.isValid())
        ListedCodeGone(what, code);
    return own.toString();
}

void ListedCodeGone(const QString& what, const QString& code)
{
    throw WriteRefusal{what + QStringLiteral("“") + code + QStringLiteral("”已不存在，请重新选择！"), QStringLiteral("提示信息")};
}

QString ListSpellingSql(CodeKind kind, const QString& expr)
{
    const ListColumn list = listOf(kind);
    // An expr that is a column needs its own table's qualifier: inside the subquery a bare dept_id
    // would mean s.dept_id and match any row with a code.
    return QStringLiteral("ifnull((SELECT s.%1 FROM %2 s WHERE s.%1 = %3), %3)")
        .arg(QLatin1String(list.column), QLatin1String(list.table), expr);
}

}  // namespace zcgl
