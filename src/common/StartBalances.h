#pragma once
#include <QString>

namespace zcgl {

// The session's open month is the account set's start month, the month of the initial cards.
bool InStartMonth();

// What a write of initial cards says once the start month is closed: the census import's
// words, and the initial-card editor's and its card copy's.
extern const QString CensusClosedText;
extern const QString InitialCardsClosedText;

// Joins the write of the books that made, changed or deleted initial cards (fix_state "0"):
// the start month's opening balances are rebuilt from the initial cards, each in the
// department it stood in at the start (the giver of its first transfer, if any), and its
// depreciation is due again. So the cards are in the books as soon as the write commits,
// whichever windows stay open and whichever workstation closes the month next. Outside the
// start month it is a fault of the program (error 5): that write must be refused before
// its cards are written (WriteBooks with ForStartMonth).
void InitialCardsWritten();

}  // namespace zcgl
