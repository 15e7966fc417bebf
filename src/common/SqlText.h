#pragma once
#include <QString>

namespace zcgl {

// Statement text for conditions that travel as text. Values a user typed go in as
// bound parameters instead.

// A text as an SQL string literal: in single quotes, each quote inside doubled.
QString SqlQuote(const QString& text);
// A table or column name in double quotes, each double quote inside doubled.
QString SqlName(const QString& name);
// A "yyyy-mm-dd" date as the literal that compares with the stored date texts.
QString SqlDate(const QString& dateText);
// An expression wrapped in the dialect's val(), ccur() and cstr().
QString SqlVal(const QString& expression);
QString SqlCcur(const QString& expression);
QString SqlCstr(const QString& expression);

}  // namespace zcgl
