/*
 * Totals the cards that are not decreased into an eleven-line text column: one grouped query gives
 * the class values, each rounded to ten thousand yuan before it is added to the total, and three
 * more queries give the counts.
 */
#include "stats/CardFigures.h"

#include "common/Formatting.h"
#include "common/MoneySum.h"
#include "shell/DataAccess.h"
#include "stats/StatRows.h"

namespace zcgl::stats {

double WanYuan(qint64 v)
{
    // 0.01 of ten thousand yuan is 1 000 000 ten-thousandths of a yuan.
    constexpr qint64 unit = 1000000;
    // Division truncates toward zero, so a negative remainder is lifted into 0..unit-1 and the
    // quotient lowered by one. -1500000 gives q -1, r -500000, then q -2, r 500000: a tie with q
    // even, so the result is -0.02.
    qint64 q = v / unit, r = v % unit;
    if (r < 0) {
        r += unit;
        --q;
    }
    if (2 * r > unit || (2 * r == unit && (q & 1)))
        ++q;
    return double(q) / 100.0;
}

QStringList CardFigures()
{
    QStringList out(11);
    const QString notDecreased = QStringLiteral("ifnull(dec_type,'')=''");
    const auto groups = DataConn->ColumnTexts(
        QStringLiteral("select substr(code,1,5), %1 from fix_card where %2 and substr(code,1,5) in "
                       "('00101','00102','00103','00104','00105','00106') group by substr(code,1,5)")
            .arg(SumMoneySql(QStringLiteral("value")), notDecreased),
        {0, 1});
    Money classes;
    for (const QStringList& g : groups) {
        const int line = g[0].right(1).toInt() + 1;
        const Money wan = Money::fromDouble(WanYuan(g[1].toLongLong()));
        out[line] = FigureText(wan);
        classes += wan;
    }
    out[1] = FigureText(classes);
    const QString count = QStringLiteral("select total(numb) from fix_card where %1 and ").arg(notDecreased);
    out[8] = FigureText(Money::fromVariant(DataConn->Scalar(count + QStringLiteral("code like '0010302%'"))));
    out[9] = FigureText(Money::fromVariant(DataConn->Scalar(count + QStringLiteral("code='001030201'"))));
    out[10] = FigureText(Money::fromVariant(DataConn->Scalar(count + QStringLiteral("code='001030100'"))));
    return out;
}

}  // namespace zcgl::stats
