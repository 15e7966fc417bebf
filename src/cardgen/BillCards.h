#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "cardgen/CensusCards.h"

namespace zcgl {

enum class BillKind { Add, Cons, Self };
// "增加单", "基建单", "自制单".
std::optional<BillKind> BillKindOf(const QString& billType);

// Grid columns of the bill lines.
namespace BillCol {
enum : int {
    Tick = 0, BillCode, LineNo, Class, Name, AccDate, StartDate, CardDate, Spec, Unit, Used, Source, Dept,
    Quantity, Price, Amount, Count
};
}

// The grid rows: group rows (bill code only) and line rows (a line number), 16 texts each.
using BillRows = std::vector<QStringList>;

// Whether fix_chan_type holds the addition type "自制自建".
bool FindSelfBuiltType();

// The card date a listed line gets: the current period's year and month with today's day,
// or the period's last day when the month has no such day.
QString DefaultCardDate(const QDate& today);

struct BillListing {
    BillRows rows;
    int lineCount = 0;
};
// The lines of one kind that have no card yet, every row ticked.
BillListing ListBillLines(BillKind kind, bool hasSelfBuiltType, const QDate& today = QDate::currentDate());

// The checks of the ticked line rows, top to bottom; the first failure is shown and returned.
std::optional<CellRef> CheckBillCardInput(const BillRows& rows);

// One card per unit of quantity of every ticked line row, with its addition row and link
// row, and the depreciation mark, in one transaction. A line that has cards by now
// (another user's run since the listing) is left alone and named after the commit. False
// after telling the user why.
bool CreateCardsFromBills(BillKind kind, const BillRows& rows);

}  // namespace zcgl
