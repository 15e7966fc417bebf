#pragma once
#include "common/BooksWrite.h"

namespace zcgl {

// The month a window's entries were made in: the session's when the window opened. A window
// that judges its entries by the month before it writes the books (dates within the month, a
// card number's year, the start month) asks Holds first, with the month its write is for.
class WindowMonth {
public:
    WindowMonth();

    // Reads the month the data file is in, as the write's guard reads it, and the session takes
    // it. False once the refusal is said: another workstation closed or reopened a month since
    // the session last read it and the file is not in this window's month (PeriodMovedText), or
    // the write is for the start month and the file has passed it (its closedText). So every
    // later try is judged as a window opened now would judge it, and entries whose month was
    // reopened back are taken as they stand.
    bool Holds(const BooksMonth& month = ForOpenMonth()) const;

private:
    int year_;
    int month_;
};

}  // namespace zcgl
