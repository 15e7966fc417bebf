#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "stats/StatRows.h"

namespace zcgl::stats {

// The affiliated-unit table's six indicators of each kind, and the situation table's stems
// they are summed from.
inline constexpr int kFsDwItems = 6;
const QStringList& FsDwStems();

// Replaces the own unit's own rows of the year with its affiliated units' own situation
// figures (the own level digit) summed by their unit type, both kinds in one row per type.
// A unit counts when the unit register gives it a type that the type list knows. One
// transaction; an error leaves the old rows and passes on.
void BuildFsDwData(const QString& year);

// One figure column of the grids: per block (0 non-business, 1 business) its heading, the
// six figures as stored and, on the statistics sheet, the code of the unit that holds the slot.
struct FsDwColumn {
    std::array<QString, 2> head;
    std::array<QString, 2> owner;
    std::array<std::array<double, kFsDwItems>, 2> figures{};
};

// A unit's rows of the year and kind, one column per unit type in type order.
QList<FsDwColumn> LoadFsDwColumns(const QString& unitCode, const QString& ifSum, const QString& year);
// The own rows of the year of every unit registered under the own unit, in code order, in
// the own level digit; the two blocks fill the columns as slots of their own.
QList<FsDwColumn> LoadFsDwSheetColumns(const QString& year);
// The first column whose slot in the block is free or held by the unit; -1 when none is.
int FindFsDwColumn(const QList<FsDwColumn>& columns, int block, const QString& unitCode);

// The grids' sixteen rows: heading rows 0 and 8, a share row in each block.
inline constexpr int kFsDwRows = 16;
int FsDwRow(int block, int item);
int FsDwShareRow(int block);
bool FsDwHeadingRow(int row);
// The part as a share of the whole, "0.00"; empty when the whole or the share is 0.
QString FsDwShare(double part, double whole);
// One column's sixteen texts; a zero figure is empty.
QStringList FsDwColumnTexts(const FsDwColumn& column);
// The total column's sixteen texts over the columns' texts: "合计", sums without fixed
// decimals, and the shares of the sums.
QStringList FsDwTotalTexts(const QList<QStringList>& columns);

// The summary window's unit list: a summarising unit's own code, name and kind of any
// year, and always a line for its own rows.
QList<UnitLine> FsDwUnitLines();

// The region combos' condition for the units of a level under a code prefix.
QString FsDwRegionClause(int unitLevel, const QString& prefix = QString());

}  // namespace zcgl::stats
