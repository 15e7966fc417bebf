/*
 * Builds PrnColumns, the list of column-head entries, from the grid's headings and the title
 * groups. PrnImportTableTitle refills PrnTitleGroups through PrnAddTitleGroup, and
 * PrnLoadTitleColumns then merges the groups with the columns outside them. The merge steps from
 * one group to the next by column number, so it counts on groups in ascending order followed by
 * the empty placeholder. PrnGrid must be set before either load routine runs.
 */
#include "platform/DataTable.h"
#include "print/PrnEngine.h"
#include "print/TableTitle.h"

namespace zcgl {

namespace {

// A grid column outside every group; a caption "upper\r\nlower" heads it in two lines.
PrnColumnEntry UngroupedEntry(int col)
{
    const QString caption = PrnGrid->Heading(col);
    PrnColumnEntry e;
    e.from = e.to = col;
    // "Upper\r\nLower" gives the caption "Upper" and the sub-caption "Lower"; the offset of 2
    // skips both line-break characters.
    const int cr = caption.indexOf(QLatin1Char('\r'));
    e.caption = cr < 0 ? caption : caption.left(cr);
    e.subCaptions = {cr < 0 ? QString() : caption.mid(cr + 2), QString()};
    return e;
}

void Put(int k, PrnColumnEntry entry)
{
    if (k >= int(PrnColumns.size())) PrnColumns.resize(size_t(k) + 1);
    PrnColumns[size_t(k)] = std::move(entry);
}

}  // namespace

void PrnLoadGridColumns()
{
    PrnColCount = PrnGrid->Cols();
    PrnColumns.assign(size_t(PrnColCount), {});
    for (int i = 0; i < PrnColCount; ++i) {
        PrnColumnEntry& e = PrnColumns[size_t(i)];
        e.from = e.to = i;
        e.caption = PrnGrid->Heading(i);
        e.subCaptions = {QString(), QString()};
    }
}

void PrnLoadTitleColumns()
{
    if (!PrnHasTitleGroups || PrnTitleGroups.size() < 2) {
        PrnLoadGridColumns();
        return;
    }
    PrnColCount = PrnGrid->Cols();
    PrnColumns.assign(size_t(PrnColCount) + 1, {});
    const auto& groups = PrnTitleGroups;
    const int last = int(groups.size()) - 1;
    int lastGrouped = 0;
    for (const PrnColumnEntry& g : groups) lastGrouped = std::max(lastGrouped, g.to);

    for (int j = 0; j < groups[0].from && j < PrnColCount; ++j) Put(j, UngroupedEntry(j));
    int k = groups[0].from;
    Put(k, groups[0]);
    int c = groups[0].to + 1;
    int i = 0;
    // With groups 1..2 and 4..5 in a grid of 7 columns, the entries become column 0, the first
    // group, column 3, the second group, column 6 and the empty end entry. k is the entry being
    // filled and c the next grid column.
    for (;;) {
        const int gap = groups[size_t(i) + 1].from - groups[size_t(i)].to - 1;
        if (gap > 0) {
            for (int n = 0; n < gap; ++n) {
                ++k;
                Put(k, UngroupedEntry(c));
                ++c;
            }
            ++k;
            ++i;
        } else {
            ++i;
            if (i < last) ++k;
        }
        // A single group arrives here at once: the placeholder starts at column 0, so the gap is
        // negative and i moves onto the placeholder. c is then set just past the last real group.
        if (i >= last) {
            c = groups[size_t(i) - 1].to + 1;
            break;
        }
        Put(k, groups[size_t(i)]);
        c = groups[size_t(i)].to + 1;
        if (c > lastGrouped) break;
    }
    for (;;) {
        ++k;
        if (c >= PrnColCount) break;
        Put(k, UngroupedEntry(c));
        ++c;
    }
    // k has already moved one past the last filled entry, and that slot becomes the empty end
    // entry.
    PrnColumns.resize(size_t(k) + 1);
    PrnColumns[size_t(k)] = {};
}

void PrnAddTitleGroup(int fromCol, int toCol, const QString& mainTitle, const std::optional<QStringList>& subTitles)
{
    PrnColumnEntry entry;
    entry.from = fromCol;
    entry.to = toCol;
    entry.caption = mainTitle;
    if (!subTitles) {
        entry.subCaptions = {QString(), QString()};
    } else {
        const int n = toCol - fromCol + 1;
        // value(j) gives an empty string past the end of the list, which pads it. Columns 2..4 get
        // three sub-captions, plus the empty one that ends the list.
        for (int j = 0; j < n; ++j) entry.subCaptions << subTitles->value(j);
        entry.subCaptions << QString();
    }
    if (!PrnHasTitleGroups) {
        PrnTitleGroups = {entry, PrnColumnEntry{}};
        PrnHasTitleGroups = true;
        return;
    }
    for (const PrnColumnEntry& g : PrnTitleGroups)
        if (g.from == fromCol && g.to == toCol) return;
    // The new group takes the placeholder's slot and a fresh placeholder follows it.
    PrnTitleGroups.back() = std::move(entry);
    PrnTitleGroups.emplace_back();
}

void PrnImportTableTitle(const TableTitle& title)
{
    // With the flag off, the first group added starts a new list instead of extending the old one.
    PrnHasTitleGroups = false;
    PrnTitleGroups.clear();
    for (int index = 0; index < title.count(); ++index) {
        QString mainTitle;
        std::optional<QStringList> subs;
        int from = 0, to = 0;
        if (!title.GetTitle(index, mainTitle, subs, from, to)) continue;
        const int crlf = mainTitle.indexOf(QStringLiteral("\r\n"));
        if (title.HasSub(index))
            PrnAddTitleGroup(from, to, mainTitle, subs);
        else if (crlf >= 0)
            PrnAddTitleGroup(from, to, mainTitle.left(crlf), QStringList{mainTitle.mid(crlf + 2)});
        else
            PrnAddTitleGroup(from, to, mainTitle, std::nullopt);
    }
}

}  // namespace zcgl
