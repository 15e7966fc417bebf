#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace zcgl {

// The accounting months from the first to the current one, as "2007.05", in order.
QStringList DeprMonthItems(int startYear, const QString& startMonth, const QString& curYear, const QString& curMonth);

// The monthly rate in percent of a card's method for the month Y.M; 0 for a method without
// one and wherever the life or its sum of years is 0. Sum of the years takes the
// depreciation run's rate.
double MonthlyDeprRate(const QString& method, double salRatio, double lifeMonths, const QString& addDate, int year,
                       int month);

// The depreciation list of one month: a row of ten values per depreciated card (card,
// name, value, the month's amount, accumulated depreciation, net salvage, monthly rate,
// amount per unit of work, the month's and the cumulative workload), then the totals row
// "合计 ". Empty when the month has no depreciation rows. Four queries whatever the
// number of cards.
std::vector<QStringList> DeprListRows(const QString& year, const QString& month);

}  // namespace zcgl
