#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "platform/Money.h"
#include "stats/StatTables.h"

namespace zcgl::stats {

// ---- region choice

// Items "code name" of the distinct own-figures rows of the table at `unitLevel` whose code
// begins with `prefix` (every code when empty), ordered by code; "全部" is not included.
QStringList RegionItems(const StatTable& table, int unitLevel, const QString& prefix = QString());
// The region the subordinates' page shows: the city's code when a city is chosen, else the
// province's, else the own unit's. Items are "code name" or "全部".
QString ChosenRegion(const QString& provinceItem, const QString& cityItem);
extern const QString AllItem;   // "全部"

// The units one level below a region: their code prefix and level condition, with the
// values to bind (own and summary rows alike; a municipality sees every level below it).
struct RegionRows {
    QString condition;   // "substr(UnitCode,1,?)=? and UnitLevel..."
    QList<QVariant> params;
};
RegionRows NextLevelRows(const QString& regionCode);

// ---- unit list

struct UnitLine {
    QString code;
    QString name;
    QString ifSum;   // "0" own figures, "1" summary
};
// A summarising unit lists every unit whose code begins with its own, once per code, name
// and kind, with the own unit's own line taken from the unit register when the table has
// none; any other unit lists itself alone.
QList<UnitLine> LoadUnitLines(const StatTable& table);
// The picker's list of affiliated units that have no row in the table yet.
QString AddUnitPickerSql(const StatTable& table);

// ---- entry sheet: one figure per line and digit

using Figures = std::array<Money, kDigits>;
struct EntrySheet {
    QList<Figures> values;   // one per table line
    QList<std::array<bool, kDigits>> present;   // false where no row was found
};
EntrySheet LoadEntry(const StatTable& table, const QString& year, const QString& code, const QString& ifSum);

struct CheckFault {
    QString message;
    int line = -1;
    int digit = 0;
};
// The rules between the lines over every digit, hidden ones too; the first failure.
std::optional<CheckFault> CheckEntry(const StatTable& table, const QList<Figures>& values);

// Writes every key's row of the unit, year and kind in one transaction; the situation
// table then drops its all-zero rows. An error rolls back and passes on.
void SaveEntry(const StatTable& table, const QString& year, const UnitLine& unit, const QList<Figures>& values);

// Removes a unit's rows of the year: one kind when `ifSum` is given, else both. One
// transaction; an error passes on.
void DeleteUnitRows(const StatTable& table, const QString& year, const QString& code,
                    const std::optional<QString>& ifSum);

// The amount of a grid text, exactly: blank or no number gives 0; one too large is error 6.
Money CellValue(const QString& text);
// A figure as the grids show it, exactly: blank for 0.
QString FigureText(Money value);

}  // namespace zcgl::stats
