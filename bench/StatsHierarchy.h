#pragma once
// The province the statistics benches run on: 1 province, 19 cities and 180 counties.
#include <QStringList>
#include <algorithm>

#include "common/CodeLevels.h"

namespace zcgl::bench {

inline QStringList ProvinceUnits()
{
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QStringList units{QStringLiteral("130000")};
    for (int c = 1; c <= 19; ++c)
        units << QStringLiteral("13") + two(c) + QStringLiteral("00");
    for (int c = 1; c <= 19; ++c)
        for (int k = 1; k <= (c <= 9 ? 10 : 9); ++k)
            units << QStringLiteral("13") + two(c) + two(k);
    return units;
}

// The units in summing order: the counties first.
inline QStringList BottomUp(QStringList units)
{
    std::stable_sort(units.begin(), units.end(),
                     [](const QString& x, const QString& y) { return RegionLevel(x) > RegionLevel(y); });
    return units;
}

}  // namespace zcgl::bench
