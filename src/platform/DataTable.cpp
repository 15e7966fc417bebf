/*
 * Shows rows of strings in a table view backed by an inner model that holds the texts, headings,
 * column settings and row colours. Changes go through the model, whose signals refresh the view
 * and also queue a single later fitting of the column widths. Fitting only widens, and it leaves
 * alone columns that are hidden, dragged by the user or given a stored width. Typed edits pass a
 * validation handler before they are stored and are then announced by a signal, while texts set by
 * code skip both. Columns must exist before their settings are changed.
 */
#include "platform/DataTable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <vector>

#include "platform/ColumnFit.h"
#include "platform/ShownText.h"
#include "platform/Twips.h"
#include "platform/VbConvert.h"
#include "platform/VbFormat.h"

namespace zcgl {

// Plain texts, so long lists stay light.
class DataTable::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Cells have no children in a flat table, so a valid parent counts none; the same goes for
    // columns.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(headings_.size());
    }

    struct Column {
        int dataType = 0;
        // Empty means that texts are shown as stored.
        QString format;
        // 1 centres and 2 aligns right; any other value aligns left.
        int alignment = 0;
        bool editable = false;
    };

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // The flag alone doesn't open an editor: the view's edit triggers, switched by
        // setEditable, must allow it too.
        if (index.isValid() && columns_.at(index.column()).editable)
            f |= Qt::ItemIsEditable;
        return f;
    }

    // The view's editor delivers its text here. A refusal by validate returns false with the old
    // text untouched. The edited callback runs after storing, so a listener already reads the new
    // text.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        const QString typed = value.toString();
        if (validate && !validate(index.row(), index.column(), typed))
            return false;
        setText(index.row(), index.column(), typed);
        if (edited)
            edited(index.row(), index.column());
        return true;
    }

    // Both callbacks may be unset and are tested before each call.
    DataTable::ValidateEditHandler validate;
    std::function<void(int, int)> edited;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        // The cell shows its formatted text, but the editor starts from the stored one, so
        // formatting never gets saved back as data.
        case Qt::DisplayRole:
            return display(index.row(), index.column());
        case Qt::EditRole:
            return text(index.row(), index.column());
        case Qt::TextAlignmentRole: {
            const int a = columns_.at(index.column()).alignment;
            return int((a == 1 ? Qt::AlignHCenter : a == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        case Qt::BackgroundRole: {
            const auto it = backColours_.find(index.row());
            return it == backColours_.end() ? QVariant() : QVariant(*it);
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < int(headings_.size())) {
            // The replacement works on a copy, so heading() still returns the caption with its
            // original line breaks.
            QString caption = headings_[section];
            return caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QString display(int row, int col) const
    {
        const QString raw = text(row, col);
        const QString& pattern = columns_.at(col).format;
        if (pattern.isEmpty() || columns_[col].dataType == DataTable::dtDateTime)
            return raw;
        // Blanks are trimmed for the conversion only. When that gives no result, the stored text
        // is shown unchanged.
        return VbFormatNumberText(raw.trimmed(), pattern).value_or(raw);
    }

    Column& column(int col) { return columns_.at(col); }
    const Column& column(int col) const { return columns_.at(col); }

    // The row is stored as given; it may have fewer values than there are columns, and text()
    // reads the rest as empty.
    void addRow(const QStringList& values)
    {
        const int row = int(rows_.size());
        beginInsertRows({}, row, row);
        rows_.push_back(values);
        endInsertRows();
    }

    void removeRow(int row)
    {
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        // Colours are keyed by row number and must move up with their rows. With colours on rows 2
        // and 5, removing row 2 drops the first and moves the second to row 4.
        QHash<int, QColor> shifted;
        for (auto it = backColours_.cbegin(); it != backColours_.cend(); ++it)
            if (it.key() != row)
                shifted.insert(it.key() > row ? it.key() - 1 : it.key(), it.value());
        backColours_ = std::move(shifted);
        endRemoveRows();
    }

    void setAllRows(std::vector<QStringList> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        // The colours belonged to the old rows and would otherwise show up on unrelated new ones.
        backColours_.clear();
        endResetModel();
    }

    void setBackColour(int row, const QColor& colour)
    {
        backColours_[row] = colour;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::BackgroundRole});
    }

    // A row may be shorter than the column count, and its missing cells read as empty. A row
    // number out of range throws, from std::vector::at.
    QString text(int row, int col) const
    {
        const QStringList& cells = rows_.at(row);
        return col < cells.size() ? cells[col] : QString();
    }

    void setText(int row, int col, const QString& text)
    {
        store(row, col, text);
        emit dataChanged(index(row, col), index(row, col));
    }

    // Stores many cells of one column and sends a single change signal from the lowest to the
    // highest row touched. Cells for rows 7, 3 and 9 announce rows 3 to 9, including the untouched
    // ones between.
    void setColumnTexts(int col, const std::vector<std::pair<int, QString>>& cells)
    {
        // front() below needs at least one entry.
        if (cells.empty())
            return;
        int first = cells.front().first, last = first;
        for (const auto& [row, text] : cells) {
            store(row, col, text);
            first = std::min(first, row);
            last = std::max(last, row);
        }
        emit dataChanged(index(first, col), index(last, col));
    }

    void setRows(int rows)
    {
        const int old = int(rows_.size());
        if (rows > old) {
            beginInsertRows({}, old, rows - 1);
            rows_.resize(rows);
            endInsertRows();
        } else if (rows < old) {
            beginRemoveRows({}, rows, old - 1);
            rows_.resize(rows);
            // Colours of the cut rows go too, so rows added later under the same numbers start
            // without one.
            for (auto it = backColours_.begin(); it != backColours_.end();)
                it = it.key() >= rows ? backColours_.erase(it) : std::next(it);
            endRemoveRows();
        }
    }

    // Headings and column settings are resized together, since both are indexed by the same column
    // number.
    void setCols(int cols)
    {
        const int old = int(headings_.size());
        if (cols > old) {
            beginInsertColumns({}, old, cols - 1);
            headings_.resize(cols);
            columns_.resize(cols);
            endInsertColumns();
        } else if (cols < old) {
            beginRemoveColumns({}, cols, old - 1);
            headings_.resize(cols);
            columns_.resize(cols);
            // Cut texts are really removed, or they would reappear when columns are added again.
            // Growing leaves the rows short, which text() and store() allow for.
            for (QStringList& cells : rows_) {
                if (cells.size() > cols)
                    cells.resize(cols);
            }
            endRemoveColumns();
        }
    }

    QString heading(int col) const { return headings_.at(col); }
    void setHeading(int col, const QString& text)
    {
        headings_[col] = text;
        emit headerDataChanged(Qt::Horizontal, col, col);
    }

private:
    std::vector<QStringList> rows_;
    QStringList headings_;
    // Lengthens a short row up to the column before writing. It sends no signal, so the caller has
    // to emit dataChanged.
    void store(int row, int col, const QString& text)
    {
        QStringList& cells = rows_.at(row);
        if (col >= cells.size())
            cells.resize(col + 1);
        cells[col] = text;
    }

    std::vector<Column> columns_;
    QHash<int, QColor> backColours_;
};

DataTable::DataTable(QWidget* parent) : QTableView(parent), model_(new Model(this))
{
    setModel(model_);
    setItemDelegate(new ShownTextDelegate(this));
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    // The scroll position is then a row number.
    setVerticalScrollMode(ScrollPerItem);
    verticalHeader()->hide();
    // A row is as high as the window sets it, not as the font would have it: printing takes
    // this height for its rows.
    verticalHeader()->setMinimumSectionSize(0);
    // Only setData calls this, so CellEdited reports edits made in the view and not texts set by
    // code.
    model_->edited = [this](int row, int col) { emit CellEdited(row, col); };
    // These changes can need more width. Removed rows aren't connected, because fitting never
    // narrows a column.
    connect(model_, &QAbstractItemModel::modelReset, this, &DataTable::fitLater);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &DataTable::fitLater);
    connect(model_, &QAbstractItemModel::dataChanged, this, &DataTable::fitLater);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &DataTable::fitLater);
}

