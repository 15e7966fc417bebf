#pragma once
#include <QStringList>
#include <QtGlobal>

namespace zcgl::stats {

// The own column of the classification sheet from the cards that are not decreased (a
// Null or empty decrease type): line 0 left empty, line 1 the sum of lines 2 to 7, lines 2
// to 7 the value of the classes 00101 to 00106 in ten thousand yuan, lines 8 to 10 the
// counts of vehicles, cars and computers. Empty where nothing counts.
QStringList CardFigures();

// Ten-thousandths of a yuan to ten thousand yuan at two decimals, a half to the even
// neighbour.
double WanYuan(qint64 tenThousandths);

}  // namespace zcgl::stats
