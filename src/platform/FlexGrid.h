#pragma once
#include <QPointer>
#include <QTableWidget>
#include <functional>

class QLineEdit;

namespace zcgl {

// The entry grid: one matrix of cell texts whose first FixedRows rows and FixedCols
// columns are headings, columns with a data type and a display format, and cell
// editing in a line edit whose typed keys a KeyPressEdit handler may drop.
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    // The column data types the program sets (the variant type numbers).
    enum DataType {
        flexDTEmpty = 0,
        flexDTLong = 3,
        flexDTDouble = 5,
        flexDTCurrency = 6,
        flexDTDate = 7,
        flexDTString = 8,
        flexDTBoolean = 11,
    };

    // KeyPressEdit(row, col, key): sees each character typed into the cell editor; setting
    // key to 0 drops it.
    using KeyPressEditHandler = std::function<void(int row, int col, int& key)>;

    explicit FlexGrid(QWidget* parent = nullptr);   // 50 rows, 10 columns, one of each fixed

    int Rows() const { return rowCount(); }
    void setRows(int rows) { setRowCount(rows); }
    int Cols() const { return columnCount(); }
    void setCols(int cols) { setColumnCount(cols); }
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int cols);
    bool isFixedCell(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }

    // The current cell; -1 when there is none.
    int Row() const { return currentRow(); }
    void setRow(int row);
    int Col() const { return currentColumn(); }
    void setCol(int col);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The cell as shown: a data cell's text in its column's display format.
    QString TextDisplay(int row, int col) const;

    bool ColHidden(int col) const { return isColumnHidden(col); }
    void setColHidden(int col, bool hidden) { setColumnHidden(col, hidden); }
    DataType ColDataType(int col) const;
    void setColDataType(int col, DataType type);
    QString ColFormat(int col) const;
    void setColFormat(int col, const QString& format);

    // Inserts a row at index (-1: after the last), its cells from the tab-separated item.
    void AddItem(const QString& item = QString(), int index = -1);

    bool Editable() const { return editTriggers() != NoEditTriggers; }
    void setEditable(bool editable);
    // While a cell is edited: the editor's text and the start of its caret or selection;
    // "" and 0 otherwise.
    QString EditText() const;
    int EditSelStart() const;
    void setKeyPressEdit(KeyPressEditHandler handler) { keyPressEdit_ = std::move(handler); }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    class Delegate;
    friend class Delegate;
    bool editing() const;

    int fixedRows_ = 1;
    int fixedCols_ = 1;
    QHash<int, int> dataTypes_;
    QHash<int, QString> formats_;
    QPointer<QLineEdit> editor_;
    KeyPressEditHandler keyPressEdit_;
};

}  // namespace zcgl
