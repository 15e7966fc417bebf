#pragma once
#include <QString>
#include <optional>

#include "card/CardForm.h"
#include "platform/Money.h"

namespace zcgl {

// A number in the entry boxes' form "0.00", rounded decimally (half away from zero).
QString Fixed2(double value);

// The monthly rate and amount of the depreciation tab (zjUnit, numUnit) from the method,
// values, life and card date; the period is the current one ("2007", "05").
void CalcDecFields(CardForm& f, const QString& curYear, const QString& curMonth);
// The depreciation tab's consistency before a save; shows the first fault's message.
std::optional<CheckFailure> CheckDecFields(const CardForm& f);

// A box's amount as kept (ReadEntry); nullopt when it is beyond the boxes' 13 places.
std::optional<Money> BoxAmount(const QString& text);

// The recalculation chain between the value fields.
// Amount of quantity × unit price, each first rounded to four decimals; "" when either is 0.
QString AmountOf(const QString& qty, const QString& price);
// Current value: the original value plus the card's recorded value changes.
QString CurrentValueOf(const QString& value0, double valueChange);
// Net value: current value less opening and accumulated depreciation.
QString NetValueOf(const QString& current, const QString& dec0, const QString& ljDec);
QString SalvageOf(const QString& ratio, const QString& current);
// The ratio a typed salvage gives; nullopt while the current value is 0.
std::optional<QString> RatioOf(const QString& salvage, const QString& current);
// The net change of the card's original value by its 'e' rows ("原值调减" counts negative).
double SumValueChange(const QString& card);

}  // namespace zcgl
