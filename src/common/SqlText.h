#pragma once
#include <QString>
#include <QVariantList>
#include <optional>

namespace zcgl {

// Statement text for conditions that travel as text. Values a user typed go in as
// bound parameters instead.

// A text as an SQL string literal: in single quotes, each quote inside doubled.
QString SqlQuote(const QString& text);
// A table or column name in double quotes, each double quote inside doubled.
QString SqlName(const QString& name);
// A "yyyy-mm-dd" date as the literal that compares with the stored date texts.
QString SqlDate(const QString& dateText);
// A typed number as a bare literal: the trimmed text when it is an optionally signed run
// of digits with at most one decimal point ("12", "-3.5", ".5"); nullopt for anything else
// (".", "1e3", "12abc"), so no other text reaches a statement unquoted.
std::optional<QString> SqlNumber(const QString& text);
// A number literal when the text reads as one, else a quoted text literal.
QString SqlNumberOrText(const QString& text);
// A condition with its bound values.
struct SqlCondition {
    QString text;
    QVariantList params;
};
// `column` begins with `prefix` (case as stored). A prefix of digits, as region codes are,
// also bounds the column by a range, so an index on it finds a region's rows without
// reading the rest; an empty prefix holds for every row.
SqlCondition CodeBegins(const QString& column, const QString& prefix);

// An expression wrapped in the dialect's val(), ccur() and cstr().
QString SqlVal(const QString& expression);
QString SqlCcur(const QString& expression);
QString SqlCstr(const QString& expression);

}  // namespace zcgl
