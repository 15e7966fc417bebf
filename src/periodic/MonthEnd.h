#pragma once
#include <QString>

namespace zcgl {

// The month-end work on the current period of the open account set, without a window.
// Each writes through WriteBooks and shows its own questions and messages, never while
// the transaction is open; the login period moves only once the transaction is committed.

enum class MonthEndOutcome { Done, Refused, Failed };

// Closes the current month: its movements into the monthly balances, the next month's
// opening balances, the month marked closed (December builds the next year's periods),
// and the current period one month on. The write right is checked on `funId`.
MonthEndOutcome CloseMonth(const QString& funId);
// Takes back the last closing: the current month when it is itself closed, else the one before.
// What the runs of later months booked is taken back too, so that the cards stand as at the
// reopened month's end; refused while a later transfer holds the cards' figures.
MonthEndOutcome ReopenMonth(const QString& funId);

// Adds the balance row of the department and class with every amount 0, unless it exists;
// joins the caller's write of the books (InBooksWrite) and lets errors pass.
void AddMonthRecord(const QString& year, const QString& month, const QString& deptId, const QString& classCode);

}  // namespace zcgl