void DataTable::watchHeading()
{
    // A drag of a heading edge makes that width the user's. Windows may put a heading of
    // their own in place of the first one.
    QHeaderView* heading = horizontalHeader();
    // Without this test each showing would add another filter and connection to the same heading.
    if (heading == watched_)
        return;
    watched_ = heading;
    heading->viewport()->installEventFilter(this);
    // The signal also comes when code sets a width, so only a resize during a mouse press on the
    // heading marks the column as kept.
    connect(heading, &QHeaderView::sectionResized, this, [this](int col) {
        if (userResizing_)
            kept_.insert(col);
    });
}

void DataTable::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    watchHeading();
    fitLater();
}

// Tracks whether a mouse button is held on the heading, for the resize handler above. The event is
// passed on, so the drag itself still works.
bool DataTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched_ && watched == watched_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            userResizing_ = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            userResizing_ = false;
    }
    return QTableView::eventFilter(watched, event);
}

// Does nothing while the table is hidden; showEvent asks again once it appears.
void DataTable::fitLater()
{
    // Rows often come one at a time: fit once they are all in.
    if (fitPending_ || !isVisible())
        return;
    fitPending_ = true;
    // A zero timer fires when control is back in the event loop, after the current batch of
    // changes. With the table as context, the call is dropped if the table is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before fitting, so a change from then on can queue another run.
        fitPending_ = false;
        FitColumns();
    });
}

