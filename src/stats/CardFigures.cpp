#include "stats/CardFigures.h"

#include <cmath>

#include "common/Formatting.h"
#include "shell/DataAccess.h"
#include "stats/StatRows.h"

namespace zcgl::stats {

double WanYuan(qint64 v)
{
    // 0.01 of ten thousand yuan is 1 000 000 ten-thousandths of a yuan.
    constexpr qint64 unit = 1000000;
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
        QStringLiteral("select substr(code,1,5), total(value) from fix_card where %1 and substr(code,1,5) in "
                       "('00101','00102','00103','00104','00105','00106') group by substr(code,1,5)")
            .arg(notDecreased),
        {0, 1});
    double classes = 0;
    for (const QStringList& g : groups) {
        const int line = g[0].right(1).toInt() + 1;
        const double wan = WanYuan(std::llround(g[1].toDouble() * 10000.0));
        out[line] = FigureText(wan);
        classes += wan;
    }
    classes = std::round(classes * 100.0) / 100.0;
    if (classes != 0)
        out[1] = QString::number(classes, 'g', 15);
    const QString count = QStringLiteral("select total(numb) from fix_card where %1 and ").arg(notDecreased);
    out[8] = FigureText(DataConn->Scalar(count + QStringLiteral("code like '0010302%'")).toDouble());
    out[9] = FigureText(DataConn->Scalar(count + QStringLiteral("code='001030201'")).toDouble());
    out[10] = FigureText(DataConn->Scalar(count + QStringLiteral("code='001030100'")).toDouble());
    return out;
}

}  // namespace zcgl::stats
