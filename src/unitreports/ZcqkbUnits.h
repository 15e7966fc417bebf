#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace zcgl {

// The units that keep a statistics workbook in a year (table UpUnitZcqkb) and the rows of
// the two unit lists of the workbook window.
struct ZcqkbUnitRow {
    int level = 0;
    QString text;   // code, a blank, the name (and the summary mark)
    QString name;
    QString key;    // the code, or the own code with a summary tag
};

// The own unit's row of the year, added when missing.
void EnsureOwnZcqkbUnit(const QString& year);
// The own unit, its summaries (when their files exist) and its affiliated units.
QList<ZcqkbUnitRow> ZcqkbOwnRows(const QString& year);
// The received federation units of the year (codes of at most 7 characters).
QList<ZcqkbUnitRow> ZcqkbSubordinateRows(const QString& year);
// The row of the year added unless one exists; false when it existed.
bool AddZcqkbUnitRow(const QString& year, const QString& code, const QString& name);
// The own-level units of the own region not yet listed for the year, as the picker's query.
QString ZcqkbAddableUnitsSql(const QString& year);
// The year's row and the unit's workbook file removed; false when the file stayed.
bool DeleteZcqkbUnit(const QString& year, const QString& key);

// Lines of the unit list file: year, code, name and level joined by ",".
QStringList ZcqkbUnitListLines(const QString& year);
struct UnitListLine {
    QString year, code, name;
    int level = 0;
};
// A line of the unit list file; the level is its last field and the name whatever lies
// between the code and the level (a name may hold commas). False for a line of fewer than
// four fields or without a code.
bool ParseUnitListLine(const QString& line, UnitListLine* out);
// The lines a merge takes: those of the year, without a regional sender's affiliated units.
std::vector<UnitListLine> MergeableUnitLines(const QString& year, const QStringList& lines, const QString& senderCode);
// The lines merged into the year's rows in one transaction: new codes added, existing rows
// kept. Returns the number of rows added.
int MergeZcqkbUnitList(const QString& year, const QStringList& lines, const QString& senderCode);
// Whether every line a merge takes has its row of the year.
bool ZcqkbUnitListMerged(const QString& year, const QStringList& lines, const QString& senderCode);

}  // namespace zcgl
