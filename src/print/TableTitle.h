#pragma once
#include <QHeaderView>
#include <QStringList>
#include <optional>
#include <vector>

class QPainter;

namespace zcgl {

class DataTable;

// A two-level column heading for a DataTable: title groups of adjacent columns under one
// main title, with one sub-title per column beneath it when the group has them. Installed
// as the grid's heading; grouped columns are drawn here, the others as the grid draws
// them. A group partly scrolled out of view shows its main title from the first column in
// view. The same object hands its groups to the print engine (PrnImportTableTitle).
class TableTitle : public QHeaderView {
    Q_OBJECT
public:
    explicit TableTitle(DataTable* grid);

    int count() const { return int(groups_.size()); }
    // True: grey cells with raised edges; false: white cells with a plain black border.
    bool ThreeD = true;
    // Placement of every text line of a cell.
    Qt::Alignment Alignment = Qt::AlignCenter;

    // false and nothing set when index names no group.
    bool GetTitle(int index, QString& mainTitle, std::optional<QStringList>& subTitles, int& fromCol,
                  int& toCol) const;
    // Appends a group; an empty list gives a group without sub-titles. -1 and nothing added
    // when a column is beyond 255.
    int add(const QString& mainTitle, int startCol, int endCol, const QStringList& subTitles = {});
    bool Remove(int index);
    void Clear();
    // Appends sub-titles to a group; nothing for an unknown group, an empty list or one
    // of more than 256 entries.
    void AddSub(int index, const QStringList& subTitles);
    bool HasSub(int index) const;

    // Where a group's heading stands, in pixels of the heading: the main cell over the
    // shown part of the group, and each shown column's sub-title cell with its text.
    struct Cells {
        QRect main;
        QString mainTitle;
        std::vector<std::pair<QRect, QString>> subs;
        QRect filler;   // the strip right of the last column, when column is the last
    };
    std::optional<Cells> TitleCells(int pane, int column) const;
    // Draws the group that holds the column; false (nothing drawn) when the column is in
    // no group or the group is out of view.
    bool PaintColumn(QPainter& painter, int pane, int column) const;
    // Repaints the heading strip from the first column in view.
    void RedrawTitle(int pane = 2);
    // Widens the columns whose own title (a group of one column, or a sub-title) would be
    // cut; a column is never narrowed.
    void FitColumnsToTitles();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    struct Group {
        QString mainTitle;
        int startCol, endCol;
        std::optional<QStringList> subTitles;
    };
    const Group* GroupOf(int column) const;
    void DrawTitleCell(QPainter& painter, QRect rect, const QString& text) const;

    DataTable* grid_;
    std::vector<Group> groups_;
};

}  // namespace zcgl
