#pragma once
#include <QDate>
#include <QString>
#include <optional>

#include "platform/Money.h"

namespace zcgl {

// One card's figures for the month's depreciation. Columns the card may hold empty are
// optional; a missing one fails the card when it is needed.
struct DeprInput {
    QString method;                     // dec_method
    std::optional<Money> value0;
    std::optional<Money> dec0;
    std::optional<Money> dec;           // without an earlier amount of this period
    std::optional<double> salRatio;     // percent
    std::optional<double> yearTotal;    // life in months
    Money workTotal;                    // workloads are exact four-place decimals
    Money bRegWork;
    QDate addDate;
    Money increases;                    // value increases dated before the period
    Money decreases;                    // value decreases dated before the period
    Money workMonth;                    // the period's workload row, 0 without one
    Money workSum;
    int year = 0;                       // the period
    int month = 0;
};

struct DeprResult {
    enum class Status { Depreciated, Skipped, NoSalvageRatio, MissingFigure, ZeroLife };
    Status status = Status::Skipped;
    Money base;     // the value, or the net value for double-declining balance
    Money amount;   // to cents, never negative
    bool ok() const { return status == Status::Depreciated || status == Status::Skipped; }
};

// The sum-of-years method's monthly rate for the month year.month: the whole years left
// (halves to the even number) over the sum of the years, by 12, to four places (0.0222 for
// 2.22 %); nullopt when the life gives no sum of years.
std::optional<Money> SumOfYearsMonthlyRate(double lifeMonths, const QDate& added, int year, int month);

// Whether the card is depreciated this month, and by how much, computed in exact decimals
// and rounded half away from zero. Reads nothing but its input.
DeprResult CalcMonthDepr(const DeprInput& in);

}  // namespace zcgl
