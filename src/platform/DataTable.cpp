#include "platform/DataTable.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <vector>

namespace zcgl {

// Plain texts, so long lists stay light.
class DataTable::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(headings_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return text(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < int(headings_.size()))
            return headings_[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QString text(int row, int col) const
    {
        const QStringList& cells = rows_.at(row);
        return col < cells.size() ? cells[col] : QString();
    }

    void setText(int row, int col, const QString& text)
    {
        QStringList& cells = rows_.at(row);
        if (col >= cells.size())
            cells.resize(col + 1);
        cells[col] = text;
        emit dataChanged(index(row, col), index(row, col));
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
            endRemoveRows();
        }
    }

    void setCols(int cols)
    {
        const int old = int(headings_.size());
        if (cols > old) {
            beginInsertColumns({}, old, cols - 1);
            headings_.resize(cols);
            endInsertColumns();
        } else if (cols < old) {
            beginRemoveColumns({}, cols, old - 1);
            headings_.resize(cols);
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
};

DataTable::DataTable(QWidget* parent) : QTableView(parent), model_(new Model(this))
{
    setModel(model_);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    // The scroll position is then a row number.
    setVerticalScrollMode(ScrollPerItem);
    verticalHeader()->hide();
}

int DataTable::Rows() const { return model_->rowCount(); }
void DataTable::setRows(int rows) { model_->setRows(rows); }
int DataTable::Cols() const { return model_->columnCount(); }
void DataTable::setCols(int cols) { model_->setCols(cols); }
QString DataTable::Heading(int col) const { return model_->heading(col); }
void DataTable::setHeading(int col, const QString& text) { model_->setHeading(col, text); }
QString DataTable::CellText(int row, int col) const { return model_->text(row, col); }
void DataTable::setCellText(int row, int col, const QString& text) { model_->setText(row, col, text); }

int DataTable::CurrentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void DataTable::setCurrentRow(int row)
{
    if (row < 0 || row >= Rows()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentIndex(model_->index(row, std::max(currentIndex().column(), 0)));
}

int DataTable::TopRow() const
{
    return std::max(std::min(verticalScrollBar()->value(), Rows() - 1), 0);
}

void DataTable::setTopRow(int row)
{
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(row);
}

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

}  // namespace zcgl
