#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace zcgl::stats {

// Every statistics table keeps one figure per indicator and level digit: digit 1 the
// federation itself, 2 province, 3 city, 4 county, 5 grassroots unions.
inline constexpr int kDigits = 5;

// One line of a unit's entry sheet: the table row it lives in (the value of the table's
// row key) and the stem of its five level columns.
struct StatLine {
    QString key;
    QString stem;
    QString caption;
    QString group;   // the kind caption shown beside the line; empty when the table has one
};

// What tells the situation table from the classification table; every routine of the
// subsystem works on one of these.
struct StatTable {
    QString name;          // "TjZcQk", "TjZcFlQk"
    QString keyColumn;     // "JyLx", "ZcType"
    QStringList keys;      // the row key values a unit's sheet holds, in order
    QStringList keyNames;  // what the subordinates' page offers for each key
    QStringList stems;     // the stems of one row's figures
    QStringList stemCaptions;
    QList<StatLine> lines;
    QString logFile;       // in the data folder
    QString caption;       // the window's caption
    bool summaryForEveryKey = false;  // summing writes each key's row even without sources
    bool dropZeroRows = false;        // the entry save removes all-zero rows
    bool totalsEditable = false;      // the subordinates' totals take (and log) an edit
    bool cardLines = false;           // the own figures' lines below the first come from the cards
    bool summaryNameMarked = true;    // a summary row's name bears "（汇总）"
    QStringList flatFields;           // figure columns without level digits, where a table has them

    // Every figure column: each stem with digits 1 to 5, or the flat ones.
    QStringList fields() const;
    int lineOf(const QString& key, const QString& stem) const;
};

const StatTable& ZcQkTable();
const StatTable& ZcFlQkTable();
// The affiliated-unit table: one row per unit type, the non-business ("Jy") and business
// ("FJy") figures side by side; only summing and deleting read it as a StatTable.
const StatTable& FsDwTable();

// Headings of the level digits 1 to 5 ("澜岳" ... "基层工会") and of the total.
QString DigitHeading(int digit);
extern const QString TotalHeading;   // "合    计"

// The digits a unit at region level `level` enters: its own (level + 1) and, at the
// county level, the grassroots digit too.
bool DigitOpen(int level, int digit);
// An entry cell the user may type into: an open digit, except, for the own unit's own
// figures of a table whose lower lines come from the cards, those lines in the columns up
// to its own.
bool EntryCellOpen(const StatTable& table, int level, int line, int digit, bool ownFigures);

// A summary row's name.
QString SummaryName(const QString& unitName);

}  // namespace zcgl::stats
