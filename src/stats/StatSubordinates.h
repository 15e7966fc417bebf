#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "stats/StatTables.h"

namespace zcgl::stats {

// The subordinates' rows of one key (kind or class) and year under a region, as the page
// shows them, with the user's corrections and the log lines they make. Each row holds, per
// stem, the figures of digits 2 to 5 and their total: cell 5 * s + d - 2 is digit d of stem
// s, cell 5 * s + 4 the total.
class SubordinatesPage {
public:
    explicit SubordinatesPage(const StatTable& table) : table_(table) {}

    struct Row {
        QString code;
        QString ifSum;
        QString name;
        QStringList cells;
        bool edited = false;
    };

    // Reads the rows afresh; unsaved corrections and their log lines are dropped with them.
    void load(const QString& regionCode, int keyIndex, const QString& year);

    const QList<Row>& rows() const { return rows_; }
    int cellCount() const { return int(table_.stems.size()) * 5; }
    static bool isTotalCell(int cell) { return cell % 5 == 4; }
    // Digit of a figure cell (2 to 5); 0 for a total.
    static int digitOf(int cell) { return isTotalCell(cell) ? 0 : cell % 5 + 2; }
    // "caption--heading" for a table of several stems, the heading alone for one.
    QString cellCaption(int cell) const;
    bool cellEditable(int cell) const { return table_.totalsEditable || !isTotalCell(cell); }

    // A finished edit: the cell takes `text`; when it differs from `before` a log line is
    // kept and the row marked. The row's totals are recomputed either way.
    void setCell(int row, int cell, const QString& text, const QString& before);

    const QStringList& pendingLog() const { return pending_; }
    bool hasEdits() const;

    // Writes the marked rows' digits 2 to 5 in one transaction, then appends the kept log
    // lines to the log file. An error rolls back, keeps the edits and passes on.
    void save();

    QString keyName() const { return table_.keyNames.value(keyIndex_); }
    QString logPath() const;

private:
    void retotal(Row& row);

    const StatTable& table_;
    QList<Row> rows_;
    QStringList pending_;
    int keyIndex_ = 0;
    QString year_;
};

// One line of an edit log.
QString EditLogLine(const QString& keyName, const QString& unit, const QString& caption, const QString& before,
                    const QString& after);
// Appends the lines, GB18030 with CR LF, creating the file when missing; false when it
// cannot be written.
bool AppendEditLog(const QString& path, const QStringList& lines);
// Every line of the file; a missing file is created empty.
QStringList ReadEditLog(const QString& path);

}  // namespace zcgl::stats
