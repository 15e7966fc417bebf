#pragma once

namespace zcgl {

// Joins the write of the books that made, changed or deleted initial cards (fix_state "0"):
// in the start month, its opening balances are rebuilt from the initial cards, each in the
// department it stood in at the start (the giver of its first transfer, if any), and its
// depreciation is due again. So the cards are in the books as soon as the write commits,
// whichever windows stay open and whichever workstation closes the month next. Nothing
// happens once the open month is past the start month.
void InitialCardsWritten();

}  // namespace zcgl
