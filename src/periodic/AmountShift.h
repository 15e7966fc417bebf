#pragma once
#include <QString>

#include "platform/Database.h"

namespace zcgl {

// A set-based change of a REAL amount column by the amounts a sub-query gives its rows.
struct AmountShift {
    QString table;     // "fix_card"
    QString column;    // "dec"
    QString amounts;   // a sub-query giving each row's amount in ten-thousandths as `units`, aliased g
    QString match;     // how g meets the table's rows: "fix_card.card = g.card"
    QString name;      // what names a row in a refusal, an expression of the table's row
    QString what;      // the refusal's subject, %1 the name: "卡片%1的累计折旧"
    QString alsoSet;   // further "column = expression" of the same update, or empty
};

// Adds (sign '+') or takes away (sign '-') each row's units exactly and stores the nearest
// double. A row whose new amount the column could not hold to the cent refuses the whole
// write (WriteRefusal) before anything is written, naming the row and the figure.
void ShiftAmounts(const AmountShift& shift, char sign, const Params& params);

}  // namespace zcgl
