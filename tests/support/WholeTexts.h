#pragma once
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableView>

#include "platform/CellWorkbook.h"

namespace zcgl::test {

// The application's font at a point size while this lives (0: as it is), as a desktop set to
// larger type shows the windows made meanwhile.
class AppFontSize {
public:
    explicit AppFontSize(int pointSize) : before_(QApplication::font())
    {
        if (pointSize <= 0)
            return;
        QFont font = before_;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    ~AppFontSize() { QApplication::setFont(before_); }
    AppFontSize(const AppFontSize&) = delete;
    AppFontSize& operator=(const AppFontSize&) = delete;

private:
    QFont before_;
};

// Texts shown cut, one entry each ("where: text"), so a failing test names them.

// Labels of the window whose text needs more width than they have.
inline QStringList CutLabels(const QWidget* window)
{
    QStringList cut;
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisibleTo(window) && !l->text().isEmpty() && !l->wordWrap() && l->sizeHint().width() > l->width())
            cut << l->objectName() + QStringLiteral(": ") + l->text();
    return cut;
}

// Cells of a grid's visible columns whose shown text is wider than its column, less the
// cell's margins; cells spanning columns are left out.
inline QStringList CutCells(const QTableView* grid)
{
    QStringList cut;
    const QFontMetrics metrics(grid->font());
    const QAbstractItemModel* model = grid->model();
    for (int col = 0; col < model->columnCount(); ++col) {
        if (grid->isColumnHidden(col))
            continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, col).data(Qt::DisplayRole).toString();
            if (!text.isEmpty() && grid->columnSpan(row, col) == 1 &&
                metrics.horizontalAdvance(text) + 6 > grid->columnWidth(col))
                cut << QStringLiteral("%1 (%2, %3): %4").arg(grid->objectName()).arg(row).arg(col).arg(text);
        }
    }
    return cut;
}

// Texts of a sheet wider than their cell (or merged range) or taller than its rows, in the
// screen font.
inline QStringList CutSheetTexts(const CellWorkbook& book, int sheet)
{
    QStringList cut;
    for (int row = 1; row < book.GetRows(sheet); ++row)
        for (int col = 1; col < book.GetCols(sheet); ++col) {
            const QString text = book.GetCellString(col, row, sheet);
            const CellWorkbook::Range m = book.GetMergeRange(col, row, sheet);
            if (text.isEmpty() || m.col1 != col || m.row1 != row)
                continue;
            int width = 0, height = 0;
            for (int c = m.col1; c <= m.col2; ++c)
                width += book.GetColWidth(c, sheet);
            for (int r = m.row1; r <= m.row2; ++r)
                height += book.GetRowHeight(r, sheet);
            const QFontMetrics metrics(CellScreenFont(book.GetCellFont(col, row, sheet)));
            if (metrics.horizontalAdvance(text) + 4 > width || metrics.height() > height)
                cut << QStringLiteral("(%1, %2): %3").arg(col).arg(row).arg(text);
        }
    return cut;
}

}  // namespace zcgl::test