void DataTable::FitColumns(int maxTwips)
{
    const int most = Px(maxTwips);
    // A cell's text margins as the style draws them, and the grid line.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + (showGrid() ? 1 : 0);
    // The rows from the first in view, a thousand of them: a long list costs no more to fit.
    const int first = std::max(0, std::min(TopRow(), Rows() - FitRows));
    // Near the end, the window of rows moves back to stay full: with 5000 rows and row 4800 on
    // top, rows 4000 to 4999 are measured.
    const int end = std::min(Rows(), first + FitRows);
    QHeaderView* heading = horizontalHeader();
    for (int col = 0; col < Cols(); ++col) {
        // Setting a width on a column hidden by zero width would bring it back into view, so those
        // are skipped as well.
        if (isColumnHidden(col) || columnWidth(col) == 0 || kept_.contains(col))
            continue;
        // The margin is taken off the limit here and added back below: with a limit of 300 and a
        // margin of 7, texts measure up to 293 and the column ends at 300. A limit below the
        // margin leaves 0, and no text is measured.
        ColumnFit fit(font(), std::max(most, margin) - margin);
        // The work is done in the condition: Take returns false once the limit is reached, which
        // ends the scan early.
        for (int row = first; row < end && fit.Take(model_->display(row, col)); ++row) {
        }
        const int cells = fit.Width() > 0 ? fit.Width() + margin : 0;
        // The heading counts as well, but the limit caps both: cells of 120 and a heading of 80
        // under a limit of 100 give 100.
        const int wanted = std::min(std::max(cells, heading->sectionSizeHint(col)), most);
        if (wanted > columnWidth(col))
            setColumnWidth(col, wanted);
    }
}

int DataTable::Rows() const { return model_->rowCount(); }
void DataTable::setRows(int rows) { model_->setRows(rows); }
int DataTable::Cols() const { return model_->columnCount(); }
void DataTable::setCols(int cols) { model_->setCols(cols); }
QString DataTable::Heading(int col) const { return model_->heading(col); }
void DataTable::setHeading(int col, const QString& text) { model_->setHeading(col, text); }
QString DataTable::CellText(int row, int col) const { return model_->text(row, col); }
void DataTable::setCellText(int row, int col, const QString& text) { model_->setText(row, col, text); }
void DataTable::SetColumnTexts(int col, const std::vector<std::pair<int, QString>>& cells)
{
    model_->setColumnTexts(col, cells);
}

int DataTable::CurrentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

