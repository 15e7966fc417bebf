/*
 * Draws grouped titles over a grid's columns and works out where each group's cells stand. Groups
 * are kept in the order they were added. For each section, paintSection calls PaintColumn, which
 * gets pixel rectangles and texts from TitleCells and draws them through DrawTitleCell. A column
 * without a drawable group falls back to the ordinary section painting. No placement is cached: it
 * is worked out from the grid's present scroll position on every call, so edits, scrolling and
 * resizing need only ask for a repaint.
 */
#include "print/TableTitle.h"

#include <QPainter>
#include <QScrollBar>

#include "platform/DataTable.h"
#include "platform/Twips.h"

namespace zcgl {

namespace {
QRect PixelsOf(const QRect& twips)
{
    return QRect(twips.left() / TwipsPerPixel, twips.top() / TwipsPerPixel, twips.width() / TwipsPerPixel,
                 twips.height() / TwipsPerPixel);
}
}  // namespace

TableTitle::TableTitle(DataTable* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
{
    grid->setHorizontalHeader(this);
    // The grid moves its heading by copying pixels; a clipped group must be drawn anew.
    connect(this, &QHeaderView::sectionResized, this, [this] { RedrawTitle(); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { RedrawTitle(); });
}

bool TableTitle::GetTitle(int index, QString& mainTitle, std::optional<QStringList>& subTitles, int& fromCol,
                          int& toCol) const
{
    if (index < 0 || index >= count()) return false;
    const Group& g = groups_[size_t(index)];
    mainTitle = g.mainTitle;
    subTitles = g.subTitles;
    fromCol = g.startCol;
    toCol = g.endCol;
    return true;
}

int TableTitle::add(const QString& mainTitle, int startCol, int endCol, const QStringList& subTitles)
{
    if (startCol > 255 || endCol > 255) return -1;
    Group g{mainTitle, startCol, endCol, std::nullopt};
    // An empty list is stored as no list at all, which FitColumnsToTitles relies on to measure the
    // main title of a one-column group.
    if (!subTitles.isEmpty()) g.subTitles = subTitles;
    groups_.push_back(std::move(g));
    viewport()->update();
    return count() - 1;
}

bool TableTitle::Remove(int index)
{
    if (index < 0 || index >= count()) return false;
    // Later groups move down by one, so an index returned earlier by add may now name another
    // group.
    groups_.erase(groups_.begin() + index);
    viewport()->update();
    return true;
}

void TableTitle::Clear()
{
    // Going from the last to the first keeps the indexes still to be removed valid.
    for (int i = count() - 1; i >= 0; --i) Remove(i);
}

void TableTitle::AddSub(int index, const QStringList& subTitles)
{
    if (index < 0 || index >= count() || subTitles.isEmpty() || subTitles.size() > 256) return;
    Group& g = groups_[size_t(index)];
    if (!g.subTitles) g.subTitles = QStringList();
    *g.subTitles += subTitles;
    viewport()->update();
}

bool TableTitle::HasSub(int index) const
{
    return index >= 0 && index < count() && groups_[size_t(index)].subTitles && !groups_[size_t(index)].subTitles->isEmpty();
}

// Where groups overlap, the one added first wins. The pointer leads into groups_, so it must not
// be kept across add or Remove.
const TableTitle::Group* TableTitle::GroupOf(int column) const
{
    for (const Group& g : groups_)
        if (g.startCol <= column && column <= g.endCol) return &g;
    return nullptr;
}

std::optional<TableTitle::Cells> TableTitle::TitleCells(int, int column) const
{
    const Group* g = GroupOf(column);
    if (!g) return std::nullopt;
    const int index = int(g - groups_.data());
    int s = g->startCol, e = g->endCol;
    const int f = grid_->FirstShownCol();
    // A group partly in view is cut to the shown columns. With the first shown column 3, a group
    // over 1 to 5 and column 4 the last with a heading cell, s becomes 3 and e becomes 4.
    if (!(s < f && e < f)) {
        if (s < f) s = f;
        int last = f;
        for (int c = f; c < grid_->Cols(); ++c)
            if (grid_->HeadingCellRect(c, nullptr)) last = c;
        // The column asked for counts as shown even if the scan found no cell for it.
        last = std::max(last, column);
        e = std::min(e, last);
    }
    if (s > e) return std::nullopt;
    QRect first, lastRect;
    if (!grid_->HeadingCellRect(s, &first) || !grid_->HeadingCellRect(e, &lastRect)) return std::nullopt;
    first = PixelsOf(first);
    lastRect = PixelsOf(lastRect);

    Cells cells;
    const bool sub = HasSub(index);
    // The main cell stops one pixel above the sub-titles. A heading 41 pixels high from top 0
    // gives half 20: main title in rows 0 to 19, sub-titles in rows 20 to 40.
    const int half = first.height() / 2;
    cells.main = QRect(QPoint(first.left(), first.top()), QPoint(lastRect.right(), sub ? first.top() + half - 1 : first.bottom()));
    cells.mainTitle = g->mainTitle;
    if (sub) {
        for (int c = s; c <= e; ++c) {
            QRect r;
            if (!grid_->HeadingCellRect(c, &r)) continue;
            r = PixelsOf(r);
            r.setTop(r.top() + half);
            // The text is counted from the group's true start, not from the cut one, so a scrolled
            // group keeps each text over its own column. Past the end of the list, value() gives
            // an empty string.
            cells.subs.emplace_back(r, g->subTitles->value(c - g->startCol));
        }
    }
    // QRect::right() is the last pixel inside the rectangle, so the strip starts one further on.
    if (column == grid_->Cols() - 1 && lastRect.right() + 1 < viewport()->width())
        cells.filler = QRect(QPoint(lastRect.right() + 1, lastRect.top()), QPoint(viewport()->width() - 1, lastRect.bottom()));
    return cells;
}

// A call for one column draws the whole shown part of its group, not just that column's section.
bool TableTitle::PaintColumn(QPainter& painter, int pane, int column) const
{
    const auto cells = TitleCells(pane, column);
    if (!cells) return false;
    painter.setFont(font());
    DrawTitleCell(painter, cells->main, cells->mainTitle);
    for (const auto& [rect, text] : cells->subs) DrawTitleCell(painter, rect, text);
    if (!cells->filler.isNull()) DrawTitleCell(painter, cells->filler, QString());
    return true;
}

void TableTitle::FitColumnsToTitles()
{
    const QFontMetrics metrics(font());
    auto widen = [&](int col, const QString& text) {
        int wanted = 0;
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            wanted = std::max(wanted, metrics.horizontalAdvance(line));
        wanted += 8;   // the cell's border and a little air
        if (col < grid_->Cols() && !grid_->isColumnHidden(col) && grid_->columnWidth(col) < wanted)
            grid_->setColumnWidth(col, wanted);
    };
    for (const Group& g : groups_) {
        if (g.subTitles) {
            // Stops at the group's end or at the list's end, whichever comes first, because the
            // two lengths may differ.
            for (int c = g.startCol; c <= g.endCol && c - g.startCol < g.subTitles->size(); ++c)
                widen(c, g.subTitles->at(c - g.startCol));
        } else if (g.startCol == g.endCol) {
            widen(g.startCol, g.mainTitle);
        }
    }
}

void TableTitle::DrawTitleCell(QPainter& painter, QRect rect, const QString& text) const
{
    // Flat cells overlap their neighbours by a pixel, so borders stay single lines.
    if (!ThreeD) rect.adjust(-1, -1, 0, 0);
    painter.fillRect(rect, ThreeD ? QColor(192, 192, 192) : QColor(Qt::white));
    painter.setPen(Qt::black);
    // A one-pixel pen draws one pixel beyond the given width and height, so the smaller rectangle
    // keeps the border inside the fill.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const int n = int(lines.size());
    for (int i = 0; i < n; ++i) {
        // Each line's bottom is rounded by the same formula as the next line's top, so the bands
        // meet without gaps. Three lines in 20 pixels break at 0, 7, 13 and 20.
        const int top = rect.top() + qRound(double(rect.height()) * i / n);
        const int bottom = rect.top() + qRound(double(rect.height()) * (i + 1) / n);
        painter.drawText(QRect(rect.left(), top, rect.width(), bottom - top), int(Alignment) | Qt::TextSingleLine, lines[i]);
    }
    // The white lines cover the black border at the left and top; the grey ones run one pixel
    // inside it at the right and bottom.
    if (ThreeD) {
        painter.setPen(Qt::white);
        painter.drawLine(rect.left(), rect.bottom() - 1, rect.left(), rect.top());
        painter.drawLine(rect.left(), rect.top(), rect.right() - 1, rect.top());
        painter.setPen(QColor(128, 128, 128));
        painter.drawLine(rect.right() - 1, rect.top(), rect.right() - 1, rect.bottom() - 1);
        painter.drawLine(rect.right() - 1, rect.bottom() - 1, rect.left(), rect.bottom() - 1);
    }
}

void TableTitle::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!PaintColumn(*painter, 2, logicalIndex)) QHeaderView::paintSection(painter, rect, logicalIndex);
}

void TableTitle::RedrawTitle(int)
{
    // If the first shown column has no cell, both offsets stay 0 and the whole heading is
    // repainted.
    int left = 0, top = 0;
    QRect first;
    if (grid_->HeadingCellRect(grid_->FirstShownCol(), &first)) {
        left = first.left() / TwipsPerPixel;
        top = first.top() / TwipsPerPixel;
    }
    viewport()->update(QRect(left, top, viewport()->width() - left, height() - top));
}

}  // namespace zcgl
