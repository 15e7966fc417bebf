#pragma once
#include <QString>
#include <functional>

#include "common/BooksWrite.h"
#include "platform/Database.h"

namespace zcgl {

// What the depreciation run tells its window: the number of cards once, then each card
// as its turn comes. `next` returns true when the user asked to stop.
struct DeprRunView {
    std::function<void(int cards)> begin;
    std::function<bool(int ordinal, const QString& card, const QString& name)> next;
};

enum class DeprRunOutcome { Done, NoCards, Cancelled, Failed, PeriodMoved };

// The cards a period's run depreciates, as a condition on fix_card aliased b with the
// period's first day as ?1: added before that day and not decreased by then (an empty
// decrease date is none).
extern const QString DeprCardCondition;

// The month's depreciation of the current period in one transaction on DataConn: the
// period's earlier rows taken back, one "g" change row per depreciated card, the cards'
// accumulated depreciation, the months counted on the period's first run and the period
// marked as depreciated. Shows its own "no data" and error messages; a cancel, a
// failure or a period another workstation closed meanwhile leaves the data file as it was.
DeprRunOutcome RunDepreciation(const DeprRunView& view = {});

// The run's menu entry with no card in the account set: the current period only marked as
// depreciated, in a write of the books.
WriteResult MarkRunWithoutCards();

// Before run rows are taken back (a month run again, a reopening): a decrease written
// after a run row of its card, or dated in a later month, holds that row's amount in its
// depreciation at the decrease, so the amount comes out of the decrease row too. `runRows`
// is a condition on the run rows aliased g.
void TakeRunsOutOfDecreases(const QString& runRows, const Params& params);

// Adds (sign '+') or takes away (sign '-') the amounts of `amounts`, a sub-query giving
// each card's `card` and `units` (ten-thousandths), in the cards' accumulated depreciation,
// exactly (ShiftAmounts); `alsoSet` sets more of the same cards in the same update.
void ShiftCardDepreciation(char sign, const QString& amounts, const Params& params, const QString& alsoSet = {});

}  // namespace zcgl
