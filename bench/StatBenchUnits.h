#pragma once
#include <QStringList>
#include <algorithm>

#include "common/CodeLevels.h"

namespace zcgl::bench {

// A province of 200 region units: 130000, 19 cities and 180 counties, the province first.
inline QStringList ProvinceUnits()
{
    QStringList units{QStringLiteral("130000")};
    for (int c = 1; c <= 19; ++c)
        units << QStringLiteral("13%100").arg(c, 2, 10, QLatin1Char('0'));
    for (int c = 1; c <= 19; ++c)
        for (int k = 1; k <= (c <= 9 ? 10 : 9); ++k)
            units << QStringLiteral("13%1%2").arg(c, 2, 10, QLatin1Char('0')).arg(k, 2, 10, QLatin1Char('0'));
    return units;
}

// The units in summing order: the counties first.
inline QStringList BottomUp(QStringList units)
{
    std::stable_sort(units.begin(), units.end(), [](const QString& x, const QString& y) { return RegionLevel(x) > RegionLevel(y); });
    return units;
}

}  // namespace zcgl::bench
