#pragma once
// The regions the statistics benches run on.
#include <QStringList>
#include <algorithm>
#include <cmath>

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

// A federation of `count` region units: the nation, then provinces of about a thousand
// units each from code 31 on (so the first, a municipality, takes its counties directly),
// each with about the square root of its share as cities and the rest as their counties.
inline QStringList FederationUnits(int count)
{
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QStringList units{QStringLiteral("000000")};
    const int provinces = std::max(1, (count + 500) / 1000);
    int below = count - 1 - provinces;
    for (int p = 0; p < provinces; ++p) {
        const QString province = QString::number(31 + p);
        units << province + QStringLiteral("0000");
        const int share = below / (provinces - p);
        below -= share;
        const int cities = std::clamp(int(std::ceil(std::sqrt(double(share)))), 1, 99);
        const int counties = share - cities;
        for (int c = 1; c <= cities; ++c) {
            units << province + two(c) + QStringLiteral("00");
            for (int k = 1; k <= counties / cities + (c <= counties % cities ? 1 : 0); ++k)
                units << province + two(c) + two(k);
        }
    }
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
