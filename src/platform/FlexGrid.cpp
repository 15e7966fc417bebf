#include "platform/FlexGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "platform/KeyPressFilter.h"
#include "platform/VbFormat.h"

namespace zcgl {

// Draws heading cells as headings and data cells in their column's format, and edits
// data cells in a line edit that reports its keys to KeyPressEdit.
class FlexGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(FlexGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int row = index.row();
        const int col = index.column();
        if (grid_->isFixedCell(row, col))
            return nullptr;
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        new KeyPressFilter(editor, [grid = grid_, row, col](int key) {
            if (grid->keyPressEdit_)
                grid->keyPressEdit_(row, col, key);
            return key;
        });
        grid_->editor_ = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(grid_->TextMatrix(index.row(), index.column()));
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        grid_->setTextMatrix(index.row(), index.column(), static_cast<QLineEdit*>(editor)->text());
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (grid_->isFixedCell(index.row(), index.column()))
            option->backgroundBrush = grid_->palette().button();
        else
            option->text = grid_->TextDisplay(index.row(), index.column());
    }

private:
    FlexGrid* grid_;
};

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(50, 10, parent)
{
    // Headings are rows and columns of the matrix itself.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setItemDelegate(new Delegate(this));
    setEditable(false);
}

void FlexGrid::setFixedRows(int rows)
{
    fixedRows_ = rows;
    viewport()->update();
}

void FlexGrid::setFixedCols(int cols)
{
    fixedCols_ = cols;
    viewport()->update();
}

void FlexGrid::setRow(int row)
{
    const int col = Col() >= 0 ? Col() : std::min(fixedCols_, Cols() - 1);
    setCurrentCell(row, col);
}

void FlexGrid::setCol(int col)
{
    const int row = Row() >= 0 ? Row() : std::min(fixedRows_, Rows() - 1);
    setCurrentCell(row, col);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem* cell = item(row, col);
    return cell ? cell->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (QTableWidgetItem* cell = item(row, col))
        cell->setText(text);
    else
        setItem(row, col, new QTableWidgetItem(text));
}

QString FlexGrid::TextDisplay(int row, int col) const
{
    const QString text = TextMatrix(row, col);
    const QString format = ColFormat(col);
    return isFixedCell(row, col) || format.isEmpty() ? text : VbFormat(text, format);
}

FlexGrid::DataType FlexGrid::ColDataType(int col) const
{
    return DataType(dataTypes_.value(col, flexDTEmpty));
}

void FlexGrid::setColDataType(int col, DataType type)
{
    dataTypes_.insert(col, type);
}

QString FlexGrid::ColFormat(int col) const
{
    return formats_.value(col);
}

void FlexGrid::setColFormat(int col, const QString& format)
{
    formats_.insert(col, format);
    viewport()->update();
}

void FlexGrid::AddItem(const QString& item, int index)
{
    const int row = index < 0 ? Rows() : index;
    insertRow(row);
    if (item.isEmpty())
        return;
    const QStringList cells = item.split(u'\t');
    for (int col = 0; col < cells.size() && col < Cols(); ++col)
        setTextMatrix(row, col, cells[col]);
}

void FlexGrid::setEditable(bool editable)
{
    setEditTriggers(editable ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

bool FlexGrid::editing() const
{
    return state() == EditingState && editor_;
}

QString FlexGrid::EditText() const
{
    return editing() ? editor_->text() : QString();
}

int FlexGrid::EditSelStart() const
{
    if (!editing())
        return 0;
    return editor_->hasSelectedText() ? editor_->selectionStart() : editor_->cursorPosition();
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The caret stays out of the headings.
    const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    return next.isValid() && isFixedCell(next.row(), next.column()) ? currentIndex() : next;
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && isFixedCell(at.row(), at.column())) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

}  // namespace zcgl
