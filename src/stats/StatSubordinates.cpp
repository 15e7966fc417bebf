/*
 * Loads, corrects and saves the figures of the units below a chosen region, for one key and one
 * year. The load turns each database row into text cells, with a computed total after each stem's
 * four digits; edits then change those cells, queue log lines and mark rows. Saving updates the
 * marked rows in one transaction and afterwards appends the queued lines to the log file. A load
 * has to come first, because saving and logging use the key index and year it stored. The free
 * functions at the end build, append and read back the log's lines.
 */
#include "stats/StatSubordinates.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "common/Formatting.h"
#include "platform/AnsiText.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"
#include "stats/StatRows.h"

namespace zcgl::stats {

void SubordinatesPage::load(const QString& regionCode, int keyIndex, const QString& year)
{
    rows_.clear();
    pending_.clear();
    keyIndex_ = keyIndex;
    year_ = year;
    const RegionRows region = NextLevelRows(regionCode);
    QStringList columns{QStringLiteral("UnitCode"), QStringLiteral("IfSum"), QStringLiteral("UnitName")};
    // This order fixes the reading order below. With stems A and B the figures arrive as A2 A3 A4
    // A5 B2 and so on, so field 3 is A2 and field 7 is B2.
    for (const QString& stem : table_.stems)
        for (int d = 2; d <= kDigits; ++d)
            columns << stem + QString::number(d);
    // The values must follow the question marks from left to right: key, year, then whatever the
    // region condition brings.
    Params p{table_.keys.value(keyIndex), year};
    p += region.params;
    Recordset rs;
    DataOpenRsVar(rs,
                  QStringLiteral("select %1 from %2 where %3=? and TjYear=? and %4 order by UnitCode, IfSum")
                      .arg(columns.join(u','), table_.name, table_.keyColumn, region.condition),
                  p);
    for (; !rs.Eof(); rs.MoveNext()) {
        Row row{rs.Fields(0).toString(), rs.Fields(1).toString(), rs.Fields(2).toString(), {}, false};
        int c = 3;
        for (int s = 0; s < table_.stems.size(); ++s) {
            for (int d = 2; d <= kDigits; ++d)
                row.cells << NumText(rs.Fields(c++).value());
            // Holds the place of the stem's total. Without it the next stem's digit 2 would land
            // in the total's cell and every later index would be off.
            row.cells << QString();
        }
        retotal(row);
        rows_.push_back(std::move(row));
    }
}

QString SubordinatesPage::cellCaption(int cell) const
{
    const QString heading = isTotalCell(cell) ? TotalHeading : DigitHeading(digitOf(cell));
    if (table_.stems.size() == 1)
        return heading;
    // With several stems, cell 7 belongs to stem 7 / 5 = 1 and shows digit 7 % 5 + 2 = 4.
    return table_.stemCaptions.value(cell / 5) + QStringLiteral("--") + heading;
}

// Adds from the cell texts, not from the database: for stem 1, cells 5 to 8 go into cell 9. The
// row must already hold all its cells.
void SubordinatesPage::retotal(Row& row)
{
    for (int s = 0; s < table_.stems.size(); ++s) {
        Money sum;
        for (int d = 0; d < 4; ++d)
            sum += CellValue(row.cells[5 * s + d]);
        row.cells[5 * s + 4] = FigureText(sum);
    }
}

void SubordinatesPage::setCell(int row, int cell, const QString& text, const QString& before)
{
    if (row < 0 || row >= rows_.size() || cell < 0 || cell >= cellCount())
        return;
    Row& r = rows_[row];
    r.cells[cell] = text;
    // The comparison is of texts, so 1 changed to 1.00 also counts as an edit and is logged.
    if (text != before) {
        pending_ << EditLogLine(keyName(), r.name, cellCaption(cell), before, text);
        r.edited = true;
    }
    retotal(r);
}

bool SubordinatesPage::hasEdits() const
{
    for (const Row& r : rows_)
        if (r.edited)
            return true;
    return false;
}

QString SubordinatesPage::logPath() const
{
    return QDir(DataFolder).filePath(table_.logFile);
}

void SubordinatesPage::save()
{
    QStringList sets;
    for (const QString& stem : table_.stems)
        for (int d = 2; d <= kDigits; ++d)
            sets << stem + QString::number(d) + QStringLiteral("=?");
    const QString key = table_.keys.value(keyIndex_);
    InDataTransaction([&] {
        PreparedStatement st = DataConn->Prepare(
            QStringLiteral("update %1 set %2 where %3=? and UnitCode=? and IfSum=? and TjYear=?")
                .arg(table_.name, sets.join(u','), table_.keyColumn));
        for (const Row& r : rows_) {
            if (!r.edited)
                continue;
            Params p;
            // Skipping the totals leaves four values per stem, in the same stem and digit order as
            // the set list, so values and columns line up. The row's identifying values follow, as
            // in the where clause.
            for (int c = 0; c < cellCount(); ++c)
                if (!isTotalCell(c))
                    p << CellValue(r.cells[c]).toVariant();
            p << key << r.code << r.ifSum << year_;
            st.execute(p);
        }
    });
    // Marks and log lines are cleared after the transaction, so an error thrown from it leaves
    // both in place for another attempt.
    for (Row& r : rows_)
        r.edited = false;
    AppendEditLog(logPath(), pending_);
    pending_.clear();
}

QString EditLogLine(const QString& keyName, const QString& unit, const QString& caption, const QString& before,
                    const QString& after)
{
    return CurUserName + DateText(QDate::currentDate()) + QStringLiteral("修改“") + keyName + QStringLiteral("”") + unit +
           QStringLiteral("：“") + caption + QStringLiteral("”的值，修改前") + before + QStringLiteral("，修改后") + after +
           QStringLiteral("。");
}

bool AppendEditLog(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Opening for append has already created a missing file, so a call without lines serves to
    // create an empty log.
    if (!lines.isEmpty())
        f.write(AnsiLinesBytes(lines));
    return true;
}

QStringList ReadEditLog(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        AppendEditLog(path, {});
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decode("GB18030");
    QString text = decode(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // The line end after the last entry gives one empty piece when split, which is not a line.
    // Empty lines further up are kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace zcgl::stats
