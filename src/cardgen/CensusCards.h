#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "common/BooksWrite.h"

namespace zcgl {

// The grid rows of the census window are the 18 texts of CensusCol (CensusStaging.h).
using CensusRows = std::vector<QStringList>;

struct CellRef {
    int row = -1;   // index into the rows
    int col = -1;
};

// The checks of the ticked rows, top to bottom: dates, class (held, a leaf), department
// (held), usage, source and figures. The first failure is shown and returned.
std::optional<CellRef> CheckCensusInput(const CensusRows& rows);

// What a run tells its progress window and asks of it.
struct CensusRunObserver {
    std::function<void(int rowsDone, int rowsTotal)> rowStarted;   // the place to handle events
    std::function<void(int cardsDone, int cardsOfRow)> cardStored;
    std::function<bool()> cancelled;
    std::function<void()> began;   // the write began, past the month's checks: the progress shows
    std::function<void()> ended;   // before the run's first box: the progress goes
};

// The month census cards are written for: the start month, whose closing ends the import.
BooksMonth CensusCardsMonth();

struct CensusRunResult {
    bool ok = false;   // ended normally or by cancel
    int cards = 0;     // cards kept
};

// Makes the initial cards of the ticked, uncarded rows in one write of the books, with
// their rows' IfIn marks and the start month's balances: all of them, or nothing when the
// run is cancelled or fails. Marks column 1 of the rows it carded once they are stored. A
// row whose mark another user set since the listing gets no cards and is named. A name or
// model the list shows cut is taken whole from the staging. Tells the user how many cards
// were made, and of any error.
CensusRunResult CreateCensusCards(const QString& unitCode, CensusRows& rows, const CensusRunObserver& observer = {});

// The values of the batch edit; an empty one leaves its column alone.
struct CensusEdit {
    QString classCode, deptCode, accDate, startDate, addDate, used, source;
    bool isEmpty() const;
};

// Writes the values into the given rows that have no cards, in the grid and in ZcPcIn
// (one transaction). Returns the rows changed.
int ApplyCensusEdit(const QString& unitCode, CensusRows& rows, const std::vector<int>& selected, const CensusEdit& edit);

}  // namespace zcgl