// A row out of range clears the current cell. Otherwise the current column is kept, or column 0 is
// used if there was none.
void DataTable::setCurrentRow(int row)
{
    if (row < 0 || row >= Rows()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentIndex(model_->index(row, std::max(currentIndex().column(), 0)));
}

// The scroll bar's value serves as a row number because scrolling goes by item. An empty table
// gives 0, not -1.
int DataTable::TopRow() const
{
    return std::max(std::min(verticalScrollBar()->value(), Rows() - 1), 0);
}

void DataTable::setTopRow(int row)
{
    // Pending layout must run first: the scroll bar clamps its value to its range, which is still
    // the old one just after rows were added.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(row);
}

// Counts only rows that fit completely. With 30-pixel rows from the top of a 100-pixel view, the
// third ends at 90 and the fourth at 120, so the result is 3.
int DataTable::VisibleRows() const
{
    const int top = TopRow();
    const int height = viewport()->height();
    int count = 0;
    for (int row = top; row < Rows() && rowViewportPosition(row) + rowHeight(row) <= height; ++row)
        ++count;
    return count;
}

int DataTable::FindRow(int col, const QString& text, Qt::MatchFlags flags) const
{
    if (Rows() == 0)
        return -1;
    // The search starts at row 0, stops at the first hit and compares the text as displayed, after
    // formatting. It returns -1 when nothing matches.
    const QModelIndexList found = model_->match(model_->index(0, col), Qt::DisplayRole, text, 1, flags);
    return found.isEmpty() ? -1 : found.front().row();
}

int DataTable::HeadingHeight() const
{
    // As the view lays its heading out, also while it is hidden.
    const QHeaderView* heading = horizontalHeader();
    return std::clamp(heading->sizeHint().height(), heading->minimumHeight(), heading->maximumHeight());
}

void DataTable::setHeadingHeight(int pixels)
{
    horizontalHeader()->setFixedHeight(pixels);
}

void DataTable::AddRow(const QStringList& values) { model_->addRow(values); }

void DataTable::RemoveRow(int row)
{
    if (row < 0 || row >= Rows())
        return;
    // Must be read before the removal, during which the view moves its current cell by itself.
    const bool wasCurrent = CurrentRow() == row;
    model_->removeRow(row);
    // The following row becomes current, or the new last one. When the table is now empty, this
    // passes -1, which clears the current cell.
    if (wasCurrent)
        setCurrentRow(std::min(row, Rows() - 1));
}
void DataTable::SetAllRows(std::vector<QStringList> rows)
{
    // A model reset gives every column the default width again; the set widths stay.
    std::vector<int> widths;
    for (int c = 0; c < Cols(); ++c)
        widths.push_back(columnWidth(c));
    model_->setAllRows(std::move(rows));
    for (int c = 0; c < int(widths.size()); ++c)
        setColumnWidth(c, widths[size_t(c)]);
}

int DataTable::ColWidth(int col) const { return TwipsOf(columnWidth(col)); }
void DataTable::setColWidth(int col, int twips) { setColumnWidth(col, Px(twips)); }

// Marks the column as kept, so automatic fitting won't widen it; setColWidth alone leaves it open
// to fitting.
void DataTable::setStoredColWidth(int col, int twips)
{
    kept_.insert(col);
    setColWidth(col, twips);
}
bool DataTable::ColHidden(int col) const { return isColumnHidden(col); }
void DataTable::setColHidden(int col, bool hidden) { setColumnHidden(col, hidden); }
int DataTable::ColDataType(int col) const { return model_->column(col).dataType; }
void DataTable::setColDataType(int col, int type) { model_->column(col).dataType = type; }
QString DataTable::ColFormat(int col) const { return model_->column(col).format; }

void DataTable::setColFormat(int col, const QString& pattern)
{
    model_->column(col).format = pattern;
    // Column settings change without a model signal, so the repaint is requested here. Nothing is
    // refitted by it.
    viewport()->update();
}

int DataTable::ColAlignment(int col) const { return model_->column(col).alignment; }

void DataTable::setColAlignment(int col, int alignment)
{
    model_->column(col).alignment = alignment;
    viewport()->update();
}

void DataTable::setRowBackColor(int row, const QColor& colour) { model_->setBackColour(row, colour); }

void DataTable::setColEditable(int col, bool editable) { model_->column(col).editable = editable; }

// Allows or stops editing for the whole table. A cell can be typed into only if its column was
// also made editable.
void DataTable::setEditable(bool editable)
{
    setEditTriggers(editable ? EditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed) : NoEditTriggers);
}

void DataTable::setValidateEdit(ValidateEditHandler handler) { model_->validate = std::move(handler); }

int DataTable::RowHeightTwips() const { return TwipsOf(verticalHeader()->defaultSectionSize()); }
int DataTable::HeadingHeightTwips() const { return TwipsOf(HeadingHeight()); }

// Returns the column at the heading's left edge, which depends on scrolling, or -1 without
// columns.
int DataTable::FirstShownCol() const
{
    const QHeaderView* heading = horizontalHeader();
    return heading->count() == 0 ? -1 : heading->logicalIndexAt(0);
}

// Gives the heading's rectangle in twips, relative to the visible heading area, and false if none
// of it is in view. The pointer may be null when only the answer matters.
bool DataTable::HeadingCellRect(int col, QRect* twips) const
{
    const QHeaderView* heading = horizontalHeader();
    if (col < 0 || col >= heading->count() || heading->isSectionHidden(col))
        return false;
    const int left = heading->sectionViewportPosition(col);
    const int width = heading->sectionSize(col);
    // A partly visible heading counts, and its left is then negative: at -40 with width 100 it
    // still shows 60 pixels, while at -100 it is out of view.
    if (left + width <= 0 || left >= heading->viewport()->width())
        return false;
    if (twips)
        *twips = QRect(TwipsOf(left), 0, TwipsOf(width), TwipsOf(heading->height()));
    return true;
}

}  // namespace zcgl
